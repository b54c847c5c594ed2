// Two machines of a network game in lockstep: two lockstep_peer processes play the demo mission over
// a DirectPlay session on loopback, each ordering its own platoon, and after every world tick both
// worlds have the same digest. When one of them dies, the other shows the wait dialog, votes the dead
// one out when the dialog's minute has run on its clock, and plays on alone. A save asked for on the
// armour field runs on both machines in the same turn. The demo's network folder seats both players
// with their ids.
#include "engine/frame/module_frame.h"
#include "game/flow/mplay_info.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/mission/exchange_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// The writers log through the engine, which names the module writing.
const char MODULE_LOG_PREFIX[] = "lockstep_test: ";

namespace {

constexpr uint32_t RECORDED_TICKS = 200;
constexpr uint32_t CREATOR_ID = 0x00000002;
constexpr uint32_t JOINER_ID = 0x00010002;

// A child program started without waiting for it; its output goes to files.
class Child {
  public:
    Child(const std::vector<std::string>& arguments, const std::string& outPath, const std::string& errPath) {
        std::vector<std::string> text{LOCKSTEP_PEER_PATH};
        text.insert(text.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : text)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { (void)wait(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit status (128 + the signal that ended it); -1 when it never started.
    int wait() {
        if (pid_ > 0) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
        }
        return exitCode_;
    }

  private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// "tick digest" lines of a peer's output, in file order.
std::vector<std::pair<uint32_t, std::string>> readDigests(const std::string& path) {
    std::vector<std::pair<uint32_t, std::string>> digests;
    std::ifstream file(path);
    uint32_t tick = 0;
    std::string digest;
    while (file >> tick >> digest)
        digests.emplace_back(tick, digest);
    return digests;
}

// The lines of a peer's world file under a heading ("first" or "last"): one line per unit, first
// word the unit's id.
std::map<std::string, std::string> readWorld(const std::string& path, const std::string& heading) {
    std::map<std::string, std::string> units;
    std::ifstream file(path);
    std::string line;
    bool inside = false;
    while (std::getline(file, line)) {
        if (line.rfind("world ", 0) == 0) {
            inside = line == "world " + heading;
            continue;
        }
        if (inside && line.rfind("syncRandom", 0) != 0)
            units[line.substr(0, line.find(' '))] = line;
    }
    return units;
}

// The owner of a unit line (its second word).
std::string ownerOf(const std::string& line) {
    std::istringstream words(line);
    std::string id, owner;
    words >> id >> owner;
    return owner;
}

class LockstepTest : public ::testing::Test {
  protected:
    std::string log(const std::string& name) const {
        return name + ":\n" + readTextFile(scratch_.file(name + ".err")) +
               readTextFile(scratch_.file(name + ".out")) + "\n--- its game log:\n" +
               readTextFile(scratch_.file(name + "/lockstep.log"));
    }
    std::vector<std::string> peerArguments(const std::string& name, const std::string& role,
                                           uint32_t ticks = RECORDED_TICKS) const {
        return {"--role",      role,
                "--port-file", scratch_.file("port"),
                "--folder",    scratch_.file(name),
                "--ticks",     std::to_string(ticks),
                "--out",       scratch_.file(name + ".digests"),
                "--world",     scratch_.file(name + ".world")};
    }

    TempFolder scratch_;
};

TEST_F(LockstepTest, TwoPeersHaveTheSameWorldAfterEveryTickWhileBothCommand) {
    int creatorExit = -1;
    int joinerExit = -1;
    {
        Child creator(peerArguments("creator", "create"), scratch_.file("creator.out"),
                      scratch_.file("creator.err"));
        Child joiner(peerArguments("joiner", "join"), scratch_.file("joiner.out"),
                     scratch_.file("joiner.err"));
        creatorExit = creator.wait();
        joinerExit = joiner.wait();
    }
    ASSERT_EQ(creatorExit, 0) << log("creator");
    ASSERT_EQ(joinerExit, 0) << log("joiner");

    const auto creator = readDigests(scratch_.file("creator.digests"));
    const auto joiner = readDigests(scratch_.file("joiner.digests"));
    ASSERT_EQ(creator.size(), RECORDED_TICKS);
    ASSERT_EQ(joiner.size(), RECORDED_TICKS);
    std::set<std::string> distinct;
    for (uint32_t i = 0; i < RECORDED_TICKS; ++i) {
        ASSERT_EQ(creator[i].first, i + 1);
        ASSERT_EQ(joiner[i].first, i + 1);
        ASSERT_EQ(creator[i].second, joiner[i].second) << "the worlds differ after tick " << i + 1;
        distinct.insert(creator[i].second);
    }
    EXPECT_GT(distinct.size(), 1u);

    // Both worlds end alike unit by unit, and the orders of both players reached both worlds: units of
    // owner 0 and of owner 1 stand or act otherwise than after the first tick.
    const auto first = readWorld(scratch_.file("creator.world"), "first");
    const auto last = readWorld(scratch_.file("creator.world"), "last");
    EXPECT_EQ(last, readWorld(scratch_.file("joiner.world"), "last"));
    EXPECT_EQ(first, readWorld(scratch_.file("joiner.world"), "first"));
    ASSERT_FALSE(first.empty());
    std::set<std::string> changedOwners;
    for (const auto& [id, line] : last) {
        const auto before = first.find(id);
        if (before == first.end() || before->second != line)
            changedOwners.insert(ownerOf(line));
    }
    EXPECT_EQ(changedOwners.count("0"), 1u);
    EXPECT_EQ(changedOwners.count("1"), 1u);
}

// The lines of a peer's events file, each split into its words.
std::vector<std::vector<std::string>> readEvents(const std::string& path) {
    std::vector<std::vector<std::string>> events;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::vector<std::string> event;
        for (std::string word; words >> word;)
            event.push_back(word);
        if (!event.empty())
            events.push_back(event);
    }
    return events;
}

uint32_t number(const std::string& word) {
    return static_cast<uint32_t>(std::stoul(word));
}

// The joiner kills itself after world tick 120, as in a crash; the creator's clock stands in for the
// minute of waiting only once the joiner is dead. Before the fix of the wait dialog the creator waited
// for the dead joiner's packs for ever.
TEST_F(LockstepTest, ASurvivorVotesOutADeadPeerWhenTheWaitDialogsMinuteRunsAndPlaysOnAlone) {
    constexpr uint32_t KILL_TICK = 120;
    constexpr uint32_t SURVIVOR_TICKS = 200;
    constexpr uint32_t TURN_TICKS = 4; // lockstep_peer's turn
    constexpr uint32_t WAIT_MS = 60000;
    const std::string gone = scratch_.file("partner-gone");
    std::vector<std::string> creatorArguments = peerArguments("creator", "create", SURVIVOR_TICKS);
    creatorArguments.insert(creatorArguments.end(),
                            {"--partner-gone", gone, "--events", scratch_.file("creator.events")});
    std::vector<std::string> joinerArguments = peerArguments("joiner", "join", SURVIVOR_TICKS);
    joinerArguments.insert(joinerArguments.end(), {"--kill-at-tick", std::to_string(KILL_TICK)});
    int creatorExit = -1;
    int joinerExit = -1;
    {
        Child creator(creatorArguments, scratch_.file("creator.out"), scratch_.file("creator.err"));
        Child joiner(joinerArguments, scratch_.file("joiner.out"), scratch_.file("joiner.err"));
        joinerExit = joiner.wait();
        std::ofstream(gone) << "dead\n";
        creatorExit = creator.wait();
    }
    ASSERT_EQ(joinerExit, 128 + SIGKILL) << log("joiner");
    ASSERT_EQ(creatorExit, 0) << log("creator");

    // The wait: the dialog opened (with its window) where the joiner died, the joiner (peer 1) was
    // dropped when the minute had run on the creator's clock, and the creator played on to the end.
    const auto events = readEvents(scratch_.file("creator.events"));
    std::vector<std::string> opened;
    std::vector<std::string> dropped;
    std::vector<std::string> end;
    for (const auto& event : events) {
        if (event[0] == "dialog" && dropped.empty())
            opened = event;
        else if (event[0] == "dropped")
            dropped = event;
        else if (event[0] == "end")
            end = event;
    }
    ASSERT_EQ(opened.size(), 4u) << log("creator");
    ASSERT_EQ(dropped.size(), 4u) << log("creator");
    ASSERT_EQ(end.size(), 2u) << log("creator");
    EXPECT_EQ(opened[3], "window");
    EXPECT_GE(number(opened[1]), KILL_TICK - TURN_TICKS);
    EXPECT_LE(number(opened[1]), KILL_TICK + TURN_TICKS);
    EXPECT_EQ(number(dropped[1]), 0b01u) << "the creator (peer 0) alone";
    EXPECT_GE(number(dropped[3]) - number(opened[2]), WAIT_MS);
    EXPECT_LT(number(dropped[3]) - number(opened[2]), WAIT_MS + 5000);
    EXPECT_LE(number(dropped[2]), number(opened[1]) + 1) << "no tick ran while the dialog waited";
    EXPECT_GE(number(end[1]), SURVIVOR_TICKS);

    // Both worlds agree up to the joiner's last tick; the creator's world went on after the drop.
    const auto creator = readDigests(scratch_.file("creator.digests"));
    const auto joiner = readDigests(scratch_.file("joiner.digests"));
    ASSERT_EQ(creator.size(), SURVIVOR_TICKS);
    ASSERT_EQ(joiner.size(), KILL_TICK);
    for (uint32_t i = 0; i < KILL_TICK; ++i)
        ASSERT_EQ(creator[i], joiner[i]) << "the worlds differ after tick " << i + 1;
    std::set<std::string> after;
    for (uint32_t i = number(dropped[2]); i < SURVIVOR_TICKS; ++i) {
        ASSERT_EQ(creator[i].first, i + 1);
        after.insert(creator[i].second);
    }
    EXPECT_GT(after.size(), 1u) << "the world moved on after the drop";
}

// A save asked for in a network game runs on every machine in the same turn. The network game's mode
// (capture the flags) has no saved form yet, so every machine refuses the save alike: no savegame and
// no half-written file is left in either folder, and both machines play on in step.
TEST_F(LockstepTest, ANetworkSaveThatCannotBeWrittenIsRefusedOnBothMachinesWhichPlayOnInStep) {
    constexpr uint32_t SAVE_TICKS = 600;
    const std::vector<std::string> armourSave = {"--field", "armour", "--save-at-tick", "400", "--save-name",
                                                 "BATTLE.kms"};
    int creatorExit = -1;
    int joinerExit = -1;
    {
        std::vector<std::string> creatorArguments = peerArguments("creator", "create", SAVE_TICKS);
        creatorArguments.insert(creatorArguments.end(), armourSave.begin(), armourSave.end());
        std::vector<std::string> joinerArguments = peerArguments("joiner", "join", SAVE_TICKS);
        joinerArguments.insert(joinerArguments.end(), {"--field", "armour"});
        Child creator(creatorArguments, scratch_.file("creator.out"), scratch_.file("creator.err"));
        Child joiner(joinerArguments, scratch_.file("joiner.out"), scratch_.file("joiner.err"));
        creatorExit = creator.wait();
        joinerExit = joiner.wait();
    }
    ASSERT_EQ(creatorExit, 0) << log("creator");
    ASSERT_EQ(joinerExit, 0) << log("joiner");
    const auto creator = readDigests(scratch_.file("creator.digests"));
    ASSERT_EQ(creator.size(), SAVE_TICKS);
    EXPECT_EQ(creator, readDigests(scratch_.file("joiner.digests"))) << "the machines parted";
    for (const char* name : {"creator", "joiner"}) {
        const std::string gameLog = readTextFile(scratch_.file(std::string(name) + "/lockstep.log"));
        EXPECT_NE(gameLog.find("SAVER: Can't create savegame"), std::string::npos) << log(name);
        EXPECT_FALSE(std::filesystem::exists(scratch_.file(std::string(name) + "/BATTLE.kms"))) << name;
        EXPECT_FALSE(std::filesystem::exists(scratch_.file(std::string(name) + "/BATTLE.kms.tmp"))) << name;
    }
}

TEST(DemoNetworkFolder, SeatsBothPlayersOnTheirSidesWithTheirIdsAndTheLocalIndex) {
    for (int32_t local : {0, 1}) {
        TempFolder folder;
        std::string error;
        ASSERT_TRUE(writeDemoNetworkFolder(
            folder.path(), {.localIndex = local, .playerIds = {CREATOR_ID, JOINER_ID}}, error))
            << error;
        const std::vector<uint8_t> bytes = readExchangeFile(folder.path(), TOGAME_FOLDER, "mplay_info");
        MplayInfo info;
        ASSERT_TRUE(readMplayInfo(bytes.data(), static_cast<uint32_t>(bytes.size()), info));
        EXPECT_EQ(bytes.size(), MPLAY_INFO_BYTES);
        EXPECT_EQ(info.localIndex, local);
        EXPECT_EQ(info.players[0].id, CREATOR_ID);
        EXPECT_EQ(info.players[1].id, JOINER_ID);
        EXPECT_NE(info.players[0].team, info.players[1].team);
        for (int slot = 2; slot < MPLAY_START_PLAYERS; ++slot)
            EXPECT_EQ(info.players[slot].id, START_PLAYER_NO_ID) << "slot " << slot;
    }
}

TEST(DemoNetworkFolder, LocalIndexOutsideTheSeatsIsRefused) {
    for (int32_t local : {-1, 2, 11}) {
        TempFolder folder;
        std::string error;
        EXPECT_FALSE(
            writeDemoNetworkFolder(folder.path(), {.localIndex = local, .playerIds = {1, 2}}, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
