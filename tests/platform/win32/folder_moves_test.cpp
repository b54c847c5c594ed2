// Moving and removing files and folders under Windows-style names: a move never replaces what is
// there, and a folder goes only when it is empty.
#include "platform/win32/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

class FolderMovesTest : public ::testing::Test {
  protected:
    // The test folder followed by a Windows-style relative name.
    std::string windowsName(const std::string& relative) const { return folder_.path() + "\\" + relative; }
    // Looks at the disk directly with exact letter case, so checks do not depend on the name
    // matching under test.
    fs::path path(const std::string& relative) const { return fs::path(folder_.path()) / relative; }
    void writeFile(const std::string& relative, const std::string& text) const {
        // The parent folders must exist first, since opening an output stream does not create
        // them.
        fs::create_directories(path(relative).parent_path());
        std::ofstream(path(relative)) << text;
    }

    TempFolder folder_;
};

TEST_F(FolderMovesTest, FolderMovesWithItsContentInAnyLetterCase) {
    writeFile("Players/Anna/info", "a");
    writeFile("Players/Anna/Saves/one.kss", "s");
    // Both names end in a backslash and differ in case from the disk. The target must land in the
    // existing Players folder, not in a second one called players.
    ASSERT_TRUE(MoveFileA(windowsName("PLAYERS\\anna\\").c_str(), windowsName("players\\Boris\\").c_str()));
    EXPECT_FALSE(fs::exists(path("Players/Anna")));
    EXPECT_EQ(readTextFile(path("Players/Boris/info").string()), "a");
    EXPECT_EQ(readTextFile(path("Players/Boris/Saves/one.kss").string()), "s");
    // Files move the same way.
    ASSERT_TRUE(
        MoveFileA(windowsName("players\\boris\\INFO").c_str(), windowsName("Players\\info.old").c_str()));
    EXPECT_EQ(readTextFile(path("Players/info.old").string()), "a");
}

// Each case must fail and leave both sides as they were. The empty folder matters because a plain
// POSIX rename would replace it.
TEST_F(FolderMovesTest, MoveNeverReplacesAndNeedsItsSource) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"onto a file", "a.txt", "b.txt"},         {"onto a file in another case", "a.txt", "B.TXT"},
        {"onto an empty folder", "Full", "Empty"}, {"a folder onto a file", "Full", "b.txt"},
        {"a missing source", "missing", "new"},    {"an empty source name", "", "new"},
    };
    for (const Case& c : cases) {
        // Set up again for every case, so each starts from the same content.
        writeFile("a.txt", "a");
        writeFile("b.txt", "b");
        writeFile("Full/x", "x");
        fs::create_directories(path("Empty"));
        // An empty name is passed on as it is; windowsName would turn it into the test folder
        // itself.
        const std::string from = c.from[0] == '\0' ? std::string() : windowsName(c.from);
        EXPECT_FALSE(MoveFileA(from.c_str(), windowsName(c.to).c_str())) << c.name;
        EXPECT_EQ(readTextFile(path("a.txt").string()), "a") << c.name;
        EXPECT_EQ(readTextFile(path("b.txt").string()), "b") << c.name;
        EXPECT_EQ(readTextFile(path("Full/x").string()), "x") << c.name;
        EXPECT_TRUE(fs::is_directory(path("Empty"))) << c.name;
        // The cases with an unusable source must not create the target either.
        EXPECT_FALSE(fs::exists(path("new"))) << c.name;
    }
}

TEST_F(FolderMovesTest, RemoveTakesOnlyEmptyFolders) {
    writeFile("Full/x", "x");
    writeFile("file", "f");
    fs::create_directories(path("Empty"));
    // The link points to an empty folder, so following it would make the removal below possible.
    // The refusal shows that the link itself is judged.
    fs::create_directory_symlink(path("Empty"), path("Link"));
    EXPECT_FALSE(RemoveDirectoryA(windowsName("full").c_str()));
    EXPECT_FALSE(RemoveDirectoryA(windowsName("FILE").c_str()));
    EXPECT_FALSE(RemoveDirectoryA(windowsName("link").c_str()));
    EXPECT_FALSE(RemoveDirectoryA(windowsName("missing").c_str()));
    EXPECT_FALSE(RemoveDirectoryA(""));
    EXPECT_TRUE(fs::exists(path("Full/x")));
    EXPECT_TRUE(fs::exists(path("file")));
    EXPECT_TRUE(fs::is_symlink(path("Link")));
    // An empty folder goes even when named in another case and with a trailing backslash, so the
    // earlier refusals are not due to the spelling.
    EXPECT_TRUE(RemoveDirectoryA(windowsName("EMPTY\\").c_str()));
    EXPECT_FALSE(fs::exists(path("Empty")));
}

} // namespace
