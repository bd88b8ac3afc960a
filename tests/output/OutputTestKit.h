#pragma once
// Helpers shared by the output tests: file contents, CR LF lines and the
// external tools that check the files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Context.h"
#include "e2e/RunTool.h"

namespace vantor::testkit {

namespace fs = std::filesystem;

using test::TempDir;

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    const std::string text = TempDir::ReadBytes(path);
    return {text.begin(), text.end()};
}

// The lines of a text file; every line must end in CR LF.
inline std::vector<std::string> ReadLines(const std::string& path) {
    const std::string text = TempDir::ReadBytes(path);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << path << ": last line without CR LF";
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

inline bool ToolAvailable(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command, quietly; true when it exits with 0.
inline bool RunQuiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Every HEX file the tests write must be one that a standard reader accepts.
inline void ExpectAcceptedBySrecord(const std::string& hexPath) {
    if (!ToolAvailable("srec_info")) return;
    EXPECT_TRUE(RunQuiet("srec_info " + test::QuoteArg(hexPath) + " -Intel")) << hexPath << " rejected by srec_info";
}

// A HEX file of one section from address 0 holds exactly the image: its
// bytes, read back by a standard tool, must equal `image`.
inline void ExpectHexHoldsImage(const std::string& hexPath, const std::string& image) {
    if (!ToolAvailable("srec_cat")) return;
    const std::string bin = hexPath + ".bin";
    ASSERT_TRUE(RunQuiet("srec_cat " + test::QuoteArg(hexPath) + " -Intel -o " + test::QuoteArg(bin) + " -Binary"));
    EXPECT_EQ(TempDir::ReadBytes(bin), image) << hexPath;
}

// A run prepared for the output pass: the source "t.asm" in a scratch folder,
// its error, HEX and list files created there, ROM up to 7FFFh, and the
// statement table holding one predefined register record. Records are then
// added by hand, as the earlier passes would leave them.
class OutputRun {
public:
    explicit OutputRun(const std::vector<std::string>& sourceLines) {
        std::string text;
        for (const std::string& line : sourceLines) text += line + "\r\n";
        dir.Write("t.asm", text);
        ctx.app.SourceFileName = dir / "t.asm";
        ctx.err.EchoToStderr = false;
        ctx.app.WriteListFile = true;
        ctx.layout.RomEnd = 0x7FFF;
        ctx.app.ErrFile.Create(dir / "t.err");
        ctx.app.HexFile.Create(dir / "t.hex");
        ctx.app.ListFile.Create(dir / "t.lst");
        ctx.app.SourceFile.Open(ctx.app.SourceFileName);
        Tag(Add(0, 'E', 0), "R0");
    }

    void Tag(TStatement& r, std::string_view tag) { ctx.stmt.SetTag(r, tag); }

    TStatement& Add(int32_t srcLine, char kind, int32_t address, int64_t value = 0, int32_t size = 0) {
        TStatement& r = ctx.stmt.StatementTable[ctx.stmt.StatementCount++];
        r.SrcLine = srcLine;
        r.Kind = kind;
        r.Address = address;
        r.Value = value;
        r.Size = size;
        return r;
    }

    // Closes every file, so that their contents can be read.
    void CloseFiles() {
        for (OutFile* f : {&ctx.app.ErrFile, &ctx.app.HexFile, &ctx.app.ListFile, &ctx.app.TrapFile}) f->Close();
    }
    std::vector<std::string> Lines(const std::string& ext) const { return ReadLines(dir / ("t" + ext)); }
    // The error lines without the source name: "line,column Error: message".
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines = Lines(".err");
        for (std::string& line : lines) line.erase(0, ctx.app.SourceFileName.size() + 1);
        return lines;
    }
    std::vector<uint8_t> Image() const {
        return {ctx.out.ImageBuffer.begin(), ctx.out.ImageBuffer.begin() + ctx.out.ImageLen};
    }

    TempDir dir;
    Context ctx;
};

}  // namespace vantor::testkit
