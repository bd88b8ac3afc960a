#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

struct Context;

// A debug directive line split into words: word 0 is the directive, then its
// operands. Words "0...H" are already rewritten as "$...".
struct TDebugWords {
    static constexpr size_t MaxWords = 8;
    static constexpr size_t MaxWordLength = 255;

    std::vector<std::string> Words;

    // Word i, or the empty string when the line has fewer words.
    const std::string& Word(size_t i) const;
    // Word i read as a 32-bit integer (decimal, "$" hexadecimal); -1 when it is
    // no number, also for a missing word.
    int32_t Number(size_t i) const;
};

// Splits `line`; a blank separates words, and so does a comma right after a
// word. False (after an error line) when the line has more words, or longer
// words, than a directive may carry.
bool SplitDebugWords(Context& ctx, const std::string& line, TDebugWords& out);

// The number of one debug word, as TDebugWords::Number.
int32_t DebugWordNumber(const std::string& word);

// The file-name part of a path (after the last folder separator).
std::string FileNamePart(const std::string& path);

}  // namespace vantor
