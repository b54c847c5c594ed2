/*
 * Checks that INI files are read and written correctly through the Win32 profile calls, and that
 * LoadStringA serves texts from a parsed table. Each profile test starts in a fresh folder, puts
 * raw bytes into a file there, calls the API with the full path, and compares the returned text or
 * the whole file byte for byte. The table tests use no file: they parse a text in memory and look
 * ids up through the table's handle.
 */
#include "platform/win32/profile.h"
#include "platform/win32/string_table.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
  protected:
    // Binary mode keeps line ends and byte order marks as given. The stream is a temporary that
    // closes at the end of the statement, so the bytes are in the file before the next call opens
    // it.
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string read() const {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string get(const char* section, const char* key, const char* dflt = "none") {
        char buffer[64];
        GetPrivateProfileStringA(section, key, dflt, buffer, sizeof buffer, path_.c_str());
        return buffer;
    }
    TempFolder folder_;
    // Must stay below folder_: members are made in declaration order, and this initializer needs
    // the finished folder.
    fs::path path_ = fs::path(folder_.path()) / "zq_profile.ini";
};

TEST_F(ProfileTest, ReadsSectionsAndKeysWithoutRegardToCase) {
    // Both sections hold the same key, so a lookup that lost track of the section would return the
    // wrong number.
    write("; comment\r\n[Game]\r\n Tick = 25 \r\nname=\"quoted text\"\r\n[Other]\r\ntick=99\r\n");
    EXPECT_EQ(get("game", "TICK"), "25");
    EXPECT_EQ(get("GAME", "name"), "quoted text");
    EXPECT_EQ(get("other", "tick"), "99");
    EXPECT_EQ(get("game", "missing"), "none");
    EXPECT_EQ(get("nosection", "tick"), "none");
    EXPECT_EQ(GetPrivateProfileIntA("Game", "tick", 7, path_.c_str()), 25u);
    // A value that is there but is no number gives 0; the default 7 is for an absent key.
    EXPECT_EQ(GetPrivateProfileIntA("Game", "name", 7, path_.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("Game", "absent", 7, path_.c_str()), 7u);
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndIsMadeByAWrite) {
    EXPECT_EQ(get("a", "b", "dflt"), "dflt");
    EXPECT_TRUE(WritePrivateProfileStringA("Game", "tick", "30", path_.c_str()));
    EXPECT_EQ(read(), "[Game]\r\ntick=30\r\n");
}

TEST_F(ProfileTest, WritesReplaceAddAndDeleteWithoutDisturbingOtherLines) {
    write("; keep me\r\n[Game]\r\ntick=25\r\n\r\n[Paths]\r\ndata=a\r\n");
    WritePrivateProfileStringA("game", "TICK", "40", path_.c_str());
    WritePrivateProfileStringA("Game", "speed", "2", path_.c_str());
    WritePrivateProfileStringA("Paths", "data", nullptr, path_.c_str());
    WritePrivateProfileStringA("New", "k", "v", path_.c_str());
    // The replaced line takes the key's spelling from the write, while the header keeps its own.
    // The added key goes before the blank line that ends its section, and a section emptied by a
    // delete keeps its header.
    EXPECT_EQ(read(), "; keep me\r\n[Game]\r\nTICK=40\r\nspeed=2\r\n\r\n[Paths]\r\n[New]\r\nk=v\r\n");
}

TEST_F(ProfileTest, LongValuesAreCutToTheBuffer) {
    write("[s]\r\nk=0123456789\r\n");
    char buffer[5];
    // Five bytes hold four characters and the terminator, and the result does not count the
    // terminator.
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buffer, sizeof buffer, path_.c_str()), 4u);
    EXPECT_STREQ(buffer, "0123");
}

TEST_F(ProfileTest, ByteOrderMarkDoesNotHideTheFirstSection) {
    write("\xEF\xBB\xBF[debug]\r\nuseinifile=1\r\n[Game]\r\ntick=25\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("debug", "useinifile", 0, path_.c_str()), 1u);
    EXPECT_EQ(get("game", "tick"), "25");
}

TEST_F(ProfileTest, WriteKeepsTheByteOrderMarkAndTheFirstSection) {
    write("\xEF\xBB\xBF[debug]\r\nuseinifile=1\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA("debug", "level", "2", path_.c_str()));
    EXPECT_EQ(read(), "\xEF\xBB\xBF[debug]\r\nuseinifile=1\r\nlevel=2\r\n");
}

TEST(StringTableFile, EscapesAndBackslashes) {
    StringTable table;
    // After the C++ escapes, id 1 reads a\nb\\c in the table text: \n becomes a line feed and the
    // double backslash a single one. The \Z and \G of id 52 are no escapes and stay as written.
    EXPECT_TRUE(table.parse("# comment\n52 = Software\\ZQ\\Game\n1 = a\\nb\\\\c\n 2=  spaced text \n"));
    char buffer[64];
    LoadStringA(table.handle(), 52, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Software\\ZQ\\Game");
    LoadStringA(table.handle(), 1, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a\nb\\c");
    LoadStringA(table.handle(), 2, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "spaced text");
    // An unknown id also empties the buffer, which still held the previous text.
    EXPECT_EQ(LoadStringA(table.handle(), 3, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadStringA(table.handle(), 52, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Soft");
    EXPECT_FALSE(table.parse("no equals sign\n"));
}

TEST(StringTableFile, ByteOrderMarkDoesNotHideTheFirstId) {
    StringTable table;
    // The literal is split because a hex escape takes every hex digit that follows: joined, \xBF
    // would swallow the 52.
    EXPECT_TRUE(table.parse("\xEF\xBB\xBF"
                            "52 = Software\\ZQ\\Game\n1 = one\n"));
    char buffer[64];
    EXPECT_EQ(LoadStringA(table.handle(), 52, buffer, sizeof buffer), 16);
    EXPECT_STREQ(buffer, "Software\\ZQ\\Game");
}

} // namespace
