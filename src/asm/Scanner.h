#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "asm/RecordText.h"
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
// NextToken without the copy: the token as a view into LineText, valid until
// LineText changes; empty when NextToken would give false.
std::string_view NextTokenView(Context& ctx);
bool ReadQuotedString(Context& ctx, std::string& text);
int ClassifyLine(Context& ctx);
// The address rounded up to a word boundary, unless in byte mode. Inline:
// the address walks ask for every statement.
inline int32_t AlignWord(const Context& ctx, int32_t address) {
    return ctx.layout.ByteMode ? address : static_cast<int32_t>((static_cast<uint32_t>(address) + 1u) & ~1u);
}
// AssignText for a text over 16 characters or longer than dst.
void AssignLongText(std::string& dst, std::string_view text);
// dst := text, where text may point into dst itself. Cheaper than
// std::string::assign for the short texts the scanner hands around: the usual
// case, a short text no longer than dst, is copied over it inline and dst is
// cut, without a library call for the string.
inline void AssignText(std::string& dst, std::string_view text) {
    if (text.size() <= 16 && text.size() <= dst.size()) {
        MoveShortText(&dst[0], text.data(), text.size());
        dst.erase(text.size());
        return;
    }
    AssignLongText(dst, text);
}
// Replace LineText (and LineLen) and put LinePos at 1.
void SetLine(Context& ctx, std::string_view text);
// Remove trailing (or leading and trailing) characters with codes below 33.
void TrimTrailingControls(std::string& text);
void TrimControls(std::string& text);

}  // namespace vantor
