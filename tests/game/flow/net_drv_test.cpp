/*
 * Drives a single NetDrv by hand: PacketBuilder makes the packets of the other peers, deliver()
 * passes them to onPacket(), and FakePlay records what the driver sends, which decode() splits
 * into records again. Time stands still unless a test sets drv_.now, and the resends, the silence
 * of a peer and the status messages all depend on it, so it is set before the flush or the packet
 * that should see it. What the driver sends to its own peer does not go through the transport but
 * comes back inside flushSends(), so a test that needs the own pack to be held has to flush after
 * storing it. Turns end only when a test calls endTurn().
 */
#include "game/flow/net_drv.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/frame/module_frame.h"
#include "tests/support/quiet_direct_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

const char MODULE_LOG_PREFIX[] = "net_drv_test: ";

namespace {

using Bytes = std::vector<uint8_t>;

// With the default player map, peer index p has the dpid 101 + p; deliver() and flushTo() count on
// it.
constexpr uint32_t OWN_DPID = 101;
// The moment at which the driver is opened, in milliseconds. Most times in the tests are written
// as offsets from it.
constexpr uint32_t START_TIME = 50000;

// The peer must be below 32, the width of the mask, as a longer shift is undefined.
constexpr uint32_t bit(uint32_t peer) {
    return 1u << peer;
}

// A packet as a peer would send it: records appended field by field, the checksum written last.
class PacketBuilder {
  public:
    // A record is a type byte, a 16-bit payload length and the payload. The length is cut to 16
    // bits, so a payload above 65535 bytes would be announced too short.
    PacketBuilder& record(uint8_t type, const Bytes& payload) {
        out_.writeU8(type);
        out_.writeU16(static_cast<uint16_t>(payload.size()));
        out_.writeBytes(payload.data(), payload.size());
        return *this;
    }
    PacketBuilder& pack(uint16_t turn, const Bytes& data) { return record(NET_CMDPACK, withU16(turn, data)); }
    // The author comes before the turn: relay(2, 1, {2, 2, 2}) has the payload 2, 1, 0, 2, 2, 2.
    PacketBuilder& relay(uint8_t author, uint16_t turn, const Bytes& data) {
        Bytes payload{author};
        const Bytes rest = withU16(turn, data);
        payload.insert(payload.end(), rest.begin(), rest.end());
        return record(NET_CMDPACK_RELAY, payload);
    }
    PacketBuilder& privateMessage(uint16_t sequence, const Bytes& data) {
        return record(NET_PRIVATE, withU16(sequence, data));
    }
    // Used for the lists of acknowledged numbers. An empty list gives a record without payload,
    // which is still a whole record.
    PacketBuilder& u16s(uint8_t type, const std::vector<uint16_t>& values) {
        ByteWriter payload;
        for (uint16_t value : values)
            payload.writeU16(value);
        return record(type, payload.bytes());
    }
    // The payload is 2 + 4 + 4 = 10 bytes, so a record of this type with 9 bytes is one short.
    PacketBuilder& turnSync(uint16_t turn, uint32_t silent, uint32_t vote) {
        ByteWriter payload;
        payload.writeU16(turn);
        payload.writeU32(silent);
        payload.writeU32(vote);
        return record(NET_TURNSYNC, payload.bytes());
    }
    // Appends the bytes as they are, with no length worked out, so that a test can write a record
    // whose header does not fit its payload.
    PacketBuilder& raw(const Bytes& bytes) {
        out_.writeBytes(bytes.data(), bytes.size());
        return *this;
    }
    // The checksum takes its place at the front before it is computed. That does no harm, since
    // netChecksum() leaves the first byte out, but the place must be there because each byte is
    // XORed with its position.
    Bytes build() const {
        Bytes packet{0};
        packet.insert(packet.end(), out_.bytes().begin(), out_.bytes().end());
        packet[0] = netChecksum(packet.data(), static_cast<uint32_t>(packet.size()));
        return packet;
    }

    // Low byte first: 300 is 0x012C and becomes 0x2C, 0x01.
    static Bytes withU16(uint16_t value, const Bytes& rest) {
        Bytes bytes{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    }

  private:
    ByteWriter out_;
};

struct Record {
    uint8_t type = 0;
    Bytes payload;
};

// The test's own reading of a packet: checksum checked, records split.
std::vector<Record> decode(const Bytes& packet) {
    // The checks are EXPECT and not ASSERT, because a fatal check can only be used in a function
    // that returns void. So the function has to leave by itself where it cannot go on.
    std::vector<Record> records;
    EXPECT_FALSE(packet.empty());
    if (packet.empty())
        return records;
    EXPECT_EQ(packet[0], netChecksum(packet.data(), static_cast<uint32_t>(packet.size())));
    // The records start after the checksum byte.
    ByteReader in(packet.data() + 1, packet.size() - 1);
    while (in.remaining() > 0) {
        Record record;
        record.type = in.readU8();
        const uint16_t length = in.readU16();
        record.payload.resize(length);
        EXPECT_TRUE(in.readBytes(record.payload.data(), length));
        EXPECT_TRUE(in.ok());
        // After a record that runs past the end there is no telling where the next one starts, so
        // the reading stops and the broken record is left out.
        if (!in.ok())
            break;
        records.push_back(std::move(record));
    }
    return records;
}

// at() throws on a payload that is too short, which fails the test instead of reading past the
// end. The shift binds tighter than the OR: 0x2C, 0x01 gives 0x2C | 0x100 = 300.
uint16_t u16At(const Bytes& bytes, size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

uint32_t u32At(const Bytes& bytes, size_t at) {
    // The halves are widened before the shift; a 16-bit value would be promoted to a signed int,
    // which a high half of 0x8000 or more would overflow.
    return uint32_t{u16At(bytes, at)} | uint32_t{u16At(bytes, at + 2)} << 16;
}

// A DirectPlay object that keeps what is sent and hands out queued messages.
class FakePlay final : public QuietDirectPlay {
  public:
    // Serves both ways: for a message the driver sent, and for one in the inbox that it is still
    // to receive.
    struct Sent {
        DPID from = 0;
        DPID to = 0;
        DWORD flags = 0;
        Bytes bytes;
    };

    HRESULT Send(DPID from, DPID to, DWORD flags, const void* data, DWORD size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied, since the caller's buffer need not outlive the call. The message
        // is recorded whatever result is returned.
        sent.push_back(Sent{from, to, flags, Bytes(bytes, bytes + size)});
        return sendResult;
    }
    HRESULT Receive(DPID* from, DPID* to, DWORD, void* data, DWORD* size) override {
        ++receiveCalls;
        // The error is returned once and then forgotten, without touching the inbox, so the call
        // after it finds the messages still waiting.
        if (failNext != DP_OK)
            return std::exchange(failNext, DP_OK);
        if (inbox.empty())
            return DPERR_NOMESSAGES;
        const Sent& next = inbox.front();
        // Too small a buffer takes nothing from the queue. The caller learns the size it needs,
        // can enlarge its buffer and ask again for the same message.
        if (data == nullptr || *size < next.bytes.size()) {
            *size = static_cast<DWORD>(next.bytes.size());
            return DPERR_BUFFERTOOSMALL;
        }
        *from = next.from;
        *to = next.to;
        *size = static_cast<DWORD>(next.bytes.size());
        std::copy(next.bytes.begin(), next.bytes.end(), static_cast<uint8_t*>(data));
        // Only after the copy, because next refers to the element that is removed here.
        inbox.pop_front();
        return DP_OK;
    }

    // The packets sent to one dpid, decoded.
    std::vector<std::vector<Record>> packetsTo(DPID to) const {
        // Each packet goes through decode(), so a test that looks at what was sent also checks the
        // checksums.
        std::vector<std::vector<Record>> packets;
        for (const Sent& message : sent) {
            if (message.to == to)
                packets.push_back(decode(message.bytes));
        }
        return packets;
    }

    std::vector<Sent> sent;
    std::deque<Sent> inbox;
    HRESULT sendResult = DP_OK;
    HRESULT failNext = DP_OK;
    int receiveCalls = 0;
};

// The records of one type in a list of packets.
std::vector<Record> recordsOf(const std::vector<std::vector<Record>>& packets, uint8_t type) {
    // Keeps the order in which the records were sent but not which packet held them.
    std::vector<Record> found;
    for (const auto& packet : packets) {
        for (const Record& record : packet) {
            if (record.type == type)
                found.push_back(record);
        }
    }
    return found;
}

// The turn numbers of the NET_CMDPACK records in the packets.
std::vector<uint16_t> packTurns(const std::vector<std::vector<Record>>& packets) {
    // Relayed packs have a record type of their own and do not show up here.
    std::vector<uint16_t> turns;
    for (const Record& record : recordsOf(packets, NET_CMDPACK))
        turns.push_back(u16At(record.payload, 0));
    return turns;
}

std::vector<uint16_t> u16List(const Record& record) {
    std::vector<uint16_t> values;
    // Written as at + 1 < size because size - 1 would wrap to a huge number for an empty payload.
    // An odd last byte is left out.
    for (size_t at = 0; at + 1 < record.payload.size(); at += 2)
        values.push_back(u16At(record.payload, at));
    return values;
}

// localIndex is a place in the player map, not a peer index; the two differ as soon as an unused
// entry comes before the own one.
MplayInfo playerMap(const std::vector<uint32_t>& ids, int32_t localIndex) {
    MplayInfo info;
    info.localIndex = localIndex;
    for (size_t i = 0; i < ids.size(); ++i)
        info.players[i].id = ids[i];
    return info;
}

// A network game of the own peer 0 (dpid 101) and peers 1..3 (dpids 102..104) over a fake transport.
class NetDrvTest : public ::testing::Test {
  protected:
    // Tests with a table of cases call this again for each case, to begin with a newly opened
    // driver at START_TIME.
    void SetUp() override { start({OWN_DPID, 102, 103, 104}, 0); }

    void start(const std::vector<uint32_t>& ids, int32_t localIndex) {
        // Set before initPeers(), which works out from it when each peer was last heard.
        drv_.now = START_TIME;
        dropped_.clear();
        const MplayInfo info = playerMap(ids, localIndex);
        drv_.initPeers(info, slotOfPlayer_);
        ASSERT_TRUE(drv_.open(&play_, true));
        drv_.onPeerDropped = [this](uint32_t peer, uint32_t reason) { dropped_.emplace_back(peer, reason); };
    }

    // A packet from peer index p (dpid 101 + p) to the own peer, handed over in a buffer of exactly its
    // length so that any read past the end shows under the sanitizer.
    void deliver(uint32_t p, const Bytes& packet, uint32_t to = OWN_DPID) {
        // Right only for the default player map; a test that starts with other dpids has to name
        // the sender through deliverFrom().
        deliverFrom(OWN_DPID + p, packet, to);
    }
    void deliverFrom(uint32_t fromId, const Bytes& packet, uint32_t to = OWN_DPID) {
        std::vector<uint8_t> exact(packet.begin(), packet.end());
        drv_.onPacket(fromId, to, exact.data(), static_cast<uint32_t>(exact.size()));
    }

    // Flushes at a time and answers what went out, by peer index 1..3.
    std::vector<std::vector<Record>> flushTo(uint32_t p, uint32_t at) {
        // Old messages are dropped so that the answer holds this flush alone. The flush still
        // sends to every peer that is due, not just to p, so a second call for another peer at the
        // same time would miss what went out here. Tests that compare peers flush once and read
        // play_.packetsTo() for each.
        play_.sent.clear();
        drv_.now = at;
        drv_.flushSends();
        return play_.packetsTo(OWN_DPID + p);
    }

    // Every present peer sends its pack of the awaited turn.
    void allPeersSend(uint16_t turn) {
        // Starts at 1: the own pack comes from storeOwnPack() and the loopback, not from a packet.
        for (uint32_t p = 1; p < NET_PEERS; ++p) {
            if ((drv_.presentMask & bit(p)) != 0)
                deliver(p, PacketBuilder().pack(turn, {uint8_t(p), uint8_t(turn), 7}).build());
        }
    }

    NetDrv drv_;
    FakePlay play_;
    int32_t slotOfPlayer_[MPLAY_START_PLAYERS] = {};
    // The peer and the reason of each onPeerDropped call, in the order of the calls.
    std::vector<std::pair<uint32_t, uint32_t>> dropped_;
};

TEST(NetChecksum, SumsEveryByteAfterTheFirstXoredWithItsPosition) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint8_t expected;
    };
    Bytes long_(300, 0);
    // Positions wrap at 256: byte 256 is XORed with 0, byte 257 with 1.
    long_[256] = 5;
    // Position 257 wraps to 1, and 1 ^ 1 is 0, so this byte adds nothing, while the 5 at position
    // 256 is XORed with 0 and adds 5.
    long_[257] = 1;
    uint32_t expectedLong = 0;
    for (uint32_t i = 1; i < 300; ++i)
        expectedLong += long_[i] ^ (i & 255);
    // The worked example: 0x87 ^ 1 = 0x86, 0 ^ 2 = 2 and 0 ^ 3 = 3, in sum 0x8B. In the wrapping
    // case 0xFE + 0xFD = 0x1FB, of which 0xFB is left.
    const Case cases[] = {
        {"the worked example", {0xEE, 0x87, 0x00, 0x00}, 0x8B},
        {"the first byte never counts", {0x00, 0x87, 0x00, 0x00}, 0x8B},
        {"a lone checksum byte", {0x42}, 0x00},
        {"the sum wraps at 256", {0, 0xFF, 0xFF}, static_cast<uint8_t>((0xFF ^ 1) + (0xFF ^ 2))},
        {"positions wrap at 256", long_, static_cast<uint8_t>(expectedLong)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(netChecksum(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.expected) << c.name;
    // With a size of 0 the pointer is not read, so null will do.
    EXPECT_EQ(netChecksum(nullptr, 0), 0);
}

TEST_F(NetDrvTest, PeersFollowTheUsedEntriesOfThePlayerMap) {
    NetDrv drv;
    int32_t slots[MPLAY_START_PLAYERS];
    // Entries 1, 3 and 4 are in use and become peers 0, 1 and 2. The own player is entry 3, hence
    // peer 1.
    const MplayInfo info = playerMap({START_PLAYER_NO_ID, 7, START_PLAYER_NO_ID, 9, 11}, 3);
    drv.now = 1000;
    drv.initPeers(info, slots);
    EXPECT_EQ(drv.peerMask(), 0b111u);
    EXPECT_EQ(drv.ownIndex, 1u);
    const int32_t expected[MPLAY_START_PLAYERS] = {-1, 0, -1, 1, 2, -1, -1, -1, -1, -1, -1, -1};
    for (int entry = 0; entry < MPLAY_START_PLAYERS; ++entry)
        EXPECT_EQ(slots[entry], expected[entry]) << "entry " << entry;
    EXPECT_EQ(drv.peers[0].dpid, 7u);
    EXPECT_EQ(drv.peers[2].dpid, 11u);
    EXPECT_EQ(drv.peers[3].dpid, DPID_UNKNOWN);
    // 1000 + 10000: a new peer counts as heard ten seconds in the future, which puts off the
    // moment when it can be found silent.
    EXPECT_EQ(drv.peers[2].lastHeard, 11000u);
    EXPECT_EQ(drv.peers[2].stage, 0);

    // In play-back the other peers count as in game from the start.
    drv.playback = true;
    // The stages are set by initPeers(), so the playback flag has to be in place before it runs.
    // The own peer stays at 0 even then.
    drv.initPeers(info, slots);
    EXPECT_EQ(drv.peers[0].stage, NET_STAGE_IN_GAME);
    EXPECT_EQ(drv.peers[1].stage, 0);
    EXPECT_EQ(drv.peers[2].stage, NET_STAGE_IN_GAME);
}

TEST_F(NetDrvTest, ANetworkGameWithoutTransportFailsToOpenWithTheDriversMessage) {
    // Static, so that the message box lambda can reach it without a capture; cleared below because
    // it outlives a single run of the test.
    static std::vector<std::string> boxes;
    boxes.clear();
    Win32Window window{};
    window.messageBox = [](HWND, const char* text, const char* caption, UINT) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    };
    AppWindow app{};
    app.hwnd = &window;
    currentWindow = &app;
    NetDrv drv;
    drv.initPeers(playerMap({5, 6}, 0), slotOfPlayer_);
    EXPECT_FALSE(drv.open(nullptr, true));
    drv.playback = true;
    EXPECT_TRUE(drv.open(nullptr, true)); // a play-back needs none
    drv.playback = false;
    EXPECT_TRUE(drv.open(nullptr, false));
    // window and app are locals, so the global pointer must not keep pointing at them once the
    // test returns.
    currentWindow = nullptr;
    // Exactly one box: of the four openings only the network game without transport and without
    // play-back complains.
    EXPECT_EQ(boxes, std::vector<std::string>{"NET_DRV: no DPlay"});
}

TEST_F(NetDrvTest, ADuplicatePackIsAcknowledgedAgainButNotStoredAgain) {
    deliver(1, PacketBuilder().pack(1, {1, 2, 3}).build());
    // Other bytes than the first copy, so that storing the duplicate would show. The
    // acknowledgement is repeated because a peer that sends a pack again may have missed the first
    // one.
    deliver(1, PacketBuilder().pack(1, {9, 9}).build());
    ASSERT_NE(drv_.get(1), nullptr);
    EXPECT_EQ(*drv_.get(1), (Bytes{1, 2, 3}));
    // Two copies before a flush: one ack.
    auto acks = recordsOf(flushTo(1, START_TIME + 10), NET_CMDPACK_ACK);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(u16List(acks[0]), std::vector<uint16_t>{1});
    // A copy after the ack went out is acknowledged again.
    deliver(1, PacketBuilder().pack(1, {9, 9}).build());
    acks = recordsOf(flushTo(1, START_TIME + 20), NET_CMDPACK_ACK);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(u16List(acks[0]), std::vector<uint16_t>{1});
    EXPECT_EQ(*drv_.get(1), (Bytes{1, 2, 3}));
    // Nothing left to acknowledge.
    EXPECT_TRUE(recordsOf(flushTo(1, START_TIME + 30), NET_CMDPACK_ACK).empty());
}

TEST_F(NetDrvTest, PacksGoToTheRowOfTheirTurnAndOtherTurnsAreIgnored) {
    struct Case {
        uint16_t turn;
        bool awaitedNow;   // row 1 at turn 1
        bool awaitedNext;  // row 1 after one advance
        bool acknowledged; // a turn a row can hold, or the older pack of a peer one turn behind
    };
    // Turn 1 is awaited and 2 is the next, and these two have a row. 0 and 0xFFFF are acknowledged
    // without being kept: a peer still at turn 0 sends again the packs of 0 and of the turn
    // before, which wraps to 0xFFFF. Turn 3 gets no answer, so its sender will offer it again once
    // there is a row for it.
    const Case cases[] = {
        {1, true, false, true},        {2, false, true, true},       {3, false, false, false},
        {0, false, false, true},       {0xFFFF, false, false, true}, {0xFFFE, false, false, false},
        {0x8001, false, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        deliver(2, PacketBuilder().pack(c.turn, {4, 5}).build());
        EXPECT_EQ(drv_.get(2) != nullptr, c.awaitedNow) << "turn " << c.turn;
        const auto acks = recordsOf(flushTo(2, START_TIME + 10), NET_CMDPACK_ACK);
        if (c.acknowledged) {
            ASSERT_EQ(acks.size(), 1u) << "turn " << c.turn;
            EXPECT_EQ(u16List(acks[0]), std::vector<uint16_t>{c.turn});
        } else {
            EXPECT_TRUE(acks.empty()) << "turn " << c.turn;
        }
        // Moves the rows on by one turn, which makes a pack stored for turn 2 the awaited one.
        drv_.endTurn();
        EXPECT_EQ(drv_.get(2) != nullptr, c.awaitedNext) << "turn " << c.turn;
        if (c.awaitedNext) {
            EXPECT_EQ(*drv_.get(2), (Bytes{4, 5}));
        }
    }
}

TEST_F(NetDrvTest, AllArrivedOnceEveryPresentPeersPackOfTheAwaitedTurnIsHeld) {
    // The temporary vector is gone at the end of this statement, while the pack is still read
    // further down: storeOwnPack() has to keep the bytes itself.
    drv_.storeOwnPack(Bytes{1, 1, 1}.data(), 3);
    flushTo(1, START_TIME);
    EXPECT_FALSE(drv_.allArrived());
    ASSERT_NE(drv_.get(0), nullptr); // the own pack looped back
    EXPECT_EQ(*drv_.get(0), (Bytes{1, 1, 1}));
    allPeersSend(1);
    EXPECT_TRUE(drv_.allArrived());
    uint8_t out[8] = {};
    // peek() copies at most as many bytes as there is room for and answers how many it copied: 2
    // of the 3 here, all 3 with room for 8, and 0 for a peer that is absent or out of range.
    EXPECT_EQ(drv_.peek(3, out, 2), 2u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(drv_.peek(3, out, 8), 3u);
    EXPECT_EQ(drv_.peek(4, out, 8), 0u);
    EXPECT_EQ(drv_.peek(99, out, 8), 0u);
    EXPECT_EQ(drv_.get(99), nullptr);
    drv_.endTurn();
    EXPECT_FALSE(drv_.allArrived());
    EXPECT_EQ(drv_.slots.turn, 2);
    // Row 0 is the turn just ended, row 1 the awaited one and row 2 the next. The ended turn is
    // kept because a peer one turn behind may still need its packs.
    EXPECT_TRUE(drv_.slots.rows[0][3].held);
}

TEST_F(NetDrvTest, PrivateMessagesArriveOnceAndInSequenceOrder) {
    deliver(1, PacketBuilder().privateMessage(2, {0, 'b'}).privateMessage(3, {0, 'c'}).build());
    NetPrivateMessage message;
    EXPECT_FALSE(drv_.nextPrivate(message)); // 1 is still missing
    // Message 1 closes the gap and releases 2 and 3, which were kept until now. The second copy of
    // 2 carries an 'x' that must not replace the 'b'.
    deliver(1, PacketBuilder().privateMessage(1, {0, 'a'}).privateMessage(2, {0, 'x'}).build());
    std::string order;
    while (drv_.nextPrivate(message)) {
        EXPECT_EQ(message.sender, 1u);
        // The letter is the second byte, as a first byte of 128 or more would keep the message
        // from being delivered.
        order += static_cast<char>(message.bytes.at(1));
    }
    EXPECT_EQ(order, "abc");
    // Repeated after delivery: acknowledged, not delivered again.
    deliver(1, PacketBuilder().privateMessage(2, {0, 'b'}).build());
    EXPECT_FALSE(drv_.nextPrivate(message));
    const auto acks = recordsOf(flushTo(1, START_TIME + 10), NET_PRIVATE_ACK);
    ASSERT_EQ(acks.size(), 1u);
    // In the order of first arrival, not of the numbers. The two repeats of message 2 before this
    // flush add no second entry.
    EXPECT_EQ(u16List(acks[0]), (std::vector<uint16_t>{2, 3, 1}));
}

TEST_F(NetDrvTest, AMessageFarAheadOfTheDeliveredOnesWaitsForItsResend) {
    // 257 ahead of nothing delivered: neither kept nor acknowledged; 256 ahead: kept and acknowledged.
    deliver(1, PacketBuilder().privateMessage(257, {0, 'z'}).privateMessage(256, {0, 'y'}).build());
    // 257 came first in the packet, so this also shows that refusing one record does not stop the
    // ones after it.
    EXPECT_EQ(drv_.inbox.entries.size(), 1u);
    const auto acks = recordsOf(flushTo(1, START_TIME + 10), NET_PRIVATE_ACK);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(u16List(acks[0]), (std::vector<uint16_t>{256}));
}

TEST_F(NetDrvTest, OverlongAndMarkedPrivateMessagesAreAcknowledgedButNeverDelivered) {
    struct Case {
        const char* name;
        Bytes body;
        bool delivered;
    };
    // A refused message still uses up its sequence number. If it did not, the plain message behind
    // it would wait for good, since messages are handed out strictly in sequence.
    const Case cases[] = {
        {"the longest message", Bytes(NET_PRIVATE_LIMIT, 1), true},
        {"one byte too long", Bytes(NET_PRIVATE_LIMIT + 1, 1), false},
        {"first byte 127", {127, 1}, true},
        {"first byte 128", {128, 1}, false},
        {"first byte 255", {255}, false},
        {"empty", {}, false},
    };
    // The driver is not restarted between the cases, so the numbers run on: the first case uses 1
    // and 2, the second 3 and 4.
    uint16_t sequence = 0;
    for (const Case& c : cases) {
        ++sequence;
        // Each message is followed by a plain one, which must still come through.
        deliver(
            2,
            PacketBuilder().privateMessage(sequence, c.body).privateMessage(sequence + 1, {0, 42}).build());
        // From here sequence is the number of the plain message, and sequence - 1 that of the
        // message under test.
        ++sequence;
        NetPrivateMessage message;
        std::vector<Bytes> got;
        while (drv_.nextPrivate(message))
            got.push_back(message.bytes);
        std::vector<Bytes> expected;
        if (c.delivered)
            expected.push_back(c.body);
        expected.push_back({0, 42});
        EXPECT_EQ(got, expected) << c.name;
        const auto acks = recordsOf(flushTo(2, START_TIME + sequence), NET_PRIVATE_ACK);
        ASSERT_EQ(acks.size(), 1u) << c.name;
        EXPECT_EQ(u16List(acks[0]), (std::vector<uint16_t>{uint16_t(sequence - 1), sequence})) << c.name;
    }
}

TEST_F(NetDrvTest, PrivateMessagesGoOutWithPerPeerSequencesUntilAcknowledged) {
    const Bytes kind{0};
    const Bytes text{'h', 'i'};
    // The parts are joined into one message, here 0, 'h', 'i'. A part of length 0 may have a null
    // pointer.
    const NetBytes parts[] = {{kind.data(), 1}, {nullptr, 0}, {text.data(), 2}};
    // The result counts the calls and is not the sequence number that a peer sees: the second call
    // returns 2 and is also message 2 for peer 2, while the third and fourth use up no sequence
    // number.
    EXPECT_EQ(drv_.sendPrivate(bit(1) | bit(2), parts, 3), 1u);
    EXPECT_EQ(drv_.sendPrivate(bit(2), parts, 3), 2u);
    EXPECT_EQ(drv_.sendPrivate(bit(9), parts, 3), 3u); // nobody present: counted, not queued
    EXPECT_EQ(drv_.sendPrivate(bit(1), parts, 0), 4u); // empty: counted, not queued
    EXPECT_EQ(drv_.privateOut.size(), 2u);

    play_.sent.clear();
    drv_.now = START_TIME + 1;
    drv_.flushSends();
    // Peer 2 was named in two calls and gets sequences 1 and 2; peer 1 was named in one and gets
    // only 1. With one common numbering a peer left out of a message would wait for a number that
    // never comes.
    const auto toPeer2 = recordsOf(play_.packetsTo(103), NET_PRIVATE);
    ASSERT_EQ(toPeer2.size(), 2u);
    EXPECT_EQ(toPeer2[0].payload, (Bytes{1, 0, 0, 'h', 'i'}));
    EXPECT_EQ(toPeer2[1].payload, (Bytes{2, 0, 0, 'h', 'i'}));
    const auto toPeer1 = recordsOf(play_.packetsTo(102), NET_PRIVATE);
    ASSERT_EQ(toPeer1.size(), 1u);
    EXPECT_EQ(toPeer1[0].payload, (Bytes{1, 0, 0, 'h', 'i'}));

    // Not yet due again; then every 1500 ms to the peers that have not acknowledged.
    EXPECT_TRUE(recordsOf(flushTo(1, START_TIME + 1000), NET_PRIVATE).empty());
    deliver(2, PacketBuilder().u16s(NET_PRIVATE_ACK, {1, 2}).build());
    EXPECT_EQ(drv_.privateOut.size(), 1u); // the second had only peer 2 to wait for
    play_.sent.clear();
    // The first sending was at +1, so this is 1500 ms later. Peer 2 has acknowledged both messages
    // and is left out.
    drv_.now = START_TIME + 1501;
    drv_.flushSends();
    EXPECT_EQ(recordsOf(play_.packetsTo(102), NET_PRIVATE).size(), 1u);
    EXPECT_TRUE(recordsOf(play_.packetsTo(103), NET_PRIVATE).empty());
    deliver(1, PacketBuilder().u16s(NET_PRIVATE_ACK, {1}).build());
    EXPECT_TRUE(drv_.privateOut.empty());
}

TEST_F(NetDrvTest, ANewOwnPackGoesOutAtOnceAgainAtTheNextFlushThenEverySecondUntilAcknowledged) {
    // The timer's upper half too: a fresh pack never waits for its mark time to look old.
    for (uint32_t base : {START_TIME, 0x90000000u, 0xFFFFFF00u}) {
        SetUp();
        // Set before the pack is stored, so that its times are measured from the base. From
        // 0xFFFFFF00 the clock passes through 0 after 256 ms, in the middle of the steps below.
        drv_.now = base;
        drv_.storeOwnPack(Bytes{5, 6, 7}.data(), 3);
        struct Step {
            uint32_t at;
            bool toPeer1;
            bool toPeer2;
        };
        // Out with the store, again at the next flush, then every second from there.
        const Step steps[] = {
            {0, true, true},    {1, true, true},      {2, false, false},  {1001, false, false},
            {1002, true, true}, {2002, false, false}, {2003, true, true},
        };
        // Again after more than 1000 ms, not at exactly 1000: the second copy goes out at 1, so
        // 1001 is too early and 1002 is due; from 1002 on, 2002 is too early and 2003 is due.
        for (const Step& step : steps) {
            play_.sent.clear();
            drv_.now = base + step.at;
            drv_.flushSends();
            const auto to1 = packTurns(play_.packetsTo(102));
            const auto to2 = packTurns(play_.packetsTo(103));
            EXPECT_EQ(to1 == std::vector<uint16_t>{1}, step.toPeer1) << base << " + " << step.at;
            EXPECT_EQ(to2 == std::vector<uint16_t>{1}, step.toPeer2) << base << " + " << step.at;
        }
        // Peer 1 acknowledges; peer 2 says so by its pack of the next turn.
        deliver(1, PacketBuilder().u16s(NET_CMDPACK_ACK, {1}).build());
        // Peer 2 could not have gone on to turn 2 without the own pack of turn 1, so its new pack
        // is as good as an acknowledgement.
        deliver(2, PacketBuilder().pack(2, {0, 0}).build());
        for (uint32_t p : {1u, 2u})
            EXPECT_TRUE(packTurns(flushTo(p, base + 5000)).empty()) << "peer " << p;
        // Peer 3 has said nothing, so it is the one still sent the pack.
        EXPECT_EQ(packTurns(flushTo(3, base + 7000)), std::vector<uint16_t>{1});
    }
}

TEST_F(NetDrvTest, TheOlderPackKeepsItsResendsAfterANewerOne) {
    drv_.storeOwnPack(Bytes{1}.data(), 1);
    flushTo(1, START_TIME);
    deliver(1, PacketBuilder().u16s(NET_CMDPACK_ACK, {1}).build());
    flushTo(1, START_TIME + 5); // the second copy of pack 1
    // The first pack becomes the older one but keeps its own resend time and its own list of peers
    // that have acknowledged it.
    drv_.storeOwnPack(Bytes{2}.data(), 1);
    EXPECT_EQ(packTurns(flushTo(1, START_TIME + 10)), std::vector<uint16_t>{2});
    EXPECT_EQ(packTurns(flushTo(2, START_TIME + 20)), std::vector<uint16_t>{2});
    EXPECT_EQ(packTurns(flushTo(2, START_TIME + 30)), std::vector<uint16_t>{});
    // Pack 1 last went out at +5, 1001 ms ago, and is due. Pack 2 last went out at +20, only 986
    // ms ago, and is not. At +2100 both are due and the older one is written first.
    EXPECT_EQ(packTurns(flushTo(2, START_TIME + 1006)), (std::vector<uint16_t>{1}));
    const auto sent = flushTo(2, START_TIME + 2100);
    const auto packs = recordsOf(sent, NET_CMDPACK);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].payload, (Bytes{1, 0, 1}));
    EXPECT_EQ(packs[1].payload, (Bytes{2, 0, 2}));
}

TEST_F(NetDrvTest, APeerIsSilentAfterMoreThanFiveSecondsWithoutAPacket) {
    struct Case {
        uint32_t after;
        bool silent;
    };
    const Case cases[] = {{0, false}, {5000, false}, {5001, true}, {100000, true}};
    for (const Case& c : cases) {
        // Restarting puts back the clock and the silent masks that the case before left behind.
        SetUp();
        for (uint32_t p = 1; p < 4; ++p)
            deliver(p, PacketBuilder().record(NET_KEEPALIVE, {}).build());
        drv_.now = START_TIME + c.after;
        // Heard at the later time, so peer 2 is not silent in any case, while peers 1 and 3 were
        // last heard at START_TIME.
        deliver(2, PacketBuilder().record(NET_KEEPALIVE, {}).build());
        drv_.computeSilent(bit(3));
        const uint32_t expected = c.silent ? bit(1) | bit(3) : 0;
        EXPECT_EQ(drv_.silentPeerMask(), expected) << c.after;
        // A vote counts only for a peer that is silent: bit 3 is asked for in each case, but it is
        // dropped from the mask while peer 3 is still heard. Peer 1 is silent too and gets no
        // vote.
        EXPECT_EQ(drv_.dropMask, c.silent ? bit(3) : 0u) << c.after;
        // All ones stands for a peer that has not reported or is not heard; a packet from it sets
        // the value back to 0.
        EXPECT_EQ(drv_.reportedSilentMask(3), c.silent ? 0xFFFFFFFFu : 0u) << c.after;
        // Hearing from a peer takes it out of the recent list, not out of the silent mask.
        deliver(3, PacketBuilder().record(NET_KEEPALIVE, {}).build());
        EXPECT_EQ(drv_.reportedSilentMask(3), 0u);
        EXPECT_EQ(drv_.silentPeerMask(), expected);
        drv_.clearSilent();
        EXPECT_EQ(drv_.silentPeerMask(), 0u);
    }
}

TEST_F(NetDrvTest, NewPeersHaveTenSecondsOfGraceAndTheOwnPeerIsNeverSilent) {
    // New peers are marked as heard at +10000, so the five seconds of silence run out after
    // +15000. The own peer has no bit in the mask one millisecond later either.
    drv_.now = START_TIME + 15000;
    drv_.computeSilent(0);
    EXPECT_EQ(drv_.silentPeerMask(), 0u);
    drv_.now = START_TIME + 15001;
    drv_.computeSilent(0);
    EXPECT_EQ(drv_.silentPeerMask(), bit(1) | bit(2) | bit(3));
}

TEST_F(NetDrvTest, ASilentPeerIsDroppedOnceEveryOtherHeardPeerVotesItOut) {
    struct Case {
        const char* name;
        uint32_t peer1Reports;
        // 0xFFFFFFFF is this test's mark for a peer 2 that sends no report at all, unlike 0, which
        // is a report without a vote.
        uint32_t peer2Reports;
        bool dropped;
    };
    const Case cases[] = {
        {"every heard peer votes", bit(3), bit(3), true},
        {"one peer does not vote", bit(3), 0, false},
        {"one peer has not reported", bit(3), 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Past the ten seconds of grace and the five of silence, so peer 3 is silent; peers 1 and
        // 2 are heard again just below.
        drv_.now = START_TIME + 20000;
        for (uint32_t p = 1; p < 3; ++p)
            deliver(p, PacketBuilder().record(NET_KEEPALIVE, {}).build());
        drv_.computeSilent(bit(3));
        ASSERT_EQ(drv_.silentPeerMask(), bit(3));
        // The own vote goes out to every peer and comes back through the loopback.
        const auto syncs = recordsOf(flushTo(1, START_TIME + 20001), NET_TURNSYNC);
        ASSERT_EQ(syncs.size(), 1u);
        EXPECT_EQ(u16At(syncs[0].payload, 0), 1);
        EXPECT_EQ(u32At(syncs[0].payload, 2), bit(3));
        // The peers that are not there are voted out as well: with four peers present ~presentMask
        // is 0xFFFFFFF0, and the vote against peer 3 makes it 0xFFFFFFF8.
        EXPECT_EQ(u32At(syncs[0].payload, 6), bit(3) | ~drv_.presentMask);
        EXPECT_EQ(drv_.reportedSilentMask(0), bit(3));
        deliver(1, PacketBuilder().turnSync(1, c.peer1Reports, c.peer1Reports).build());
        if (c.peer2Reports != 0xFFFFFFFF)
            deliver(2, PacketBuilder().turnSync(1, c.peer2Reports, c.peer2Reports).build());
        // Peer 3's own vote is not waited for, since it is silent. A heard peer that has not
        // reported holds the drop up just as one that votes against it does.
        EXPECT_EQ((drv_.peerMask() & bit(3)) == 0, c.dropped) << c.name;
        const std::vector<std::pair<uint32_t, uint32_t>> expected =
            c.dropped ? std::vector<std::pair<uint32_t, uint32_t>>{{3, NET_DROP_SILENT}}
                      : std::vector<std::pair<uint32_t, uint32_t>>{};
        EXPECT_EQ(dropped_, expected) << c.name;
        dropped_.clear();
    }
}

TEST_F(NetDrvTest, SilentAndVoteMasksGoOutMoreThanHalfASecondApart) {
    drv_.now = START_TIME + 20000;
    for (uint32_t p = 1; p < 3; ++p)
        deliver(p, PacketBuilder().record(NET_KEEPALIVE, {}).build());
    drv_.computeSilent(0);
    struct Step {
        uint32_t at;
        bool sync;
    };
    // The interval has to be more than 500 ms from the last sending: 20500 is exactly 500 after
    // 20000 and stays quiet, 20501 is not; 21000 is 499 after that and 21002 is 501.
    const Step steps[] = {{20000, true}, {20500, false}, {20501, true}, {21000, false}, {21002, true}};
    for (const Step& step : steps) {
        const auto syncs = recordsOf(flushTo(2, START_TIME + step.at), NET_TURNSYNC);
        EXPECT_EQ(syncs.size(), step.sync ? 1u : 0u) << step.at;
        if (!syncs.empty()) {
            EXPECT_EQ(u32At(syncs[0].payload, 2), bit(3)) << step.at;
            // No vote: only the peers that are not there.
            EXPECT_EQ(u32At(syncs[0].payload, 6), ~drv_.presentMask) << step.at;
        }
    }
}

TEST_F(NetDrvTest, APeerCountingAbsentPeersAsSilentIsToldWhoIsPresent) {
    // Peer 1 still believes in a peer 5 that this game never had.
    deliver(1, PacketBuilder().turnSync(1, bit(5), 0).build());
    auto shortSyncs = recordsOf(flushTo(1, START_TIME + 10), NET_TURNSYNC_SHORT);
    ASSERT_EQ(shortSyncs.size(), 1u);
    EXPECT_EQ(u16At(shortSyncs[0].payload, 0), 1);
    // A set bit means a peer that is not there, so bit 5 is set and tells peer 1 to stop waiting
    // for it.
    EXPECT_EQ(u32At(shortSyncs[0].payload, 2), ~drv_.presentMask);
    EXPECT_TRUE(recordsOf(flushTo(1, START_TIME + 20), NET_TURNSYNC_SHORT).empty());

    // Told after the turn ended, it hears which packs of that turn are held here.
    deliver(1, PacketBuilder().turnSync(1, bit(5), 0).build());
    deliver(2, PacketBuilder().pack(1, {2}).build());
    // The short sync is still due to go out when the turn ends, so it has to speak of the turn
    // just ended and not of the new one.
    drv_.endTurn();
    shortSyncs = recordsOf(flushTo(1, START_TIME + 30), NET_TURNSYNC_SHORT);
    ASSERT_EQ(shortSyncs.size(), 1u);
    EXPECT_EQ(u16At(shortSyncs[0].payload, 0), 1);
    // The only pack held for turn 1 is that of peer 2. The own one was never stored in this test,
    // so even bit 0 is marked as missing.
    EXPECT_EQ(u32At(shortSyncs[0].payload, 2), ~bit(2));
    EXPECT_TRUE(recordsOf(flushTo(1, START_TIME + 40), NET_TURNSYNC_SHORT).empty());
}

TEST_F(NetDrvTest, AScheduledLeaveDropsThePeerWhenItsCountdownEnds) {
    for (int32_t countdown : {2, 3}) {
        SetUp();
        drv_.scheduleDrop(2, NET_DROP_LEFT, countdown);
        // From the moment it is scheduled the leaving peer counts as one that does not report.
        EXPECT_EQ(drv_.reportedSilentMask(2), 0xFFFFFFFFu);
        for (int32_t turn = 1; turn < countdown; ++turn) {
            // endTurn() does not check that the packs are there, so these turns end with none
            // held; in a game it is for the caller to ask allArrived() first.
            drv_.endTurn();
            EXPECT_NE(drv_.peerMask() & bit(2), 0u) << countdown << " after " << turn;
        }
        EXPECT_TRUE(dropped_.empty());
        // The drop happens in the call that brings the countdown to its end: the second endTurn()
        // for 2, the third for 3.
        drv_.endTurn();
        EXPECT_EQ(drv_.peerMask() & bit(2), 0u) << countdown;
        EXPECT_EQ(dropped_, (std::vector<std::pair<uint32_t, uint32_t>>{{2, NET_DROP_LEFT}}));
        // Without its dpid the old peer can no longer be matched to a packet, and -1 means that no
        // countdown runs.
        EXPECT_EQ(drv_.peers[2].dpid, DPID_UNKNOWN);
        EXPECT_EQ(drv_.peers[2].dropCountdown, -1);
    }
}

TEST_F(NetDrvTest, ACountdownOfZeroDropsAtOnceAndTheDroppedPeerIsNoLongerHeard) {
    drv_.sendPrivate(bit(1) | bit(3), std::vector<NetBytes>{{Bytes{0, 1}.data(), 2}}.data(), 1);
    drv_.sendPrivate(bit(3), std::vector<NetBytes>{{Bytes{0, 2}.data(), 2}}.data(), 1);
    // With a countdown of 0 the peer is dropped inside this call, without waiting for the end of
    // the turn.
    drv_.scheduleDrop(3, NET_DROP_OUT_OF_STEP, 0);
    EXPECT_EQ(dropped_, (std::vector<std::pair<uint32_t, uint32_t>>{{3, NET_DROP_OUT_OF_STEP}}));
    EXPECT_EQ(drv_.peerMask(), bit(0) | bit(1) | bit(2));
    ASSERT_EQ(drv_.privateOut.size(), 1u); // the message only for peer 3 is gone
    // The message to peers 1 and 3 lives on for peer 1 alone. If bit 3 stayed, it would wait for
    // an acknowledgement that cannot come.
    EXPECT_EQ(drv_.privateOut.front().pendingMask, bit(1));
    // Its packets are ignored and nothing is sent to it any more.
    deliver(3, PacketBuilder().pack(1, {1, 2}).build());
    EXPECT_EQ(drv_.get(3), nullptr);
    // The drop alone does not complete the turn: the packs of the peers that remain are still
    // missing.
    EXPECT_TRUE(drv_.allArrived() == false);
    flushTo(1, START_TIME + 10);
    EXPECT_TRUE(play_.packetsTo(104).empty());
    // A peer that is gone is not dropped twice.
    drv_.scheduleDrop(3, NET_DROP_LEFT, 0);
    EXPECT_EQ(dropped_.size(), 1u);
}

TEST_F(NetDrvTest, ARunningCountdownIsNeverCutShort) {
    drv_.scheduleDrop(1, NET_DROP_LEFT, 2);
    // The same reason with a longer countdown stretches the running one from 2 to 3.
    drv_.scheduleDrop(1, NET_DROP_LEFT, 3);
    EXPECT_EQ(drv_.peers[1].dropCountdown, 3);
    // A shorter countdown is ignored together with its reason, so the peer still leaves as
    // NET_DROP_LEFT.
    drv_.scheduleDrop(1, NET_DROP_OUT_OF_STEP, 1);
    EXPECT_EQ(drv_.peers[1].dropCountdown, 3);
    EXPECT_EQ(drv_.peers[1].dropReason, NET_DROP_LEFT);
    // A negative countdown has no effect, and neither has the peer index 16 below, which is
    // outside the table.
    drv_.scheduleDrop(1, NET_DROP_LEFT, -1);
    drv_.scheduleDrop(16, NET_DROP_LEFT, 0);
    EXPECT_EQ(drv_.peers[1].dropCountdown, 3);
    EXPECT_TRUE(dropped_.empty());
}

TEST_F(NetDrvTest, APeerBeingDroppedContributesATwoBytePack) {
    drv_.scheduleDrop(1, NET_DROP_LEFT, 3);
    drv_.scheduleDrop(2, NET_DROP_LEFT, 3);
    // Peer 1 still sends: only the header of its pack counts.
    deliver(1, PacketBuilder().pack(1, {0xA1, 0xA2, 0xA3, 0xA4}).build());
    // Peer 2 sends nothing: the own pack's header stands in for it.
    drv_.storeOwnPack(Bytes{0x11, 0x22, 0x33}.data(), 3);
    // Loops the own pack back, so that its first two bytes are there to stand in for peer 2.
    flushTo(1, START_TIME);
    deliver(3, PacketBuilder().pack(1, {3, 3, 3}).build());
    // Peer 2 does not hold up the turn although it has sent nothing; its countdown of 3 still
    // runs, so it is present and must have a pack.
    ASSERT_TRUE(drv_.allArrived());
    EXPECT_EQ(*drv_.get(1), (Bytes{0xA1, 0xA2}));
    EXPECT_EQ(*drv_.get(2), (Bytes{0x11, 0x22}));
    EXPECT_EQ(*drv_.get(3), (Bytes{3, 3, 3}));
    EXPECT_EQ(*drv_.get(0), (Bytes{0x11, 0x22, 0x33}));
}

TEST_F(NetDrvTest, TheOwnPeerBeingDroppedSendsOnlyItsPacksHeader) {
    drv_.scheduleDrop(0, NET_DROP_LEFT, 2);
    drv_.storeOwnPack(Bytes{0x11, 0x22, 0x33}.data(), 3);
    const auto packs = recordsOf(flushTo(1, START_TIME), NET_CMDPACK);
    ASSERT_EQ(packs.size(), 1u);
    // The turn, low byte first, and then the first two bytes of the pack; the third byte, 0x33,
    // stays here.
    EXPECT_EQ(packs[0].payload, (Bytes{1, 0, 0x11, 0x22}));
}

TEST_F(NetDrvTest, APeerOneTurnBehindGetsTheHeldPacksItLacksRelayed) {
    drv_.storeOwnPack(Bytes{0x10, 0x20}.data(), 2);
    flushTo(1, START_TIME);
    deliver(2, PacketBuilder().pack(1, {2, 2, 2}).build());
    deliver(1, PacketBuilder().pack(1, {1, 1}).build());
    // The own driver goes on to turn 2, so peer 1, which reports turn 1 below, is the one that is
    // behind.
    drv_.endTurn();
    // Peer 3's pack of turn 1 never arrived here; peer 1 still waits for 0's, 2's and 3's.
    deliver(1, PacketBuilder().turnSync(1, bit(0) | bit(2) | bit(3), 0).build());
    const auto sent = flushTo(1, START_TIME + 10);
    const auto relays = recordsOf(sent, NET_CMDPACK_RELAY);
    // Three packs were asked for and two are held. Peer 1's own pack is held too, but it did not
    // ask for it.
    ASSERT_EQ(relays.size(), 2u);
    EXPECT_EQ(relays[0].payload, (Bytes{0, 1, 0, 0x10, 0x20}));
    EXPECT_EQ(relays[1].payload, (Bytes{2, 1, 0, 2, 2, 2}));
    // It asked for a pack not held here either: the short sync tells it what is missing.
    const auto shortSyncs = recordsOf(sent, NET_TURNSYNC_SHORT);
    ASSERT_EQ(shortSyncs.size(), 1u);
    EXPECT_EQ(u16At(shortSyncs[0].payload, 0), 1);
    // Packs 0, 1 and 2 are held, so the mask is ~0b0111, with the bit of peer 3 set as missing.
    EXPECT_EQ(u32At(shortSyncs[0].payload, 2), ~(bit(0) | bit(1) | bit(2)));
    // Relays go out once.
    EXPECT_TRUE(recordsOf(flushTo(1, START_TIME + 20), NET_CMDPACK_RELAY).empty());
}

// The own pack of the awaited turn (check value 0x77 0x66) is held, and the driver names the peers of
// silentMask silent to every peer: the peers that it asks for relays.
void askForRelays(NetDrv& drv, uint32_t silentMask, uint32_t at) {
    const Bytes own{0x77, 0x66, 1};
    drv.storeOwnPack(own.data(), static_cast<uint32_t>(own.size()));
    // Written straight into the driver instead of through computeSilent(), so that a test can
    // choose the silent peers without letting time pass.
    drv.silentMask = silentMask;
    drv.now = at;
    // The flush sends the turn sync that names the silent peers, and that counts as the asking. It
    // also loops the own pack back, whose first two bytes a relay is compared with.
    drv.flushSends();
}

TEST_F(NetDrvTest, ARelayedPackCountsForItsAuthorButAcknowledgesNothing) {
    askForRelays(drv_, bit(3), START_TIME);
    deliver(1, PacketBuilder().relay(3, 1, {0x77, 0x66, 7}).build());
    ASSERT_NE(drv_.get(3), nullptr);
    EXPECT_EQ(*drv_.get(3), (Bytes{0x77, 0x66, 7}));
    // Row 1 is the awaited turn. The mark tells a relayed copy from the author's own, which may
    // still replace it.
    EXPECT_TRUE(drv_.slots.rows[1][3].relayed);
    const auto sent = flushTo(1, START_TIME + 10);
    // The relayer did not send a pack of its own, so there is nothing of its own to acknowledge.
    EXPECT_TRUE(recordsOf(sent, NET_CMDPACK_ACK).empty());
    // Peer 3 is still sent the own pack: a relay is no proof that it got ours.
    EXPECT_EQ(packTurns(flushTo(3, START_TIME + 1011)), std::vector<uint16_t>{1});
    // The author's own copy takes the relayed one's place.
    deliver(3, PacketBuilder().pack(1, {0x77, 0x66, 8}).build());
    // A second copy from the author would be ignored if the first had also come from him; only a
    // relayed one gives way.
    EXPECT_EQ(*drv_.get(3), (Bytes{0x77, 0x66, 8}));
    EXPECT_FALSE(drv_.slots.rows[1][3].relayed);
}

// A relayer speaks only for the authors it was asked for, for the awaited turn, with the own check
// value; anything else is dropped alone and the author's pack is still awaited.
TEST_F(NetDrvTest, ARelayIsTakenOnlyWhenAskedForAndInStep) {
    struct Case {
        const char* name;
        uint32_t asked;   // silent peers named to every peer
        uint32_t relayer; // peer index
        uint8_t author;
        uint16_t turn;
        Bytes data;
        bool taken;
    };
    // Starts with the two check bytes of the own pack; the case {0x78, 0x66, 9, 9} differs in the
    // first of them only, and {0x77} is too short to hold both.
    const Bytes inStep{0x77, 0x66, 9, 9};
    // Each refused case differs from the accepted one in a single condition, so a failure points
    // at the check that let it through. In the last case peer 1 is asked for as well, and still
    // may not relay its own pack.
    const Case cases[] = {
        {"asked for", bit(3), 1, 3, 1, inStep, true},
        {"never asked", 0, 1, 3, 1, inStep, false},
        {"asked for another author", bit(2), 1, 3, 1, inStep, false},
        {"the next turn", bit(3), 1, 3, 2, inStep, false},
        {"the turn before", bit(3), 1, 3, 0, inStep, false},
        {"another check value", bit(3), 1, 3, 1, {0x78, 0x66, 9, 9}, false},
        {"no check value", bit(3), 1, 3, 1, {0x77}, false},
        {"the relayer's own pack", bit(1) | bit(3), 1, 1, 1, inStep, false},
    };
    for (const Case& c : cases) {
        SetUp();
        askForRelays(drv_, c.asked, START_TIME + 1);
        deliver(c.relayer, PacketBuilder().relay(c.author, c.turn, c.data).build());
        EXPECT_EQ(drv_.get(c.author) != nullptr, c.taken) << c.name;
        // Looks at the row of the next turn too, so that a relay for turn 2 is not kept quietly
        // for later.
        EXPECT_EQ(drv_.slots.rows[2][c.author].held, false) << c.name;
        if (!c.taken) {
            // The real pack still counts when it comes.
            deliver(c.author, PacketBuilder().pack(1, {0x77, 0x66, 5}).build());
            ASSERT_NE(drv_.get(c.author), nullptr) << c.name;
            EXPECT_EQ(*drv_.get(c.author), (Bytes{0x77, 0x66, 5})) << c.name;
        }
        EXPECT_TRUE(dropped_.empty()) << c.name;
        EXPECT_EQ(drv_.peerMask(), 0b1111u) << c.name;
    }
}

TEST_F(NetDrvTest, AnAskForRelaysLastsOnlyItsTurn) {
    askForRelays(drv_, bit(3), START_TIME);
    allPeersSend(1);
    deliver(3, PacketBuilder().pack(1, {0x77, 0x66}).build());
    ASSERT_TRUE(drv_.allArrived());
    drv_.endTurn();
    // Cleared by hand so that the flush below does not ask again. The relay after it has the right
    // turn and check value and can be refused only because the asking ended with its turn.
    drv_.silentMask = 0;
    const Bytes own{0x77, 0x66, 2};
    drv_.storeOwnPack(own.data(), static_cast<uint32_t>(own.size()));
    flushTo(1, START_TIME + 10);
    deliver(1, PacketBuilder().relay(3, 2, {0x77, 0x66, 1}).build());
    EXPECT_EQ(drv_.get(3), nullptr);
}

// Only the turns that a row can hold (and the older pack of a peer a turn behind) are acknowledged; a
// flood of other turns is neither stored nor queued.
TEST_F(NetDrvTest, PackRecordsOutsideTheHeldTurnsAreNotQueued) {
    // The turns run from 3 to 2999 * 7 + 3 = 20996 in steps of 7, so none of them is 0, 1, 2 or
    // 0xFFFF, the four that are added at the end and are the only ones to be acknowledged.
    PacketBuilder flood;
    for (uint32_t turn = 0; turn < 3000; ++turn)
        flood.pack(static_cast<uint16_t>(turn * 7 + 3), {});
    flood.pack(1, {1, 1}).pack(2, {2, 2}).pack(0, {}).pack(0xFFFF, {});
    deliver(1, flood.build());
    EXPECT_EQ(drv_.sendState[1].packAcks.size(), 4u);
    const auto acks = recordsOf(flushTo(1, START_TIME + 10), NET_CMDPACK_ACK);
    ASSERT_EQ(acks.size(), 1u);
    std::vector<uint16_t> turns = u16List(acks[0]);
    // Sorted because the test is about which turns are acknowledged, not in what order.
    std::sort(turns.begin(), turns.end());
    EXPECT_EQ(turns, (std::vector<uint16_t>{0, 1, 2, 0xFFFF})); // 0xFFFF is the turn before 0
    EXPECT_EQ(*drv_.get(1), (Bytes{1, 1}));
    EXPECT_TRUE(drv_.slots.rows[2][1].held);
}

TEST_F(NetDrvTest, EachPrivateSequenceIsAcknowledgedOncePerPacketWhateverItsRepeats) {
    // 2000 records with 500 different numbers, each four times. The numbers from 0x8000 on are
    // acknowledged, unlike one that is too far ahead: in 16-bit arithmetic they lie behind the
    // first expected message and count as delivered.
    PacketBuilder flood;
    for (uint32_t i = 0; i < 2000; ++i)
        flood.privateMessage(static_cast<uint16_t>(0x8000 + i % 500), {0});
    deliver(1, flood.build());
    EXPECT_EQ(drv_.sendState[1].privateAcks.size(), 500u);
    const auto acks = recordsOf(flushTo(1, START_TIME + 10), NET_PRIVATE_ACK);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(u16List(acks[0]).size(), 500u);
    // Sent once, they may be queued again.
    deliver(1, PacketBuilder().privateMessage(0x8000, {0}).build());
    EXPECT_EQ(drv_.sendState[1].privateAcks, std::vector<uint16_t>{0x8000});
}

TEST_F(NetDrvTest, StagesRiseAndInGameRecordsMeanTheLastStage) {
    deliver(1, PacketBuilder().record(NET_STAGE, {5}).build());
    EXPECT_EQ(drv_.peers[1].stage, 5);
    // A lower stage than the one already reached is ignored, so a late packet cannot set a peer
    // back.
    deliver(1, PacketBuilder().record(NET_STAGE, {3}).build());
    EXPECT_EQ(drv_.peers[1].stage, 5);
    deliver(1, PacketBuilder().record(NET_KEEPALIVE, {}).build());
    EXPECT_EQ(drv_.peers[1].stage, 5);
    // The record lists no turn at all: its type alone shows that the peer is in the game.
    deliver(1, PacketBuilder().u16s(NET_CMDPACK_ACK, {}).build());
    EXPECT_EQ(drv_.peers[1].stage, NET_STAGE_IN_GAME);

    // The stage is sent to each peer in one flush and not repeated in the next.
    drv_.setStage(7);
    const auto stages = recordsOf(flushTo(2, START_TIME + 1), NET_STAGE);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].payload, Bytes{7});
    EXPECT_EQ(drv_.peers[0].stage, 7); // the own peer hears itself
    EXPECT_TRUE(recordsOf(flushTo(2, START_TIME + 2), NET_STAGE).empty());
}

TEST_F(NetDrvTest, AQuietPeerGetsAKeepAliveAfterTwoSeconds) {
    // Sending starts ten seconds after the open.
    EXPECT_TRUE(flushTo(1, START_TIME + 12000).empty());
    // Ten seconds after the open plus more than 2000 ms: 12000 is not enough and 12001 is. The
    // next one is due after 14001 in the same way.
    const auto first = flushTo(1, START_TIME + 12001);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].size(), 1u);
    EXPECT_EQ(first[0][0].type, NET_KEEPALIVE);
    EXPECT_TRUE(flushTo(1, START_TIME + 14001).empty());
    EXPECT_EQ(flushTo(1, START_TIME + 14002).size(), 1u);
    for (const FakePlay::Sent& message : play_.sent) {
        EXPECT_EQ(message.from, OWN_DPID);
        EXPECT_EQ(message.flags, 0u);
    }
}

TEST_F(NetDrvTest, HostilePacketsAreIgnoredWithoutReadingPastTheirEnd) {
    const Bytes good = PacketBuilder().pack(1, {1, 2, 3}).build();
    Bytes badChecksum = good;
    badChecksum[0] ^= 1;
    struct Case {
        const char* name;
        uint32_t from;
        uint32_t to;
        Bytes packet;
        // Whether the packet still counts as a sign of life. With a good checksum, a known sender
        // and the right addressee it does, even if no record in it can be used.
        bool heard;
    };
    // The two short syncs have 9 bytes instead of 10 and 5 instead of 6, one byte less than their
    // fields take.
    const Case cases[] = {
        {"bad checksum", 102, OWN_DPID, badChecksum, false},
        {"unknown sender", 999, OWN_DPID, good, false},
        {"system sender", DPID_SYSMSG, OWN_DPID, good, false},
        {"wrong addressee", 102, 103, good, false},
        {"empty", 102, OWN_DPID, {}, false},
        {"header cut after the type", 102, OWN_DPID, PacketBuilder().raw({NET_CMDPACK, 5}).build(), true},
        {"payload overrun", 102, OWN_DPID, PacketBuilder().raw({NET_CMDPACK, 6, 0, 1, 0, 1, 2}).build(),
         true},
        {"length near 64 KiB", 102, OWN_DPID, PacketBuilder().raw({NET_CMDPACK, 0xFF, 0xFF, 1, 0}).build(),
         true},
        {"pack without its turn", 102, OWN_DPID, PacketBuilder().record(NET_CMDPACK, {1}).build(), true},
        {"relay without its turn", 102, OWN_DPID, PacketBuilder().record(NET_CMDPACK_RELAY, {1, 1}).build(),
         true},
        {"relay author 16", 102, OWN_DPID, PacketBuilder().relay(16, 1, {1}).build(), true},
        {"relay author 255", 102, OWN_DPID, PacketBuilder().relay(255, 1, {1}).build(), true},
        {"relay author absent", 102, OWN_DPID, PacketBuilder().relay(5, 1, {1}).build(), true},
        {"relay of the own pack", 102, OWN_DPID, PacketBuilder().relay(0, 1, {1}).build(), true},
        {"private without its sequence", 102, OWN_DPID, PacketBuilder().record(NET_PRIVATE, {1}).build(),
         true},
        {"short turn sync", 102, OWN_DPID, PacketBuilder().record(NET_TURNSYNC, Bytes(9, 0xFF)).build(),
         true},
        {"short short sync", 102, OWN_DPID, PacketBuilder().record(NET_TURNSYNC_SHORT, Bytes(5, 0)).build(),
         true},
        {"empty stage", 102, OWN_DPID, PacketBuilder().record(NET_STAGE, {}).build(), true},
    };
    for (const Case& c : cases) {
        SetUp();
        // A time that differs from the one set at the start, START_TIME + 10000, so that lastHeard
        // shows whether the packet was accepted.
        drv_.now = START_TIME + 777;
        deliverFrom(c.from, c.packet, c.to);
        EXPECT_EQ(drv_.peers[1].lastHeard == START_TIME + 777, c.heard) << c.name;
        // Goes through all three rows of all the peers, as a misread author or turn could put a
        // pack in a place the sender has nothing to do with.
        for (uint32_t p = 0; p < NET_PEERS; ++p) {
            for (int row = 0; row < 3; ++row)
                EXPECT_FALSE(drv_.slots.rows[row][p].held) << c.name << " row " << row << " peer " << p;
        }
        EXPECT_TRUE(drv_.inbox.entries.empty()) << c.name;
        EXPECT_EQ(drv_.peers[1].reported, 0u) << c.name;
        EXPECT_EQ(drv_.peerMask(), 0b1111u) << c.name;
        EXPECT_TRUE(drv_.sendState[1].packAcks.empty()) << c.name;
    }
}

TEST_F(NetDrvTest, RecordsBeforeABrokenOneStillCount) {
    // The second record announces 9 bytes and has 1. Records are applied as they are read, so the
    // stage before it has already counted when the packet is given up.
    deliver(1, PacketBuilder().record(NET_STAGE, {9}).raw({NET_PRIVATE, 9, 0, 1}).build());
    EXPECT_EQ(drv_.peers[1].stage, 9);
    deliver(1, PacketBuilder().pack(1, {1}).raw({NET_PRIVATE, 9, 0, 1}).build());
    ASSERT_NE(drv_.get(1), nullptr);
    EXPECT_EQ(*drv_.get(1), Bytes{1});
    EXPECT_TRUE(drv_.inbox.entries.empty());
    // Records below 128 and unknown types are skipped without ending the packet.
    deliver(2, PacketBuilder().record(5, {1, 2, 3}).record(200, {}).pack(1, {2}).build());
    ASSERT_NE(drv_.get(2), nullptr);
    EXPECT_EQ(*drv_.get(2), Bytes{2});
}

TEST_F(NetDrvTest, ASystemMessageIsNeverAPeersPacketEvenForAPeerOfDpidZero) {
    // In DirectPlay the id 0 is that of the system messages. Peer 1 has this dpid here, so the
    // sender has to be tested before the peer is looked up, or the pack would be taken.
    start({OWN_DPID, 0, 103}, 0);
    deliverFrom(0, PacketBuilder().pack(1, {1}).build());
    EXPECT_EQ(drv_.get(1), nullptr);
    // A real system message: a player left.
    ByteWriter system;
    system.writeU32(DPSYS_DESTROYPLAYERORGROUP);
    system.writeU32(DPPLAYERTYPE_PLAYER);
    // The dpid of peer 2. The message is received and the peer stays all the same: this notice
    // from the transport drops nobody.
    system.writeU32(103);
    play_.inbox.push_back({DPID_SYSMSG, OWN_DPID, 0, system.bytes()});
    drv_.receive();
    EXPECT_EQ(drv_.peerMask(), 0b111u);
    for (uint32_t p = 0; p < 3; ++p)
        EXPECT_EQ(drv_.get(p), nullptr);
}

TEST_F(NetDrvTest, ReceiveDrainsTheTransportGrowingItsBufferForLongMessages) {
    // 10006 bytes in all: 1 for the checksum, 1 for the type, 2 for the length, 2 for the turn and
    // the data.
    const Bytes big = PacketBuilder().pack(1, Bytes(10000, 0x5A)).build();
    play_.inbox.push_back({102, OWN_DPID, 0, big});
    play_.inbox.push_back({103, OWN_DPID, 0, PacketBuilder().pack(1, {2}).build()});
    drv_.receive();
    EXPECT_TRUE(play_.inbox.empty());
    ASSERT_NE(drv_.get(1), nullptr);
    EXPECT_EQ(drv_.get(1)->size(), 10000u);
    ASSERT_NE(drv_.get(2), nullptr);

    // Any other error ends the frame's receiving; the rest waits for the next one.
    play_.inbox.push_back({104, OWN_DPID, 0, PacketBuilder().pack(1, {3}).build()});
    // The error comes before the message in the inbox is looked at, so the pack of peer 3 stays
    // there for the second receive().
    play_.failNext = DPERR_CONNECTIONLOST;
    drv_.receive();
    EXPECT_EQ(drv_.get(3), nullptr);
    drv_.receive();
    EXPECT_NE(drv_.get(3), nullptr);
}

TEST(NetDrvAlone, SinglePlayLoopsItsPacketsBackWithoutTransport) {
    NetDrv drv;
    drv.now = 100;
    drv.initSingle();
    ASSERT_TRUE(drv.open(nullptr, false));
    EXPECT_EQ(drv.peerMask(), 1u);
    drv.storeOwnPack(Bytes{4, 5, 6}.data(), 3);
    EXPECT_FALSE(drv.allArrived());
    // The own pack is not held when it is stored but when a flush brings it back; without this
    // call a single player's turn would never be complete.
    drv.flushSends();
    ASSERT_TRUE(drv.allArrived());
    EXPECT_EQ(*drv.get(0), (Bytes{4, 5, 6}));
    const Bytes chat{0, 'x'};
    const NetBytes part{chat.data(), 2};
    drv.sendPrivate(1, &part, 1);
    drv.now = 200;
    drv.flushSends();
    // Bit 0 of the mask of peers that have acknowledged the newer pack.
    EXPECT_EQ(drv.ackedNewer, 1u); // the own peer acknowledged itself
    NetPrivateMessage message;
    ASSERT_TRUE(drv.nextPrivate(message));
    EXPECT_EQ(message.bytes, (Bytes{0, 'x'}));
    drv.now = 5000;
    drv.flushSends();
    // The message is freed only by an acknowledgement, and here that too comes from the own peer
    // through the loopback.
    EXPECT_TRUE(drv.privateOut.empty());
}

TEST(NetDrvAlone, ANetworkGameWithOnlyTheOwnPeerMakesNoSend) {
    FakePlay play;
    NetDrv drv;
    int32_t slots[MPLAY_START_PLAYERS];
    // The own player is entry 1 of the map but peer 0, since the unused entry before it is left
    // out.
    drv.initPeers(playerMap({START_PLAYER_NO_ID, 77}, 1), slots);
    ASSERT_TRUE(drv.open(&play, true));
    drv.storeOwnPack(Bytes{1, 2}.data(), 2);
    drv.setStage(3);
    // 29 flushes from 0 to 19600 ms, long enough for the resends, the status messages and the
    // keep-alives to fall due.
    for (uint32_t at = 0; at < 20000; at += 700) {
        drv.now = at;
        drv.flushSends();
    }
    EXPECT_TRUE(play.sent.empty());
    EXPECT_TRUE(drv.allArrived());
    // Higher than the stage 3 set above: the own pack that comes back counts as a record of a peer
    // in the game.
    EXPECT_EQ(drv.peers[0].stage, NET_STAGE_IN_GAME);
}

TEST(NetDrvAlone, PlaybackNeitherSendsNorLoopsBack) {
    FakePlay play;
    NetDrv drv;
    int32_t slots[MPLAY_START_PLAYERS];
    drv.playback = true;
    drv.initPeers(playerMap({10, 11}, 0), slots);
    ASSERT_TRUE(drv.open(&play, true));
    drv.storeOwnPack(Bytes{1, 2}.data(), 2);
    drv.flushSends();
    drv.receive();
    EXPECT_TRUE(play.sent.empty());
    // A working transport is there, but play-back does not even ask it for messages.
    EXPECT_EQ(play.receiveCalls, 0);
    // The own pack is not looped back either, so storing and flushing leave the awaited row empty.
    EXPECT_EQ(drv.get(0), nullptr);
}

TEST(NetDrvAlone, CloseFreesEverythingAndAReopenStartsAfresh) {
    NetDrv drv;
    drv.initSingle();
    ASSERT_TRUE(drv.open(nullptr, false));
    drv.storeOwnPack(Bytes{1}.data(), 1);
    drv.flushSends();
    drv.endTurn();
    drv.close();
    EXPECT_EQ(drv.ownTurn, 0);
    EXPECT_TRUE(drv.newerPack.empty());
    // Back at the first turn, although a turn was ended before the close, with the ended turn's
    // row empty again.
    EXPECT_EQ(drv.slots.turn, 1);
    EXPECT_FALSE(drv.slots.rows[0][0].held);
    // Opened without another initSingle(): the set-up of the peers is not what this test repeats.
    ASSERT_TRUE(drv.open(nullptr, false));
    // With no pack stored nobody is left to wait for, so each peer's bit is set as if it had
    // acknowledged.
    EXPECT_EQ(drv.ackedNewer, 0xFFFFFFFFu);
    EXPECT_EQ(drv.lastStatusTime, static_cast<uint32_t>(NET_STATUS_START_MS));
}

} // namespace
