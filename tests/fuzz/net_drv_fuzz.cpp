// Fuzz target of the network driver's receiving side: packets come from peers, and a driver must take
// any of them without reading past the packet, growing without bound or breaking its own tables.
//
// The input is a run of steps, each a u8 selector, a u16 length and that many packet bytes (cut at the
// input's end). The selector's low three bits name the sending peer (of five present ones; 5..7 the
// own peer); bit 3 writes the correct checksum over the packet, so that its records are parsed rather
// than nearly always refused; bits 4..7 make the driver flush, end the turn, let five seconds pass and
// count silent peers, and store an own pack, as the turn step would between packets.
#include "engine/frame/module_frame.h"
#include "game/flow/net_drv.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {

constexpr uint32_t PEER_COUNT = 5;
constexpr uint32_t FIRST_DPID = 0x10002;
constexpr uint32_t STEP_HEADER = 3;

// What the driver relies on after every step.
void checkTables(const NetDrv& drv) {
    if ((drv.presentMask & ~((1u << PEER_COUNT) - 1)) != 0)
        std::abort();
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        const bool present = (drv.presentMask & (1u << p)) != 0;
        if (present && drv.peers[p].dpid == DPID_UNKNOWN)
            std::abort();
        for (const auto& row : drv.slots.rows) {
            if (row[p].data.size() > 0xFFFF)
                std::abort();
        }
        if (drv.sendState[p].packAcks.size() > 0x10000 || drv.sendState[p].privateAcks.size() > 0x10000)
            std::abort();
    }
    for (const PrivateIn& entry : drv.inbox.entries) {
        if (entry.sender >= PEER_COUNT || entry.data.size() > NET_PRIVATE_LIMIT)
            std::abort();
    }
    for (const PrivateOut& entry : drv.privateOut) {
        if ((entry.pendingMask & drv.presentMask) == 0)
            std::abort(); // acknowledged by everyone still there, yet kept
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    while (size - at >= STEP_HEADER) {
        const uint8_t selector = data[at];
        const size_t wanted = data[at + 1] | data[at + 2] << 8;
        at += STEP_HEADER;
        const size_t length = wanted < size - at ? wanted : size - at;
        // A block of exactly the packet's size, so that a read past the packet is caught.
        std::unique_ptr<uint8_t[]> block(new uint8_t[length + (length == 0)]);
        std::copy_n(data + at, length, block.get());
        at += length;
        uint8_t* const packet = block.get();
        const uint32_t peer = (selector & 7) < PEER_COUNT ? selector & 7 : 0;
        if ((selector & 8) != 0 && length != 0)
            packet[0] = netChecksum(packet, static_cast<uint32_t>(length));
        drv.onPacket(FIRST_DPID + peer, FIRST_DPID, packet, static_cast<uint32_t>(length));
        if ((selector & 0x80) != 0)
            drv.storeOwnPack(packet, static_cast<uint32_t>(length < 64 ? length : 64));
        if ((selector & 0x40) != 0) {
            drv.now += 5001;
            drv.computeSilent(0x1F);
        }
        if ((selector & 0x10) != 0)
            drv.flushSends();
        if ((selector & 0x20) != 0)
            drv.endTurn();
        NetPrivateMessage message;
        while (drv.nextPrivate(message)) {
            if (message.sender >= PEER_COUNT || message.bytes.empty() || message.bytes[0] >= 128 ||
                message.bytes.size() > NET_PRIVATE_LIMIT)
                std::abort();
        }
        checkTables(drv);
    }
    drv.close();
    return 0;
}
