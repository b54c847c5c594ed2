// The network of a game, three ways:
//
// round_trip: a plain (unguaranteed) message of 1 KB and of 32 KB sent from one DirectPlay machine to
// another on loopback in this process and sent back: time per round trip. Both machines are polled
// without pause, so the figure is the transport's own cost (ENet, the session's records, the copies).
//
// turn_end_16_peers: one call of the game's turn step (Net::turn) at the last tick of a turn of a
// 16-peer game whose packs have all arrived: it checks every pack's header, executes the packs of the
// peers that have a player (the first twelve; peers 12..15 have no player to execute for; the own
// pack is its header alone, as nothing was commanded, the others carry a selection and a move order),
// advances the turn slots and sends one packet to each of the 15 other peers (the acks of their
// packs). The transport accepts every send and has nothing to receive; the other peers' packets of
// the turn are handed to the driver before the timed call, as the transport would. No unit exists,
// so executing a pack decodes it and applies its selection, and gives orders to nobody: the world's
// share belongs to bench_world.
//
// two_peers: two drivers in this process over two DirectPlay machines on loopback, each driven by the
// turn step's logic (pack built at a turn's first tick, the last tick waits until every pack arrived,
// then executes and ends the turn), at 40 ms per tick and 4 ticks a turn. The clock is injected:
//   paced: the clock is the real one, so the ticks come 40 ms apart as in a game;
//   compressed: whenever neither peer has a tick due nor waits, the clock jumps to the next due tick,
//     so the packs of a turn have no slack to travel in: the last tick meets each pack almost as soon
//     as it was sent, and its wait is the transport's whole delivery time;
//   lossy_1pct: compressed, with each machine losing one plain message in a hundred (the damage hook
//     of the DirectPlay stand-in, seeded): a lost pack waits for its resend.
// Reported: the turn-end wait (real time the last tick waits for the other peer's pack, 0 when it did
// not wait; mean and 99th percentile over both peers' turns), the command latency (clock time from a
// pack being stored to its turn executing on both peers) and the bytes each peer hands to DirectPlay
// per second of the clock (payload; ENet and UDP headers not counted).
//
// flood: one packet of a hostile peer holding N pack records of distinct turns and N private messages
// of distinct sequences long delivered, handed to a driver and flushed: time per packet for N from
// 1024 to 8192, with the fitted complexity, which must stay linear (the acknowledgement queues).
#include "bench/net/loopback_pair.h"
#include "engine/bytes/byte_writer.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/command_pack.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/session/session.h"
#include "game/world/mission/players.h"
#include "tests/support/quiet_direct_play.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

const char MODULE_LOG_PREFIX[] = "NetBench: ";

// The session record that the turn step reads its clock and settings from.
SessionState session{};

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t TICK_MS = 40;
constexpr uint32_t TICKS_PER_TURN = 4;
constexpr int64_t TICK_US = TICK_MS * 1000;

int64_t microsSince(Clock::time_point begin) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count();
}

// A transport that counts what is sent through it and passes every call on.
class CountingTransport final : public DirectPlayInterface {
  public:
    explicit CountingTransport(DirectPlayInterface* inner) : inner_(inner) {}
    ~CountingTransport() override = default;
    CountingTransport(const CountingTransport&) = delete;
    CountingTransport& operator=(const CountingTransport&) = delete;

    HRESULT InitializeConnection(const char* address) override {
        return inner_->InitializeConnection(address);
    }
    HRESULT Open(const DPSessionDesc* desc, DWORD flags) override { return inner_->Open(desc, flags); }
    HRESULT Close() override { return inner_->Close(); }
    HRESULT GetSessionDesc(DPSessionDesc* desc) override { return inner_->GetSessionDesc(desc); }
    HRESULT SetSessionDesc(const DPSessionDesc* desc) override { return inner_->SetSessionDesc(desc); }
    HRESULT CreatePlayer(DPID* id, const char* name, DWORD flags) override {
        return inner_->CreatePlayer(id, name, flags);
    }
    HRESULT DestroyPlayer(DPID id) override { return inner_->DestroyPlayer(id); }
    HRESULT Send(DPID from, DPID to, DWORD flags, const void* data, DWORD size) override {
        const HRESULT result = inner_->Send(from, to, flags, data, size);
        bytes += size;
        ++messages;
        failed += dpFailed(result);
        return result;
    }
    HRESULT Receive(DPID* from, DPID* to, DWORD flags, void* data, DWORD* size) override {
        return inner_->Receive(from, to, flags, data, size);
    }
    DWORD AddRef() override { return 1; }
    DWORD Release() override { return 1; }

    int64_t bytes = 0;
    int64_t messages = 0;
    int64_t failed = 0;

  private:
    DirectPlayInterface* inner_;
};

// A transport that accepts every send and never has anything to receive.
class SinkTransport final : public QuietDirectPlay {
  public:
    HRESULT CreatePlayer(DPID*, const char*, DWORD) override { return DPERR_CANTCREATEPLAYER; }
    HRESULT Send(DPID, DPID, DWORD, const void*, DWORD size) override {
        bytes += size;
        ++messages;
        return DP_OK;
    }

    int64_t bytes = 0;
    int64_t messages = 0;
};

constexpr uint16_t MOVE_COMMAND = 0x4009; // a ground command with a point: move there

// A command pack as a player's turn typically carries it: the header, a ground selection of a few
// units and one move order to a point.
std::vector<uint8_t> typicalPack(const uint8_t (&header)[PACK_HEADER_BYTES], uint32_t author, uint16_t turn) {
    ByteWriter out;
    out.writeBytes(header, PACK_HEADER_BYTES);
    out.writeU16(COMMAND_GROUND_SELECTION);
    out.writeU8(static_cast<uint8_t>(author * 4));
    out.writeU8(8);
    for (uint32_t i = 0; i < 8; ++i)
        out.writeU8(static_cast<uint8_t>(0x11 * (i + 1) + turn));
    out.writeU16(MOVE_COMMAND);
    out.writeU16(static_cast<uint16_t>(100 + turn % 300));
    out.writeU16(static_cast<uint16_t>(200 + author));
    out.writeU8(0);
    return out.take();
}

// A packet of one record list: its checksum byte filled in.
std::vector<uint8_t> sealPacket(ByteWriter& records) {
    std::vector<uint8_t> packet = records.take();
    packet[0] = netChecksum(packet.data(), static_cast<uint32_t>(packet.size()));
    return packet;
}

// ---- round trip -------------------------------------------------------------------------------------

void runRoundTrip(benchmark::State& state) {
    const auto size = static_cast<DWORD>(state.range(0));
    LoopbackPair pair;
    if (!pair.open()) {
        state.SkipWithError(pair.error().c_str());
        return;
    }
    std::vector<uint8_t> message(size);
    for (DWORD i = 0; i < size; ++i)
        message[i] = static_cast<uint8_t>(i * 31 + 7);
    std::vector<uint8_t> buffer(size);
    int64_t polls = 0;
    // Sends from one machine and polls the other (servicing the sender too: a long message travels
    // as fragments that the sender may still have to push out) until it arrives intact.
    auto hop = [&](int from) {
        const int to = 1 - from;
        if (pair.machine[from]->Send(pair.player[from], pair.player[to], 0, message.data(), size) != DP_OK)
            return false;
        DWORD got = 0;
        for (int64_t round = 0; round < LOOPBACK_ROUND_LIMIT; ++round) {
            ++polls;
            if (pair.receiveUser(to, buffer, got))
                return got == size && std::equal(message.begin(), message.end(), buffer.begin());
            pair.machine[from]->pump();
        }
        return false;
    };
    for (auto _ : state) {
        if (!hop(0) || !hop(1)) {
            state.SkipWithError("a message was lost or damaged on loopback");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(size));
    state.counters["polls_per_trip"] =
        state.iterations() > 0 ? static_cast<double>(polls) / static_cast<double>(state.iterations()) : 0;
}

// ---- one turn step of a 16-peer game ----------------------------------------------------------------

constexpr uint32_t PEER_DPID_BASE = 0x10002; // ids as the session hands them out: machine * 65536 + n

uint32_t peerDpid(uint32_t peer) {
    return PEER_DPID_BASE + peer * 0x10000;
}

// The other peers' packets of the awaited turn, as they arrive before its last tick: each carries
// the peer's pack (with the header every peer in step has) and its ack of the own pack.
void deliverOtherPacks() {
    uint8_t header[PACK_HEADER_BYTES] = {};
    (void)netDrv.peek(netDrv.ownIndex, header, PACK_HEADER_BYTES);
    const uint16_t turn = netDrv.slots.turn;
    for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
        if (peer == netDrv.ownIndex || (netDrv.presentMask & (1u << peer)) == 0)
            continue;
        const std::vector<uint8_t> pack = typicalPack(header, peer, turn);
        ByteWriter out;
        out.writeU8(0); // checksum
        out.writeU8(NET_CMDPACK);
        out.writeU16(static_cast<uint16_t>(2 + pack.size()));
        out.writeU16(turn);
        out.writeBytes(pack.data(), pack.size());
        out.writeU8(NET_CMDPACK_ACK);
        out.writeU16(2);
        out.writeU16(netDrv.ownTurn);
        const std::vector<uint8_t> packet = sealPacket(out);
        netDrv.onPacket(netDrv.peers[peer].dpid, netDrv.peers[netDrv.ownIndex].dpid, packet.data(),
                        static_cast<uint32_t>(packet.size()));
    }
}

// The game of 16 peers as the turn step sees it: the first twelve from a player map (as a network
// start makes them), four more put in directly (a player map has twelve entries).
bool openSixteenPeers(SinkTransport& transport, int32_t& drops) {
    session = SessionState{};
    session.networkGame = 1;
    session.turnTicks = TICKS_PER_TURN;
    session.tickMs = TICK_MS;
    session.frameTime = 1000;
    session.nextTickTime = session.frameTime;
    syncRandom = START_SEED;
    CommandQueue::reset();
    resetReceivedSelections();

    MplayInfo info;
    info.localIndex = 0;
    for (uint32_t entry = 0; entry < MPLAY_START_PLAYERS; ++entry)
        info.players[entry].id = peerDpid(entry);
    netDrv.now = session.frameTime;
    netDrv.playback = false;
    netDrv.onPeerDropped = [&drops](uint32_t, uint32_t) { ++drops; };
    int32_t slots[MPLAY_START_PLAYERS];
    netDrv.initPeers(info, slots);
    for (uint32_t peer = MPLAY_START_PLAYERS; peer < NET_PEERS; ++peer) {
        netDrv.peers[peer] = NetPeer{};
        netDrv.peers[peer].dpid = peerDpid(peer);
        netDrv.presentMask |= 1u << peer;
    }
    for (int32_t& player : Net::playerOfSlot)
        player = -1;
    for (int32_t& slot : Net::slotOfPlayer)
        slot = -1;
    for (int32_t player = 0; player < MPLAY_START_PLAYERS; ++player) {
        Net::slotOfPlayer[player] = slots[player];
        Net::playerOfSlot[slots[player]] = player;
        players[player].kind = PLAYER_HUMAN;
    }
    Net::localPlayer = 0;
    Net::tick = 0;
    return netDrv.open(&transport, true);
}

void runTurnEnd16(benchmark::State& state) {
    SinkTransport transport;
    int32_t drops = 0;
    if (!openSixteenPeers(transport, drops)) {
        state.SkipWithError("the driver did not open");
        return;
    }
    auto nextFrame = [] {
        session.frameTime += TICK_MS;
        session.nextTickTime = session.frameTime;
    };
    int64_t bytes = 0;
    int64_t messages = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i + 1 < TICKS_PER_TURN; ++i) {
            nextFrame();
            if (!Net::turn()) {
                state.SkipWithError("a tick within the turn did not run");
                break;
            }
        }
        deliverOtherPacks();
        if (!netDrv.allArrived()) {
            state.SkipWithError("the other peers' packs were not taken");
            break;
        }
        const uint16_t awaited = netDrv.slots.turn;
        const int64_t bytesBefore = transport.bytes;
        const int64_t messagesBefore = transport.messages;
        nextFrame();
        const Clock::time_point begin = Clock::now();
        const bool ticked = Net::turn();
        const auto elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(elapsed);
        bytes += transport.bytes - bytesBefore;
        messages += transport.messages - messagesBefore;
        if (!ticked || netDrv.slots.turn == awaited || netDrv.presentMask != NET_ALL_PEERS || drops != 0) {
            state.SkipWithError("the turn did not end with every peer in it");
            break;
        }
    }
    const auto iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["packets_out"] = static_cast<double>(messages) / iterations;
    state.counters["bytes_out"] = static_cast<double>(bytes) / iterations;
    netDrv.close();
    netDrv.onPeerDropped = nullptr;
}

// ---- two peers over loopback ------------------------------------------------------------------------

enum class Pace { COMPRESSED, PACED };

// One run of the two peers: how its clock goes, how many turns, and the share of plain messages that
// each machine loses (in thousandths).
struct TwoPeerRun {
    const char* name;
    Pace pace;
    uint32_t turns;
    uint16_t losePerMille;
};
constexpr TwoPeerRun TWO_PEER_RUNS[] = {
    {"compressed", Pace::COMPRESSED, 2000, 0},
    {"paced", Pace::PACED, 30, 0}, // 4.8 s of real time
    // A lost pack is sent again after the resend time: the last tick waits that long in real time.
    {"lossy_1pct", Pace::COMPRESSED, 100, 10},
};
constexpr int64_t RUN_LIMIT_US = 60'000'000; // a run that takes longer is stuck

// The clock that the two peers read: real time, plus the idle time that a compressed run skipped.
class InjectedClock {
  public:
    int64_t realMicros() const { return microsSince(start_); }
    int64_t nowMicros() const { return realMicros() + skipped_; }
    void skipTo(int64_t micros) { skipped_ += std::max<int64_t>(0, micros - nowMicros()); }

  private:
    Clock::time_point start_ = Clock::now();
    int64_t skipped_ = 0;
};

// When a pack of a turn was stored by its author and when the turn executed, per peer (-1: not yet).
struct TurnTimes {
    int64_t storedMicros[2] = {-1, -1};
    int64_t executedMicros[2] = {-1, -1};
};

struct TwoPeerFigures {
    std::vector<int64_t> waits;     // real µs per last tick, 0 when the packs were there
    std::vector<int64_t> latencies; // clock µs from a pack's store to its turn executing on both
    int64_t mismatches = 0;         // packs that did not arrive as their author built them
    int32_t drops = 0;
};

// One peer of the two: its own driver, its transport and the turn step's clock.
class TurnPeer {
  public:
    enum class Step { IDLE, TICK, WAIT };

    TurnPeer(uint32_t index, DirectPlayInterface* machine) : index_(index), transport_(machine) {}

    [[nodiscard]] bool open(const LoopbackPair& pair, int64_t nowMicros, TwoPeerFigures& figures) {
        MplayInfo info;
        info.localIndex = static_cast<int32_t>(index_);
        info.players[0].id = pair.player[0];
        info.players[1].id = pair.player[1];
        drv.now = static_cast<uint32_t>(nowMicros / 1000);
        drv.onPeerDropped = [&figures](uint32_t, uint32_t) { ++figures.drops; };
        int32_t slots[MPLAY_START_PLAYERS];
        drv.initPeers(info, slots);
        nextTickMicros_ = nowMicros + TICK_US;
        return drv.open(&transport_, true);
    }

    // One frame of the turn step; a peer that has done its turns only keeps its traffic going.
    Step step(const InjectedClock& clock, uint32_t turnLimit, std::map<uint16_t, TurnTimes>& turns,
              TwoPeerFigures& figures) {
        const int64_t now = clock.nowMicros();
        drv.now = static_cast<uint32_t>(now / 1000);
        drv.receive();
        if (done(turnLimit)) {
            drv.flushSends();
            return Step::IDLE;
        }
        if (now < nextTickMicros_)
            return Step::IDLE;
        const uint32_t inTurn = tick_ % TICKS_PER_TURN;
        if (inTurn == 0) {
            const std::vector<uint8_t> pack = ownPack(static_cast<uint16_t>(drv.ownTurn + 1));
            drv.storeOwnPack(pack.data(), static_cast<uint32_t>(pack.size()));
            turns[drv.ownTurn].storedMicros[index_] = now;
        }
        if (inTurn != TICKS_PER_TURN - 1) {
            nextTickMicros_ += TICK_US;
            ++tick_;
            drv.flushSends();
            return Step::TICK;
        }
        if (!drv.allArrived()) {
            if (!waiting_) {
                waiting_ = true;
                waitStartMicros_ = clock.realMicros();
            }
            drv.computeSilent(0);
            drv.flushSends();
            return Step::WAIT;
        }
        figures.waits.push_back(waiting_ ? clock.realMicros() - waitStartMicros_ : 0);
        waiting_ = false;
        drv.clearSilent();
        checkPacks(figures);
        turns[drv.slots.turn].executedMicros[index_] = now;
        drv.endTurn();
        nextTickMicros_ = now + TICK_US;
        ++tick_;
        drv.flushSends();
        return Step::TICK;
    }

    bool done(uint32_t turnLimit) const { return tick_ >= turnLimit * TICKS_PER_TURN; }
    int64_t nextTickMicros() const { return nextTickMicros_; }
    int64_t bytesSent() const { return transport_.bytes; }
    int64_t sendFailures() const { return transport_.failed; }

    NetDrv drv;

  private:
    // Both peers' packs of a turn have the same header (they are in step) and a body of their own.
    std::vector<uint8_t> packOf(uint32_t author, uint16_t turn) const {
        const uint8_t header[PACK_HEADER_BYTES] = {static_cast<uint8_t>(turn),
                                                   static_cast<uint8_t>(turn >> 8)};
        return typicalPack(header, author, turn);
    }
    std::vector<uint8_t> ownPack(uint16_t turn) const { return packOf(index_, turn); }

    // Every pack of the awaited turn arrived as its author built it.
    void checkPacks(TwoPeerFigures& figures) const {
        for (uint32_t peer = 0; peer < 2; ++peer) {
            const std::vector<uint8_t>* pack = drv.get(peer);
            if (pack == nullptr || *pack != packOf(peer, drv.slots.turn))
                ++figures.mismatches;
        }
    }

    uint32_t index_;
    CountingTransport transport_;
    uint32_t tick_ = 0;
    int64_t nextTickMicros_ = 0;
    bool waiting_ = false;
    int64_t waitStartMicros_ = 0;
};

struct TwoPeerSummary {
    double waitMeanMs = 0;
    double waitP99Ms = 0;
    double waitMaxMs = 0;
    double waitedShare = 0;
    double latencyMeanMs = 0;
    double latencyMaxMs = 0;
    double bytesPerSecond = 0;
    double clockSeconds = 0;
    double realSeconds = 0;
    size_t turns = 0;
    uint32_t lost = 0; // plain messages the machines lost on purpose
};
std::map<std::string, TwoPeerSummary> g_twoPeerSummaries;

double percentileMillis(std::vector<int64_t> micros, double fraction) {
    if (micros.empty())
        return 0;
    std::sort(micros.begin(), micros.end());
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(micros.size())));
    return static_cast<double>(micros[std::max<size_t>(rank, 1) - 1]) / 1000.0;
}

double meanMillis(const std::vector<int64_t>& micros) {
    if (micros.empty())
        return 0;
    double sum = 0;
    for (const int64_t value : micros)
        sum += static_cast<double>(value);
    return sum / static_cast<double>(micros.size()) / 1000.0;
}

void runTwoPeers(benchmark::State& state, const TwoPeerRun& run) {
    const uint32_t turnLimit = run.turns;
    const Pace pace = run.pace;
    for (auto _ : state) {
        LoopbackPair pair;
        if (!pair.open()) {
            state.SkipWithError(pair.error().c_str());
            return;
        }
        for (int m = 0; m < 2; ++m)
            pair.machine[m]->setFaults(
                {.seed = static_cast<uint32_t>(m + 1), .losePerMille = run.losePerMille});
        InjectedClock clock;
        TwoPeerFigures figures;
        std::map<uint16_t, TurnTimes> turns;
        TurnPeer peers[2] = {{0, pair.machine[0]}, {1, pair.machine[1]}};
        for (TurnPeer& peer : peers)
            if (!peer.open(pair, clock.nowMicros(), figures)) {
                state.SkipWithError("a driver did not open");
                return;
            }
        const Clock::time_point begin = Clock::now();
        while (!peers[0].done(turnLimit) || !peers[1].done(turnLimit)) {
            bool busy = false;
            for (TurnPeer& peer : peers)
                busy |= peer.step(clock, turnLimit, turns, figures) != TurnPeer::Step::IDLE;
            if (!busy) {
                if (pace == Pace::COMPRESSED) {
                    int64_t next = INT64_MAX;
                    for (const TurnPeer& peer : peers)
                        if (!peer.done(turnLimit))
                            next = std::min(next, peer.nextTickMicros());
                    clock.skipTo(next);
                } else {
                    std::this_thread::yield();
                }
            }
            if (clock.realMicros() > RUN_LIMIT_US) {
                state.SkipWithError("the peers stopped advancing");
                return;
            }
        }
        const double realSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(realSeconds);
        if (figures.mismatches != 0 || figures.drops != 0) {
            state.SkipWithError("a pack arrived damaged or a peer was dropped");
            return;
        }
        for (const auto& [turn, times] : turns) {
            if (times.executedMicros[0] < 0 || times.executedMicros[1] < 0)
                continue;
            const int64_t executed = std::max(times.executedMicros[0], times.executedMicros[1]);
            for (const int64_t stored : times.storedMicros)
                if (stored >= 0)
                    figures.latencies.push_back(executed - stored);
        }
        TwoPeerSummary summary;
        summary.turns = turnLimit;
        summary.waitMeanMs = meanMillis(figures.waits);
        summary.waitP99Ms = percentileMillis(figures.waits, 0.99);
        summary.waitMaxMs = percentileMillis(figures.waits, 1.0);
        const auto waited =
            std::count_if(figures.waits.begin(), figures.waits.end(), [](int64_t w) { return w > 0; });
        summary.waitedShare = figures.waits.empty()
                                  ? 0
                                  : static_cast<double>(waited) / static_cast<double>(figures.waits.size());
        summary.latencyMeanMs = meanMillis(figures.latencies);
        summary.latencyMaxMs = percentileMillis(figures.latencies, 1.0);
        summary.clockSeconds = static_cast<double>(clock.nowMicros()) / 1e6;
        summary.realSeconds = realSeconds;
        summary.bytesPerSecond =
            static_cast<double>(peers[0].bytesSent() + peers[1].bytesSent()) / 2.0 / summary.clockSeconds;
        summary.lost = pair.machine[0]->faultStats().lost + pair.machine[1]->faultStats().lost;
        g_twoPeerSummaries[run.name] = summary;
        state.counters["wait_mean_ms"] = summary.waitMeanMs;
        state.counters["wait_p99_ms"] = summary.waitP99Ms;
        state.counters["latency_ms"] = summary.latencyMeanMs;
        state.counters["bytes_per_s"] = summary.bytesPerSecond;
        state.counters["send_failures"] =
            static_cast<double>(peers[0].sendFailures() + peers[1].sendFailures());
        for (TurnPeer& peer : peers) {
            peer.drv.close();
            peer.drv.onPeerDropped = nullptr;
        }
    }
}

// A packet of n pack records of distinct turns and n private messages behind the delivered ones.
std::vector<uint8_t> floodPacket(uint32_t n) {
    ByteWriter out;
    out.writeU8(0);
    for (uint32_t i = 0; i < n; ++i) {
        out.writeU8(NET_CMDPACK);
        out.writeU16(2);
        out.writeU16(static_cast<uint16_t>(i * 7 + 3));
    }
    for (uint32_t i = 0; i < n; ++i) {
        out.writeU8(NET_PRIVATE);
        out.writeU16(3);
        out.writeU16(static_cast<uint16_t>(0x8000 + i));
        out.writeU8(0);
    }
    std::vector<uint8_t> packet = out.take();
    packet[0] = netChecksum(packet.data(), static_cast<uint32_t>(packet.size()));
    return packet;
}

void runFlood(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    SinkTransport transport;
    NetDrv drv;
    MplayInfo info;
    info.localIndex = 0;
    info.players[0].id = 101;
    info.players[1].id = 102;
    int32_t slots[MPLAY_START_PLAYERS];
    drv.now = 1000;
    drv.initPeers(info, slots);
    if (!drv.open(&transport, true)) {
        state.SkipWithError("the driver did not open");
        return;
    }
    const std::vector<uint8_t> packet = floodPacket(n);
    for (auto _ : state) {
        drv.onPacket(102, 101, packet.data(), static_cast<uint32_t>(packet.size()));
        drv.flushSends();
    }
    state.SetComplexityN(n);
}

void printSummary() {
    if (g_twoPeerSummaries.empty())
        return;
    std::printf("\ntwo peers over DirectPlay on loopback, %u ms per tick, %u ticks a turn\n", TICK_MS,
                TICKS_PER_TURN);
    std::printf("%-11s %6s %9s %9s %9s %9s %9s %10s %10s %9s %8s %5s\n", "run", "turns", "wait mean",
                "wait p99", "wait max", "waited", "latency", "lat. max", "bytes/s", "clock s", "real s",
                "lost");
    for (const auto& [name, s] : g_twoPeerSummaries)
        std::printf("%-11s %6zu %8.3fms %8.3fms %8.3fms %8.1f%% %7.1fms %8.1fms %10.0f %9.1f %8.2f %5u\n",
                    name.c_str(), s.turns, s.waitMeanMs, s.waitP99Ms, s.waitMaxMs, 100 * s.waitedShare,
                    s.latencyMeanMs, s.latencyMaxMs, s.bytesPerSecond, s.clockSeconds, s.realSeconds, s.lost);
    std::printf(
        "wait: real time a turn's last tick waited for the other peer's pack, over both peers' turns (0\n"
        "when it was there); waited: the share of last ticks that waited at all; latency: clock time from\n"
        "a pack being stored to its turn executing on both peers; bytes/s: what each peer hands to\n"
        "DirectPlay per second of the clock (ENet and UDP headers not counted). paced: the real clock;\n"
        "compressed: idle time between ticks skipped, so a pack meets the last tick right after it left;\n"
        "lossy_1pct: compressed, each machine losing 1%% of its plain messages (lost: how many).\n"
        "goal: turn-end wait under 1 ms at the 99th percentile.\n");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("round_trip", runRoundTrip)
        ->Arg(1024)
        ->Arg(32 * 1024)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("turn_end_16_peers", runTurnEnd16)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("flood", runFlood)
        ->RangeMultiplier(2)
        ->Range(1024, 8192)
        ->Complexity()
        ->Unit(benchmark::kMicrosecond);
    for (const TwoPeerRun& run : TWO_PEER_RUNS)
        benchmark::RegisterBenchmark((std::string("two_peers/") + run.name).c_str(),
                                     [&run](benchmark::State& state) { runTwoPeers(state, run); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    return 0;
}
