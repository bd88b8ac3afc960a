#include "asm/Scanner.h"

#include <algorithm>

#include "common/Context.h"

namespace vantor {

bool IsTokenEnd(unsigned char c) {
    switch (c) {
        case ' ': case '\t': case '(': case ')': case '+':
        case ',': case '-': case '/': case ':': case ';':
            return true;
        default:
            return false;
    }
}

void SkipBlanks(Context& ctx) {
    auto& s = ctx.scan;
    while (s.LinePos <= s.LineLen && IsBlank(s.At(s.LinePos))) ++s.LinePos;
}

bool NextToken(Context& ctx, std::string& token) {
    auto& s = ctx.scan;
    token.clear();
    SkipBlanks(ctx);
    if (s.LinePos < 1 || s.LinePos > s.LineLen) return false;
    const size_t start = static_cast<size_t>(s.LinePos) - 1;
    if (s.At(s.LinePos) == '\'') {
        // A character constant runs to the closing quote, blanks and stop characters included.
        int32_t p = s.LinePos + 1;
        while (p <= s.LineLen && s.At(p) != '\'') ++p;
        if (p <= s.LineLen) ++p;  // the closing quote
        token.assign(s.LineText, start, static_cast<size_t>(p - s.LinePos));
        s.LinePos = p;
        return true;
    }
    // A 191 byte in front of a token is stepped over: the tail of a byte-order mark.
    if (s.At(s.LinePos) == 191 && s.LinePos < s.LineLen) ++s.LinePos;
    const int32_t first = s.LinePos;
    // Read in place up to the text's end; any positions past it read as 0, which ends no token.
    const int32_t stop = std::min(s.LineLen, static_cast<int32_t>(s.LineText.size()));
    const char* const text = s.LineText.data();
    int32_t p = s.LinePos;
    while (p <= stop && !IsTokenEnd(static_cast<unsigned char>(text[p - 1]))) ++p;
    s.LinePos = p > stop && s.LineLen > stop ? s.LineLen + 1 : p;
    token.assign(s.LineText, static_cast<size_t>(first) - 1, static_cast<size_t>(s.LinePos - first));
    return !token.empty();
}

bool ReadQuotedString(Context& ctx, std::string& text) {
    auto& s = ctx.scan;
    text.clear();
    SkipBlanks(ctx);
    if (s.At(s.LinePos) != '"') return false;
    text.assign(s.LineText, static_cast<size_t>(s.LinePos) - 1, static_cast<size_t>(s.LineLen - s.LinePos + 1));
    s.LinePos = s.LineLen + 1;
    return true;
}

void TrimTrailingControls(std::string& text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) < 33) --end;
    text.erase(end);
}

void TrimControls(std::string& text) {
    TrimTrailingControls(text);
    size_t begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) < 33) ++begin;
    text.erase(0, begin);
}

static bool IsNameStart(unsigned char c) {
    return c == '$' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The class of the untrimmed line, decided on its first character.
static int ClassOf(const ScannerState& s) {
    const unsigned char first = s.At(1);
    if (IsBlank(first)) {
        if (s.LineText.find(':') == std::string::npos) return LineStatement;
        int32_t p = 1;
        while (p <= s.LineLen && IsBlank(s.At(p))) ++p;
        while (p <= s.LineLen && !IsBlank(s.At(p)) && s.At(p) != ':') ++p;
        return s.At(p) == ':' ? LineLabel : LineStatement;
    }
    if (IsNameStart(first)) return LineLabel;
    if (first == ';' || (first == '/' && s.At(2) == '/')) return LineComment;
    return LineIgnore;
}

int ClassifyLine(Context& ctx) {
    auto& s = ctx.scan;
    const int result = ClassOf(s);
    TrimControls(s.LineText);
    s.LineLen = static_cast<int32_t>(s.LineText.size());
    s.LinePos = 1;
    return result;
}

int32_t AlignWord(const Context& ctx, int32_t address) {
    return ctx.layout.ByteMode ? address : static_cast<int32_t>((static_cast<uint32_t>(address) + 1u) & ~1u);
}

void SetLine(Context& ctx, std::string_view text) {
    ctx.scan.LineText.assign(text.data(), text.size());
    ctx.scan.LineLen = static_cast<int32_t>(text.size());
    ctx.scan.LinePos = 1;
}

}  // namespace vantor
