// "menufile" and the menu's language files: every screen's block starts at the line its screen loads
// and reads as its texts followed by its buttons, every "$" key and every message key the menu shows has
// a text, and each label underlines the letter of its hotkey.
#include "engine/text/tokenizer.h"
#include "tests/tools/menu_art/menu_data_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

using MenuTextFile = MenuDataTest;

// The first line each screen loads, the texts its screen draws (at least) and its labelled buttons.
struct ExpectedBlock {
    size_t first;
    size_t texts;
    size_t buttons;
};
constexpr ExpectedBlock BLOCKS[] = {
    {0, 1, 7},    // main menu
    {8, 3, 7},    // player choice
    {18, 1, 7},   // nations
    {26, 4, 2},   // single missions
    {32, 1, 4},   // briefing: the part buttons are pictures
    {37, 5, 2},   // load game: texts 0, 1 and 4
    {44, 9, 7},   // multiplayer: texts 0..5 and the three connection kinds; the arrow needs no label
    {60, 4, 2},   // map choice
    {66, 28, 3},  // game room: ready, leave, and the start face in entry 2
    {97, 5, 4},   // join address
    {106, 1, 2},  // session list
    {109, 3, 4},  // modem
    {116, 14, 2}, // options
    {132, 4, 1},  // ratings
    {137, 1, 3},  // mission end
    {145, 12, 1}, // network statistics
    {158, 1, 2},  // campaign missions
    {161, 1, 2},  // replays
    {164, 2, 4},  // replay player
    {170, 4, 0},  // message box: yes, no, OK, cancel
};

TEST_F(MenuTextFile, EveryBlockStartsAtItsLineWithTextsThenButtons) {
    const std::vector<std::string> lines = menuFileLines();
    for (const ExpectedBlock& expected : BLOCKS) {
        ASSERT_LT(expected.first, lines.size());
        EXPECT_EQ(lines[expected.first].rfind("str ", 0), 0u) << "line " << expected.first;
        const MenuTestBlock block = blockAt(expected.first);
        EXPECT_GE(block.texts.size(), expected.texts) << "line " << expected.first;
        EXPECT_EQ(block.buttons.size(), expected.buttons) << "line " << expected.first;
        for (size_t i = 0; i < expected.texts; ++i)
            EXPECT_FALSE(block.texts[i].empty()) << "line " << expected.first << " text " << i;
        EXPECT_LE(block.texts.size(), 35u);
        EXPECT_LE(block.buttons.size(), 15u);
    }
}

TEST_F(MenuTextFile, EveryDollarKeyHasAText) {
    Tokenizer words;
    size_t keys = 0;
    for (const std::string& line : menuFileLines()) {
        words.split(line.c_str());
        const std::string value = words.text[1];
        if (value.empty() || value[0] != '$')
            continue;
        ++keys;
        const std::string found = text(value.substr(1));
        EXPECT_NE(found, "<none>") << value;
        EXPECT_LT(found.size(), 64u) << value; // a block keeps 63 bytes of a text
    }
    EXPECT_GT(keys, 100u);
}

TEST_F(MenuTextFile, EveryMessageKeyOfTheMenuHasAText) {
    static const char* const KEYS[] = {"MNTXT_UNABLE_640_480",
                                       "MNTXT_GONNA_EXIT",
                                       "MNTXT_ENTER_YOUR_NAME",
                                       "MNTXT_DELETE_PLAYER",
                                       "MNTXT_CANNOT_LOAD_SAVE",
                                       "MNTXT_EXPORT_ERROR",
                                       "MNTXT_NETWORK_ERROR",
                                       "MNTXT_CANNOT_JOIN",
                                       "MNTXT_RECEIVING_GAME_INFO",
                                       "MNTXT_WAITING_OTHERS",
                                       "MNTXT_STARTING_IN",
                                       "MNTXT_STARTED",
                                       "MNTXT_STARTING",
                                       "MNTXT_STARTING_GAME",
                                       "MNTXT_ENUMERATION_ERROR",
                                       "MNTXT_ENUM_NOCONNECTION",
                                       "MNTXT_DIALING",
                                       "MNTXT_BAD_SAVE",
                                       "MNTXT_JOIN_REJECTED",
                                       "MNTXT_CONNECTION_LOST",
                                       "MNTXT_SERVER_STOPPED",
                                       "MNTXT_VERSION_MISMATCH",
                                       "MNTXT_YOU_BANNED",
                                       "MNTXT_YOU_NEED_DOWNLOAD",
                                       "MNTXT_DOWNLOADING",
                                       "MNTXT_DOWNLOAD_COMPLETED",
                                       "MNTXT_WRONG_NUMBER_OF_PLAYERS",
                                       "MNTXT_WRONG_NUMBER_OF_TEAMS",
                                       "MNTXT_CHOOSE_NATION",
                                       "MNTXT_CHOOSE_TEAM",
                                       "MNTXT_CLOSED",
                                       "MNTXT_READY",
                                       "MNTXT_TIMEOUT",
                                       "MNTXT_LEFT_US",
                                       "MNTXT_WAS_BANNED",
                                       "MNTXT_JOINED_GAME",
                                       "MNTXT_HAS_WRONG_VERSION",
                                       "MNTXT_REASON_NO_MORE_PLAYERS",
                                       "MNTXT_REASON_WRONG_VERSION",
                                       "MNTXT_S_GAME",
                                       "MNTXT_S_SAVE",
                                       "MNTXT_MISSION_ACCOMPLISHED",
                                       "MNTXT_MISSION_FAILED",
                                       "MNTXT_FIFTY_FIFTY",
                                       "MNTXT_SCORE_D",
                                       "MNTXT_UNITS_DESTROYED",
                                       "MNTXT_UNITS_LOST",
                                       "MNTXT_INFANTRY_",
                                       "MNTXT_TANKS_",
                                       "MNTXT_VEHICLES_",
                                       "MNTXT_PLANES_",
                                       "MNTXT_ANTIAIRS_",
                                       "MNTXT_ARTILLERY_",
                                       "MNTXT_HUGES_",
                                       "MNTXT_MISCS_",
                                       "MNTXT_TIME_ELAPSED"};
    for (const char* key : KEYS) {
        const std::string found = text(key);
        EXPECT_NE(found, "<none>") << key;
        EXPECT_FALSE(found.empty()) << key;
        EXPECT_LT(found.size(), 256u) << key; // the message box keeps 255 bytes
    }
}

TEST_F(MenuTextFile, FormattedMessagesTakeTheirValues) {
    // Each is used as a format with these values; a text without them would print garbage.
    const std::pair<const char*, const char*> FORMATS[] = {
        {"MNTXT_SCORE_D", "%d"},     {"MNTXT_TIME_ELAPSED", "%d%02d"}, {"MNTXT_WAITING_OTHERS", "%d"},
        {"MNTXT_STARTING_IN", "%d"}, {"MNTXT_DOWNLOADING", "%d%d"},    {"MNTXT_YOU_NEED_DOWNLOAD", "%s"},
        {"MNTXT_S_GAME", "%s"},      {"MNTXT_S_SAVE", "%s%s"},         {"MNTXT_STATS_TIME", "%d%02d"}};
    for (const auto& [key, wanted] : FORMATS) {
        std::string conversions;
        const std::string found = text(key);
        for (size_t i = 0; i + 1 < found.size(); ++i)
            if (found[i] == '%') {
                size_t j = i + 1;
                while (j < found.size() && !std::isalpha(static_cast<unsigned char>(found[j])))
                    ++j;
                conversions += found.substr(i, j - i + 1);
                i = j;
            }
        EXPECT_EQ(conversions, wanted) << key;
    }
}

TEST_F(MenuTextFile, RoomLinesAfterAPlayersNameStartWithABlank) {
    for (const char* key :
         {"MNTXT_LEFT_US", "MNTXT_WAS_BANNED", "MNTXT_JOINED_GAME", "MNTXT_HAS_WRONG_VERSION"})
        EXPECT_EQ(text(key).rfind(' ', 0), 0u) << key;
}

TEST_F(MenuTextFile, LabelsUnderlineTheLetterOfTheirHotkey) {
    for (const ExpectedBlock& expected : BLOCKS) {
        for (const MenuTestButton& button : blockAt(expected.first).buttons) {
            if (button.mask == button.label)
                continue; // nothing underlined: Escape, Enter or no hotkey
            ASSERT_FALSE(button.mask.empty());
            const char marked = button.label[button.mask.size() - 1];
            EXPECT_EQ(std::toupper(static_cast<unsigned char>(marked)), button.hotkey)
                << "line " << expected.first << " " << button.label;
        }
    }
}

TEST_F(MenuTextFile, MainMenuReadsAsItsScreenShowsIt) {
    const MenuTestBlock main = blockAt(0);
    ASSERT_EQ(main.buttons.size(), 7u);
    EXPECT_EQ(main.buttons[0].label, "Single Player");
    EXPECT_EQ(main.buttons[0].mask, "_");
    EXPECT_EQ(main.buttons[0].hotkey, 'S');
    EXPECT_EQ(main.buttons[4].label, "Replays");
    EXPECT_EQ(main.buttons[4].mask, "Re_");
    EXPECT_EQ(main.buttons[6].hotkey, 27); // exit
}

} // namespace
