#include "output/OutputPass.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "app/FileNames.h"
#include "asm/Statement.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"
#include "common/Platform.h"
#include "common/SourceReader.h"
#include "output/HexWriter.h"
#include "output/OutputSteps.h"

namespace vantor {

namespace {

constexpr size_t kCodeColumnWidth = 10;
constexpr size_t kSourceColumn = 23;  // the source text starts after this many characters

// Fills `s` up to `width` characters at its end, or at its start.
void PadRight(std::string& s, size_t width, char fill) {
    if (s.size() < width) s.append(width - s.size(), fill);
}

void PadLeft(std::string& s, size_t width, char fill) {
    if (s.size() < width) s.insert(0, width - s.size(), fill);
}

// Walks the statement table in step with the source lines. The free record
// after the last one in use carries the end address that pass two gave it;
// the records past it read as empty.
class Cursor {
public:
    explicit Cursor(Context& ctx) : ctx_(ctx) {
        const int32_t count = ctx.stmt.StatementCount;
        index_ = 1;
        while (index_ < count && ctx.stmt.StatementTable[index_].SrcLine < 1) ++index_;
        record_ = &At(index_);
    }
    // The record is looked up once per move: every source line reads it.
    TStatement& Record() { return *record_; }
    int32_t Index() const { return index_; }
    void MoveTo(int32_t i) { record_ = &At(index_ = i); }
    TStatement& Next() { return At(index_ + 1); }
    void Advance() { record_ = &At(++index_); }

private:
    TStatement& At(int32_t i) {
        if (i <= ctx_.stmt.StatementCount) return ctx_.stmt.StatementTable[i];
        empty_ = TStatement{};
        return empty_;
    }
    Context& ctx_;
    int32_t index_;
    TStatement* record_;
    TStatement empty_;
};

// The source lines of this pass. Their text is only listed, so a line is read
// when it is listed; once pass one has read the source to its end, its count
// of lines says how many there are, and a run without a list reads none again.
class SourceLines {
public:
    explicit SourceLines(SourceReader& reader) : reader_(reader), count_(reader.KnownLineCount()) {}
    // Steps to the next line; false after the last one.
    bool Next() {
        ++line_;
        if (count_ >= 0) return line_ <= count_;
        if (!reader_.NextLine(text_)) return false;
        read_ = line_;
        return true;
    }
    // The number of lines when it is known, else -1.
    int64_t Count() const { return count_; }
    // Steps to line `line` (at or after the present one) of a known count of
    // lines, reading none; false when it lies after the last one.
    bool MoveTo(int64_t line) {
        line_ = line;
        return line_ <= count_;
    }
    // The text of the present line.
    std::string_view Text() {
        for (; read_ < line_; ++read_) {
            if (!reader_.NextLine(text_)) text_ = {};
        }
        return text_;
    }

private:
    SourceReader& reader_;
    const int64_t count_;  // -1 when unknown: every line is read as it comes
    int64_t line_ = 0, read_ = 0;
    std::string_view text_;
};

void ResetPass(Context& ctx) {
    HexState& h = ctx.hex;
    h.HexSegment = h.HexCount = h.HexRecStart = 0;
    h.HexRecordStarted = false;
    ctx.layout.LocCounter = 0;
    ctx.layout.ByteMode = false;
    OutputState& out = ctx.out;
    out.InBootPhase = false;
    out.BootBlockEnd = 0;
    out.CurAddr = 0;
    out.TrapLines = 0;
    if (ctx.layout.BootStart < 1)  // no boot phase: a start beyond program memory
        ctx.layout.BootStart = static_cast<int32_t>(static_cast<uint32_t>(ctx.layout.RomEnd) + 10u);
}

void TrackBootWindow(Context& ctx, const TStatement& r) {
    if (r.Kind != '$') return;
    const std::string_view tag = ctx.stmt.Tag(r);
    if (tag != "P" && tag != "p") return;
    OutputState& out = ctx.out;
    const bool boot = ctx.stmt.Text2(r) == "BOOT";
    if (out.InBootPhase && !boot) out.BootBlockEnd = out.CurAddr;
    out.InBootPhase = boot;
    if (boot) out.BootBlockEnd = r.Address;
}

bool ExceedsRom(const Context& ctx, const TStatement& r) {
    return static_cast<int64_t>(r.Address) > ctx.layout.RomEnd + 1;
}

bool OverwritesBootBlock(const Context& ctx, const TStatement& r) {
    const OutputState& out = ctx.out;
    return !out.InBootPhase && ctx.layout.BootStart <= r.Address && r.Address < out.BootBlockEnd && r.Kind != 0 &&
           r.Kind != 'L' && r.Kind != 'b';
}

void ReportRomAddress(Context& ctx, const TStatement& r, const char* fault) {
    ReportError(ctx, "current ROM address [$" + Hex6(r.Address) + "] " + fault);
}

// The tests are inline: every line makes them, and they nearly always pass.
inline void CheckRomAddress(Context& ctx, const TStatement& r) {
    if (ExceedsRom(ctx, r)) {
        ReportRomAddress(ctx, r, "exceed device ROM size");
    } else if (OverwritesBootBlock(ctx, r)) {
        ReportRomAddress(ctx, r, "overwrites BootBlock");
    }
}

int32_t ListAddress(const Context& ctx, const TStatement& r) {
    return ctx.stmt.Tag(r) == "SYSTEM.TRAPTAB" ? ctx.layout.TrapTab : r.Address;
}

// The list line of a source line: its number, the word address, the code
// column and the source text, built in `line` (kept from line to line, so
// its memory is reused).
void BuildListLine(std::string& line, int32_t lineNo, int32_t address, const std::string& code,
                   std::string_view text) {
    // The number, at least four digits with leading zeros, in a field of seven.
    char number[16];
    const size_t digits = static_cast<size_t>(std::to_chars(number, number + sizeof number, lineNo).ptr - number);
    char head[32];
    size_t n = 0;
    while (n + digits < 4) head[n++] = '0';
    std::memcpy(head + n, number, digits);
    n += digits;
    while (n < 7) head[n++] = ' ';
    line.assign(head, n);
    line += HexDigits(static_cast<uint32_t>(address / 2), 4);
    line += ' ';
    line += code;
    PadRight(line, kSourceColumn, ' ');
    line.append(text);
}

void StartTrapFile(Context& ctx, const TStatement& c) {
    OutputState& out = ctx.out;
    if (!(out.InBootPhase || ctx.layout.BootApp) || c.Kind != 'T' || out.TrapLines != 0) return;
    out.TrapLines = ctx.layout.BootApp ? c.Size + 8 : 19;
    const std::string name = ChangeFileExt(ctx.app.SourceFileName, ".traps");
    if (!ctx.app.TrapFile.Create(name)) ReportError(ctx, "File " + name + " not writeable");
}

// Whether this line goes anywhere: most runs write neither file, and the
// line is then not built at all.
bool ListLineWanted(const Context& ctx) { return ctx.app.WriteListFile || ctx.out.TrapLines > 0; }

bool IsCodeKind(char kind) {
    switch (kind) {
        case 'O': case 'B': case 'W': case 'w': case 'A': case 'a': case '*': case '!': return true;
        default: return false;
    }
}

// The bytes of a code or data record; unlisted, most take the plain path.
inline void WriteCodeBytes(Context& ctx, TStatement& c, std::string* column) {
    if (!column && WritePlainCodeRecord(ctx, c)) return;
    WriteCodeRecord(ctx, c, column);
}

// The bytes of the statement on this line; their code column, aligned, goes
// to `column`, which is null when the line is not listed.
void WriteContents(Context& ctx, TStatement& c, std::string* column) {
    if (IsCodeKind(c.Kind)) {
        WriteCodeBytes(ctx, c, column);
    } else {
        switch (c.Kind) {
            case 'S': WriteAsciiRecord(ctx, c, column); break;
            case 'I': IncludeBinary(ctx, c); return;
            case '%': SetImagePosition(ctx, c.Address); return;
            default: return;
        }
    }
    if (column) PadLeft(*column, kCodeColumnWidth, ' ');
}

// The line holds a code record and nothing is listed, but WriteUsualLines left
// it (a message, a gap, another kind of record, or lines not counted). It takes
// only the steps such a line can need (no boot window, label or trap table
// here); false, doing nothing, for any other line.
bool WriteUnlistedCodeLine(Context& ctx, Cursor& cursor, int32_t& lineNo) {
    TStatement& c = cursor.Record();
    if (c.SrcLine != lineNo || !IsCodeKind(c.Kind) || ListLineWanted(ctx)) return false;
    CheckRomAddress(ctx, c);
    MarkByteMode(ctx.stmt, ctx.layout, c);
    WriteCodeBytes(ctx, c, nullptr);
    ++lineNo;
    cursor.Advance();
    return true;
}

// WriteUsualCodeLines from the present line on, when nothing is listed and the
// lines are counted; `more` then tells whether a line follows those it wrote.
// A line whose record under the cursor is neither a label nor a plain code
// record is not even offered.
bool WriteUsualLines(Context& ctx, Cursor& cursor, SourceLines& lines, bool& more) {
    const TStatement& r = cursor.Record();
    if (!IsUsualLineRecord(r) || ListLineWanted(ctx)) return false;
    const int32_t firstLine = ctx.scan.LineNo;
    const int32_t next = WriteUsualCodeLines(ctx, cursor.Index(), lines.Count());
    if (ctx.scan.LineNo == firstLine) return false;
    cursor.MoveTo(next);
    more = lines.MoveTo(ctx.scan.LineNo);
    return true;
}

void WriteListLine(Context& ctx, const std::string& line) {
    if (ctx.app.WriteListFile) ctx.app.ListFile.WriteLine(line);
    int32_t& trapLines = ctx.out.TrapLines;
    if (trapLines > 0) {
        ctx.app.TrapFile.WriteLine(line);
        if (--trapLines == 0) trapLines = -1;  // copy complete: the memory map adds the tail
    }
}

// Any line that WriteUsualLines and WriteUnlistedCodeLine leave: its boot
// window, checks, bytes and list line. `code` and `line` keep their memory
// from line to line.
void WriteOtherLine(Context& ctx, Cursor& cursor, SourceLines& lines, std::string& code, std::string& line) {
    int32_t& lineNo = ctx.scan.LineNo;
    // Boot window and checks look at the record under the cursor, which for a
    // line without a record is the next one.
    const TStatement& r = cursor.Record();
    TrackBootWindow(ctx, r);
    CheckRomAddress(ctx, r);
    const int32_t listLine = lineNo;

    if (r.SrcLine == lineNo && r.Kind == 'L' && cursor.Next().SrcLine == lineNo) cursor.Advance();
    TStatement& c = cursor.Record();
    MarkByteMode(ctx.stmt, ctx.layout, c);
    StartTrapFile(ctx, c);
    const bool listed = ListLineWanted(ctx);  // writing the line's bytes does not change it
    const int32_t listAddress = listed ? ListAddress(ctx, r) : 0;  // before the bytes may move it

    if (ctx.pass2.FlashCheckBSeen && c.SrcLine == lineNo && c.Kind == 'Z') {
        // The ".EXITBOOT" line of a boot check is left out of the listing.
        ++lineNo;
        if (lineNo > c.SrcLine) cursor.Advance();
        return;
    }
    code.clear();
    if (c.SrcLine == lineNo) WriteContents(ctx, c, listed ? &code : nullptr);

    ++lineNo;
    if (lineNo > c.SrcLine) cursor.Advance();
    if (listed) {
        BuildListLine(line, listLine, listAddress, code, lines.Text());
        WriteListLine(ctx, line);
    }
}

}  // namespace

void WriteImage(Context& ctx) {
    std::error_code ec;
    std::filesystem::remove(NativePath(ChangeFileExt(ctx.app.SourceFileName, ".traps")), ec);
    int32_t& lineNo = ctx.scan.LineNo;
    lineNo = 1;
    Cursor cursor(ctx);
    ReserveImage(ctx);
    ResetPass(ctx);

    // Nothing in this pass reads the scanner's text, so the line is not copied
    // there: it is only listed, from a view into the source.
    SourceLines lines(ctx.app.SourceFile);
    std::string code, line;  // of the listed line, their memory kept from line to line
    bool more = lines.Next();
    while (more) {
        ctx.scan.LinePos = 1;  // messages of this pass point at the line's start
        if (WriteUsualLines(ctx, cursor, lines, more)) continue;
        if (!WriteUnlistedCodeLine(ctx, cursor, lineNo)) WriteOtherLine(ctx, cursor, lines, code, line);
        more = lines.Next();
    }
    FinishHexFile(ctx);
}

}  // namespace vantor
