#pragma once
// The network driver: carries every peer's command pack of each turn, private messages (chat) and
// status records (loading stage, silent peers, votes to drop a peer) between the peers of a game over
// unguaranteed DirectPlay messages, with its own sequence numbers, acknowledgements, resends and
// relays. Single play and replay play-back run the same driver with the own peer alone: its packets
// loop back through onPacket without DirectPlay, so the turn logic is the same in every mode.
//
// Wire form of a packet (little-endian): u8 checksum over the bytes after it, then records of
// u8 type, u16 payload length, payload:
//   128 NET_CMDPACK          u16 turn; the sender's command pack
//   129 NET_CMDPACK_RELAY    u8 author peer; u16 turn; that peer's pack
//   130 NET_CMDPACK_ACK      u16 turn, repeated
//   131 NET_PRIVATE          u16 sequence; the message
//   132 NET_PRIVATE_ACK      u16 sequence, repeated
//   133 NET_STAGE            u8 loading stage
//   134 NET_TURNSYNC         u16 turn; u32 silent mask; u32 drop-vote mask
//   135 NET_KEEPALIVE        nothing
//   136 NET_TURNSYNC_SHORT   u16 turn; u32 mask
// Peer masks hold one bit per peer index 0..15.
//
// Packets come from peers and are not trusted: a record whose payload runs past the end of its packet
// or is shorter than its own fixed fields ends the packet; nothing is read beyond it. A peer can only
// speak for itself: a relayed pack is taken only from a peer that was asked for that author's pack
// (named silent in a NET_TURNSYNC sent to it for the awaited turn) and only when its check value is
// the own one, and the author's own copy replaces a relayed one. Pack records of turns that no row
// can hold are neither kept nor acknowledged, so a packet's acknowledgements cost linear time.
//
// Times are milliseconds of the system timer, compared as signed 32-bit differences (the timer wraps).
#include "exchange/player_map.h"
#include "platform/dplay/dplay.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

constexpr int NET_PEERS = 16;
constexpr uint32_t NET_ALL_PEERS = 0xFFFF;

enum NetRecordType : uint8_t {
    NET_CMDPACK = 128,
    NET_CMDPACK_RELAY = 129,
    NET_CMDPACK_ACK = 130,
    NET_PRIVATE = 131,
    NET_PRIVATE_ACK = 132,
    NET_STAGE = 133,
    NET_TURNSYNC = 134,
    NET_KEEPALIVE = 135,
    NET_TURNSYNC_SHORT = 136,
};

// Drop reasons of a peer.
constexpr uint32_t NET_DROP_OUT_OF_STEP = 0;
constexpr uint32_t NET_DROP_SILENT = 1;
constexpr uint32_t NET_DROP_LEFT = 2;

// A delivered private message is at most this long (the turn step's buffer); longer ones are
// acknowledged and dropped.
constexpr uint32_t NET_PRIVATE_LIMIT = 4096;
// Private messages further than this ahead of the last one delivered from their sender wait for a
// later resend.
constexpr uint16_t NET_PRIVATE_WINDOW = 256;
// The loading stage of a peer that sends in-game records.
constexpr uint8_t NET_STAGE_IN_GAME = 255;
constexpr int32_t NET_STAGE_NONE = -2; // nothing to announce

// Timers, in ms.
constexpr int32_t NET_HEARD_GRACE_MS = 10000;    // a new peer counts as heard until now + this
constexpr int32_t NET_SILENT_MS = 5000;          // more than this without a packet: silent
constexpr int32_t NET_PACK_RESEND_MS = 1000;     // an unacknowledged pack goes out again
constexpr int32_t NET_PRIVATE_RESEND_MS = 1500;  // an unacknowledged private message goes out again
constexpr int32_t NET_STATUS_MS = 500;           // silent and vote masks are sent this far apart
constexpr int32_t NET_KEEPALIVE_MS = 2000;       // an empty packet after this much quiet
constexpr int32_t NET_STATUS_START_MS = -100000; // lastStatusTime starts this far back

constexpr const char* NET_DRV_TAG = "NET_DRV";
constexpr const char* NET_NO_DPLAY = "no DPlay";

// The checksum of a packet: (sum over i = 1 .. n-1 of (byte[i] XOR (i AND 255))) AND 255.
uint8_t netChecksum(const uint8_t* bytes, uint32_t length);

struct NetPeer {
    uint32_t dpid = DPID_UNKNOWN; // DirectPlay player id; DPID_UNKNOWN when gone
    uint32_t reported = 0;        // the mask this peer reported for the current turn
    uint32_t lastHeard = 0;       // time of the last valid packet
    uint8_t stage = 0;            // highest loading stage announced; NET_STAGE_IN_GAME once in game
    int32_t dropCountdown = -1;   // turns until the peer is dropped; -1 none, 0 now
    uint32_t dropReason = 0;      // NET_DROP_*
};

// The command packs of three turns per peer: row 0 the turn just executed, row 1 the turn awaited
// (= turn), row 2 the next. An empty slot holds no pack; a held pack may have 0 bytes.
struct TurnSlot {
    bool held = false;
    bool relayed = false; // the copy came from another peer, not from its author
    std::vector<uint8_t> data;
};

struct TurnSlots {
    uint16_t turn = 1;
    TurnSlot rows[3][NET_PEERS];
    uint32_t relayMask[NET_PEERS] = {};  // per destination peer: authors whose row-0 pack it lacks
    uint32_t relayAsked[NET_PEERS] = {}; // per peer: authors whose awaited pack it was asked to relay
};

// A received private message waiting for delivery in sequence order.
struct PrivateIn {
    uint8_t sender = 0;
    uint16_t sequence = 0;
    std::vector<uint8_t> data;
};

struct PrivateInbox {
    uint16_t lastDelivered[NET_PEERS] = {};
    std::list<PrivateIn> entries;
};

// An own private message until every addressee acknowledged it.
struct PrivateOut {
    uint32_t pendingMask = 0;
    uint32_t messageNumber = 0;
    uint16_t sequence[NET_PEERS] = {};
    uint32_t lastMarkTime = 0;
    std::vector<uint8_t> data;
    uint32_t resendMask = 0;
};

// What one peer is sent next.
struct PeerSendState {
    std::vector<uint16_t> packAcks;        // turns, each once
    std::vector<uint16_t> privateAcks;     // sequences, each once
    std::bitset<0x10000> privateAckQueued; // the sequences in privateAcks
    uint32_t silentToSend = 0;
    uint32_t dropVoteToSend = 0;
    uint32_t lastSendTime = 0;
    int32_t stageToSend = NET_STAGE_NONE;
};

// One byte range of a private message.
struct NetBytes {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

// A private message handed out by nextPrivate.
struct NetPrivateMessage {
    uint32_t sender = 0; // peer index
    std::vector<uint8_t> bytes;
};

class NetDrv {
  public:
    NetDrv() = default;
    ~NetDrv() { close(); }
    NetDrv(const NetDrv&) = delete;
    NetDrv& operator=(const NetDrv&) = delete;

    // Network start: one peer per used entry of the player map, in entry order; slotOfPlayer gets
    // each entry's peer index (-1 for empty entries). The caller checked info.localIndex (0..11).
    void initPeers(const MplayInfo& info, int32_t (&slotOfPlayer)[MPLAY_START_PLAYERS]);
    // Single play: the own peer 0 (dpid 0) alone.
    void initSingle();
    // Takes the transport: required in a network game that is not a play-back (false, reported under
    // NET_DRV, when it is missing); ignored otherwise. Resets send state, slots and silence.
    [[nodiscard]] bool open(DirectPlayInterface* transport, bool network);
    // Frees every buffer and forgets the transport (which stays the caller's).
    void close();

    // Drains the transport and hands every message to onPacket.
    void receive();
    void onPacket(uint32_t fromId, uint32_t toId, const uint8_t* bytes, uint32_t length);

    void storeOwnPack(const uint8_t* bytes, uint32_t length);
    // Queues a private message made of the parts one after the other; answers its message number.
    uint32_t sendPrivate(uint32_t peerMask, const NetBytes* parts, int partCount);
    // Timers, then one packet per present peer.
    void flushSends();
    void setStage(int32_t stage);
    void scheduleDrop(uint32_t peer, uint32_t reason, int32_t countdown);
    void computeSilent(uint32_t voteMask);
    void clearSilent();
    // Drop countdowns, slots advance, short syncs move on.
    void endTurn();
    // A turn sync of peer p: relays for a peer one turn behind, its reported mask for the awaited turn,
    // and the drop of silent peers that every other heard peer voted out. isShort for NET_TURNSYNC_SHORT.
    void onTurnSync(uint32_t p, uint16_t turn, uint32_t a, uint32_t b, bool isShort);

    uint32_t peerMask() const { return presentMask; }
    uint32_t silentPeerMask() const { return silentMask; }
    uint32_t reportedSilentMask(uint32_t peer) const;

    // Row 1 (the awaited turn).
    bool allArrived() const;
    // Copies up to n bytes of the peer's row-1 pack; answers how many were copied (0 when not held).
    uint32_t peek(uint32_t peer, uint8_t* out, uint32_t n) const;
    // The peer's row-1 pack, or null when it has not arrived.
    const std::vector<uint8_t>* get(uint32_t peer) const;
    // The next private message that is ready, in sequence order per sender; false when none.
    bool nextPrivate(NetPrivateMessage& message);

    // The injected clock: the caller sets it to the frame's timer value before every call.
    uint32_t now = 0;
    // Replay play-back: nothing goes out and nothing is awaited from the transport.
    bool playback = false;
    // Called when a peer is dropped (peer index, reason).
    std::function<void(uint32_t, uint32_t)> onPeerDropped;

    // Own packs.
    uint16_t ownTurn = 0;
    std::vector<uint8_t> olderPack;
    std::vector<uint8_t> newerPack;
    uint32_t ackedOlder = 0xFFFFFFFF;
    uint32_t ackedNewer = 0xFFFFFFFF;
    uint32_t markTimeOlder[NET_PEERS] = {};
    uint32_t markTimeNewer[NET_PEERS] = {};
    uint32_t resendOlder = 0;
    uint32_t resendNewer = 0;

    // Private send queue.
    uint16_t nextSequence[NET_PEERS] = {};
    uint32_t messageCounter = 0;
    std::list<PrivateOut> privateOut;

    PeerSendState sendState[NET_PEERS];

    // Status timer.
    uint32_t lastStatusTime = 0;
    uint32_t shortSyncPrev = 0;
    uint32_t shortSyncCur = 0;

    TurnSlots slots;
    PrivateInbox inbox;

    // Peers.
    uint32_t presentMask = 0;
    uint32_t ownIndex = 0;
    NetPeer peers[NET_PEERS];

    // Silence.
    uint32_t dropMask = 0;
    uint32_t silentRecent = 0;
    uint32_t silentMask = 0;

  private:
    // A pack that peer p sent itself.
    void storePack(uint32_t p, const uint8_t* payload, uint32_t length);
    // A pack of the author that the relayer passed on.
    void storeRelay(uint32_t relayer, uint32_t author, const uint8_t* payload, uint32_t length);
    // The turn of a pack record is one a row can hold, or the older own pack of a peer a turn behind.
    bool packTurnInWindow(uint16_t turn) const;
    // Empties a peer's private acknowledgements.
    void clearPrivateAcks(uint32_t p);
    // Marks the own pack of a turn as acknowledged by p (the older or the newer one, if either).
    void markOwnPackAcked(uint32_t p, uint16_t ownPackTurn);
    void addPrivate(uint32_t p, const uint8_t* payload, uint32_t length);
    void onPrivateAck(uint32_t p, uint16_t sequence);
    // Frees the pending private entries that no present peer still has to acknowledge.
    void freeDeliveredPrivates();
    // Takes the peer out of the game at once (the end of a drop).
    void dropNow(uint32_t peer);
    // Present peers whose row-0 pack is held.
    uint32_t heldRow0Mask() const;
    // Builds the next packet to p in collector_; false when it holds no record.
    bool buildPacket(uint32_t p);
    void resetSendState();
    void freeAll();

    DirectPlayInterface* transport_ = nullptr;
    std::vector<uint8_t> receiveBuffer_;
    std::vector<uint8_t> collector_;
    // Single play: the own peer has dpid 0, which is otherwise the sender of system messages.
    bool single_ = false;
    // Peers whose resend mark time of the older / newer pack was set; an unmarked pack is due at once
    // whatever the timer reads.
    uint32_t markedOlder_ = 0;
    uint32_t markedNewer_ = 0;
};

// The game's driver.
extern NetDrv netDrv;
