// Three drivers in one process, each on its own DirectPlay object over ENet on loopback, with a fifth
// of the plain messages lost, a fifth duplicated and a fifth reordered: every driver must execute the
// same packs in the same order for every turn. The drivers run at their own pace (one may be a turn
// ahead), on a clock that the test advances, so resends, late packs and relays all come into play.
#include "game/flow/net_drv.h"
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

    std::array<Machine, PEERS> machines_;
};

TEST_F(NetDrvLoopback, ThreePeersOnALossyNetworkExecuteTheSamePacksEveryTurn) {
    connect();
    if (HasFatalFailure())
        return;
    MplayInfo info;
    for (int m = 0; m < PEERS; ++m)
        info.players[m].id = machines_[m].player;
    uint32_t clock = 1000;
    for (int m = 0; m < PEERS; ++m) {
        Machine& machine = machines_[m];
        machine.play->setFaults(DPlayFaults{.seed = 17u + static_cast<uint32_t>(m),
                                            .losePerMille = 200,
                                            .duplicatePerMille = 200,
                                            .reorderPerMille = 200});
        info.localIndex = m;
        int32_t slots[MPLAY_START_PLAYERS];
        machine.drv->now = clock;
        machine.drv->initPeers(info, slots);
        ASSERT_EQ(machine.drv->ownIndex, static_cast<uint32_t>(m));
        ASSERT_TRUE(machine.drv->open(machine.play, true));
        const Bytes pack = packOf(machine.drv->ownIndex, 1);
        machine.drv->storeOwnPack(pack.data(), static_cast<uint32_t>(pack.size()));
    }

    // The clock moves 10..49 ms per round, from a fixed generator.
    uint32_t generator = 12345;
    int round = 0;
    auto allDone = [&] {
        for (const Machine& machine : machines_) {
            if (machine.turnsDone < TURNS)
                return false;
        }
        return true;
    };
    for (; round < TURN_ROUNDS && !allDone(); ++round) {
        for (Machine& machine : machines_) {
            NetDrv& drv = *machine.drv;
            drv.now = clock;
            drv.receive();
            if (machine.turnsDone < TURNS && drv.allArrived()) {
                std::vector<Bytes> packs;
                for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
                    if ((drv.peerMask() & (1u << peer)) != 0)
                        packs.push_back(*drv.get(peer));
                }
                machine.executed.push_back(std::move(packs));
                drv.endTurn();
                ++machine.turnsDone;
                if (machine.turnsDone < TURNS) {
                    const Bytes pack = packOf(drv.ownIndex, machine.turnsDone + 1);
                    drv.storeOwnPack(pack.data(), static_cast<uint32_t>(pack.size()));
                }
            }
            drv.flushSends();
        }
        generator = generator * 1103515245u + 12345u;
        clock += 10 + (generator >> 16) % 40;
    }
    ASSERT_TRUE(allDone()) << "turns done after " << round << " rounds: " << machines_[0].turnsDone << ", "
                           << machines_[1].turnsDone << ", " << machines_[2].turnsDone;

    for (const Machine& machine : machines_) {
        ASSERT_EQ(machine.executed.size(), TURNS);
        EXPECT_EQ(machine.drv->peerMask(), 0b111u); // nobody was dropped
        for (uint32_t turn = 0; turn < TURNS; ++turn) {
            const std::vector<Bytes> expected = {packOf(0, turn + 1), packOf(1, turn + 1),
                                                 packOf(2, turn + 1)};
            ASSERT_EQ(machine.executed[turn], expected)
                << "machine " << machine.drv->ownIndex << " turn " << turn + 1;
        }
    }
    // The damage did happen.
    for (Machine& machine : machines_) {
        const DPlayFaultStats stats = machine.play->faultStats();
        EXPECT_GT(stats.lost, 0u);
        EXPECT_GT(stats.duplicated, 0u);
        EXPECT_GT(stats.reordered, 0u);
    }
}

} // namespace
