/*
 * Reads and changes ini files through an object that keeps the content in memory and writes
 * changes back when it is destroyed or saved. Section and key names match without regard to case,
 * values are kept as written. Each test works in its own temporary folder and compares the bytes
 * on disk.
 */
#include "common/IniFile.h"

#include <gtest/gtest.h>

#include "e2e/RunTool.h"

namespace vantor {

TEST(IniFile, FileOnlyReadStaysByteForByte) {
    test::TempDir dir;
    const std::string text = "; comment\n[Main]\n  Key = Value \r\nflag=TRUE\n\n[other]\nx=1";
    dir.Write("p.ini", text);
    {
        // The inner scope ends the object before the file is compared; with nothing changed, even
        // the mixed line ends must survive.
        TQuillonIniFile ini(dir / "p.ini");
        EXPECT_EQ(ini.ReadString("MAIN", "key", "-"), "Value");
        EXPECT_FALSE(ini.ReadBool("main", "flag", true));   // only "true" is true
        EXPECT_FALSE(ini.ReadBool("main", "absent", true));  // the default is not used
        EXPECT_EQ(ini.ReadStr("Other", "missing", "dflt"), "dflt");
    }
    EXPECT_EQ(dir.Read("p.ini"), text);
}

TEST(IniFile, WritesReplaceInPlaceAndAppendAtSectionEnd) {
    test::TempDir dir;
    dir.Write("p.ini", "; kept\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    {
        TQuillonIniFile ini(dir / "p.ini");
        // Replacing a value keeps the key's spelling in the file, so "X" updates the line "x=1".
        ini.WriteInteger("a", "X", -5);
        ini.WriteBool("A", "new", true);
        ini.WriteStr("C", "k", "v");
        EXPECT_TRUE(ini.Modified());
    }
    EXPECT_EQ(dir.Read("p.ini"),
              "; kept\r\n[A]\r\nx=-5\r\ny=2\r\nnew=true\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n");

    // Declared after dir, this object is destroyed before it, so the folder still exists when the
    // erased section is saved.
    TQuillonIniFile again(dir / "p.ini");
    EXPECT_TRUE(again.ReadBool("a", "NEW", false));
    again.EraseSection("b");
    EXPECT_EQ(again.ReadString("B", "z", "gone"), "gone");
}

TEST(IniFile, ReadStrCutsLongValuesTo255) {
    test::TempDir dir;
    const std::string longValue(300, 'v');
    {
        // A missing file counts as empty, and the write creates it when the scope ends.
        TQuillonIniFile ini(dir / "absent.ini");
        ini.WriteString("S", "k", longValue);
    }
    TQuillonIniFile ini(dir / "absent.ini");
    EXPECT_EQ(ini.ReadString("S", "k", ""), longValue);
    EXPECT_EQ(ini.ReadStr("S", "k", ""), std::string(255, 'v'));
}

TEST(IniFile, FailedSaveLeavesOldFileWhole) {
    test::TempDir dir;
    dir.Write("p.ini", "[A]\r\nx=1\r\n");
    std::filesystem::create_directory(dir.Path() / "p.ini.tmp~");  // the temporary file cannot be made
    TQuillonIniFile ini(dir / "p.ini");
    ini.WriteString("A", "x", "2");
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(dir.Read("p.ini"), "[A]\r\nx=1\r\n");
}

}  // namespace vantor
