// The profiles' folders: where the root is, a folder made for the current player, moved with a rename
// and emptied of its files with a remove; and names that could lead out of the root touch nothing.
#include "menu/profiles/name_list.h"
#include "menu/profiles/player_profile.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using ProfileFoldersTest = ProfilesTest;

std::vector<std::string> entriesOf(const NameList& list) {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list.count(); ++i)
        entries.emplace_back(list.nameAt(i));
    return entries;
}

// A root without its closing separator gets one. An empty or missing setting falls back to the
// user's data folder, and a relative XDG_DATA_HOME is passed over in favour of .local/share below
// HOME.
TEST_F(ProfileFoldersTest, RootComesFromTheSettingsOrTheUsersDataFolder) {
    struct Case {
        const char* name;
        std::string setting; // the ini line of the root, or none
        std::string dataHome;
        std::string root;
    } cases[] = {
        {"set, with its separator", "ProfilesPath=" + root(), path("data"), root()},
        {"set without separator", "ProfilesPath=" + root_ + "\\players", path("data"), root()},
        {"empty, data folder", "ProfilesPath=", path("data"),
         path("data") + "/Software/ZQProfilesTest/Game/players/"},
        {"empty, relative data folder", "", "relative",
         path("home") + "/.local/share/Software/ZQProfilesTest/Game/players/"},
    };
    for (const Case& c : cases) {
        // The ini file is written whole here because writeSettings would add its own ProfilesPath
        // line. The fixture puts XDG_DATA_HOME back, so changing it in the loop does not reach
        // other tests.
        writeFile("zqhost.ini", "[Game]\n" + c.setting + "\n");
        setenv("XDG_DATA_HOME", c.dataHome.c_str(), 1);
        EXPECT_EQ(profilesRoot(), c.root) << c.name;
        EXPECT_EQ(profileFolder("Anna"), c.root + "Anna\\") << c.name;
    }
}

TEST_F(ProfileFoldersTest, CurrentPlayersFolderIsMadeWithTheFoldersAboveIt) {
    // With no ProfilesPath the root lies several levels down in the data folder, which the fixture
    // names but does not make; makeCurrent has to create the whole chain of folders.
    writeFile("zqhost.ini", "[Game]\n");
    NameList list;
    ASSERT_TRUE(list.makeCurrent("Anna"));
    const std::string folder = path("data") + "/Software/ZQProfilesTest/Game/players/Anna";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(setting("SavePath"), folder + "\\");
}

TEST_F(ProfileFoldersTest, RenameMovesTheFolderAndMakesItCurrent) {
    writeFile("players/Anna/info", "a");
    writeFile("players/Anna/saves/one.kss", "s");
    NameList list;
    list.insertFront("Anna");
    // Boris goes in front and gets a folder, which moves Anna to index 1, the entry renamed below.
    ASSERT_TRUE(list.makeCurrent("Boris"));
    ASSERT_EQ(entriesOf(list), (std::vector<std::string>{"Boris", "Anna"}));
    ASSERT_TRUE(list.rename(1, "Clara"));
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"Boris", "Clara"}));
    // The renamed player becomes the current one in SavePath, while the list keeps its order:
    // Clara stays at index 1 behind Boris.
    EXPECT_EQ(setting("SavePath"), root() + "Clara\\");
    EXPECT_FALSE(fs::exists(path("players/Anna")));
    EXPECT_EQ(readFile("players/Clara/info"), bytesOf("a"));
    EXPECT_EQ(readFile("players/Clara/saves/one.kss"), bytesOf("s"));
    EXPECT_TRUE(fs::is_directory(path("players/Boris")));
    // The list has two entries, so 2 is the first index past its end.
    EXPECT_FALSE(list.rename(2, "Dora"));
    EXPECT_FALSE(list.rename(-1, "Dora"));
}

// Anna's folder has a sub folder, so it stays with the replay inside after its plain files are
// gone. Boris's folder holds nothing but files, so it is empty after the removal and goes too.
TEST_F(ProfileFoldersTest, RemoveDeletesThePlainFilesAndLeavesSubFolders) {
    writeFile("players/Anna/info", "a");
    writeFile("players/Anna/one.kss", "s");
    writeFile("players/Anna/replays/r1", "r");
    writeFile("players/Boris/info", "b");
    writeFile("players/Boris/two.kss", "t");
    NameList list;
    list.insertFront("Boris");
    list.insertFront("Anna");
    ASSERT_TRUE(list.removeByName("Anna", true));
    EXPECT_FALSE(exists("players/Anna/info"));
    EXPECT_FALSE(exists("players/Anna/one.kss"));
    EXPECT_EQ(readFile("players/Anna/replays/r1"), bytesOf("r"));
    // With Anna out of the list, Boris has moved to index 0.
    ASSERT_TRUE(list.remove(0, true));
    EXPECT_FALSE(exists("players/Boris"));
    EXPECT_EQ(list.count(), 0);
    // Index 0 of an empty list is out of range and is refused like the others.
    EXPECT_FALSE(list.remove(0, true));
}

TEST_F(ProfileFoldersTest, NamesThatCouldLeaveTheRootAreRefusedAndTouchNothing) {
    writeFile("players/Anna/info", "a");
    writeFile("victim/file", "v");
    writeFile("outside.txt", "o");
    // The names cover the empty text, dots and blanks alone, both kinds of separator, a drive
    // colon, control characters including 0x7F, and paths to things that exist beside the root,
    // such as "..\\victim".
    const std::string hostile[] = {"",     "..",       "...",        "  ",        ". .",
                                   "a/b",  "a\\b",     "c:",         "x\x01y",    "tab\there",
                                   "\x7f", "..\\made", "..\\victim", "../victim", "..\\..\\outside.txt"};
    for (const std::string& name : hostile) {
        // The snapshot takes in the whole test folder with the ini file, so a changed SavePath
        // would show as well as a file made, moved or deleted.
        const auto before = snapshot();
        log_.clear();
        NameList list;
        // Anna has a folder with a file, so a rename that got through would have something to
        // move.
        list.insertFront("Anna");
        EXPECT_FALSE(isSafeProfileName(name.c_str())) << name;
        EXPECT_FALSE(list.makeCurrent(name.c_str())) << name;
        EXPECT_FALSE(list.rename(0, name.c_str())) << name;
        // The same name stored in the list: neither its folder nor the one it is renamed to.
        list.insertFront(name.c_str());
        EXPECT_FALSE(list.rename(0, "Boris")) << name;
        EXPECT_FALSE(list.remove(0, true)) << name;
        EXPECT_FALSE(PlayerProfile::writeInfo(name.c_str(), LobbyPlayer{})) << name;
        // A refused call leaves the list alone too: the name is still in front, neither replaced
        // by Boris nor removed.
        EXPECT_EQ(entriesOf(list), (std::vector<std::string>{name, "Anna"})) << name;
        EXPECT_EQ(snapshot(), before) << name;
        // Five refused operations come before this: makeCurrent, the two renames, the remove and
        // writeInfo. The log was cleared at the start of the round, so five lines are expected
        // each time.
        EXPECT_EQ(logLinesWith("profiles: ").size(), 5u) << name;
        // Out of the list without its folder is still possible.
        EXPECT_TRUE(list.remove(0, false)) << name;
    }
    // Dots and blanks are accepted beside other characters, also a dot in front, and so are the
    // UTF-8 bytes above 0x7F.
    for (const char* name : {"Anna", "x.y", ".hidden", "with blank", "\xC3\x84rger"})
        EXPECT_TRUE(isSafeProfileName(name)) << name;
}

} // namespace
