// The campaign's road through the real menu: a profile is made on the player selection, its campaign
// button leads to the nation choice, the demo player's nation starts campaign 1 at its briefing, the
// battle is won at once by the chat's end-game code, and the mission end's "continue" folds the
// battle's results into the campaign state and leads to the briefing of mission 2, whose battle then
// starts on the campaign map with mission 1's changes inside the region's border.
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_containers.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The screens' states as the menu logs them.
constexpr int32_t MAIN_MENU = 10;
constexpr int32_t PLAYER_SELECT = 17;
constexpr int32_t NATION_CHOICE = 25;
constexpr int32_t MISSION_END = 93;
constexpr int32_t MISSION_READY = 167;
constexpr int32_t BRIEFING = 168;
constexpr int32_t START_GAME = 176;

// The player's frames: the films end at once and each screen takes a frame or two to change; the
// battle starts some frames after the briefing's start, and the mission end follows the battle.
constexpr int32_t SINGLE_PLAYER_FRAME = 6;
constexpr int32_t NAME_FIELD_FRAME = 12;
constexpr int32_t NAME_FRAME = 82;
constexpr int32_t PROFILE_FRAME = 84;
constexpr int32_t CAMPAIGN_FRAME = 92;
constexpr int32_t NATION_FRAME = 100;
constexpr int32_t BRIEFING_START_FRAME = 112;
constexpr int32_t CHAT_FRAME = 130;
constexpr int32_t LEAVE_FRAME = 150;
constexpr int32_t CONTINUE_FRAME = 185;
constexpr int32_t SECOND_BRIEFING_START_FRAME = 200;
constexpr int32_t RUN_FRAMES = 240;

// Screen points: the main menu's "single player", the player selection's name field and "campaign"
// (its first button), the nation choice's Germany (its fifth, the demo player's nation), and the
// battle's "leave" in the box that says the game is over.
constexpr int32_t SINGLE_PLAYER[2] = {185, 132};
constexpr int32_t NAME_FIELD[2] = {180, 110};
constexpr int32_t CAMPAIGN[2] = {180, 170};
constexpr int32_t GERMANY[2] = {190, 309};
constexpr int32_t LEAVE[2] = {511, 414};
constexpr int32_t NAME_FIELD_SIZE = 32;

// A mission's results come back into the campaign map without a border of this many cells on every
// side of its region, where the neighbouring map keeps its campaign values.
constexpr uint32_t RESULT_BORDER = 4;
// The zone number a cell of map_flags carries (bits 24..29), as the game keeps it while it plays; the
// campaign's own map carries none, the mission's zones file gives one a cell.
constexpr uint32_t ZONE_SHIFT = 24;
constexpr uint32_t ZONE_MASK = 0x3F;
// The game's results name its twelve land types in fields of 16 bytes.
constexpr size_t GAME_LAND_NAMES_BYTES = 12 * 16;

std::string clickAt(int32_t frame, const int32_t (&point)[2]) {
    const std::string at = " " + std::to_string(point[0]) + " " + std::to_string(point[1]) + "\n";
    return std::to_string(frame) + " motion" + at + std::to_string(frame + 1) + " press left" + at +
           std::to_string(frame + 2) + " release left" + at;
}

std::string keyAt(int32_t frame, const std::string& key) {
    return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key +
           "\n";
}

std::string stateLine(int32_t from, int32_t to) {
    return "KibMenu: MENU: state " + std::to_string(from) + " -> " + std::to_string(to) + "\n";
}

std::string roadScript() {
    std::string script = clickAt(SINGLE_PLAYER_FRAME, SINGLE_PLAYER);
    script += clickAt(NAME_FIELD_FRAME, NAME_FIELD);
    for (int32_t i = 0; i < NAME_FIELD_SIZE; ++i)
        script += keyAt(NAME_FIELD_FRAME + 4 + 2 * i, "Backspace");
    script += std::to_string(NAME_FRAME) + " text Tester\n";
    script += keyAt(PROFILE_FRAME, "Return");
    script += clickAt(CAMPAIGN_FRAME, CAMPAIGN);
    script += clickAt(NATION_FRAME, GERMANY);
    script += keyAt(BRIEFING_START_FRAME, "Return");
    // The chat's end-game code wins the battle at once.
    script += keyAt(CHAT_FRAME, "Return");
    script += std::to_string(CHAT_FRAME + 3) + " text endbattle\n";
    script += keyAt(CHAT_FRAME + 5, "Return");
    script += clickAt(LEAVE_FRAME, LEAVE);
    script += keyAt(CONTINUE_FRAME, "Return");
    script += keyAt(SECOND_BRIEFING_START_FRAME, "Return");
    return script;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string text = readTextFile(path);
    return {text.begin(), text.end()};
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t cell) {
    const size_t at = 4 * cell;
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

class MenuCampaign : public ::testing::Test {
  protected:
    MenuCampaign() {
        std::string error;
        EXPECT_TRUE(writeDemoFolder(game_.path(), error)) << error;
        // Mission 1 names mission 2 at its start, so that the victory the chat's code gives leads on.
        EXPECT_TRUE(writeDemoContainers(game_.path(), error, DemoFollowUpNamed::AT_START)) << error;
    }

    ProgramRun run(int32_t frames, const std::string& script) {
        const std::string file = scratch_.file("script.txt");
        std::ofstream(file) << script;
        return runProgram({ZQHOST_PATH,
                           {"--headless", "--draw", "1024", "--frames", std::to_string(frames), "--frame-ms",
                            "40", "--data", game_.path(), "--script", file},
                           "",
                           {}},
                          scratch_.path());
    }
    std::string log() const { return readTextFile(game_.file("zqhost.log")); }

    TempFolder scratch_;
    TempFolder game_;
};

TEST_F(MenuCampaign, TheWonFirstMissionLeadsToTheSecondMissionOnTheChangedCampaignMap) {
    // The campaign's map as its state container holds it (packed from the demo folder's own files),
    // and mission 1's zones; the menu clears the folder's exchange files when it starts.
    const std::vector<uint8_t> campaignFlags = readBytes(game_.file("XCHNG/TOGAME/map_flags"));
    const std::vector<uint8_t> missionZones = readBytes(game_.file("XCHNG/TOGAME/mis_zones"));
    const ProgramRun result = run(RUN_FRAMES, roadScript());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string text = log();
    // The road, in order: the second battle is running when the run ends, so the exchange files stay.
    const std::vector<std::string> road = {
        stateLine(MAIN_MENU, PLAYER_SELECT),
        stateLine(PLAYER_SELECT, NATION_CHOICE),
        stateLine(NATION_CHOICE, MISSION_READY),
        stateLine(MISSION_READY, BRIEFING),
        stateLine(BRIEFING, START_GAME),
        "KIBGame: session started\n",
        "zqhost: the game's outcome: victory\n",
        "KibMenu: MENU: menu phase: start mode 1",
        stateLine(MISSION_END, MISSION_READY),
        stateLine(MISSION_READY, BRIEFING),
        stateLine(BRIEFING, START_GAME),
        "KIBGame: session started\n",
        "zqhost: run over after " + std::to_string(RUN_FRAMES) + " frames\n",
    };
    size_t at = 0;
    for (const std::string& step : road) {
        const size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing after the steps before it: " << step << text;
        at = found + step.size();
    }
    EXPECT_TRUE(fs::is_directory(game_.file("players/Tester"))) << text;

    // The campaign state after mission 1's results were folded in: the whole map is the region of
    // both missions.
    const std::vector<uint8_t> info = readBytes(game_.file("XCHNG/STATE/map_info"));
    ASSERT_EQ(info.size(), 12u);
    const uint32_t width = wordAt(info, 1), height = wordAt(info, 2);
    const std::vector<uint8_t> stateFlags = readBytes(game_.file("XCHNG/STATE/map_flags"));
    ASSERT_EQ(stateFlags.size(), size_t{4} * width * height);
    ASSERT_EQ(campaignFlags.size(), stateFlags.size());
    ASSERT_EQ(missionZones.size(), size_t{width} * height);
    size_t zonedInside = 0, zonedBorder = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t cell = size_t{y} * width + x;
            const uint32_t zone = missionZones[cell] & ZONE_MASK;
            const bool inside = x >= RESULT_BORDER && y >= RESULT_BORDER && x < width - RESULT_BORDER &&
                                y < height - RESULT_BORDER;
            if (inside) {
                // The game's map: its zones are in it.
                zonedInside += zone != 0 ? 1 : 0;
                EXPECT_EQ(wordAt(stateFlags, cell) >> ZONE_SHIFT & ZONE_MASK, zone) << x << ", " << y;
            } else {
                // The campaign's map, though the game's had zones here too.
                zonedBorder += zone != 0 ? 1 : 0;
                EXPECT_EQ(wordAt(stateFlags, cell), wordAt(campaignFlags, cell)) << x << ", " << y;
            }
        }
    EXPECT_GT(zonedInside, 0u);
    EXPECT_GT(zonedBorder, 0u);
    // Mission 2 was unpacked from that state, and its land names are the game's, taken whole.
    EXPECT_EQ(readBytes(game_.file("XCHNG/TOGAME/map_flags")), stateFlags);
    EXPECT_EQ(readBytes(game_.file("XCHNG/STATE/map_landnames")).size(), GAME_LAND_NAMES_BYTES);
    // ... and name the numbers of its land objects: no map file is missing or cut at either start.
    EXPECT_EQ(text.find("MAP_LOAD:"), std::string::npos) << text;
}
} // namespace
