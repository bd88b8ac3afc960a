#include "common/OutFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/RunTool.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

void Rewrite(const std::string& path, const std::string& bytes) {
    OutFile file;
    ASSERT_TRUE(file.Create(path));
    file.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(file.Close());
    EXPECT_FALSE(file.Failed());
}

}  // namespace

// An output written again replaces the old bytes whole, even when the new
// file is shorter, and keeps the old file's permissions.
TEST(OutFileTest, RewriteReplacesTheBytesAndKeepsThePermissions) {
    test::TempDir dir;
    dir.Write("prog.obj", std::string(5000, 'x'));
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / "prog.obj", perms);
    Rewrite(dir / "prog.obj", "new");
    EXPECT_EQ(dir.Read("prog.obj"), "new");
    EXPECT_EQ(fs::status(dir / "prog.obj").permissions(), perms);
}

#ifndef _WIN32
// A link stays a link, and a second name of the file sees the new bytes: the
// rewrite goes to the file the name leads to.
TEST(OutFileTest, RewriteGoesThroughLinks) {
    test::TempDir dir;
    dir.Write("target.x", "old bytes");
    fs::create_symlink(dir / "target.x", dir / "prog.x");
    fs::create_hard_link(dir / "target.x", dir / "second.x");
    Rewrite(dir / "prog.x", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "prog.x"));
    EXPECT_EQ(dir.Read("target.x"), "new");
    EXPECT_EQ(dir.Read("second.x"), "new");

    Rewrite(dir / "second.x", "again");
    EXPECT_EQ(dir.Read("target.x"), "again");
}
#endif

}  // namespace vantor
