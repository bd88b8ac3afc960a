// The source is read through a sliding window: lines must come out the same
// wherever the window's edges fall.
#include "common/SourceReader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/RunTool.h"

namespace vantor {
namespace {

constexpr size_t kWindow = size_t{1} << 16;

std::vector<std::string> ReadAll(const std::string& path) {
    SourceReader reader;
    EXPECT_TRUE(reader.Open(path));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    EXPECT_FALSE(reader.Failed());
    return lines;
}

// Reads the lines as views, checking what the reader promises about each:
// the byte after it is a line end or the stop byte. Also the file's size.
void CheckViews(const std::string& path, size_t size, const char* name) {
    SourceReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.FileSize(), size) << name;
    std::string_view line;
    while (reader.NextLine(line)) {
        const char after = line.data()[line.size()];
        EXPECT_TRUE(after == '\n' || after == '\r') << name;
    }
}

struct WindowCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

std::vector<WindowCase> Cases() {
    const std::string fill(kWindow - 1, 'a');  // a line that ends just before the window's edge
    const std::string longLine(3 * kWindow + 5, 'b');
    return {
        {"Empty", "", {}},
        {"LastLineWithoutLineEnd", "x\r\ny", {"x", "y"}},
        {"EmptyLinesKept", "\n\r\n\n", {"", "", ""}},
        {"LineEndOnTheEdge", fill + "\nnext\n", {fill, "next"}},
        {"CrBeforeTheEdgeLfAfter", fill + "\r\nnext", {fill, "next"}},
        {"LineAcrossTheEdge", fill + "z\n" + "tail\n", {fill + "z", "tail"}},
        {"LineLongerThanTheWindow", "a\n" + longLine + "\r\nend", {"a", longLine, "end"}},
        {"BytesAbove127", "\xE4\xFF\n\x80", {"\xE4\xFF", "\x80"}},
        {"LoneCrAtTheEnd", "x\r", {"x"}},
    };
}

TEST(SourceReader, LinesComeOutWhereverTheWindowEdgesFall) {
    test::TempDir dir;
    for (const WindowCase& c : Cases()) {
        dir.Write("s.asm", c.text);
        EXPECT_EQ(ReadAll(dir / "s.asm"), c.lines) << c.name;
        CheckViews(dir / "s.asm", c.text.size(), c.name);
    }
}

TEST(SourceReader, ReopenStartsAgainAndAFolderIsNotASource) {
    test::TempDir dir;
    dir.Write("s.asm", "one\ntwo\n");
    SourceReader reader;
    std::string line;
    ASSERT_TRUE(reader.Open(dir / "s.asm"));
    ASSERT_TRUE(reader.ReadLine(line));
    ASSERT_TRUE(reader.Open(dir / "s.asm"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "one");
    reader.Close();
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.Open(dir / "missing.asm"));
#ifndef _WIN32
    EXPECT_FALSE(reader.Open(dir.Path().string()));
#endif
    EXPECT_FALSE(reader.IsOpen());
}

// A read to the end tells the line count to a later opening of the same
// file; a read that stopped early, or another file, does not.
TEST(SourceReader, KnowsTheLineCountAfterAReadToTheEnd) {
    test::TempDir dir;
    dir.Write("s.asm", "one\r\ntwo\nthree");
    dir.Write("t.asm", "one\ntwo\n");
    SourceReader reader;
    std::string line;
    ASSERT_TRUE(reader.Open(dir / "s.asm"));
    EXPECT_EQ(reader.KnownLineCount(), -1);
    ASSERT_TRUE(reader.ReadLine(line));
    ASSERT_TRUE(reader.Open(dir / "s.asm"));
    EXPECT_EQ(reader.KnownLineCount(), -1);
    while (reader.ReadLine(line)) {
    }
    reader.Close();
    EXPECT_EQ(reader.KnownLineCount(), -1);  // nothing open
    ASSERT_TRUE(reader.Open(dir / "s.asm"));
    EXPECT_EQ(reader.KnownLineCount(), 3);
    ASSERT_TRUE(reader.Open(dir / "t.asm"));
    EXPECT_EQ(reader.KnownLineCount(), -1);
    dir.Write("s.asm", "one\n");
    ASSERT_TRUE(reader.Open(dir / "s.asm"));
    EXPECT_EQ(reader.KnownLineCount(), -1);
}

}  // namespace
}  // namespace vantor
