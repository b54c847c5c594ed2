/*
 * Checks which folder a data file is read from when several search lists hold the same name, and
 * what empty lists do. The fixture gives the engine a host context with an ini path and with the
 * section and key names as string resources. Tests write their files, then the ini through
 * settings(), then mount the lists and read by relative name. The host context, ini flag, mounts
 * and working directory outlive a test object, so the destructor resets them.
 */
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/settings/settings.h"
#include "platform/win32/string_table.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A host whose ini file names the search paths, and a game folder as the working directory.
class SearchPathTest : public FileTest {
  protected:
    SearchPathTest() {
        strings_.parse("155 = Paths\n158 = GamePaths\n76 = CommonPaths\n159 = MapPaths%i\n");
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", path("zqhost.ini").c_str());
        hostContext = &context_;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    ~SearchPathTest() override {
        // Leaves the folder before the base destructor deletes it; hostContext is cleared below
        // because context_ dies with this object.
        std::filesystem::current_path(previous_);
        unmountAll();
        useIniFile = 0;
        hostContext = nullptr;
    }
    void settings(const std::string& paths) {
        writeFile("zqhost.ini", "[debug]\nuseinifile=1\n[Paths]\n" + paths);
        readUseIniFile();
    }
    std::string read(const char* name) {
        char buffer[32] = {};
        // The spare byte keeps the text terminated; a failed read and an empty file both give "".
        return KZ_file_read(name, 0, buffer, sizeof buffer - 1, -1) ? buffer : "";
    }

    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
    std::filesystem::path previous_;
};

TEST_F(SearchPathTest, GameListShadowsCommonListWhichShadowsTheMapList) {
    writeFile("game/units/tank.inf", "game");
    writeFile("common/units/tank.inf", "common");
    writeFile("common/misc/misc", "common misc");
    writeFile("map4/misc/misc", "map misc");
    writeFile("map4/rhombs.pl", "map only");
    // The first four bytes, low byte first, give map number 3; list keys count from one, hence
    // MapPaths4.
    writeFile("XCHNG/TOGAME/map_info", Bytes{3, 0, 0, 0, 9, 9});
    settings("GamePaths=" + root_ + "/game/\nCommonPaths=" + root_ + "/common/\nMapPaths4=" + root_ +
             "/map4/\n");
    EXPECT_TRUE(setDataSearchPaths());
    EXPECT_EQ(read("UNITS\\TANK.INF"), "game");
    EXPECT_EQ(read("misc\\misc"), "common misc");
    EXPECT_TRUE(loadMapSearchPath());
    EXPECT_EQ(dataMapNumber, 3u);
    // The map list ranks behind the lists already mounted, so the common copy still wins.
    EXPECT_EQ(read("misc\\misc"), "common misc");
    EXPECT_EQ(read("rhombs.pl"), "map only");
    unmountDataFiles();
    EXPECT_EQ(read("rhombs.pl"), "");
}

TEST_F(SearchPathTest, EmptyListsMountNothing) {
    writeFile("game/a.txt", "a");
    settings("");
    EXPECT_TRUE(setDataSearchPaths());
    EXPECT_TRUE(loadMapSearchPath()); // no map_info: map 0, list "MapPaths1" is empty too
    EXPECT_EQ(dataMapNumber, 0u);
    EXPECT_EQ(mountedFileCount(), 0);
    EXPECT_EQ(read("a.txt"), "");
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: File not found a.txt").empty());
}

} // namespace
