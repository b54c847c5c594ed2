// The turn clock in single play: when packs are built and executed, what pausing stops, the leave
// countdowns, an out-of-step peer, and chat addressing.
#include "engine/text/text.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/session/session.h"
#include "game/world/mission/players.h"

#include "tests/game/flow/command_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t TICK_MS = 40;
constexpr uint32_t TICKS_PER_TURN = 4;

class NetTurnTest : public CommandWorldTest {
  protected:
    NetTurnTest() {
        session.networkGame = 0;
        session.sharedRecord = nullptr;
        session.turnTicks = TICKS_PER_TURN;
        session.tickMs = TICK_MS;
        session.tickCount = 0;
        session.pauseFlags = 0;
        session.frameTime = 1000;
        session.nextTickTime = session.frameTime;
        EXPECT_TRUE(Net::start());
    }
    ~NetTurnTest() override {
        Net::stop();
        session.pauseFlags = 0;
        session.gameMode = nullptr;
    }

    // One frame whose tick is due.
    // Peer 1 joins the game as the ally's machine.
    static void joinAllyPeer() {
        netDrv.peers[1] = NetPeer{};
        netDrv.peers[1].dpid = 101;
        netDrv.presentMask |= 2;
        Net::playerOfSlot[1] = OWNER_ALLY;
        Net::slotOfPlayer[OWNER_ALLY] = 1;
    }

    bool dueFrame() {
        session.frameTime += TICK_MS;
        session.nextTickTime = session.frameTime;
        return Net::turn();
    }

    RecordingGameMode mode_;
};

TEST_F(NetTurnTest, PacksAreBuiltAtTheFirstTickOfATurnAndExecutedAtItsLast) {
    std::vector<uint32_t> built;
    std::vector<uint32_t> executed;
    for (uint32_t tick = 0; tick < 3 * TICKS_PER_TURN; ++tick) {
        const uint16_t ownTurn = netDrv.ownTurn;
        const uint16_t awaited = netDrv.slots.turn;
        ASSERT_TRUE(dueFrame()) << "tick " << tick;
        if (netDrv.ownTurn != ownTurn)
            built.push_back(tick);
        if (netDrv.slots.turn != awaited)
            executed.push_back(tick);
    }
    EXPECT_EQ(built, (std::vector<uint32_t>{0, 4, 8}));
    EXPECT_EQ(executed, (std::vector<uint32_t>{3, 7, 11}));
    EXPECT_EQ(Net::tick, 12u);
    EXPECT_EQ(session.tickCount, 12u);
}

TEST_F(NetTurnTest, NoTickBeforeItsTimeAndATurnOfOneTickBecomesTwo) {
    session.frameTime = 5000;
    session.nextTickTime = 5001;
    EXPECT_FALSE(Net::turn());
    EXPECT_EQ(Net::tick, 0u);
    EXPECT_EQ(netDrv.ownTurn, 0); // nothing built before the tick is due

    Net::stop();
    session.turnTicks = 1;
    ASSERT_TRUE(Net::start());
    std::vector<uint16_t> awaited;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(dueFrame());
        awaited.push_back(netDrv.slots.turn);
    }
    EXPECT_EQ(awaited, (std::vector<uint16_t>{1, 2, 2, 3}));
}

TEST_F(NetTurnTest, WhilePausedTheTickAdvancesAndPacksAreExchangedButTheWorldTickDoesNot) {
    // Pause in the first turn's pack: it takes effect at that turn's last tick.
    ASSERT_EQ(CommandQueue::pushPauseToggle(), 1);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(dueFrame());
    EXPECT_NE(session.pauseFlags & PAUSE_COMMAND, 0u);
    EXPECT_EQ(session.tickCount, 3u);
    // Resume in the second turn's pack: packs still travel while paused.
    ASSERT_EQ(CommandQueue::pushPauseToggle(), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(dueFrame());
    EXPECT_EQ(session.tickCount, 3u);
    EXPECT_EQ(Net::tick, 7u);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(dueFrame());
    EXPECT_EQ(session.pauseFlags, 0u);
    EXPECT_EQ(Net::tick, 12u);
    // Ticks 7 (the resume ran before the world tick was counted) and 8 to 11.
    EXPECT_EQ(session.tickCount, 8u);
}

TEST_F(NetTurnTest, APackOfTheOwnPeerThatWasNotBuiltStopsTheClockAtTheTurnsLastTick) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(dueFrame());
    // The own pack of the awaited turn is gone: the last tick waits and the world stands still.
    netDrv.slots.rows[1][0] = TurnSlot{};
    EXPECT_FALSE(dueFrame());
    EXPECT_FALSE(dueFrame());
    EXPECT_EQ(Net::tick, 3u);
    EXPECT_EQ(session.tickCount, 3u);
}

TEST_F(NetTurnTest, LeavingAloneDropsAtOnceAndTheGameModeLearnsWhoLeft) {
    session.gameMode = &mode_;
    Net::leave(7); // no peer: nothing
    EXPECT_EQ(netDrv.peerMask(), 1u);
    Net::leave(0);
    EXPECT_EQ(netDrv.peerMask(), 0u);
    ASSERT_EQ(mode_.ended.size(), 1u);
    EXPECT_EQ(mode_.ended[0].player, 0u);
}

TEST_F(NetTurnTest, LeaveCountdownsAreTwoTurnsForTheLocalPlayerAndThreeForAnother) {
    // Three peers: the local one and two others, as a network start maps them.
    for (uint32_t peer : {1u, 2u}) {
        netDrv.peers[peer] = NetPeer{};
        netDrv.peers[peer].dpid = 100 + peer;
        netDrv.presentMask |= 1u << peer;
        Net::playerOfSlot[peer] = static_cast<int32_t>(peer);
        Net::slotOfPlayer[peer] = static_cast<int32_t>(peer);
    }
    Net::leave(0);
    Net::leave(1);
    EXPECT_EQ(netDrv.peers[0].dropCountdown, 2);
    EXPECT_EQ(netDrv.peers[0].dropReason, NET_DROP_LEFT);
    EXPECT_EQ(netDrv.peers[1].dropCountdown, 3);
    EXPECT_EQ(netDrv.peers[2].dropCountdown, -1);
}

TEST_F(NetTurnTest, APeerWhosePackHeaderDiffersIsDroppedAtTheTurnEnd) {
    session.gameMode = &mode_;
    joinAllyPeer();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(dueFrame());
    // The peer's pack of the turn has a header of its own.
    TurnSlot& slot = netDrv.slots.rows[1][1];
    slot.held = true;
    slot.data = {0xAB, 0xCD};
    uint8_t own[2] = {};
    ASSERT_EQ(netDrv.peek(0, own, 2), 2u);
    ASSERT_FALSE(own[0] == 0xAB && own[1] == 0xCD);
    ASSERT_TRUE(dueFrame());
    EXPECT_EQ(netDrv.peerMask(), 1u);
    ASSERT_EQ(mode_.ended.size(), 1u);
    EXPECT_EQ(mode_.ended[0].player, OWNER_ALLY);
}

// A peer being dropped runs only its pack's header, also when its pack came early (a turn ahead, kept
// whole then) and moved up with the turn.
TEST_F(NetTurnTest, ADroppingPeersEarlyPackRunsCutToItsHeader) {
    struct Case {
        const char* name;
        bool dropping;
        size_t ended;
    };
    const Case cases[] = {{"a peer being dropped", true, 0}, {"a peer in play", false, 1}};
    for (const Case& c : cases) {
        Net::stop();
        ASSERT_TRUE(Net::start());
        mode_.ended.clear();
        session.gameMode = &mode_;
        joinAllyPeer();
        if (c.dropping)
            netDrv.scheduleDrop(1, NET_DROP_LEFT, 3);
        ASSERT_TRUE(dueFrame()) << c.name;
        uint8_t own[2] = {};
        ASSERT_EQ(netDrv.peek(0, own, 2), 2u);
        const uint16_t check = static_cast<uint16_t>(own[0] | own[1] << 8);
        // The peer's packs: turn 1 now, and turn 2 early, with a defeat the peer sends for itself in it.
        TurnSlot& now = netDrv.slots.rows[1][1];
        now.held = true;
        now.data = PackWriter(check).bytes();
        TurnSlot& early = netDrv.slots.rows[2][1];
        early.held = true;
        early.data = PackWriter(check).u16(0x2003).u8(0).u8(2).bytes();
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(dueFrame()) << c.name << " tick " << i + 1;
        // The early pack has moved up to the awaited row; it gets the check value of its turn.
        ASSERT_EQ(netDrv.slots.turn, 2) << c.name;
        ASSERT_EQ(netDrv.peek(0, own, 2), 2u);
        ASSERT_GT(now.data.size(), 2u) << c.name;
        now.data[0] = own[0];
        now.data[1] = own[1];
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(dueFrame()) << c.name << " tick " << i + 5;
        EXPECT_EQ(netDrv.slots.turn, 3) << c.name;
        EXPECT_EQ(mode_.ended.size(), c.ended) << c.name;
    }
}

TEST_F(NetTurnTest, APackThatAnotherPeerRelayedNeverJudgesItsAuthorsStep) {
    session.gameMode = &mode_;
    joinAllyPeer();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(dueFrame());
    TurnSlot& slot = netDrv.slots.rows[1][1];
    slot.held = true;
    slot.relayed = true;
    slot.data = {0xAB, 0xCD};
    ASSERT_TRUE(dueFrame());
    EXPECT_EQ(netDrv.peerMask(), 3u);
    EXPECT_TRUE(mode_.ended.empty());
}

// The chat modes address every player, the local side, the other sides, or one player; only human
// players with a peer receive anything.
TEST_F(NetTurnTest, ChatGoesToThePeersOfTheAddressedHumanPlayers) {
    for (uint32_t peer : {1u, 2u}) {
        netDrv.peers[peer] = NetPeer{};
        netDrv.peers[peer].dpid = 100 + peer;
        netDrv.presentMask |= 1u << peer;
    }
    Net::slotOfPlayer[OWNER_ALLY] = 1;
    Net::slotOfPlayer[OWNER_ENEMY] = 2;
    struct Case {
        int32_t mode;
        uint16_t a;
        uint32_t peers; // addressed peers (the own peer 0 included when its player is addressed)
    };
    const uint32_t own = 1;
    const Case cases[] = {
        {Net::CHAT_ALL, 0, own | 2 | 4},
        {Net::CHAT_ALLIES, 0, own | 2},
        {Net::CHAT_ENEMIES, 0, 4},
        {3, OWNER_ENEMY, 4},
        {3, 12, 0},
    };
    for (const Case& c : cases) {
        netDrv.privateOut.clear();
        sendChat(c.mode, c.a, 9, "hi");
        uint32_t addressed = 0;
        for (const PrivateOut& message : netDrv.privateOut) {
            addressed |= message.pendingMask;
            // kind, a, b, then the text with its terminator
            EXPECT_EQ(message.data,
                      (std::vector<uint8_t>{0, static_cast<uint8_t>(c.a), 0, 9, 0, 'h', 'i', 0}));
        }
        EXPECT_EQ(addressed, c.peers) << "mode " << c.mode << " a " << c.a;
    }
}

} // namespace
