#include "asm/Scanner.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "asm/RecordText.h"
#include "common/Context.h"

namespace vantor {

namespace {

// The last position the scanner may read: LineLen, or the text's end when
// LineLen runs past it (positions beyond the text read as 0).
int32_t ReadableEnd(const ScannerState& s) {
    return std::min(s.LineLen, static_cast<int32_t>(s.LineText.size()));
}

// NextTokenView in the usual case: LinePos on the line, the line the whole of
// LineText (its terminator bounds the scans), and a token that starts with
// neither a quote nor 191 and holds no 0. False, with nothing changed, in
// any other case.
bool QuickToken(ScannerState& s, std::string_view& token) {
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

}  // namespace

void SkipBlanks(Context& ctx) {
    auto& s = ctx.scan;
    if (s.LinePos < 1) return;
    const int32_t stop = ReadableEnd(s);
    const char* const text = s.LineText.data();
    int32_t p = s.LinePos;
    while (p <= stop && IsBlank(static_cast<unsigned char>(text[p - 1]))) ++p;
    s.LinePos = p;
}

std::string_view NextTokenView(Context& ctx) {
    std::string_view token;
    if (QuickToken(ctx.scan, token)) return token;
    SkipBlanks(ctx);
    auto& s = ctx.scan;
    int32_t p = s.LinePos;
    if (p < 1 || p > s.LineLen) return {};
    const int32_t stop = ReadableEnd(s);
    if (p > stop) {
        s.LinePos = s.LineLen + 1;
        return {};
    }
    const char* const text = s.LineText.data();
    const unsigned char first = static_cast<unsigned char>(text[p - 1]);
    if (first == '\'') {
        // A character constant runs to the closing quote, blanks and stop characters included.
        int32_t q = p + 1;
        while (q <= stop && text[q - 1] != '\'') ++q;
        if (q <= stop) ++q;  // the closing quote
        else q = s.LineLen + 1;
        s.LinePos = q;
        return {text + p - 1, static_cast<size_t>(std::min(q, stop + 1) - p)};
    }
    // A 191 byte in front of a token is stepped over: the tail of a byte-order mark.
    if (first == 191 && p < s.LineLen) ++p;
    const int32_t start = p;
    while (p <= stop && !kTokenEnds.Ends[static_cast<unsigned char>(text[p - 1])]) ++p;
    s.LinePos = p > stop && s.LineLen > stop ? s.LineLen + 1 : p;
    return {text + start - 1, static_cast<size_t>(p - start)};
}

bool NextToken(Context& ctx, std::string& token) {
    const std::string_view t = NextTokenView(ctx);
    AssignText(token, t);
    return !t.empty();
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

// Out of line: its library calls would give the short case a stack frame.
[[gnu::noinline]] void AssignLongText(std::string& dst, std::string_view text) {
    // A text no longer than dst is copied over it and dst is cut; memmove also
    // serves a part of dst itself.
    if (text.size() <= dst.size()) {
        std::memmove(&dst[0], text.data(), text.size());
        dst.erase(text.size());
        return;
    }
    const std::less<const char*> before;
    if (!before(text.data(), dst.data()) && before(text.data(), dst.data() + dst.size())) {
        dst.assign(text.data(), text.size());  // runs on from a part of dst itself
        return;
    }
    dst.clear();
    dst.append(text.data(), text.size());
}

void SetLine(Context& ctx, std::string_view text) {
    AssignText(ctx.scan.LineText, text);
    ctx.scan.LineLen = static_cast<int32_t>(text.size());
    ctx.scan.LinePos = 1;
    ctx.scan.MayHoldPercent = true;
}

}  // namespace vantor
