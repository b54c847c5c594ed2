// A recorded game of three peers in which the driver drops one for being out of step plays back the
// same turns: the drop happens at the same turn, and every tick ends with the same units asked the
// same orders, the same players left and the same world digest.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/session/session.h"
#include "game/world/mission/players.h"
#include "tests/support/temp_folder.h"
#include "tools/digest/world_digest.h"

#include "tests/game/flow/command_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr uint32_t TICK_MS = 40;
constexpr uint32_t TICKS_PER_TURN = 4;
constexpr uint32_t TURNS = 6;
constexpr uint16_t COMMAND_MOVE = 0x4009;
constexpr uint16_t COMMAND_SELECTION = 0x2000;
// The turn at which peer 2's pack has another check value than everybody's.
constexpr uint16_t OUT_OF_STEP_TURN = 3;

class NetReplayTest : public CommandWorldTest {
  protected:
    NetReplayTest() {
        session.networkGame = 0;
        session.sharedRecord = nullptr;
        session.turnTicks = TICKS_PER_TURN;
        session.tickMs = TICK_MS;
        session.pauseFlags = 0;
        session.frameTime = 1000;
        session.gameMode = &mode_;
        own_ = &selectedSoldier(2, 2);
        ally_ = &make(soldier_, OWNER_ALLY, TextMap::at(4, 4), false);
        enemy_ = &make(soldier_, OWNER_ENEMY, TextMap::at(6, 6), false);
        const fs::path file = fs::path(folder_.path()) / "XCHNG" / "STATE" / "replayer";
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(Replay::HEAD_BYTES, '\0');
        startPlayers_.assign(std::begin(players), std::end(players));
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), startSideBits_);
        std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), startFriends_);
        std::copy(std::begin(playerEnemyMask), std::end(playerEnemyMask), startEnemies_);
        std::copy(std::begin(sides), std::end(sides), startSides_);
        startRandom_ = syncRandom;
        for (const CommandUnit* unit : {own_, ally_, enemy_})
            startStates_.push_back(unit->state);
    }
    ~NetReplayTest() override {
        Net::stop();
        session.pauseFlags = 0;
        session.fastForward = 0;
        session.gameMode = nullptr;
    }

    // A session of the replay mode from its first tick, with peers 1 and 2 of the ally and the enemy
    // beside the own peer, as a network start of three players maps them.
    void startSession(uint32_t replayMode) {
        resetPackState();
        // The battle starts again from the same players.
        std::copy(startPlayers_.begin(), startPlayers_.end(), std::begin(players));
        std::copy(std::begin(startSideBits_), std::end(startSideBits_), playerSideBit);
        std::copy(std::begin(startFriends_), std::end(startFriends_), playerFriendMask);
        std::copy(std::begin(startEnemies_), std::end(startEnemies_), playerEnemyMask);
        std::copy(std::begin(startSides_), std::end(startSides_), sides);
        syncRandom = startRandom_;
        size_t index = 0;
        for (CommandUnit* unit : {own_, ally_, enemy_}) {
            unit->asked.clear();
            unit->state = startStates_[index++];
        }
        mode_.ended.clear();
        session.tickCount = 0;
        session.nextTickTime = session.frameTime;
        Replay::open(replayMode);
        ASSERT_TRUE(Net::start());
        ASSERT_EQ(Replay::mode(), replayMode);
        for (uint32_t peer : {1u, 2u}) {
            netDrv.peers[peer] = NetPeer{};
            netDrv.peers[peer].dpid = 100 + peer;
            netDrv.presentMask |= 1u << peer;
            Net::playerOfSlot[peer] = static_cast<int32_t>(peer);
            Net::slotOfPlayer[peer] = static_cast<int32_t>(peer);
        }
    }

    bool dueFrame() {
        session.frameTime += TICK_MS;
        session.nextTickTime = session.frameTime;
        return Net::turn();
    }

    // What the tick left: each unit's questions (count and the last point), the players that left, the
    // peers present and the world digest.
    std::string state() const {
        std::ostringstream out;
        for (const CommandUnit* unit : {own_, ally_, enemy_}) {
            out << unit->asked.size();
            if (!unit->asked.empty())
                out << "@" << unit->asked.back().x << "," << unit->asked.back().y;
            out << " ";
        }
        for (const RecordingGameMode::Ended& ended : mode_.ended)
            out << "left " << ended.player << " ";
        out << "peers " << netDrv.peerMask() << " digest " << worldDigest();
        return out.str();
    }

    // The pack of a peer's player for a turn: its unit moves to a point of the turn.
    std::vector<uint8_t> peerPack(uint32_t player, const CommandUnit& unit, uint16_t checkValue,
                                  uint16_t turn) {
        const uint8_t bit = selectionBit(unit.id);
        return PackWriter(checkValue)
            .selection(COMMAND_SELECTION, static_cast<uint8_t>(selectionByte(unit.id)), {bit})
            .ground(COMMAND_MOVE, static_cast<uint16_t>(100 * player + turn), turn, 0, 0)
            .bytes();
    }

    // Records TURNS turns: the own player and the ally order a move every turn; the enemy's peer sends
    // another check value at OUT_OF_STEP_TURN. The state after every tick.
    std::vector<std::string> record() {
        std::vector<std::string> states;
        for (uint16_t turn = 1; turn <= TURNS; ++turn) {
            EXPECT_EQ(CommandQueue::pushSelectionPoint(COMMAND_MOVE, 7, turn), 1);
            EXPECT_TRUE(dueFrame());
            states.push_back(state());
            uint8_t own[2] = {};
            EXPECT_EQ(netDrv.peek(0, own, 2), 2u);
            const auto check = static_cast<uint16_t>(own[0] | own[1] << 8);
            netDrv.slots.rows[1][1] = TurnSlot{true, false, peerPack(OWNER_ALLY, *ally_, check, turn)};
            if ((netDrv.presentMask & 4) != 0) {
                const uint16_t enemyCheck = turn == OUT_OF_STEP_TURN ? static_cast<uint16_t>(~check) : check;
                netDrv.slots.rows[1][2] =
                    TurnSlot{true, false, peerPack(OWNER_ENEMY, *enemy_, enemyCheck, turn)};
            }
            for (uint32_t tick = 1; tick < TICKS_PER_TURN; ++tick) {
                EXPECT_TRUE(dueFrame());
                states.push_back(state());
            }
        }
        return states;
    }

    std::vector<std::string> playBack() {
        std::vector<std::string> states;
        for (uint32_t tick = 0; tick < TURNS * TICKS_PER_TURN; ++tick) {
            EXPECT_TRUE(dueFrame());
            states.push_back(state());
        }
        return states;
    }

    TempFolder folder_;
    WorkingFolder working_{folder_.path()};
    RecordingGameMode mode_;
    // The world as the battle starts, which each session starts from again.
    std::vector<Player> startPlayers_;
    uint8_t startSideBits_[PLAYER_COUNT] = {};
    uint16_t startFriends_[PLAYER_COUNT] = {};
    uint16_t startEnemies_[PLAYER_COUNT] = {};
    Side startSides_[SIDE_COUNT] = {};
    uint32_t startRandom_ = 0;
    std::vector<uint16_t> startStates_;
    CommandUnit* own_ = nullptr;
    CommandUnit* ally_ = nullptr;
    CommandUnit* enemy_ = nullptr;
};

TEST_F(NetReplayTest, APeerDroppedOutOfStepLeavesThePlayBackAtTheSameTurn) {
    startSession(Replay::MODE_RECORD);
    if (HasFatalFailure())
        return;
    const std::vector<std::string> recorded = record();
    Net::stop();
    // The recording did what the test is about: the enemy's peer was dropped at its turn, and every
    // player's orders reached its unit.
    ASSERT_EQ(mode_.ended.size(), 1u);
    EXPECT_EQ(mode_.ended[0].player, OWNER_ENEMY);
    EXPECT_NE(recorded.back().find(" peers 3 "), std::string::npos) << recorded.back();
    EXPECT_EQ(own_->asked.empty(), false);
    EXPECT_EQ(ally_->asked.empty(), false);
    EXPECT_EQ(enemy_->asked.empty(), false);

    startSession(Replay::MODE_PLAYBACK);
    if (HasFatalFailure())
        return;
    const std::vector<std::string> played = playBack();
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t tick = 0; tick < recorded.size(); ++tick)
        ASSERT_EQ(played[tick], recorded[tick]) << "tick " << tick;
}

} // namespace
