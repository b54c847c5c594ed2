// Clearing the exchange folder removes every file the menu and the game leave there, and nothing else.
#include "menu/net/exchange_folder.h"
#include "tests/menu/net/exchange_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One file is written under every name in this list, the exchange folder is cleared once, and each
// of them must be gone while a few neighbours survive. The names are spelled out here instead of
// being taken from the clearing code, so a name dropped there makes a test fail. Whether a file
// goes depends on folder and name together: map_rhombs is listed for STATE and TOGAME but not for
// FROMGAME. clearExchangeFiles takes no path and works below the current folder, which the fixture
// sets.
const std::vector<std::string> EXCHANGE_FILES = {
    "XCHNG/STATE/mapmis",
    "XCHNG/STATE/map_info",
    "XCHNG/STATE/map_rhombs",
    "XCHNG/STATE/map_flags",
    "XCHNG/STATE/map_flags2",
    "XCHNG/STATE/map_obstacles",
    "XCHNG/STATE/map_airfields",
    "XCHNG/STATE/replayer",
    "XCHNG/STATE/map_mini1",
    "XCHNG/STATE/map_mini2",
    "XCHNG/STATE/map_mini3",
    "XCHNG/STATE/map_mini4",
    "XCHNG/STATE/map_landnames",
    "XCHNG/STATE/map_objects",
    "XCHNG/STATE/map_mines",
    "XCHNG/STATE/forces",
    "XCHNG/TOGAME/map_info",
    "XCHNG/TOGAME/map_rhombs",
    "XCHNG/TOGAME/map_flags",
    "XCHNG/TOGAME/map_flags2",
    "XCHNG/TOGAME/map_obstacles",
    "XCHNG/TOGAME/map_airfields",
    "XCHNG/TOGAME/map_mini",
    "XCHNG/TOGAME/map_landnames",
    "XCHNG/TOGAME/map_objects",
    "XCHNG/TOGAME/map_mines",
    "XCHNG/TOGAME/mis_unitnames",
    "XCHNG/TOGAME/mis_groups",
    "XCHNG/TOGAME/mis_players",
    "XCHNG/TOGAME/mis_mapunits",
    "XCHNG/TOGAME/mis_woofers",
    "XCHNG/TOGAME/mis_zones",
    "XCHNG/TOGAME/mis_scripts",
    "XCHNG/TOGAME/mis_support",
    "XCHNG/TOGAME/mis_desc",
    "XCHNG/TOGAME/mis_phrases2",
    "XCHNG/TOGAME/mis_objects",
    "XCHNG/TOGAME/mis_flags",
    "XCHNG/TOGAME/mis_forces",
    "XCHNG/TOGAME/mis_mini1024",
    "XCHNG/TOGAME/part0.dat",
    "XCHNG/TOGAME/part3.dat",
    "XCHNG/TOGAME/part1.off",
    "XCHNG/TOGAME/part2.off",
    "XCHNG/TOGAME/briefing.apm",
    "XCHNG/TOGAME/part0.apm",
    "XCHNG/TOGAME/part3.apm",
    "XCHNG/TOGAME/mplay_info",
    "XCHNG/FROMGAME/mis_finishinfo",
    "XCHNG/FROMGAME/map_info",
    "XCHNG/FROMGAME/map_flags",
    "XCHNG/FROMGAME/map_landnames",
    "XCHNG/FROMGAME/map_objects",
    "XCHNG/FROMGAME/map_mines",
    "XCHNG/FROMGAME/mis_forces",
    "XCHNG/menu.sav",
    "XCHNG/game.sav",
};

class ExchangeFolderTest : public ExchangeTest {};

TEST_F(ExchangeFolderTest, EveryExchangeFileGoesAndOtherFilesStay) {
    for (const std::string& file : EXCHANGE_FILES)
        writeFile(file, patternBytes(8));
    // Three kinds of survivor: an unknown name in a known folder, a name that is cleared only in
    // other folders, and an unlisted .sav beside the two listed ones, which rules out clearing by
    // extension.
    writeFile("XCHNG/STATE/notes.txt", std::string("mine"));
    writeFile("XCHNG/FROMGAME/map_rhombs", std::string("not the game's"));
    writeFile("XCHNG/keep.sav", std::string("kept"));

    clearExchangeFiles();
    for (const std::string& file : EXCHANGE_FILES)
        EXPECT_FALSE(exists(file)) << file;
    EXPECT_TRUE(exists("XCHNG/STATE/notes.txt"));
    EXPECT_TRUE(exists("XCHNG/FROMGAME/map_rhombs"));
    EXPECT_TRUE(exists("XCHNG/keep.sav"));
}

TEST_F(ExchangeFolderTest, NamesAreFoundInAnyLetterCase) {
    // On a file system that tells upper from lower case, removing only the exact listed spelling
    // would leave both of these files in place.
    writeFile("XCHNG/STATE/MAPMIS", patternBytes(8));
    writeFile("XCHNG/TOGAME/Mis_Forces", patternBytes(8));
    clearExchangeFiles();
    EXPECT_FALSE(exists("XCHNG/STATE/MAPMIS"));
    EXPECT_FALSE(exists("XCHNG/TOGAME/Mis_Forces"));
}

// The first call finds the folders empty and the second finds no tree at all. Clearing must not
// create the tree again either.
TEST_F(ExchangeFolderTest, AnEmptyOrMissingFolderIsNoError) {
    clearExchangeFiles();
    std::filesystem::remove_all(path("XCHNG"));
    clearExchangeFiles();
    EXPECT_FALSE(exists("XCHNG"));
}

} // namespace
