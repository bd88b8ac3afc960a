#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Context.h"

namespace vantor {

// What ClassifyLine makes of a line.
enum LineClass : int {
    LineIgnore = -1,    // a digit, "." or other character in the first column
    LineStatement = 0,  // indented: an instruction or directive
    LineLabel = 1,      // a name in the first column, or an indented "NAME:"
    LineComment = 2,    // ";" or "//" in the first column
};

inline bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// The token-end characters as a table over all 256 codes: NextToken tests one
// per character of every token. EndsOrZero adds 0, the terminator that
// std::string keeps after its text, so that a scan up to it needs no bound;
// SlowStart marks the first characters that QuickToken leaves to the full scan.
struct TokenEndTable {
    bool Ends[256] = {};
    bool EndsOrZero[256] = {};
    bool SlowStart[256] = {};
    constexpr TokenEndTable() {
        for (const char c : {' ', '\t', '(', ')', '+', ',', '-', '/', ':', ';'}) {
            Ends[static_cast<unsigned char>(c)] = true;
            EndsOrZero[static_cast<unsigned char>(c)] = true;
        }
        EndsOrZero[0] = true;
        SlowStart[0] = true;
        SlowStart[static_cast<unsigned char>('\'')] = true;
        SlowStart[191] = true;
    }
};
inline constexpr TokenEndTable kTokenEnds;

// Characters that end a token and are never part of one. Inline: the
// evaluator asks after nearly every operand.
inline bool IsTokenEnd(unsigned char c) { return kTokenEnds.Ends[c]; }

void SkipBlanks(Context& ctx);
bool NextToken(Context& ctx, std::string& token);
// NextTokenView's full scan, for the cases that QuickToken leaves to it.
std::string_view FullTokenView(Context& ctx);
// NextTokenView in the usual case: LinePos on the line, the line the whole of
// LineText (its terminator bounds the scans), and a token that starts with
// neither a quote nor 191 and holds no 0. False, with nothing changed, in
// any other case.
inline bool QuickToken(ScannerState& s, std::string_view& token) {
    if (static_cast<uint32_t>(s.LinePos) - 1u >= static_cast<uint32_t>(s.LineLen) ||
        static_cast<size_t>(s.LineLen) != s.LineText.size()) {
        return false;
    }
    const char* const text = s.LineText.data();
    const char* start = text + (s.LinePos - 1);
    while (IsBlank(static_cast<unsigned char>(*start))) ++start;
    if (kTokenEnds.SlowStart[static_cast<unsigned char>(*start)]) return false;
    const char* end = start;
    while (!kTokenEnds.EndsOrZero[static_cast<unsigned char>(*end)]) ++end;
    if (*end == 0 && end != text + s.LineLen) return false;
    s.LinePos = static_cast<int32_t>(end - text) + 1;
    token = {start, static_cast<size_t>(end - start)};
    return true;
}

// NextToken without the copy: the token as a view into LineText, valid until
// LineText changes; empty when NextToken would give false. Inline for its
// usual case: every statement starts with a call.
inline std::string_view NextTokenView(Context& ctx) {
    std::string_view token;
    if (QuickToken(ctx.scan, token)) return token;
    return FullTokenView(ctx);
}
bool ReadQuotedString(Context& ctx, std::string& text);
int ClassifyLine(Context& ctx);
// The address rounded up to a word boundary, unless in byte mode. Inline:
// the address walks ask for every statement.
inline int32_t AlignWord(const Context& ctx, int32_t address) {
    return ctx.layout.ByteMode ? address : static_cast<int32_t>((static_cast<uint32_t>(address) + 1u) & ~1u);
}
// dst := text, where text may point into dst itself. Cheaper than
// std::string::assign for the short texts the scanner hands around.
void AssignText(std::string& dst, std::string_view text);
// Replace LineText (and LineLen) and put LinePos at 1.
void SetLine(Context& ctx, std::string_view text);
// Remove trailing (or leading and trailing) characters with codes below 33.
void TrimTrailingControls(std::string& text);
void TrimControls(std::string& text);

}  // namespace vantor
