// zqhost plays the game folder's network mission with another zqhost on loopback, headless: the
// creator opens the game on a free port, which its log names, the joiner joins it there, both are
// seated (the creator at the map's first entry, the joiner at the second, with the session's ids and
// the creator's start) and both play the battle to their frame limit. Scripted players play the flags
// game: the creator's infantry takes the bridge, both machines log the capture, and when the joiner
// leaves, the creator wins. A folder without a network mission starts nothing; a network savegame
// resumes with its own start and only its own players.
#include "engine/bytes/byte_writer.h"
#include "exchange/menu_sav.h"
#include "exchange/player_map.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_flags_game.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_input_script.h"
#include "tools/save/savegame_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

namespace {

constexpr const char* NET_FRAMES = "1500";
// The ids the demo's writer puts into the map, which the session's own replace.
constexpr DemoNetworkSeats WRITTEN_SEATS = {.localIndex = 0, .playerIds = {7, 8}};

std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class NetGameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeDemoNetworkFolder(creator_.path(), WRITTEN_SEATS, error)) << error;
        ASSERT_TRUE(writeDemoNetworkFolder(joiner_.path(), WRITTEN_SEATS, error)) << error;
    }

    ProgramCall host(const TempFolder& game, const std::vector<std::string>& options) const {
        std::vector<std::string> arguments = {"--headless", "--game", "--data", game.path()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return {ZQHOST_PATH, arguments, "", {}};
    }

    // The port the creator's log names once its game is open; empty when it never does.
    std::string awaitPort() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            const std::string port = firstMatch(readTextFile(creator_.file("zqhost.log")),
                                                "the network game is open on port ([0-9]+)");
            if (!port.empty())
                return port;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    MplayInfo mapOf(const TempFolder& game) const {
        MplayInfo map;
        EXPECT_TRUE(readMplayInfoBytes(fileBytes(game.file("XCHNG/TOGAME/mplay_info")), map));
        return map;
    }

    MenuSav menuSavOf(const TempFolder& game) const {
        MenuSav record;
        EXPECT_TRUE(readMenuSav(fileBytes(game.file("XCHNG/menu.sav")), record));
        return record;
    }

    TempFolder scratch_;
    TempFolder creator_;
    TempFolder joiner_;
};

TEST_F(NetGameRun, TwoHostsAreSeatedWithTheSameIdsAndStartAndPlayTheBattle) {
    RunningProgram creator = startProgram(
        host(creator_, {"--net", "create", "127.0.0.1:0", "--frames", NET_FRAMES}), scratch_.path());
    const std::string port = awaitPort();
    if (port.empty())
        finishProgram(creator, true);
    ASSERT_FALSE(port.empty()) << readTextFile(creator_.file("zqhost.log"));
    const ProgramRun joined = runProgram(
        host(joiner_, {"--net", "join", "127.0.0.1:" + port, "--frames", NET_FRAMES}), scratch_.path());
    const ProgramRun created = finishProgram(creator, false);
    const std::string creatorLog = readTextFile(creator_.file("zqhost.log"));
    const std::string joinerLog = readTextFile(joiner_.file("zqhost.log"));
    ASSERT_EQ(created.exitCode, 0) << creatorLog;
    ASSERT_EQ(joined.exitCode, 0) << joinerLog;

    const std::string seating = "of the network game \\(([^)]*)\\): ([^\n]*)\n";
    const std::string creatorSeats = firstMatch(creatorLog, "seated at entry 0 " + seating);
    const std::string joinerSeats = firstMatch(joinerLog, "seated at entry 1 " + seating);
    ASSERT_FALSE(creatorSeats.empty()) << creatorLog;
    ASSERT_FALSE(joinerSeats.empty()) << joinerLog;
    EXPECT_EQ(creatorSeats, joinerSeats);
    // The start travels with the seat: the same tick, turn and seed on both machines.
    const std::string start = "seated at entry [01] of the network game \\([^)]*\\): ([^\n]*)\n";
    EXPECT_EQ(firstMatch(creatorLog, start), firstMatch(joinerLog, start));
    EXPECT_TRUE(contains(creatorLog, "40 ms a tick, 3 ticks a turn")) << creatorLog;

    // Each folder's map names the session's ids and its own entry, and its menu.sav the same start.
    const MplayInfo creatorMap = mapOf(creator_);
    const MplayInfo joinerMap = mapOf(joiner_);
    EXPECT_EQ(creatorMap.localIndex, 0);
    EXPECT_EQ(joinerMap.localIndex, 1);
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        EXPECT_EQ(creatorMap.players[i].id, joinerMap.players[i].id) << i;
    EXPECT_NE(creatorMap.players[0].id, WRITTEN_SEATS.playerIds[0]);
    EXPECT_NE(creatorMap.players[1].id, START_PLAYER_NO_ID);
    EXPECT_EQ(creatorMap.players[2].id, START_PLAYER_NO_ID);
    const MenuSav creatorMenu = menuSavOf(creator_);
    const MenuSav joinerMenu = menuSavOf(joiner_);
    EXPECT_EQ(creatorMenu.seed, joinerMenu.seed);
    EXPECT_EQ(creatorMenu.options, joinerMenu.options);
    EXPECT_EQ(creatorMenu.localSlot, 0);
    EXPECT_EQ(joinerMenu.localSlot, 1);

    for (const std::string* log : {&creatorLog, &joinerLog}) {
        EXPECT_TRUE(contains(*log, "KIBGame: session started")) << *log;
        EXPECT_FALSE(contains(*log, "---------Error---------")) << *log;
        EXPECT_TRUE(contains(*log, "zqhost: game phase over after " + std::string(NET_FRAMES) + " frames"))
            << *log;
    }
}

// The creator's player sends its squad of six from the north bank over the bridge to the two flags of
// the south bank, and the house squad to the flag at the bridge's north end: side 0 holds the bridge's
// group and captures it (the room's default capture time is none) at about tick 1,000. The joiner's
// player leaves through the quit page much later: a frame without a world tick (one machine waiting
// for the other's turn) still counts, so the frames run ahead of the ticks on a busy machine. The
// creator's side is then left alone and wins.
TEST_F(NetGameRun, TwoHostsPlayTheFlagsGameTheCreatorCapturesTheBridgeAndWinsWhenTheJoinerLeaves) {
    constexpr const char* FRAMES = "3400";
    constexpr int32_t LEAVE_FRAME = 2800;
    // One view over the north bank's squads and the bridge.
    const DemoCamera camera = demoViewOn(31 * 32 + 16, 32 * 32 + 16);
    const auto at = [&](int32_t x, int32_t y) { return demoCellToScreen({x, y}, camera); };
    const std::string creatorScript = scratch_.file("creator.txt");
    std::ofstream(creatorScript) << scriptClick(10, "left", demoMinimapPointFor(camera))
                                 << scriptSelectAround(20, at(21, 30), 100, 50)
                                 << scriptClick(30, "right", at(DEMO_FLAGS[1].x, DEMO_FLAGS[1].y + 2))
                                 << scriptSelectAround(40, at(27, 29), 48, 36)
                                 << scriptClick(50, "right", at(DEMO_FLAGS[0].x, DEMO_FLAGS[0].y))
                                 << scriptEvent(60, "motion", {900, 200});
    const std::string joinerScript = scratch_.file("joiner.txt");
    std::ofstream(joinerScript) << scriptKey(LEAVE_FRAME, "Escape") << scriptKey(LEAVE_FRAME + 10, "Q")
                                << scriptKey(LEAVE_FRAME + 20, "X") << scriptKey(LEAVE_FRAME + 30, "Return");
    const std::vector<std::string> common = {"--draw", "1024", "--frame-ms", "40", "--frames", FRAMES};
    auto withScript = [&](std::vector<std::string> options, const std::string& script) {
        options.insert(options.end(), common.begin(), common.end());
        options.insert(options.end(), {"--script", script});
        return options;
    };
    RunningProgram creator = startProgram(
        host(creator_, withScript({"--net", "create", "127.0.0.1:0"}, creatorScript)), scratch_.path());
    const std::string port = awaitPort();
    if (port.empty())
        finishProgram(creator, true);
    ASSERT_FALSE(port.empty()) << readTextFile(creator_.file("zqhost.log"));
    const ProgramRun joined = runProgram(
        host(joiner_, withScript({"--net", "join", "127.0.0.1:" + port}, joinerScript)), scratch_.path());
    const ProgramRun created = finishProgram(creator, false);
    const std::string creatorLog = readTextFile(creator_.file("zqhost.log"));
    const std::string joinerLog = readTextFile(joiner_.file("zqhost.log"));
    ASSERT_EQ(created.exitCode, 0) << creatorLog;
    ASSERT_EQ(joined.exitCode, 0) << joinerLog;

    // Both machines saw the same capture at the same tick, before the joiner left.
    const std::string capture =
        firstMatch(creatorLog, "(flags: side [0-9]+ captured group [0-9]+ at tick [0-9]+)");
    ASSERT_FALSE(capture.empty()) << creatorLog;
    EXPECT_EQ(capture.substr(0, 30), "flags: side 0 captured group 0");
    EXPECT_TRUE(contains(joinerLog, capture)) << joinerLog;
    EXPECT_TRUE(contains(creatorLog, "zqhost: the game's outcome: victory")) << creatorLog;
    EXPECT_FALSE(contains(joinerLog, "zqhost: the game's outcome: victory")) << joinerLog;
    for (const std::string* log : {&creatorLog, &joinerLog})
        EXPECT_FALSE(contains(*log, "---------Error---------")) << *log;
}

TEST_F(NetGameRun, AFolderWithoutANetworkMissionStartsNothing) {
    TempFolder single;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(single.path(), error)) << error;
    const ProgramRun run =
        runProgram(host(single, {"--net", "join", "127.0.0.1:9", "--frames", "10"}), scratch_.path());
    const std::string log = readTextFile(single.file("zqhost.log"));
    EXPECT_EQ(run.exitCode, 1) << log;
    EXPECT_TRUE(contains(log, "no network game: the game folder holds no network mission")) << log;
    EXPECT_FALSE(contains(log, "session started")) << log;
}

TEST_F(NetGameRun, AMissingNetworkSavegameStartsNothing) {
    const ProgramRun run =
        runProgram(host(creator_, {"--net", "create", "127.0.0.1:0", "--load", "NONE", "--frames", "10"}),
                   scratch_.path());
    const std::string log = readTextFile(creator_.file("zqhost.log"));
    EXPECT_EQ(run.exitCode, 1) << log;
    EXPECT_TRUE(contains(log, "no network game: the network savegame NONE.kms cannot be read")) << log;
}

// A network savegame of the creator's player alone, at speed 10 with a latency of 400 ms: the resumed
// game opens at that start and seats only the saved player, so it needs nobody to join. (The battle
// inside is not one the game can read: the seating is what is looked at.)
TEST_F(NetGameRun, ANetworkSavegameResumesWithItsOwnStartAndOnlyItsOwnPlayers) {
    MenuSav saved;
    saved.speed = 10;
    saved.options = {8, 10, 0, 300, 60, 0};
    saved.seed = 4242;
    saved.latencyMs = 400;
    ByteWriter image;
    for (int i = 0; i < 16; ++i)
        image.writeU8(static_cast<uint8_t>(i)); // the save identity
    image.writeU32(1u << 0);                    // only player 0 was there
    const std::vector<uint8_t> menu = writeMenuSav(saved);
    image.writeU32(static_cast<uint32_t>(menu.size()));
    image.writeBytes(menu.data(), menu.size());
    image.writeU32(0); // the scrambler header, and nothing of a battle after it
    image.writeU32(0);
    ASSERT_TRUE(writeSavegameImage(creator_.file("OLD.kms"), image.take()));

    const ProgramRun run =
        runProgram(host(creator_, {"--net", "create", "127.0.0.1:0", "--load", "OLD", "--frames", "10"}),
                   scratch_.path());
    const std::string log = readTextFile(creator_.file("zqhost.log"));
    EXPECT_TRUE(contains(log, "resuming the network savegame OLD.kms")) << log;
    const std::string seated = firstMatch(log, "(seated at entry 0 of the network game [^\n]*)\n");
    ASSERT_FALSE(seated.empty()) << log;
    EXPECT_NE(seated.find("(0="), std::string::npos) << seated;
    EXPECT_EQ(seated.find(", 1="), std::string::npos) << "player 1 was not in the savegame: " << seated;
    EXPECT_NE(seated.find("20 ms a tick, 20 ticks a turn, seed 4242"), std::string::npos) << seated;
    const MplayInfo map = mapOf(creator_);
    EXPECT_EQ(map.localIndex, 0);
    EXPECT_EQ(map.players[1].id, START_PLAYER_NO_ID);
    EXPECT_EQ(menuSavOf(creator_).seed, 4242u);
    (void)run;
}

} // namespace
