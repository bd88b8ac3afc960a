#include "asm/LineReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "asm/Directives.h"
#include "asm/Labels.h"
#include "asm/PassOne.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "isa/InstrTable.h"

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

// Room in the symbol table for the names a source of this size likely
// defines, so that the table is not rebuilt as it fills. Only a guess: too few
// costs the rebuilds; it is capped at the size of the statement table.
void ReserveSymbolRoom(Context& ctx) {
    constexpr size_t kSourceBytesPerName = 128;
    const size_t guess = ctx.app.SourceFile.FileSize() / kSourceBytesPerName;
    ctx.sym.SymbolDict.reserve(std::min<size_t>(guess, TStatementTable::Capacity));
}

// Characters that the comment cut, the line class and the unit name look for.
struct LineMarks {
    size_t Semicolon = std::string_view::npos;  // the first of each
    size_t Slash = std::string_view::npos;
    size_t Colon = std::string_view::npos;
    bool Ascii = false;    // ".ASCII" somewhere in the line
    bool Percent = false;  // a '%' anywhere
};

// Per character code: is it one that LineMarks records, and its form after
// the letter-case step (upper case, TAB as blank), or 0 for a character that
// needs a closer look: a mark, a quote, 0 itself, which ends the string, or a
// line end, which ends the copy of a line. Those keep their form.
// InWindow serves a scan that finds the line end itself: kPlainInWindow with
// the Plain form for a plain character, 0 for the line end LF, 2 for a colon,
// 3 for a semicolon, 5 for a CR and 1 for any other. A CR before the LF is
// cut off with the line's other trailing controls, as the clean-up cuts it;
// one inside a line sends the line the long way. InFirstWord is InWindow with
// 4 for the plain characters that end a token, so that the clean-up of a
// line's start also finds the end of its first word. A "." is plain there: a
// line with a comment and a "." anywhere (which might start ".ASCII", whose
// line keeps its comment) goes the long way. Leading marks the controls that
// come before a line's text: those below code 33 but the line end LF.
constexpr uint16_t kPlainInWindow = 0x100;
constexpr uint16_t kColonInWindow = 2;
constexpr uint16_t kSemicolonInWindow = 3;
constexpr uint16_t kWordEndInWindow = 4;
constexpr uint16_t kCarriageReturnInWindow = 5;
struct LineCharTable {
    bool Mark[256] = {};
    char Plain[256] = {};
    uint16_t InWindow[256] = {};
    uint16_t InFirstWord[256] = {};
    bool Leading[256] = {};
    constexpr LineCharTable() {
        for (int c = 1; c < 256; ++c) Plain[c] = static_cast<char>(c);
        for (int c = 'a'; c <= 'z'; ++c) Plain[c] = static_cast<char>(c - 'a' + 'A');
        Plain[static_cast<unsigned char>('\t')] = ' ';
        for (const char c : {';', '/', ':', '.', '%'}) {
            Mark[static_cast<unsigned char>(c)] = true;
            Plain[static_cast<unsigned char>(c)] = 0;
        }
        Plain[static_cast<unsigned char>('\'')] = 0;
        Plain[static_cast<unsigned char>('"')] = 0;
        Plain[static_cast<unsigned char>('\n')] = 0;
        Plain[static_cast<unsigned char>('\r')] = 0;
        for (int c = 0; c < 256; ++c) {
            const auto plain = static_cast<unsigned char>(c == '.' ? '.' : Plain[c]);
            if (plain != 0) {
                InWindow[c] = kPlainInWindow | plain;
            } else {
                InWindow[c] = c == '\n'  ? 0
                              : c == ':'  ? kColonInWindow
                              : c == ';'  ? kSemicolonInWindow
                              : c == '\r' ? kCarriageReturnInWindow
                                          : 1;
            }
            InFirstWord[c] = InWindow[c] >= kPlainInWindow && kTokenEnds.Ends[c] ? kWordEndInWindow : InWindow[c];
            Leading[c] = c < 33 && c != '\n';
        }
    }
};
constexpr LineCharTable kLineChars;

void Mark(LineMarks& m, const std::string& line, size_t i) {
    switch (line[i]) {
        case ';': if (m.Semicolon == std::string_view::npos) m.Semicolon = i; break;
        case '/': if (m.Slash == std::string_view::npos) m.Slash = i; break;
        case ':': if (m.Colon == std::string_view::npos) m.Colon = i; break;
        case '%': m.Percent = true; break;
        default:  // a fixed-size compare, which needs no library call
            if (!m.Ascii && line.size() - i >= 6 && std::memcmp(&line[i], ".ASCII", 6) == 0) m.Ascii = true;
            break;
    }
}

// One pass over the line as read, from position i on: upper case and TAB to
// blank up to the first double quote (a character constant such as 'a' keeps
// its case), and the marks of the comment cut, which see the characters as
// read. The letter case is changed before the comment is cut: a constant's
// closing quote is never cut off, so no constant is taken differently than in
// the cut line.
LineMarks NormaliseAndMark(std::string& line, size_t i) {
    LineMarks m;
    char* const text = &line[0];
    const size_t len = line.size();
    for (; i < len; ++i) {
        const char c = text[i];
        const char plain = kLineChars.Plain[static_cast<unsigned char>(c)];
        if (plain != 0) {
            text[i] = plain;
        } else if (c == '\'' && i + 2 < len && text[i + 2] == '\'') {
            if (kLineChars.Mark[static_cast<unsigned char>(text[i + 1])]) Mark(m, line, i + 1);
            i += 2;
        } else if (c == '"') {
            break;
        } else if (kLineChars.Mark[static_cast<unsigned char>(c)]) {
            Mark(m, line, i);
        }
    }
    for (; i < len; ++i) {
        if (kLineChars.Mark[static_cast<unsigned char>(text[i])]) Mark(m, line, i);
    }
    return m;
}

// The length of the line without its ";" or "//" comment and without trailing
// characters below code 33. Only the first ";" and the first "/" are looked
// at; a ";" between single quotes is the character constant, and ".ASCII"
// lines keep everything because their strings may hold either character.
size_t CommentCut(std::string_view line, const LineMarks& m) {
    size_t cut = line.size();
    if (!m.Ascii) {
        const size_t semi = m.Semicolon;
        if (semi != std::string_view::npos &&
            !(semi > 0 && semi + 1 < cut && line[semi - 1] == '\'' && line[semi + 1] == '\'')) {
            cut = semi;
        }
        const size_t slash = m.Slash;
        if (slash != std::string_view::npos && slash + 1 < cut && line[slash + 1] == '/') cut = slash;
    }
    while (cut > 0 && static_cast<unsigned char>(line[cut - 1]) < 33) --cut;
    return cut;
}

bool IsNameStart(unsigned char c) {
    return c == '$' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ClassifyLine's decision, on a line cut of its comment: the letter case and
// TABs that the clean-up changes play no part in it.
int ClassOfCutLine(std::string_view line, size_t colon) {
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (IsBlank(first)) {
        if (colon >= line.size()) return LineStatement;
        size_t p = 0;
        while (p < line.size() && IsBlank(static_cast<unsigned char>(line[p]))) ++p;
        while (p < line.size() && !IsBlank(static_cast<unsigned char>(line[p])) && line[p] != ':') ++p;
        return p < line.size() && line[p] == ':' ? LineLabel : LineStatement;
    }
    if (IsNameStart(first)) return LineLabel;
    if (first == ';' || (first == '/' && line.size() > 1 && line[1] == '/')) return LineComment;
    return LineIgnore;
}

// Gives text the length of line, for the line's characters about to be
// written over it: a cut inlines, and a longer line appends its own tail,
// which fills the new room without a separate fill.
void SizeText(std::string& text, std::string_view line) {
    if (line.size() <= text.size()) {
        text.erase(line.size());
    } else {
        text.append(line.data() + text.size(), line.size() - text.size());
    }
}

// One source line as CleanSourceLine and ClassifyLine leave it, in one copy:
// the leading controls that ClassifyLine trims are never copied (they hold no
// mark and no quote). LineIgnore for a line that is empty once cut
// (ClassifyLine is not asked).
int TakeSourceLine(ScannerState& s, std::string_view raw) {
    size_t begin = 0;
    while (begin < raw.size() && static_cast<unsigned char>(raw[begin]) < 33) ++begin;
    const std::string_view line = raw.substr(begin);
    SizeText(s.LineText, line);
    // Most lines are plain throughout: they are copied and normalised in one
    // go. The line end after the view ends the plain run, so it needs no bound.
    char* const text = &s.LineText[0];
    const char* const from = line.data();
    size_t i = 0;
    for (char plain; (plain = kLineChars.Plain[static_cast<unsigned char>(from[i])]) != 0; ++i) text[i] = plain;
    LineMarks marks;
    if (i < line.size()) {
        std::memcpy(text + i, from + i, line.size() - i);
        marks = NormaliseAndMark(s.LineText, i);
    }
    s.MayHoldPercent = marks.Percent;
    const size_t cut = CommentCut(s.LineText, marks);
    s.LineText.erase(cut);  // a cut, never longer: no call, unlike resize
    s.LineLen = static_cast<int32_t>(cut);
    s.LinePos = 1;
    if (cut == 0) return LineIgnore;
    const size_t colon = marks.Colon == std::string_view::npos ? marks.Colon : marks.Colon + begin;
    return ClassOfCutLine(raw.substr(0, begin + cut), colon);
}

// Cleans the plain characters from `end` on in place; the code in `codes`
// (InWindow or InFirstWord) of the first other one, where `end` is left. Four
// characters a round: the loop's own steps cost about as much as the cleaning
// of one character.
[[gnu::always_inline]] inline uint16_t CleanPlainRun(char*& end, const uint16_t (&codes)[256]) {
    char* p = end;
    uint16_t code;
    const auto plain = [&code, &codes](char c) {
        code = codes[static_cast<unsigned char>(c)];
        return code >= kPlainInWindow;
    };
    for (;; p += 4) {
        if (!plain(p[0])) break;
        p[0] = static_cast<char>(code);
        if (!plain(p[1])) { p += 1; break; }
        p[1] = static_cast<char>(code);
        if (!plain(p[2])) { p += 2; break; }
        p[2] = static_cast<char>(code);
        if (!plain(p[3])) { p += 3; break; }
        p[3] = static_cast<char>(code);
    }
    end = p;
    return code;
}

// Stands for a line that TakeWindowLine leaves to NextLine and TakeSourceLine.
constexpr int kNotPlain = -2;
// Stands for a window line that RecordWindowInstruction has recorded.
constexpr int kRecorded = -3;
// Stands for a window line that is dealt with in full, LineText included.
constexpr int kDone = -4;

// A line that TakeWindowLine has cleaned in the window: its text without
// the leading and trailing controls, the length of its first word (the
// characters up to the first that ends a token) and its colon, if any.
struct WindowLine {
    char* Text = nullptr;
    size_t Length = 0;
    size_t FirstWord = 0;
    char* Colon = nullptr;
};

// TakeSourceLine for the next line of the reader's window, found and cleaned
// in one pass over its bytes, in place, with no separate search for its end:
// a line whose characters are all plain but for one colon (a label's) and a
// ";" comment (in a line without a "."), and that ends in the window. The
// cleaned line is left in the window as `cleaned`, for TakeFromWindow.
// kNotPlain, with the line still unread, for any other; its plain start is
// then already in its cleaned form, which the clean-up leaves as it is.
int TakeWindowLine(ScannerState& s, SourceReader& reader, WindowLine& cleaned) {
    char* const line = reader.Unread();
    if (line == nullptr) return kNotPlain;
    char* begin = line;
    while (kLineChars.Leading[static_cast<unsigned char>(*begin)]) ++begin;
    char* end = begin;
    uint16_t code = CleanPlainRun(end, kLineChars.InFirstWord);
    const char* const wordEnd = end;
    if (code == kWordEndInWindow) {
        *end = static_cast<char>(kLineChars.InWindow[static_cast<unsigned char>(*end)]);
        ++end;
        code = CleanPlainRun(end, kLineChars.InWindow);
    }
    char* colon = nullptr;
    if (code == kColonInWindow) {
        colon = end++;
        code = CleanPlainRun(end, kLineChars.InWindow);
    }
    const char* const stop = reader.UnreadEnd();
    const char* cut = end;
    if (code == kCarriageReturnInWindow) {
        // Only a CR LF's CR; the trim below cuts off any controls before it.
        if (end[1] != '\n') return kNotPlain;
        ++end;
        code = 0;
    } else if (code == kSemicolonInWindow) {
        // The comment is cut off; it is searched, not cleaned. The stop byte
        // ends the search for the line end.
        auto* const lf = static_cast<char*>(std::memchr(end, '\n', static_cast<size_t>(stop - end) + 1));
        if (lf == stop || std::memchr(begin, '.', static_cast<size_t>(lf - begin)) != nullptr) return kNotPlain;
        end = lf;
        code = 0;
    }
    // Not a line end: a mark, a quote, a second colon, or the stop byte.
    if (code != 0 || end == stop) return kNotPlain;
    // The line's first character, 33 or above, stops the trim.
    if (cut > begin) {
        while (static_cast<unsigned char>(cut[-1]) < 33) --cut;
    }
    cleaned.Text = begin;
    cleaned.Length = static_cast<size_t>(cut - begin);
    // The first word stops at the line end too: the controls before it are
    // no token ends.
    cleaned.FirstWord = std::min(static_cast<size_t>(wordEnd - begin), cleaned.Length);
    cleaned.Colon = colon;
    reader.SkipLine(static_cast<size_t>(end - line) + 1);
    s.MayHoldPercent = false;
    s.LineLen = static_cast<int32_t>(cleaned.Length);
    s.LinePos = 1;
    if (cleaned.Length == 0) return LineIgnore;
    // ClassOfCutLine for a line without ';' and '/': only an indented line
    // needs a look at its colon.
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (IsBlank(first)) {
        if (colon == nullptr) return LineStatement;
        return ClassOfCutLine(std::string_view(line, static_cast<size_t>(cut - line)), static_cast<size_t>(colon - line));
    }
    return IsNameStart(first) ? LineLabel : LineIgnore;
}

// ProcessStatement for a statement line that TakeWindowLine has cleaned, its
// first token `word`, when it is an instruction with a known mnemonic:
// recorded from the window, with no copy into LineText; LinePos and LineLen
// are left as ProcessStatement leaves them. False, with nothing done, for any
// other line (a token that NextTokenView reads the long way, an unknown
// mnemonic, a directive). Inline in both callers: it is on the path of
// nearly every line.
[[gnu::always_inline]] inline bool RecordWindowInstruction(Context& ctx, std::string_view line,
                                                           std::string_view word) {
    if (word.empty() || kTokenEnds.SlowStart[static_cast<unsigned char>(word[0])]) return false;
    // A name that the index does not know (-1) goes the long way, as an unknown one does.
    const int row = kMnemonicIndex.FromWord(XmegaFamily(ctx), word);
    if (row <= 0) return false;
    ctx.scan.LinePos = static_cast<int32_t>(word.data() + word.size() - line.data()) + 1;
    AppendInstructionRecord(ctx, line, row);
    return true;
}

// The first token of the cleaned text from `from` to `end`, as NextTokenView
// finds it there (the clean-up has left no TAB and no 0 to look out for).
std::string_view WindowToken(const char* from, const char* end) {
    while (from < end && *from == ' ') ++from;
    const char* stop = from;
    while (stop < end && !kTokenEnds.Ends[static_cast<unsigned char>(*stop)]) ++stop;
    return {from, static_cast<size_t>(stop - from)};
}

// DefineLabel for a label line that TakeWindowLine has cleaned, when its
// first word ends at its colon: defined from the window, and an instruction
// after it recorded from there as well. kRecorded or kDone, with LineText,
// LinePos and LineLen as DefineLabel leaves them (LineText left to the caller
// for kRecorded), or kNotPlain, with nothing done, for any other line and for
// a name defined before, which DefineLabel reports.
int DefineWindowLabel(Context& ctx, const WindowLine& line) {
    if (line.Colon == nullptr) return kNotPlain;
    const size_t nameLength = static_cast<size_t>(line.Colon - line.Text);
    const auto first = static_cast<unsigned char>(line.Text[0]);
    if (line.FirstWord != nameLength || nameLength == 0 || kTokenEnds.SlowStart[first]) return kNotPlain;
    auto& s = ctx.scan;
    s.LinePos = static_cast<int32_t>(nameLength) + 2;
    if (!DefineColonLabel(ctx, std::string_view(line.Text, nameLength))) {
        s.LinePos = 1;
        return kNotPlain;
    }
    // The statement after the label is read without it.
    std::fill_n(line.Text, nameLength + 1, ' ');
    const std::string_view text(line.Text, line.Length);
    if (RecordWindowInstruction(ctx, text, WindowToken(line.Colon + 1, line.Text + line.Length))) return kRecorded;
    AssignText(s.LineText, text);
    if (s.LinePos <= s.LineLen) ProcessStatement(ctx);
    return kDone;
}

// A line that TakeWindowLine has cleaned, of class `lineClass`: recorded or
// defined from the window where that can be done (kRecorded, kDone), or
// copied into LineText for the long way (its class).
int TakeFromWindow(Context& ctx, const WindowLine& cleaned, int lineClass) {
    const std::string_view text(cleaned.Text, cleaned.Length);
    if (lineClass == LineStatement && RecordWindowInstruction(ctx, text, text.substr(0, cleaned.FirstWord))) {
        return kRecorded;
    }
    if (lineClass == LineLabel) {
        const int labelClass = DefineWindowLabel(ctx, cleaned);
        if (labelClass != kNotPlain) return labelClass;
    }
    AssignText(ctx.scan.LineText, text);
    return lineClass;
}

}  // namespace

void CleanSourceLine(Context& ctx) {
    auto& s = ctx.scan;
    s.LineText.resize(CommentCut(s.LineText, NormaliseAndMark(s.LineText, 0)));
    s.LineLen = static_cast<int32_t>(s.LineText.size());
    s.LinePos = 1;
}

void ReadSourceLines(Context& ctx) {
    auto& s = ctx.scan;
    ctx.layout.ByteMode = false;
    ctx.layout.RomConstStart = 0;
    ctx.layout.InPhase = false;
    s.InPassTwo = false;
    s.LineNo = 0;
    ReserveSymbolRoom(ctx);
    DefineRegisterNames(ctx);

    s.LineNo = 1;
    std::string_view raw;
    bool lastRecorded = false;
    while (!s.EndSeen) {
        WindowLine cleaned;
        int lineClass = TakeWindowLine(s, ctx.app.SourceFile, cleaned);
        if (lineClass == kNotPlain) {
            if (!ctx.app.SourceFile.NextLine(raw)) break;
            lineClass = TakeSourceLine(s, raw);
        } else {
            lineClass = TakeFromWindow(ctx, cleaned, lineClass);
        }
        lastRecorded = lineClass == kRecorded;
        switch (lineClass) {
            case LineStatement: ProcessStatement(ctx); break;
            case LineLabel: DefineLabel(ctx); break;
            default: break;  // recorded, empty and comment lines, lines that begin with anything else
        }
        s.MayHoldPercent = true;
        ++s.LineNo;
    }
    // The last line stays in LineText, as after any other line.
    if (lastRecorded) {
        const TStatement& last = ctx.stmt.StatementTable[ctx.stmt.StatementCount - 1];
        AssignText(s.LineText, last.Operands.view());
    }
    ctx.layout.LocCounter = 0;
}

}  // namespace vantor
