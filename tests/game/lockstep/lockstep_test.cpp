// Two machines of a network game in lockstep: two lockstep_peer processes play the demo mission over
// a DirectPlay session on loopback, each ordering its own platoon, and after every world tick both
// worlds have the same digest. When one of them dies, the other shows the wait dialog, votes the dead
// one out when the dialog's minute has run on its clock, plays on, and wins as the only side left. The
// flags game is played to a capture on both machines alike, and the armour field to a decision; a
// save asked for during either is written on both and resumes on both as if never saved. The demo's
// network folder seats both players with their ids.
#include "engine/frame/module_frame.h"
#include "exchange/player_map.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/mission/exchange_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

    // Both machines play the ticks with the options each takes, the events written; their exit codes.
    std::pair<int, int> playBoth(uint32_t ticks, const std::vector<std::string>& common,
                                 const std::vector<std::string>& creatorMore,
                                 const std::vector<std::string>& joinerMore) const {
        auto arguments = [&](const std::string& name, const std::string& role,
                             const std::vector<std::string>& more) {
            std::vector<std::string> all = peerArguments(name, role, ticks);
            all.insert(all.end(), common.begin(), common.end());
            all.insert(all.end(), {"--events", scratch_.file(name + ".events")});
            all.insert(all.end(), more.begin(), more.end());
            return all;
        };
        std::filesystem::remove(scratch_.file("port"));
        Child creator(arguments("creator", "create", creatorMore), scratch_.file("creator.out"),
                      scratch_.file("creator.err"));
        Child joiner(arguments("joiner", "join", joinerMore), scratch_.file("joiner.out"),
                     scratch_.file("joiner.err"));
        const int creatorExit = creator.wait();
        const int joinerExit = joiner.wait();
        return {creatorExit, joinerExit};
    }

    // Both loaded machines' digests: the same on both, the loaded world (written before its first tick)
    // the saved one, every tick after it the never-saved game's up to its last, and at least a
    // thousand ticks after the load. The savegame's tick (0 when the check failed).
    uint32_t expectLoadedAsPlayed(const std::vector<std::pair<uint32_t, std::string>>& played,
                                  uint32_t saveTick, uint32_t playedTicks, uint32_t loadedTicks) const {
        const auto loaded = readDigests(scratch_.file("creator.digests"));
        EXPECT_EQ(loaded, readDigests(scratch_.file("joiner.digests"))) << "the loaded machines parted";
        if (loaded.empty() || loaded.front().first < saveTick || loaded.front().first >= playedTicks) {
            ADD_FAILURE() << "no loaded world at a tick after " << saveTick << "\n" << log("creator");
            return 0;
        }
        const uint32_t saved = loaded.front().first;
        EXPECT_EQ(loaded.size(), loadedTicks - saved + 1);
        EXPECT_GE(loadedTicks - saved, 1000u);
        EXPECT_EQ(loaded.front(), played[saved - 1]) << "the loaded world is the saved one";
        for (uint32_t tick = saved + 1; tick <= playedTicks && tick - saved < loaded.size(); ++tick)
            if (loaded[tick - saved] != played[tick - 1]) {
                ADD_FAILURE() << "the loaded game parted at tick " << tick;
                break;
            }
        return saved;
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
// for the dead joiner's packs for ever. Once the joiner is out, the creator's side is the only one
// left in the flags game: the creator wins, and its world runs on to the end.
TEST_F(LockstepTest, ASurvivorVotesOutADeadPeerWhenTheWaitDialogsMinuteRunsAndWinsAlone) {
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
    std::vector<std::string> result;
    for (const auto& event : events) {
        if (event[0] == "dialog" && dropped.empty())
            opened = event;
        else if (event[0] == "dropped")
            dropped = event;
        else if (event[0] == "end")
            end = event;
        else if (event[0] == "result")
            result = event;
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
    ASSERT_EQ(result.size(), 2u) << log("creator");
    EXPECT_EQ(result[1], "1") << "the creator, alone, won";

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

// The results the two machines' events files end with.
std::set<std::string> resultsOf(const TempFolder& scratch) {
    std::set<std::string> results;
    for (const char* name : {"creator", "joiner"})
        for (const auto& event : readEvents(scratch.file(std::string(name) + ".events")))
            if (event[0] == "result")
                results.insert(event[1]);
    return results;
}

// The armour field in the flags mode has no flags: the side whose platoon is destroyed has no units
// left and loses, and the other, left alone, wins. Both machines decide it in the same turn, and the
// scores with the end's bonus and penalty stay the same on both (the digest holds them). Saved at tick
// 400 while the platoons close in, the battle is written on both machines; loaded on both, it goes on
// with the never-saved battle's world after every tick, is decided alike again, and both play on in
// step for a thousand ticks after the load.
TEST_F(LockstepTest, AnArmourBattleSavedOnBothMachinesResumesOnBothAndIsDecidedAlike) {
    constexpr uint32_t SAVE_TICK = 400;
    constexpr uint32_t PLAYED_TICKS = 700;
    constexpr uint32_t LOADED_TICKS = SAVE_TICK + 1020;
    const std::vector<std::string> armour = {"--field", "armour"};
    const auto [creatorExit, joinerExit] = playBoth(
        PLAYED_TICKS, armour, {"--save-at-tick", std::to_string(SAVE_TICK), "--save-name", "BATTLE.kms"}, {});
    ASSERT_EQ(creatorExit, 0) << log("creator");
    ASSERT_EQ(joinerExit, 0) << log("joiner");
    const auto played = readDigests(scratch_.file("creator.digests"));
    ASSERT_EQ(played.size(), PLAYED_TICKS);
    EXPECT_EQ(played, readDigests(scratch_.file("joiner.digests"))) << "the machines parted";
    EXPECT_EQ(resultsOf(scratch_), (std::set<std::string>{"1", "2"})) << "one machine won and the other lost";
    for (const char* name : {"creator", "joiner"})
        ASSERT_TRUE(std::filesystem::exists(scratch_.file(std::string(name) + "/BATTLE.kms"))) << log(name);

    const auto [loadedCreatorExit, loadedJoinerExit] =
        playBoth(LOADED_TICKS, armour, {"--load", "BATTLE.kms"}, {"--load", "BATTLE.kms"});
    ASSERT_EQ(loadedCreatorExit, 0) << log("creator");
    ASSERT_EQ(loadedJoinerExit, 0) << log("joiner");
    expectLoadedAsPlayed(played, SAVE_TICK, PLAYED_TICKS, LOADED_TICKS);
    EXPECT_EQ(resultsOf(scratch_), (std::set<std::string>{"1", "2"})) << "decided alike after the load";
}

// The events of a flags game that both machines share: when a side began to hold a group, the
// captures, and the local player's end code.
std::vector<std::vector<std::string>> sharedEvents(const std::vector<std::vector<std::string>>& events) {
    std::vector<std::vector<std::string>> shared;
    for (const auto& event : events)
        if (event[0] == "holding" || event[0] == "capture" || event[0] == "result")
            shared.push_back(event);
    return shared;
}

// The creator's infantry takes the bridge's three flags. Both machines see the side begin to hold the
// group and capture it when the capture time has run, at the same ticks, with the same world after
// every tick. A save asked for during the hold is written on both machines; loaded on both, the game
// goes on in step with the world of the game that was never saved, the capture comes at the same
// tick, and both play on in step for a thousand ticks after the load.
TEST_F(LockstepTest, TheFlagsGameIsCapturedAlikeOnBothMachinesAndASaveDuringTheHoldResumesOnBoth) {
    constexpr uint32_t SAVE_TICK = 850;
    constexpr uint32_t PLAYED_TICKS = 1200;
    // The save is asked for after SAVE_TICK and carried out when its turn executes, a few ticks later.
    constexpr uint32_t LOADED_TICKS = SAVE_TICK + 1020;
    const std::vector<std::string> flags = {"--field", "flags", "--capture-seconds", "10"};
    const auto [creatorExit, joinerExit] = playBoth(
        PLAYED_TICKS, flags, {"--save-at-tick", std::to_string(SAVE_TICK), "--save-name", "BATTLE.kms"}, {});
    ASSERT_EQ(creatorExit, 0) << log("creator");
    ASSERT_EQ(joinerExit, 0) << log("joiner");
    const auto played = readDigests(scratch_.file("creator.digests"));
    ASSERT_EQ(played.size(), PLAYED_TICKS);
    EXPECT_EQ(played, readDigests(scratch_.file("joiner.digests"))) << "the machines parted";
    const auto events = sharedEvents(readEvents(scratch_.file("creator.events")));
    EXPECT_EQ(events, sharedEvents(readEvents(scratch_.file("joiner.events"))));
    std::vector<std::string> holding;
    std::vector<std::string> capture;
    for (const auto& event : events) {
        if (event[0] == "holding" && holding.empty())
            holding = event;
        if (event[0] == "capture" && capture.empty())
            capture = event;
    }
    // Side 0 holds the bridge (group 0) from before the save, and captures it 250 ticks later, at the
    // next check of the holders.
    ASSERT_EQ(holding.size(), 5u) << log("creator");
    ASSERT_EQ(capture.size(), 4u) << log("creator");
    EXPECT_EQ(holding[2], "0");
    EXPECT_EQ(holding[3], "0");
    EXPECT_LT(number(holding[1]), SAVE_TICK);
    EXPECT_EQ(capture[2], "0");
    EXPECT_EQ(capture[3], "0");
    EXPECT_GT(number(capture[1]), SAVE_TICK);
    EXPECT_GE(number(capture[1]) - number(holding[1]), 250u);
    EXPECT_LT(number(capture[1]) - number(holding[1]), 250u + 16u);
    for (const char* name : {"creator", "joiner"})
        ASSERT_TRUE(std::filesystem::exists(scratch_.file(std::string(name) + "/BATTLE.kms"))) << log(name);

    // Both machines resume the savegame in their own folders.
    const auto [loadedCreatorExit, loadedJoinerExit] =
        playBoth(LOADED_TICKS, flags, {"--load", "BATTLE.kms"}, {"--load", "BATTLE.kms"});
    ASSERT_EQ(loadedCreatorExit, 0) << log("creator");
    ASSERT_EQ(loadedJoinerExit, 0) << log("joiner");
    // The save was made during the hold, before the capture.
    EXPECT_LT(expectLoadedAsPlayed(played, SAVE_TICK, PLAYED_TICKS, LOADED_TICKS), number(capture[1]));
    const auto loadedEvents = sharedEvents(readEvents(scratch_.file("creator.events")));
    EXPECT_EQ(loadedEvents, sharedEvents(readEvents(scratch_.file("joiner.events"))));
    EXPECT_NE(std::find(loadedEvents.begin(), loadedEvents.end(), capture), loadedEvents.end())
        << "the capture came at the same tick after the load";
}

} // namespace
