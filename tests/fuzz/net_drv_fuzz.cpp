// Fuzz target of the network driver's receiving side: packets come from peers, and a driver must take
// any of them without reading past the packet, growing without bound or breaking its own tables.
//
// The input's first byte chooses the game; the rest is a run of steps, each a u8 selector, a u16
// length and that many packet bytes (cut at the input's end).
//
// Game 0 (even first byte): one driver and five present peers whose packets all come from the input.
// The selector's low three bits name the sending peer (5..7 the own peer); bit 3 writes the correct
// checksum over the packet, so that its records are parsed rather than nearly always refused; bits 4..7
// make the driver flush, end the turn, let five seconds pass and count silent peers, and store an own
// pack, as the turn step would between packets.
//
// Game 1 (odd first byte): three peers, two of them honest drivers that exchange their packets and
// run their turns as the turn step does, and a hostile third whose packets come from the input
// (forged relays, other check values, floods of turns). Selector bit 0 addresses the packet to honest
// peer 0 or 1, bit 1 writes the correct checksum, bits 2..3 let 10 ms, 0.6 s, 2.1 s or 5.4 s pass
// (in steps short enough for the honest peers to keep hearing each other). Whatever the hostile peer
// sends, each honest peer runs only the other's own packs, never drops it, and both run the same turns.
#include "engine/frame/module_frame.h"
#include "game/flow/net_drv.h"
#include "tests/support/quiet_direct_play.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {

constexpr uint32_t PEER_COUNT = 5;
constexpr uint32_t FIRST_DPID = 0x10002;
constexpr uint32_t STEP_HEADER = 3;

using Bytes = std::vector<uint8_t>;

// A step of the input: its selector and a packet in a block of exactly its size, so that a read past
// the packet is caught.
struct Step {
    uint8_t selector = 0;
    std::unique_ptr<uint8_t[]> packet;
    uint32_t length = 0;
};

// The next step of the input; false at its end.
bool nextStep(const uint8_t* data, size_t size, size_t& at, Step& step) {
    if (size - at < STEP_HEADER)
        return false;
    step.selector = data[at];
    const size_t wanted = data[at + 1] | data[at + 2] << 8;
    at += STEP_HEADER;
    const size_t length = wanted < size - at ? wanted : size - at;
    step.packet.reset(new uint8_t[length + (length == 0)]);
    std::copy_n(data + at, length, step.packet.get());
    step.length = static_cast<uint32_t>(length);
    at += length;
    return true;
}

// The acknowledgements queued for each peer: no sequence twice, and no more pack turns than the
// window of held turns gives between two flushes (an end of turn may shift it once).
void checkAckQueues(const NetDrv& drv) {
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        const PeerSendState& state = drv.sendState[p];
        if (state.packAcks.size() > 8)
            std::abort();
        if (state.privateAcks.size() != state.privateAckQueued.count())
            std::abort();
        for (uint16_t sequence : state.privateAcks) {
            if (!state.privateAckQueued.test(sequence))
                std::abort();
        }
    }
}

// What the driver relies on after every step.
void checkTables(const NetDrv& drv, uint32_t peerCount) {
    if ((drv.presentMask & ~((1u << peerCount) - 1)) != 0)
        std::abort();
    const TurnSlot& own = drv.slots.rows[1][drv.ownIndex];
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        const bool present = (drv.presentMask & (1u << p)) != 0;
        if (present && drv.peers[p].dpid == DPID_UNKNOWN)
            std::abort();
        for (const auto& row : drv.slots.rows) {
            if (row[p].data.size() > 0xFFFF)
                std::abort();
        }
        // A relayed copy is only ever taken for the awaited turn, with the own check value.
        if (drv.slots.rows[2][p].relayed)
            std::abort();
        const TurnSlot& slot = drv.slots.rows[1][p];
        if (slot.relayed && (!own.held || own.data.size() < 2 || slot.data.size() < 2 ||
                             slot.data[0] != own.data[0] || slot.data[1] != own.data[1]))
            std::abort();
    }
    checkAckQueues(drv);
    for (const PrivateIn& entry : drv.inbox.entries) {
        if (entry.sender >= peerCount || entry.data.size() > NET_PRIVATE_LIMIT)
            std::abort();
    }
    for (const PrivateOut& entry : drv.privateOut) {
        if ((entry.pendingMask & drv.presentMask) == 0)
            std::abort(); // acknowledged by everyone still there, yet kept
    }
}

void drainPrivates(NetDrv& drv, uint32_t peerCount) {
    NetPrivateMessage message;
    while (drv.nextPrivate(message)) {
        if (message.sender >= peerCount || message.bytes.empty() || message.bytes[0] >= 128 ||
            message.bytes.size() > NET_PRIVATE_LIMIT)
            std::abort();
    }
}

// ---- Game 0: five peers, all from the input ----

void fivePeers(const uint8_t* data, size_t size) {
    static NetDrv drv;
    MplayInfo info;
    info.localIndex = 0;
    for (uint32_t p = 0; p < PEER_COUNT; ++p)
        info.players[p].id = FIRST_DPID + p;
    int32_t slots[MPLAY_START_PLAYERS];
    drv.now = 0x7FFFF000; // near the timer's sign change
    drv.initPeers(info, slots);
    if (!drv.open(nullptr, false))
        std::abort();
    const uint8_t chat[] = {0, 'h', 'i'};
    const NetBytes part{chat, sizeof chat};
    drv.sendPrivate(0x1F, &part, 1);

    size_t at = 0;
    Step step;
    while (nextStep(data, size, at, step)) {
        const uint8_t selector = step.selector;
        const uint32_t length = step.length;
        uint8_t* const packet = step.packet.get();
        const uint32_t peer = (selector & 7) < PEER_COUNT ? selector & 7 : 0;
        if ((selector & 8) != 0 && length != 0)
            packet[0] = netChecksum(packet, length);
        drv.onPacket(FIRST_DPID + peer, FIRST_DPID, packet, length);
        if ((selector & 0x80) != 0)
            drv.storeOwnPack(packet, length < 64 ? length : 64);
        if ((selector & 0x40) != 0) {
            drv.now += 5001;
            drv.computeSilent(0x1F);
        }
        if ((selector & 0x10) != 0)
            drv.flushSends();
        if ((selector & 0x20) != 0)
            drv.endTurn();
        drainPrivates(drv, PEER_COUNT);
        checkTables(drv, PEER_COUNT);
    }
    drv.close();
}

// ---- Game 1: two honest peers and a hostile one ----

constexpr uint32_t HONEST = 2;
constexpr uint32_t HOSTILE = 2; // peer index
constexpr uint32_t HOSTILE_BIT = 1u << HOSTILE;
// The clock steps of selector bits 2..3, each made of sub-steps short enough that honest peers never
// fall silent to each other.
constexpr uint32_t SUB_STEP_MS = 600;
constexpr uint32_t SUB_STEPS[4] = {0, 1, 3, 9};

// The pack an honest peer builds for a turn: both honest peers share the check value of the turn.
Bytes honestPack(uint32_t peer, uint16_t turn) {
    const uint16_t check = static_cast<uint16_t>(turn * 40503u);
    Bytes pack{static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(peer)};
    pack.resize(3 + (turn + peer) % 5, static_cast<uint8_t>(turn));
    return pack;
}

// A transport that hands a packet to the other honest peer's queue; packets to the hostile peer go
// nowhere.
class MemoryPlay final : public QuietDirectPlay {
  public:
    HRESULT Send(DPID from, DPID to, DWORD, const void* data, DWORD size) override {
        if (other != nullptr && to == otherDpid) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            other->inbox.push_back(Message{from, to, Bytes(bytes, bytes + size)});
        }
        return DP_OK;
    }
    HRESULT Receive(DPID* from, DPID* to, DWORD, void* data, DWORD* size) override {
        if (inbox.empty())
            return DPERR_NOMESSAGES;
        const Message& next = inbox.front();
        if (data == nullptr || *size < next.bytes.size()) {
            *size = static_cast<DWORD>(next.bytes.size());
            return DPERR_BUFFERTOOSMALL;
        }
        *from = next.from;
        *to = next.to;
        *size = static_cast<DWORD>(next.bytes.size());
        std::copy(next.bytes.begin(), next.bytes.end(), static_cast<uint8_t*>(data));
        inbox.pop_front();
        return DP_OK;
    }

    struct Message {
        DPID from;
        DPID to;
        Bytes bytes;
    };
    std::deque<Message> inbox;
    MemoryPlay* other = nullptr;
    DPID otherDpid = DPID_UNKNOWN;
};

struct Honest {
    NetDrv drv;
    MemoryPlay play;
    std::vector<Bytes> ranOther; // per executed turn, the other honest peer's pack
};

// One call of the turn step at its last tick: receive; when every pack is there, drop the peers whose
// own pack is out of step, run the turn and build the next own pack; else count silent peers (voting
// only the hostile one out); flush.
void turnStep(Honest& machine, uint32_t now) {
    NetDrv& drv = machine.drv;
    drv.now = now;
    drv.receive();
    if (drv.allArrived()) {
        drv.clearSilent();
        const TurnSlot& own = drv.slots.rows[1][drv.ownIndex];
        for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
            const TurnSlot& slot = drv.slots.rows[1][peer];
            if ((drv.presentMask & (1u << peer)) == 0 || peer == drv.ownIndex ||
                drv.peers[peer].dropCountdown >= 0 || slot.relayed)
                continue;
            if (slot.data.size() < 2 || own.data.size() < 2 || slot.data[0] != own.data[0] ||
                slot.data[1] != own.data[1])
                drv.scheduleDrop(peer, NET_DROP_OUT_OF_STEP, 0);
        }
        const uint32_t other = 1 - drv.ownIndex;
        const std::vector<uint8_t>* pack = drv.get(other);
        if (pack == nullptr)
            std::abort(); // the other honest peer was dropped
        if (*pack != honestPack(other, drv.slots.turn))
            std::abort(); // a pack that the other honest peer never built runs under its name
        machine.ranOther.push_back(*pack);
        drv.endTurn();
        const Bytes next = honestPack(drv.ownIndex, static_cast<uint16_t>(drv.ownTurn + 1));
        drv.storeOwnPack(next.data(), static_cast<uint32_t>(next.size()));
    } else {
        drv.computeSilent(HOSTILE_BIT);
    }
    drv.flushSends();
    drainPrivates(drv, 3);
}

void threePeers(const uint8_t* data, size_t size) {
    static Honest machines[HONEST];
    MplayInfo info;
    for (uint32_t p = 0; p < 3; ++p)
        info.players[p].id = FIRST_DPID + p;
    uint32_t now = 0x7FFFF000;
    for (uint32_t m = 0; m < HONEST; ++m) {
        Honest& machine = machines[m];
        machine.play.inbox.clear();
        machine.play.other = &machines[1 - m].play;
        machine.play.otherDpid = FIRST_DPID + 1 - m;
        machine.ranOther.clear();
        info.localIndex = static_cast<int32_t>(m);
        int32_t slots[MPLAY_START_PLAYERS];
        machine.drv.now = now;
        machine.drv.initPeers(info, slots);
        if (!machine.drv.open(&machine.play, true))
            std::abort();
        const Bytes first = honestPack(m, 1);
        machine.drv.storeOwnPack(first.data(), static_cast<uint32_t>(first.size()));
    }

    size_t at = 0;
    Step step;
    while (nextStep(data, size, at, step)) {
        const uint8_t selector = step.selector;
        Honest& target = machines[selector & 1];
        if ((selector & 2) != 0 && step.length != 0)
            step.packet[0] = netChecksum(step.packet.get(), step.length);
        target.drv.now = now;
        target.drv.onPacket(FIRST_DPID + HOSTILE, FIRST_DPID + (selector & 1), step.packet.get(),
                            step.length);
        checkAckQueues(target.drv);
        const uint32_t subSteps = SUB_STEPS[(selector >> 2) & 3];
        for (uint32_t i = 0; i <= subSteps; ++i) {
            now += i == 0 ? 10 : SUB_STEP_MS;
            turnStep(machines[1], now);
            turnStep(machines[0], now);
        }
        for (Honest& machine : machines)
            checkTables(machine.drv, 3);
    }
    // Both ran the same turns: the one ahead by at most a turn.
    const size_t ran0 = machines[0].ranOther.size();
    const size_t ran1 = machines[1].ranOther.size();
    if ((ran0 > ran1 ? ran0 - ran1 : ran1 - ran0) > 1)
        std::abort();
    for (Honest& machine : machines)
        machine.drv.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    if ((data[0] & 1) == 0)
        fivePeers(data + 1, size - 1);
    else
        threePeers(data + 1, size - 1);
    return 0;
}
