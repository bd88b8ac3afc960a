#include "asm/LineReader.h"

#include <string>

#include "asm/Directives.h"
#include "asm/Labels.h"
#include "asm/PassOne.h"
#include "asm/Scanner.h"
#include "common/Context.h"

namespace vantor {

namespace {

// The register names every source may use, entered as equates before line 1.
void DefineRegisterNames(Context& ctx) {
    static const char* const kPointerNames[] = {
        "X .EQU 26", "XL .EQU 26", "XH .EQU 27", "Y .EQU 28", "YL .EQU 28",
        "YH .EQU 29", "Z .EQU 30", "ZL .EQU 30", "ZH .EQU 31",
    };
    auto define = [&ctx](const std::string& line) {
        SetLine(ctx, line);
        ClassifyLine(ctx);
        DefineLabel(ctx);
    };
    for (int i = 0; i <= 31; ++i) define("R" + std::to_string(i) + " .EQU " + std::to_string(i));
    for (const char* line : kPointerNames) define(line);
}

// Cuts a ";" or "//" comment. Only the first ";" and the first "/" are looked
// at; a ";" between single quotes is the character constant, and ".ASCII"
// lines keep everything because their strings may hold either character.
void RemoveComment(std::string& line) {
    if (line.find(".ASCII") == std::string::npos) {
        const size_t semi = line.find(';');
        if (semi != std::string::npos &&
            !(semi > 0 && semi + 1 < line.size() && line[semi - 1] == '\'' && line[semi + 1] == '\'')) {
            line.erase(semi);
        }
        const size_t slash = line.find('/');
        if (slash != std::string::npos && slash + 1 < line.size() && line[slash + 1] == '/') line.erase(slash);
    }
    TrimTrailingControls(line);
}

// Upper case and TAB to blank up to the first double quote; a character
// constant such as 'a' keeps its case.
void NormaliseCase(ScannerState& s) {
    char* const text = &s.LineText[0];
    const size_t len = static_cast<size_t>(s.LineLen) <= s.LineText.size() ? static_cast<size_t>(s.LineLen) : 0;
    size_t i = 0;
    while (i < len) {
        if (i + 2 < len && text[i] == '\'' && text[i + 2] == '\'') {
            i += 3;
            continue;
        }
        char& c = text[i];
        if (c == '"') break;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c == '\t') c = ' ';
        ++i;
    }
}

}  // namespace

void CleanSourceLine(Context& ctx) {
    auto& s = ctx.scan;
    RemoveComment(s.LineText);
    s.LineLen = static_cast<int32_t>(s.LineText.size());
    NormaliseCase(s);
    s.LinePos = 1;
}

void ReadSourceLines(Context& ctx) {
    auto& s = ctx.scan;
    ctx.layout.ByteMode = false;
    ctx.layout.RomConstStart = 0;
    ctx.layout.InPhase = false;
    s.InPassTwo = false;
    s.LineNo = 0;
    DefineRegisterNames(ctx);

    s.LineNo = 1;
    while (!s.EndSeen && ctx.app.SourceFile.ReadLine(s.LineText)) {
        CleanSourceLine(ctx);
        if (s.LineLen > 0) {
            switch (ClassifyLine(ctx)) {
                case LineStatement: ProcessStatement(ctx); break;
                case LineLabel: DefineLabel(ctx); break;
                default: break;  // comment lines and lines that begin with anything else
            }
        }
        ++s.LineNo;
    }
    ctx.layout.LocCounter = 0;
}

}  // namespace vantor
