/*
 * Splits a directive line into words and reads numbers and file names from them. SplitDebugWords
 * fills the list once, and callers then pick operands by position without checking how many there
 * are. As splitting turns "0...H" into the "$" form, the number reader has only two notations to
 * handle.
 */
#include "debug/DebugWords.h"

#include "common/Errout.h"

namespace vantor {

const std::string& TDebugWords::Word(size_t i) const {
    // Static, so that the returned reference outlives the call.
    static const std::string kEmpty;
    return i < Words.size() ? Words[i] : kEmpty;
}

int32_t TDebugWords::Number(size_t i) const { return DebugWordNumber(Word(i)); }

bool SplitDebugWords(Context& ctx, const std::string& line, TDebugWords& out) {
    out.Words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != ',') ++i;
        if (out.Words.size() == TDebugWords::MaxWords) {
            ReportError(ctx, "too many words in debug directive (at most 8)");
            return false;
        }
        if (i - start > TDebugWords::MaxWordLength) {
            ReportError(ctx, "debug directive word longer than 255 characters");
            return false;
        }
        // A comma with no word before it adds an empty word, so "A,,B" keeps B in third place.
        out.Words.push_back(line.substr(start, i - start));
        ++i;  // the blank or comma that ended the word
    }
    for (std::string& w : out.Words) {
        // The leading 0 stays: "01FH" becomes "$01F".
        if (w.size() >= 2 && w.front() == '0' && w.back() == 'H') w = "$" + w.substr(0, w.size() - 1);
    }
    return true;
}

static int HexDigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int32_t DebugWordNumber(const std::string& word) {
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    const bool hex = i < word.size() && word[i] == '$';
    if (hex) ++i;
    // A sign or "$" with no digits after it is no number.
    if (i >= word.size()) return -1;
    uint64_t value = 0;
    for (; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return -1;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checking after each digit keeps the 64-bit value from overflowing, however long the word
        // is.
        if (value > 0xFFFFFFFFull) return -1;
    }
    // Decimal words must fit a signed 32-bit integer, so 2147483648 is refused but -2147483648 is
    // accepted.
    if (!hex && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return -1;
    // Hexadecimal words are 32-bit two's complement: $FFFFFFFF is -1.
    const uint32_t bits = static_cast<uint32_t>(value);
    // Negating as unsigned avoids signed overflow for -2147483648.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}

std::string FileNamePart(const std::string& path) {
    // The colon counts too, so "C:Main.pas" gives "Main.pas"; a path ending in a separator gives
    // an empty name.
    const size_t sep = path.find_last_of("\\/:");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace vantor
