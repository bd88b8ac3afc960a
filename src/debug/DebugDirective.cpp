// The debug directives that the compiler writes into the source (".LINE",
// ".FUNC", ".SYM", ".FILE", ".ENTRY", ...): ".u" lines, debugger-file entries
// and the COFF debug tables.
#include <filesystem>
#include <system_error>

#include "app/RunDriver.h"
#include "asm/Expression.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"
#include "common/Platform.h"
#include "debug/DebugRecords.h"
#include "debug/DebugTables.h"
#include "debug/DebugWords.h"

namespace vantor {

namespace {

constexpr uint8_t kStorExternal = 2;
constexpr uint8_t kStorBlockOrFunction = 101;
constexpr uint8_t kStorFile = 103;
constexpr uint16_t kTypeStruct = 20;  // a data symbol of this type carries no auxiliary entry

// The location counter in the "$" and hex form that the ".u" lines and the debugger file share.
std::string Here(const Context& ctx) { return "$" + Hex6(ctx.layout.LocCounter); }

// The "FUNC" line waits for the first ".LINE" or ".BLOCK" to learn where the
// function's code begins.
void FlushPendingFunc(Context& ctx) {
    DebugState& d = ctx.dbg;
    // ENTRY carries the address noted at ".FUNC", while FUNC gets the current one, so the two
    // differ when code was placed in between. Clearing the text makes every later call do nothing
    // until the next ".FUNC".
    if (!d.PendingFunc.empty()) {
        AddDebugLine(ctx, d.PendingFunc + ", " + Here(ctx));
        AddDebugLine(ctx, "ENTRY  $" + Hex6(d.FuncEntry));
    }
    d.PendingFunc.clear();
}

// ".ENTRYUNIT", ".ENTRYMAIN", ".ENTRYBOOT": only the first of each counts.
void TakeEntryAddress(Context& ctx, const std::string& word, bool& seen, int32_t& entry) {
    if (seen) return;
    int64_t value = 0;
    if (!ParseNumber(ctx, word, value)) {
        ReportExpected(ctx, "Address or expression");
        // A bad expression still uses up the directive: the entry becomes 0 and a later directive
        // of the same kind is not read.
        value = 0;
    }
    entry = static_cast<int32_t>(value);
    seen = true;
}

// Runs for every directive ahead of the dispatch in DebugDirective. Later ".ENTRY" lines change
// neither EntryPoint nor the debugger file, which is absent in a run without a project.
void EntryDirectives(Context& ctx, const TDebugWords& w) {
    DebugState& d = ctx.dbg;
    const std::string& dir = w.Word(0);
    if (dir == ".ENTRY" && !d.EntrySeen) {
        d.EntrySeen = true;
        d.EntryPoint = ctx.layout.LocCounter;
        if (ctx.app.DebugIni) ctx.app.DebugIni->WriteString("Entries", "Library", Here(ctx));
    }
    if (dir == ".ENTRYUNIT") TakeEntryAddress(ctx, w.Word(1), d.EntryUnitSeen, d.EntryUnit);
    if (dir == ".ENTRYMAIN") TakeEntryAddress(ctx, w.Word(1), d.EntryMainSeen, d.EntryMain);
    if (dir == ".ENTRYBOOT") TakeEntryAddress(ctx, w.Word(1), d.EntryBootSeen, d.EntryBoot);
}

void LineDirective(Context& ctx, const TDebugWords& w) {
    DebugState& d = ctx.dbg;
    FlushPendingFunc(ctx);
    AddDebugLine(ctx, "LINE " + w.Word(1) + ", " + Here(ctx) + ", " + std::to_string(ctx.scan.LineNo));
    TLineNumber* line = NewLineNumber(ctx);
    // Counted even when the line table is full. The entry that FuncDirective adds for the function
    // itself is not counted.
    ++d.FuncLines;
    if (line) {
        line->LineNum = static_cast<uint16_t>(static_cast<uint32_t>(w.Number(1)) - d.FuncBaseLine);
        line->LineAddr = ctx.layout.LocCounter;
    }
}

void FuncDirective(Context& ctx, const TDebugWords& w) {
    DebugState& d = ctx.dbg;
    d.PendingFunc = "FUNC " + w.Word(1) + ", " + w.Word(2);
    d.FuncLines = 0;
    // Until the first ".BLOCK" clears this flag, SymDirective makes no table entries.
    d.InFuncHead = true;
    d.FuncEntry = ctx.layout.LocCounter;

    TSymbTable* func = NewFunctionSymbol(ctx);
    const int32_t f = d.FunctionSymbolCount;
    if (func) {
        func->sOffset = ctx.dbg.StringTableLen;
        AppendStringTable(ctx, w.Word(1));  // function names always go to the string table
        func->Val = ctx.layout.LocCounter;
        func->SectNr = ctx.pass2.SectionCount;
        func->SymType = static_cast<uint16_t>(w.Number(3));
        func->StorClass = kStorExternal;
        func->AuxEnt = 1;
    }
    // The function's first line-number entry holds its symbol index; every
    // entry of FunctionSymbols takes two places in the object file.
    TLineNumber* line = NewLineNumber(ctx);
    if (line) {
        line->LineNum = 0;
        // Object file indexes count from 0 and the auxiliary entry takes the second place, so the
        // third entry of FunctionSymbols has index 2 * (3 - 1) = 4.
        line->LineAddr = 2 * (f - 1);
    }
    // The index just past this function's ".ef", provided that only ".bf" and ".ef" follow it.
    // With f = 3 the function is at 4, ".bf" at 6, ".ef" at 8, and the next symbol at 10.
    d.EndIndex = 2 * (f + 2);
    // The pointer is still good here because NewLineNumber and AppendStringTable grow other
    // vectors. Another NewFunctionSymbol call in between could move the entry.
    if (func) {
        // A COFF line-number entry takes 6 bytes, so this is the byte offset of the function's
        // first entry within the table: the fifth entry gives 24.
        PutAux32(func->AuxData, 8, static_cast<uint32_t>((d.LineNumberCount - 1) * 6));
        PutAux32(func->AuxData, 12, static_cast<uint32_t>(d.EndIndex));
    }
}

TSymbTable* NewBlockEntry(Context& ctx, const char* name, int32_t line) {
    TSymbTable* e = NewFunctionSymbol(ctx);
    if (!e) return nullptr;
    e->sName = name;
    e->Val = ctx.layout.LocCounter;
    e->SectNr = ctx.pass2.SectionCount;
    e->StorClass = kStorBlockOrFunction;
    e->AuxEnt = 1;
    PutAux16(e->AuxData, 4, static_cast<uint32_t>(line));
    return e;
}

// Reached only for the first ".BLOCK" after a ".FUNC"; nested blocks find InFuncHead cleared and
// leave no trace. The pending FUNC line must go out first, as this is where the function's code
// begins.
void BlockDirective(Context& ctx, const TDebugWords& w) {
    DebugState& d = ctx.dbg;
    FlushPendingFunc(ctx);
    d.InFuncHead = false;
    if (TSymbTable* bf = NewBlockEntry(ctx, ".bf", w.Number(1)))
        PutAux32(bf->AuxData, 12, static_cast<uint32_t>(d.EndIndex));
    d.FuncBaseLine = static_cast<uint16_t>(static_cast<uint32_t>(w.Number(1)) - 1u);
}

// Adds the ".ef" entry, then goes back to fill in what was unknown when the function and its ".bf"
// were made: the code length and the number of lines.
void EndFuncDirective(Context& ctx, const TDebugWords& w) {
    DebugState& d = ctx.dbg;
    AddDebugLine(ctx, "ENDFUNC " + w.Word(1) + ", $" + Hex6(ctx.pass2.PrevAddress));
    if (!NewBlockEntry(ctx, ".ef", w.Number(1))) return;
    // The function and its ".bf" stand right before the ".ef"; an ".ENDFUNC"
    // without them has nothing to complete.
    const int e = d.FunctionSymbolCount;
    if (e < 3) return;
    // Taken only after ".ef" was added, since growing the vector would leave an earlier reference
    // dangling. With e = 3, the function is element 1 and ".bf" element 2.
    TSymbTable& bf = d.FunctionSymbols[e - 1];
    // The length runs from the location at ".bf" to the one at ".ef": $000100 to $000120 gives
    // $20.
    PutAux32(d.FunctionSymbols[e - 2].AuxData, 4, static_cast<uint32_t>(ctx.layout.LocCounter) - static_cast<uint32_t>(bf.Val));
    PutAux16(bf.AuxData, 6, d.FuncLines);
}

// Codes that are not listed give 0, which SymDirective stores as it is. kTypeStruct does not get
// this far.
uint8_t DataWidth(uint16_t symType) {
    switch (symType) {
        case 1: case 2: case 3: case 12: case 13: return 8;
        case 4: case 14: return 16;
        case 5: case 6: case 7: case 11: case 15: return 32;
        default: return 0;
    }
}

void SymDirective(Context& ctx, const TDebugWords& w) {
    if (ctx.layout.ByteMode) AddDebugLine(ctx, "SYM " + w.Word(1) + ", " + Here(ctx));
    // Symbols between ".FUNC" and its first ".BLOCK" can appear in the ".u" file but get no COFF
    // entry.
    if (ctx.dbg.InFuncHead) return;
    TSymbTable* sym = NewDataSymbol(ctx);
    if (!sym) return;
    const std::string& name = w.Word(1);
    // A COFF symbol entry has room for 8 name bytes; a longer name is stored as its string table
    // offset.
    if (name.size() <= 8) {
        sym->sName = name;
    } else {
        sym->sOffset = AppendStringTable(ctx, name);
    }
    // A lone "$" means the current location. It has to be tested before Number, which would read
    // it as -1.
    sym->Val = w.Word(2) == "$" ? ctx.layout.LocCounter : w.Number(2);
    sym->SectNr = 1;
    sym->SymType = static_cast<uint16_t>(w.Number(3));
    sym->StorClass = static_cast<uint8_t>(w.Number(4));
    if (sym->SymType == kTypeStruct) {
        sym->AuxEnt = 0;
    } else {
        sym->AuxEnt = 1;
        sym->AuxData[4] = DataWidth(sym->SymType);
    }
}

bool FileExistsHere(const std::string& name) {
    if (name.empty()) return false;
    // With the error code overload, a failed check counts as "not there" instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(NativePath(name), ec);
}

void FileDirective(Context& ctx, const TDebugWords& w) {
    // A name with blanks was split into words: join up to four of them again.
    std::string name = w.Word(1);
    for (size_t i = 2; i <= 4 && i < w.Words.size(); ++i) name += " " + w.Word(i);
    const std::string shortName = FileNamePart(name);
    // ".PCU" always drops the folder; ".FILE" drops it only if the bare name is found from the
    // current folder.
    if (w.Word(0) == ".PCU" || FileExistsHere(shortName)) name = shortName;
    AddDebugLine(ctx, "FILE " + name);

    TSymbTable* file = NewFunctionSymbol(ctx);
    if (!file) return;
    file->sName = ".file";
    // COFF uses section number -2 for symbols that exist only for debugging.
    file->SectNr = -2;
    file->StorClass = kStorFile;
    file->AuxEnt = 1;
    file->Val = 1;
    // Up to 14 characters fit in the auxiliary entry itself. A longer name leaves bytes 0-3 zero
    // and puts its string table offset at byte 4, read before the append because that moves
    // StringTableLen.
    if (name.size() > 14) {
        PutAux32(file->AuxData, 4, static_cast<uint32_t>(ctx.dbg.StringTableLen));
        AppendStringTable(ctx, name);
    } else {
        file->CopyString(0, name);
    }
}

}  // namespace

void DebugDirective(Context& ctx, TStatement& r) {
    TDebugWords w;
    // A line that cannot be split has already been reported and is dropped whole, its entry
    // address included.
    if (!SplitDebugWords(ctx, r.Operands, w)) return;
    EntryDirectives(ctx, w);

    const std::string& dir = w.Word(0);
    if (dir == ".LINE") {
        LineDirective(ctx, w);
    } else if (dir == ".XLINE") {
        AddDebugLine(ctx, "XLINE " + w.Word(1) + ", " + Here(ctx) + ", " + std::to_string(ctx.scan.LineNo));
    } else if (dir == ".FUNC") {
        FuncDirective(ctx, w);
    } else if (dir == ".BLOCK" && ctx.dbg.InFuncHead) {
        BlockDirective(ctx, w);
    } else if (dir == ".ENDFUNC") {
        EndFuncDirective(ctx, w);
    } else if (dir == ".UNIT") {
        AddDebugLine(ctx, "UNIT " + FileNamePart(w.Word(1)));
    } else if (dir == ".END_UNIT") {
        AddDebugLine(ctx, "END_UNIT " + FileNamePart(w.Word(1)));
    } else if (dir == ".INIT_UNIT") {
        AddDebugLine(ctx, "INIT_UNIT " + FileNamePart(w.Word(1)));
    } else if (dir == ".FRAME") {
        AddDebugLine(ctx, "FRAME     " + w.Word(1));
    } else if (dir == ".SYM") {
        SymDirective(ctx, w);
    } else if (dir == ".FILE" || dir == ".PCU") {
        FileDirective(ctx, w);
    }
}

}  // namespace vantor
