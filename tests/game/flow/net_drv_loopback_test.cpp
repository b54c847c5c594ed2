// Three drivers in one process, each on its own DirectPlay object over ENet on loopback, with a fifth
// of the plain messages lost, a fifth duplicated and a fifth reordered: every driver must execute the
// same packs in the same order for every turn. The drivers run at their own pace (one may be a turn
// ahead), on a clock that the test advances, so resends, late packs and relays all come into play.
// When one machine stops, the other two vote it out as the wait dialog does and play on in step.
#include "game/flow/net_drv.h"
#include "game/view/drop_dialog/drop_vote.h"
#include "platform/dplay/enet_direct_play.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int PEERS = 3;
constexpr uint32_t TURNS = 200;
// Loopback traffic needs only service calls; the bounds turn a broken exchange into a failure.
constexpr int CONNECT_ROUNDS = 200000;
constexpr int TURN_ROUNDS = 400000;

// The pack peer p builds for a turn: its header names both, and the length varies.
Bytes packOf(uint32_t peer, uint32_t turn) {
    Bytes pack{static_cast<uint8_t>(turn), static_cast<uint8_t>(turn >> 8), static_cast<uint8_t>(peer)};
    for (uint32_t i = 0; i < (turn + peer) % 7; ++i)
        pack.push_back(static_cast<uint8_t>(turn * 7 + peer + i));
    return pack;
}

struct Machine {
    EnetDirectPlay* play = nullptr;
    DPID player = DPID_UNKNOWN;
    std::unique_ptr<NetDrv> drv = std::make_unique<NetDrv>();
    uint32_t turnsDone = 0;
    std::vector<std::vector<Bytes>> executed; // per turn, the packs of the present peers in peer order
};

class NetDrvLoopback : public ::testing::Test {
  protected:
    void TearDown() override {
        for (Machine& machine : machines_) {
            machine.drv->close();
            if (machine.play != nullptr) {
                machine.play->Close();
                machine.play->Release();
            }
        }
    }

    void pumpAll() {
        for (Machine& machine : machines_) {
            if (machine.play != nullptr)
                machine.play->pump();
        }
    }

    // One creator and two joined machines, each with one player, all seeing the three players.
    void connect() {
        machines_[0].play = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
        ASSERT_EQ(machines_[0].play->InitializeConnection("127.0.0.1:0"), DP_OK);
        DPSessionDesc desc;
        std::snprintf(desc.name, sizeof desc.name, "%s", "turns");
        ASSERT_EQ(machines_[0].play->Open(&desc, DPOPEN_CREATE), DP_OK);
        const std::string address = "127.0.0.1:" + std::to_string(machines_[0].play->localPort());
        for (int m = 1; m < PEERS; ++m) {
            machines_[m].play = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
            ASSERT_EQ(machines_[m].play->InitializeConnection(address.c_str()), DP_OK);
            HRESULT result = DPERR_CONNECTING;
            for (int round = 0; round < CONNECT_ROUNDS && result == DPERR_CONNECTING; ++round) {
                pumpAll();
                result = machines_[m].play->Open(nullptr, DPOPEN_JOIN);
            }
            ASSERT_EQ(result, DP_OK) << "machine " << m << " could not join";
        }
        for (int m = 0; m < PEERS; ++m)
            ASSERT_EQ(machines_[m].play->CreatePlayer(&machines_[m].player, "p", 0), DP_OK);
        bool settled = false;
        for (int round = 0; round < CONNECT_ROUNDS && !settled; ++round) {
            pumpAll();
            settled = true;
            for (Machine& machine : machines_) {
                DPSessionDesc seen;
                settled =
                    settled && machine.play->GetSessionDesc(&seen) == DP_OK && seen.currentPlayers == PEERS;
            }
        }
        ASSERT_TRUE(settled) << "the players did not reach every machine";
        // The player events of the set-up are not the drivers' business.
        for (Machine& machine : machines_) {
            Bytes buffer(64);
            DPID from = 0, to = 0;
            DWORD size = static_cast<DWORD>(buffer.size());
            while (machine.play->Receive(&from, &to, 0, buffer.data(), &size) == DP_OK)
                size = static_cast<DWORD>(buffer.size());
        }
    }

    // Every machine's driver opened on its transport, with its pack of the first turn stored; lossy
    // transports when asked.
    void startDrivers(bool lossy) {
        MplayInfo info;
        for (int m = 0; m < PEERS; ++m)
            info.players[m].id = machines_[m].player;
        clock_ = 1000;
        for (int m = 0; m < PEERS; ++m) {
            Machine& machine = machines_[m];
            machine.play->setFaults(lossy ? DPlayFaults{.seed = 17u + static_cast<uint32_t>(m),
                                                        .losePerMille = 200,
                                                        .duplicatePerMille = 200,
                                                        .reorderPerMille = 200}
                                          : DPlayFaults{});
            machine.drv = std::make_unique<NetDrv>();
            machine.turnsDone = 0;
            machine.executed.clear();
            info.localIndex = m;
            int32_t slots[MPLAY_START_PLAYERS];
            machine.drv->now = clock_;
            machine.drv->initPeers(info, slots);
            ASSERT_EQ(machine.drv->ownIndex, static_cast<uint32_t>(m));
            ASSERT_TRUE(machine.drv->open(machine.play, true));
            const Bytes pack = packOf(machine.drv->ownIndex, 1);
            machine.drv->storeOwnPack(pack.data(), static_cast<uint32_t>(pack.size()));
        }
    }

    // Rounds of every machine receiving, executing the awaited turn when all its packs are there and
    // flushing, until each has done the turns; eachRound runs before every round.
    template <class EachRound> void runTurns(uint32_t turns, EachRound eachRound) {
        // The clock moves 10..49 ms per round, from a fixed generator.
        uint32_t generator = 12345;
        int round = 0;
        auto allDone = [&] {
            for (const Machine& machine : machines_) {
                if (machine.turnsDone < turns)
                    return false;
            }
            return true;
        };
        for (; round < TURN_ROUNDS && !allDone(); ++round) {
            eachRound();
            if (::testing::Test::HasFatalFailure())
                return;
            for (Machine& machine : machines_) {
                NetDrv& drv = *machine.drv;
                drv.now = clock_;
                drv.receive();
                if (machine.turnsDone < turns && drv.allArrived()) {
                    std::vector<Bytes> packs;
                    for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
                        if ((drv.peerMask() & (1u << peer)) != 0)
                            packs.push_back(*drv.get(peer));
                    }
                    machine.executed.push_back(std::move(packs));
                    drv.endTurn();
                    ++machine.turnsDone;
                    if (machine.turnsDone < turns) {
                        const Bytes pack = packOf(drv.ownIndex, machine.turnsDone + 1);
                        drv.storeOwnPack(pack.data(), static_cast<uint32_t>(pack.size()));
                    }
                }
                drv.flushSends();
            }
            generator = generator * 1103515245u + 12345u;
            clock_ += 10 + (generator >> 16) % 40;
        }
        ASSERT_TRUE(allDone()) << "turns done after " << round << " rounds: " << machines_[0].turnsDone
                               << ", " << machines_[1].turnsDone << ", " << machines_[2].turnsDone;
    }

    // Every machine ran every peer's own packs of every turn, so their worlds agree.
    void checkExecuted(uint32_t turns) {
        for (const Machine& machine : machines_) {
            ASSERT_EQ(machine.executed.size(), turns);
            EXPECT_EQ(machine.drv->peerMask(), 0b111u); // nobody was dropped
            for (uint32_t turn = 0; turn < turns; ++turn) {
                const std::vector<Bytes> expected = {packOf(0, turn + 1), packOf(1, turn + 1),
                                                     packOf(2, turn + 1)};
                ASSERT_EQ(machine.executed[turn], expected)
                    << "machine " << machine.drv->ownIndex << " turn " << turn + 1;
            }
        }
    }

    uint32_t clock_ = 1000;
    std::array<Machine, PEERS> machines_;
};

TEST_F(NetDrvLoopback, ThreePeersOnALossyNetworkExecuteTheSamePacksEveryTurn) {
    connect();
    if (HasFatalFailure())
        return;
    startDrivers(true);
    runTurns(TURNS, [] {});
    if (HasFatalFailure())
        return;
    checkExecuted(TURNS);
    // The damage did happen.
    for (Machine& machine : machines_) {
        const DPlayFaultStats stats = machine.play->faultStats();
        EXPECT_GT(stats.lost, 0u);
        EXPECT_GT(stats.duplicated, 0u);
        EXPECT_GT(stats.reordered, 0u);
    }
}

// Machine 1 sends, every round, relays of its own making that name another machine as their author,
// for the turn each receiver awaits and the one after: every machine still runs the real author's
// packs, and nobody is dropped.
TEST_F(NetDrvLoopback, ForgedRelaysNeverRunUnderTheirAuthorsName) {
    struct Case {
        const char* name;
        bool ownCheckValue; // the forger copies the receiver's check value, or writes its own
    };
    const Case cases[] = {{"another's pack under the author's name", true}, {"a wrong check value", false}};
    constexpr uint32_t FORGED_TURNS = 40;
    constexpr uint32_t FORGER = 1;
    connect();
    if (HasFatalFailure())
        return;
    for (const Case& c : cases) {
        startDrivers(false);
        uint32_t forged = 0;
        runTurns(FORGED_TURNS, [&] {
            for (uint32_t victim : {0u, 2u}) {
                const uint32_t author = 2 - victim; // 0 gets 2's packs forged, 2 gets 0's
                const uint16_t awaited = machines_[victim].drv->slots.turn;
                std::vector<uint8_t> packet{0};
                for (uint16_t turn : {awaited, static_cast<uint16_t>(awaited + 1)}) {
                    Bytes pack = packOf(FORGER, turn);
                    if (!c.ownCheckValue)
                        pack[0] ^= 0x5A;
                    const uint16_t length = static_cast<uint16_t>(3 + pack.size());
                    const Bytes head{NET_CMDPACK_RELAY,
                                     static_cast<uint8_t>(length),
                                     static_cast<uint8_t>(length >> 8),
                                     static_cast<uint8_t>(author),
                                     static_cast<uint8_t>(turn),
                                     static_cast<uint8_t>(turn >> 8)};
                    packet.insert(packet.end(), head.begin(), head.end());
                    packet.insert(packet.end(), pack.begin(), pack.end());
                }
                packet[0] = netChecksum(packet.data(), static_cast<uint32_t>(packet.size()));
                ASSERT_EQ(machines_[FORGER].play->Send(machines_[FORGER].player, machines_[victim].player, 0,
                                                       packet.data(), static_cast<DWORD>(packet.size())),
                          DP_OK);
                ++forged;
            }
        });
        if (HasFatalFailure())
            return;
        EXPECT_GT(forged, 2 * FORGED_TURNS) << c.name;
        checkExecuted(FORGED_TURNS);
        if (HasFailure())
            return;
    }
}

// Machine 2 stops after its tenth turn, as a machine that crashed. The other two wait for its packs,
// find it silent after 5 s, vote as the turn driver and the wait dialog do (no one ticks a box), vote it
// out when the minute of the countdown has run, drop it, and play on executing the same packs in the
// same order every turn.
TEST_F(NetDrvLoopback, TwoMachinesVoteOutTheSilentThirdAfterTheCountdownAndPlayOnInStep) {
    constexpr uint32_t SILENT_AFTER = 10;
    constexpr uint32_t TOTAL_TURNS = 40;
    constexpr uint32_t DEAD = 2;
    connect();
    if (HasFatalFailure())
        return;
    startDrivers(true);
    struct Voter {
        DropVote vote;
        uint32_t voteStart = 0; // clock when the vote began (the dialog opened)
        uint32_t dropTime = 0;  // clock when the dead machine was dropped
        uint32_t dropTurn = 0;  // turns done then
    };
    std::array<Voter, 2> voters;
    uint32_t lastHeardOfDead = 0;
    uint32_t generator = 12345;
    int round = 0;
    auto survivorsDone = [&] {
        return machines_[0].turnsDone >= TOTAL_TURNS && machines_[1].turnsDone >= TOTAL_TURNS;
    };
    for (; round < TURN_ROUNDS && !survivorsDone(); ++round) {
        for (uint32_t m = 0; m < PEERS; ++m) {
            Machine& machine = machines_[m];
            NetDrv& drv = *machine.drv;
            if (m == DEAD && machine.turnsDone >= SILENT_AFTER)
                continue; // gone: nothing received, nothing sent
            const uint32_t presentBefore = drv.peerMask();
            drv.now = clock_;
            drv.receive();
            if (machine.turnsDone < TOTAL_TURNS && drv.allArrived()) {
                drv.clearSilent();
                if (m != DEAD)
                    voters[m].vote.stop();
                std::vector<Bytes> packs;
                for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
                    if ((drv.peerMask() & (1u << peer)) != 0)
                        packs.push_back(*drv.get(peer));
                }
                machine.executed.push_back(std::move(packs));
                drv.endTurn();
                ++machine.turnsDone;
                const Bytes pack = packOf(drv.ownIndex, machine.turnsDone + 1);
                drv.storeOwnPack(pack.data(), static_cast<uint32_t>(pack.size()));
            } else if (m != DEAD && machine.turnsDone < TOTAL_TURNS) {
                // The turn driver reads the vote, the dialog shows while someone is silent, and the
                // dialog's update of the frame applies the countdown's rule.
                Voter& voter = voters[m];
                drv.computeSilent(voter.vote.dropMask);
                if (drv.silentPeerMask() == 0)
                    voter.vote.stop();
                else if (!voter.vote.running) {
                    voter.vote.start(clock_);
                    voter.voteStart = clock_;
                }
                voter.vote.update(clock_, drv.silentPeerMask(), drv.peerMask());
            }
            drv.flushSends();
            if (m == DEAD)
                lastHeardOfDead = clock_;
            else if (voters[m].dropTime == 0 && drv.peerMask() != presentBefore) {
                voters[m].dropTime = clock_;
                voters[m].dropTurn = machine.turnsDone;
            }
        }
        generator = generator * 1103515245u + 12345u;
        clock_ += 10 + (generator >> 16) % 40;
    }
    ASSERT_TRUE(survivorsDone()) << "turns done after " << round << " rounds: " << machines_[0].turnsDone
                                 << ", " << machines_[1].turnsDone;

    for (uint32_t m = 0; m < 2; ++m) {
        const Voter& voter = voters[m];
        EXPECT_EQ(machines_[m].drv->peerMask(), 0b011u) << "machine " << m;
        ASSERT_NE(voter.dropTime, 0u) << "machine " << m;
        EXPECT_GT(voter.voteStart - lastHeardOfDead, static_cast<uint32_t>(NET_SILENT_MS)) << "machine " << m;
        // Dropped once the minute ran out, within the next status messages, and not before.
        EXPECT_GE(voter.dropTime - voter.voteStart, DROP_VOTE_MS) << "machine " << m;
        EXPECT_LT(voter.dropTime - voter.voteStart, DROP_VOTE_MS + 2000) << "machine " << m;
        EXPECT_GE(voter.dropTurn, SILENT_AFTER) << "machine " << m;
    }
    const Machine& first = machines_[0];
    const Machine& second = machines_[1];
    ASSERT_EQ(first.executed.size(), TOTAL_TURNS);
    ASSERT_EQ(second.executed.size(), TOTAL_TURNS);
    for (uint32_t turn = 0; turn < TOTAL_TURNS; ++turn) {
        ASSERT_EQ(first.executed[turn], second.executed[turn]) << "turn " << turn + 1;
        std::vector<Bytes> expected = {packOf(0, turn + 1), packOf(1, turn + 1)};
        if (turn < SILENT_AFTER)
            expected.push_back(packOf(DEAD, turn + 1));
        if (turn < SILENT_AFTER || turn >= voters[0].dropTurn) {
            EXPECT_EQ(first.executed[turn], expected) << "turn " << turn + 1;
        }
    }
}

} // namespace
