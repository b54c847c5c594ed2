// zqhost runs the game module headless on each draw back-end, logs the session and writes a
// screenshot of the back-end's screen size.
#include "game/world/land/land_types.h"
#include "tests/host/png_reader.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

namespace {
struct BackEnd {
    int size;
    uint32_t width;
    uint32_t height;
};

void PrintTo(const BackEnd& backEnd, std::ostream* out) {
    *out << "zqdraw" << backEnd.size;
}

class HostRun : public ::testing::TestWithParam<BackEnd> {};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The number of 10-byte land object records of each land type in a map_objects file.
std::array<int, LAND_TYPE_COUNT> landObjectsByType(const std::string& path) {
    std::array<int, LAND_TYPE_COUNT> counts{};
    const std::string objects = readTextFile(path);
    for (size_t at = 0; at + 10 <= objects.size(); at += 10) {
        const auto type = static_cast<uint8_t>(objects[at + 4]);
        if (type < LAND_TYPE_COUNT)
            ++counts[type];
    }
    return counts;
}
} // namespace

TEST_P(HostRun, GameSessionStartsAndEndsAndTheScreenshotHasTheScreenSize) {
    const BackEnd& backEnd = GetParam();
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    std::string shot = scratch.file("shot.png");
    ProgramRun result = runProgram({ZQHOST_PATH,
                                    {"--headless", "--frames", "20", "--draw", std::to_string(backEnd.size),
                                     "--game", "--data", game.path(), "--screenshot", shot},
                                    "",
                                    {}},
                                   scratch.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string log = readTextFile(game.file("zqhost.log"));
    EXPECT_TRUE(contains(log, "KIBGame: session started")) << log;
    EXPECT_TRUE(contains(log, "KIBGame: session ended")) << log;
    // The demo mission's map and players were loaded, and its end wrote the map state back.
    EXPECT_TRUE(contains(log, "KIBGame: players loaded: 2")) << log;
    EXPECT_TRUE(contains(log, "KIBGame: map 2 loaded: 64 x 64 cells")) << log;
    // Two platoons of five units, two armoured platoons of five, two gun lines of three, two
    // transports of three (a van, a jeep and a scout van), two pairs of lorries (a supply lorry and a
    // rocket lorry), an abandoned tank, and two infantry squads of six with their supply crates; the
    // crews of two tanks and two carriers in the platoons (10), of every armoured platoon's vehicle
    // (16 a side), of the transports (3 a side) and of the lorries (3 a side), a squad of four aboard
    // each platoon's carrier and three riflemen aboard each jeep. The gun crews stand in their guns'
    // own crew places, which are not the vehicles' crew. Beside the three farmhouses stand three
    // riflemen each. Three machine-gun nests, two with a crate beside them; their gunners are kept in
    // the nests, not as crew. On each side's airfield stands its aeroplane with a crew of two.
    EXPECT_TRUE(contains(log, "KIBGame: units loaded: 69, crew 62, passengers 14")) << log;
    for (const char* name : {"map_info", "map_flags", "map_landnames", "map_objects", "map_mines"})
        EXPECT_TRUE(std::filesystem::exists(game.file(std::string("XCHNG/FROMGAME/") + name))) << name;
    // The land came back: the farmhouses, the portal gates and the bridge that the land types placed, and the
    // trees that no land type places yet, kept as they were. Every land object came back: each land type
    // placed and wrote back as many objects as the mission gave it (nothing was destroyed in these frames).
    const std::array<int, LAND_TYPE_COUNT> given = landObjectsByType(game.file("XCHNG/TOGAME/map_objects"));
    const std::array<int, LAND_TYPE_COUNT> written =
        landObjectsByType(game.file("XCHNG/FROMGAME/map_objects"));
    EXPECT_EQ(written, given);
    EXPECT_EQ(written[LAND_DOM], static_cast<int>(std::size(DEMO_BUILDINGS)));
    EXPECT_EQ(written[LAND_MOST], 1);
    EXPECT_EQ(written[LAND_TREE], 6 + static_cast<int>(std::size(DEMO_RIVER_WOODS)));
    EXPECT_EQ(written[LAND_ZABOR], 7);
    for (int32_t type : {LAND_FRE, LAND_TROP, LAND_STAND, LAND_VOR, LAND_CLIFF, LAND_LAY})
        EXPECT_GT(written[static_cast<size_t>(type)], 0) << LAND_TYPE_NAMES[type];
    RgbImage image;
    ASSERT_TRUE(readPng(shot, image)) << result.err;
    EXPECT_EQ(image.width, backEnd.width);
    EXPECT_EQ(image.height, backEnd.height);
}

TEST(HostRunWithoutKeyboard, GameModuleCannotStartWithoutAKeyboardDevice) {
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    ProgramRun result = runProgram(
        {ZQHOST_PATH, {"--headless", "--frames", "2", "--game", "--data", game.path(), "--no-keyboard"}, "", {}},
        scratch.path());
    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::string log = readTextFile(game.file("zqhost.log"));
    EXPECT_TRUE(contains(log, "zqhost: the game module failed to start")) << log;
    EXPECT_FALSE(contains(log, "KIBGame: session started")) << log;
}

TEST(HostRunOnAnEmptyFolder, StartNamesTheMissingFilesAndSaysThatItFailed) {
    TempFolder scratch;
    TempFolder game;
    ProgramRun result = runProgram(
        {ZQHOST_PATH, {"--headless", "--frames", "2", "--game", "--data", game.path()}, "", {}}, scratch.path());
    EXPECT_EQ(result.exitCode, 1) << result.err;
    std::string log = readTextFile(game.file("zqhost.log"));
    EXPECT_TRUE(contains(log, "File not found game_texts.dat")) << log;
    EXPECT_TRUE(contains(log, "zqhost: the game failed to start: exit code 1")) << log;
    EXPECT_FALSE(contains(log, "game phase over")) << log;
    EXPECT_FALSE(contains(log, "KIBGame: session started")) << log;
}

INSTANTIATE_TEST_SUITE_P(EachDrawBackEnd, HostRun,
                         ::testing::Values(BackEnd{640, 640, 480}, BackEnd{800, 800, 600},
                                           BackEnd{1024, 1024, 768}),
                         [](const ::testing::TestParamInfo<BackEnd>& info) {
                             return "zqdraw" + std::to_string(info.param.size);
                         });
