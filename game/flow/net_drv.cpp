// The network driver's peers, its receiving side and the turn slots: packets are checked and their
// records decoded here, packs stored by turn, private messages put in sequence order, and peers
// dropped. The sending side is in net_drv_send.cpp.
#include "game/flow/net_drv.h"

#include "engine/bytes/byte_reader.h"
#include "engine/log/error_box.h"

#include <algorithm>

NetDrv netDrv;

namespace {

constexpr uint32_t RECORD_HEADER_BYTES = 3; // u8 type, u16 payload length
constexpr uint32_t NO_MASK = 0xFFFFFFFF;    // a reported mask of a peer being dropped

// The fixed fields each record type needs; shorter payloads end the packet.
constexpr uint32_t minimumPayload(uint8_t type) {
    switch (type) {
    case NET_CMDPACK:
    case NET_PRIVATE:
        return 2;
    case NET_CMDPACK_RELAY:
        return 3;
    case NET_STAGE:
        return 1;
    case NET_TURNSYNC:
        return 10;
    case NET_TURNSYNC_SHORT:
        return 6;
    default:
        return 0;
    }
}

constexpr uint32_t bit(uint32_t peer) {
    return 1u << peer;
}

// Milliseconds from then to now; the timer wraps, so the difference is signed.
constexpr int32_t elapsed(uint32_t now, uint32_t then) {
    return static_cast<int32_t>(now - then);
}

// Sequence a comes after b (16-bit wrap-around).
constexpr bool sequenceAfter(uint16_t a, uint16_t b) {
    return static_cast<int16_t>(static_cast<uint16_t>(a - b)) > 0;
}

void queueOnce(std::vector<uint16_t>& list, uint16_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

} // namespace

uint8_t netChecksum(const uint8_t* bytes, uint32_t length) {
    uint32_t sum = 0;
    for (uint32_t i = 1; i < length; ++i)
        sum += bytes[i] ^ (i & 255);
    return static_cast<uint8_t>(sum & 255);
}

void NetDrv::initPeers(const MplayInfo& info, int32_t (&slotOfPlayer)[MPLAY_START_PLAYERS]) {
    for (NetPeer& peer : peers)
        peer = NetPeer{};
    presentMask = 0;
    ownIndex = 0;
    single_ = false;
    uint32_t next = 0;
    for (int entry = 0; entry < MPLAY_START_PLAYERS; ++entry) {
        const StartPlayer& player = info.players[entry];
        if (player.id == START_PLAYER_NO_ID) {
            slotOfPlayer[entry] = -1;
            continue;
        }
        NetPeer& peer = peers[next];
        peer.dpid = player.id;
        peer.lastHeard = now + NET_HEARD_GRACE_MS;
        presentMask |= bit(next);
        slotOfPlayer[entry] = static_cast<int32_t>(next);
        if (entry == info.localIndex)
            ownIndex = next;
        ++next;
    }
    // A recorded game's other peers never announce their loading: they count as in game at once.
    if (playback) {
        for (uint32_t p = 0; p < NET_PEERS; ++p) {
            if ((presentMask & bit(p)) != 0 && p != ownIndex)
                peers[p].stage = NET_STAGE_IN_GAME;
        }
    }
}

void NetDrv::initSingle() {
    for (NetPeer& peer : peers)
        peer = NetPeer{};
    presentMask = 1;
    ownIndex = 0;
    single_ = true;
    peers[0].dpid = 0;
    peers[0].lastHeard = now + NET_HEARD_GRACE_MS;
}

bool NetDrv::open(DirectPlayInterface* transport, bool network) {
    freeAll();
    receiveBuffer_.assign(NET_PRIVATE_LIMIT, 0);
    if (network && !playback) {
        if (transport == nullptr) {
            showError(NET_DRV_TAG, "%s", NET_NO_DPLAY);
            return false;
        }
        transport_ = transport;
    } else {
        transport_ = nullptr;
    }
    resetSendState();
    slots = TurnSlots{};
    inbox = PrivateInbox{};
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) == 0)
            continue;
        peers[p].lastHeard = now + NET_HEARD_GRACE_MS;
        peers[p].dropCountdown = -1;
    }
    clearSilent();
    return true;
}

void NetDrv::resetSendState() {
    ownTurn = 0;
    olderPack.clear();
    newerPack.clear();
    ackedOlder = 0xFFFFFFFF;
    ackedNewer = 0xFFFFFFFF;
    std::fill(std::begin(markTimeOlder), std::end(markTimeOlder), 0);
    std::fill(std::begin(markTimeNewer), std::end(markTimeNewer), 0);
    markedOlder_ = 0;
    markedNewer_ = 0;
    resendOlder = 0;
    resendNewer = 0;
    std::fill(std::begin(nextSequence), std::end(nextSequence), 0);
    messageCounter = 0;
    privateOut.clear();
    for (PeerSendState& state : sendState) {
        state = PeerSendState{};
        state.lastSendTime = now + NET_HEARD_GRACE_MS;
    }
    lastStatusTime = now + NET_STATUS_START_MS;
    shortSyncPrev = 0;
    shortSyncCur = 0;
}

void NetDrv::freeAll() {
    resetSendState();
    slots = TurnSlots{};
    inbox = PrivateInbox{};
    receiveBuffer_.clear();
    receiveBuffer_.shrink_to_fit();
    collector_.clear();
    collector_.shrink_to_fit();
}

void NetDrv::close() {
    freeAll();
    transport_ = nullptr;
}

void NetDrv::receive() {
    if (transport_ == nullptr || playback)
        return;
    if (receiveBuffer_.empty())
        receiveBuffer_.assign(NET_PRIVATE_LIMIT, 0);
    for (;;) {
        DPID from = 0;
        DPID to = 0;
        DWORD size = static_cast<DWORD>(receiveBuffer_.size());
        const HRESULT result = transport_->Receive(&from, &to, 0, receiveBuffer_.data(), &size);
        if (result == DPERR_BUFFERTOOSMALL) {
            // A transport that asks for no more room than there is would make this loop forever.
            if (size <= receiveBuffer_.size())
                return;
            receiveBuffer_.resize(size);
            continue;
        }
        if (result != DP_OK)
            return;
        onPacket(from, to, receiveBuffer_.data(),
                 static_cast<uint32_t>(std::min<size_t>(size, receiveBuffer_.size())));
    }
}

void NetDrv::onPacket(uint32_t fromId, uint32_t toId, const uint8_t* bytes, uint32_t length) {
    if (bytes == nullptr || length == 0 || ownIndex >= NET_PEERS)
        return;
    // dpid 0 is the sender of system messages, never a player, except the own peer of single play.
    if (fromId == DPID_SYSMSG && !single_)
        return;
    if ((presentMask & bit(ownIndex)) == 0 || toId != peers[ownIndex].dpid)
        return;
    uint32_t p = 0;
    while (p < NET_PEERS && ((presentMask & bit(p)) == 0 || peers[p].dpid != fromId))
        ++p;
    if (p == NET_PEERS)
        return;
    if (bytes[0] != netChecksum(bytes, length))
        return;
    peers[p].lastHeard = now;
    silentRecent &= ~bit(p);

    uint32_t position = 1;
    while (position < length) {
        if (length - position < RECORD_HEADER_BYTES)
            return;
        const uint8_t type = bytes[position];
        const uint32_t payloadLength = uint32_t{bytes[position + 1]} | uint32_t{bytes[position + 2]} << 8;
        const uint8_t* payload = bytes + position + RECORD_HEADER_BYTES;
        if (payloadLength > length - position - RECORD_HEADER_BYTES || payloadLength < minimumPayload(type))
            return;
        position += RECORD_HEADER_BYTES + payloadLength;
        if (type < NET_CMDPACK)
            continue;
        ByteReader in(payload, payloadLength);
        if (type == NET_STAGE) {
            peers[p].stage = std::max(peers[p].stage, in.readU8());
            continue;
        }
        if (type != NET_KEEPALIVE)
            peers[p].stage = NET_STAGE_IN_GAME;
        switch (type) {
        case NET_CMDPACK:
            storePack(p, payload, payloadLength);
            break;
        case NET_CMDPACK_RELAY: {
            const uint8_t author = in.readU8();
            // Only another present peer's pack can be relayed to us; our own never is, nor the relayer's.
            if (author < NET_PEERS && (presentMask & bit(author)) != 0 && author != ownIndex && author != p)
                storeRelay(p, author, payload + 1, payloadLength - 1);
            break;
        }
        case NET_CMDPACK_ACK:
            while (in.remaining() >= 2) {
                const uint16_t turn = in.readU16();
                if (turn == ownTurn)
                    ackedNewer |= bit(p);
                if (turn == static_cast<uint16_t>(ownTurn - 1))
                    ackedOlder |= bit(p);
            }
            break;
        case NET_PRIVATE:
            addPrivate(p, payload, payloadLength);
            break;
        case NET_PRIVATE_ACK:
            while (in.remaining() >= 2)
                onPrivateAck(p, in.readU16());
            freeDeliveredPrivates();
            break;
        case NET_TURNSYNC: {
            const uint16_t turn = in.readU16();
            const uint32_t silent = in.readU32();
            const uint32_t vote = in.readU32();
            onTurnSync(p, turn, silent, vote, false);
            break;
        }
        case NET_TURNSYNC_SHORT: {
            const uint16_t turn = in.readU16();
            const uint32_t mask = in.readU32();
            onTurnSync(p, turn, mask, mask, true);
            break;
        }
        default:
            break;
        }
        // A turn sync may have dropped the sender itself: the rest of its packet no longer counts.
        if ((presentMask & bit(p)) == 0)
            return;
    }
}

void NetDrv::markOwnPackAcked(uint32_t p, uint16_t ownPackTurn) {
    if (ownPackTurn == ownTurn)
        ackedNewer |= bit(p);
    else if (ownPackTurn == static_cast<uint16_t>(ownTurn - 1))
        ackedOlder |= bit(p);
}

bool NetDrv::packTurnInWindow(uint16_t turn) const {
    // From the older own pack of a peer one turn behind (turn - 2) to row 2 (turn + 1).
    return static_cast<uint16_t>(turn - static_cast<uint16_t>(slots.turn - 2)) <= 3;
}

void NetDrv::storePack(uint32_t p, const uint8_t* payload, uint32_t length) {
    const uint16_t turn = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    // A record of a turn that no row holds is neither stored nor acknowledged: a packet of thousands of
    // such turns costs no more than its reading.
    if (!packTurnInWindow(turn))
        return;
    const uint8_t* data = payload + 2;
    const uint32_t size = length - 2;
    // While a peer is being dropped only its pack's header counts.
    const uint32_t kept = peers[p].dropCountdown >= 0 ? std::min<uint32_t>(size, 2) : size;
    queueOnce(sendState[p].packAcks, turn);
    // p's pack of a turn was built after p executed the turn before it, which took the own pack of that
    // turn: it acknowledges the own pack numbered one below.
    if (turn == slots.turn) {
        markOwnPackAcked(p, static_cast<uint16_t>(turn - 1));
        TurnSlot& slot = slots.rows[1][p];
        // The author's own copy replaces one that another peer relayed.
        if (!slot.held || slot.relayed) {
            slot.held = true;
            slot.relayed = false;
            slot.data.assign(data, data + kept);
        }
        if (p == ownIndex) {
            for (uint32_t other = 0; other < NET_PEERS; ++other) {
                TurnSlot& otherSlot = slots.rows[1][other];
                if (other == p || (presentMask & bit(other)) == 0 || peers[other].dropCountdown < 0 ||
                    otherSlot.held)
                    continue;
                otherSlot.held = true;
                otherSlot.data.assign(data, data + std::min<uint32_t>(size, 2));
            }
        }
    } else if (turn == static_cast<uint16_t>(slots.turn + 1)) {
        markOwnPackAcked(p, static_cast<uint16_t>(turn - 1));
        TurnSlot& slot = slots.rows[2][p];
        if (!slot.held) {
            slot.held = true;
            slot.data.assign(data, data + size);
        }
    }
}

void NetDrv::storeRelay(uint32_t relayer, uint32_t author, const uint8_t* payload, uint32_t length) {
    const uint16_t turn = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    const uint8_t* data = payload + 2;
    const uint32_t size = length - 2;
    // Only the awaited pack of an author that we asked this relayer for, and only when its check value
    // is ours: a relayer cannot make us run a pack of its own making under another peer's name, and a
    // bad copy is dropped alone rather than judged as its author's step. The author's pack is then
    // still awaited.
    if (turn != slots.turn || (slots.relayAsked[relayer] & bit(author)) == 0 || slots.rows[1][author].held)
        return;
    const TurnSlot& own = slots.rows[1][ownIndex];
    if (!own.held || own.data.size() < 2 || size < 2 || data[0] != own.data[0] || data[1] != own.data[1])
        return;
    const uint32_t kept = peers[author].dropCountdown >= 0 ? 2 : size;
    TurnSlot& slot = slots.rows[1][author];
    slot.held = true;
    slot.relayed = true;
    slot.data.assign(data, data + kept);
}

void NetDrv::addPrivate(uint32_t p, const uint8_t* payload, uint32_t length) {
    const uint16_t sequence = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    // A message far ahead of what was delivered is neither kept nor acknowledged: the sender sends it
    // again later, and a peer cannot fill the inbox with messages that wait for a gap.
    if (static_cast<uint16_t>(sequence - inbox.lastDelivered[p]) > NET_PRIVATE_WINDOW &&
        sequenceAfter(sequence, inbox.lastDelivered[p]))
        return;
    PeerSendState& state = sendState[p];
    if (!state.privateAckQueued.test(sequence)) {
        state.privateAckQueued.set(sequence);
        state.privateAcks.push_back(sequence);
    }
    if (!sequenceAfter(sequence, inbox.lastDelivered[p]))
        return;
    for (const PrivateIn& entry : inbox.entries) {
        if (entry.sender == p && entry.sequence == sequence)
            return;
    }
    PrivateIn entry;
    entry.sender = static_cast<uint8_t>(p);
    entry.sequence = sequence;
    const uint32_t size = length - 2;
    if (size > NET_PRIVATE_LIMIT) {
        // Too long for the turn step: it keeps its place in the sequence as a message that is
        // discarded (first byte 128 or above), so the sender's later messages still come through.
        entry.data.assign(1, 0xFF);
    } else {
        entry.data.assign(payload + 2, payload + length);
    }
    inbox.entries.push_back(std::move(entry));
}

bool NetDrv::nextPrivate(NetPrivateMessage& message) {
    auto it = inbox.entries.begin();
    while (it != inbox.entries.end()) {
        const uint32_t sender = it->sender;
        if (it->sequence != static_cast<uint16_t>(inbox.lastDelivered[sender] + 1)) {
            ++it;
            continue;
        }
        inbox.lastDelivered[sender] = it->sequence;
        const bool plain = !it->data.empty() && it->data[0] < 128;
        if (plain) {
            message.sender = sender;
            message.bytes = std::move(it->data);
            inbox.entries.erase(it);
            return true;
        }
        // Discarded: the sender's next message may wait earlier in the list.
        inbox.entries.erase(it);
        it = inbox.entries.begin();
    }
    return false;
}

void NetDrv::clearPrivateAcks(uint32_t p) {
    PeerSendState& state = sendState[p];
    for (uint16_t sequence : state.privateAcks)
        state.privateAckQueued.reset(sequence);
    state.privateAcks.clear();
}

void NetDrv::onPrivateAck(uint32_t p, uint16_t sequence) {
    for (PrivateOut& entry : privateOut) {
        if ((entry.pendingMask & bit(p)) != 0 && entry.sequence[p] == sequence) {
            entry.pendingMask &= ~bit(p);
            entry.resendMask &= ~bit(p);
        }
    }
}

void NetDrv::freeDeliveredPrivates() {
    privateOut.remove_if([this](const PrivateOut& entry) { return (entry.pendingMask & presentMask) == 0; });
}

uint32_t NetDrv::heldRow0Mask() const {
    uint32_t mask = 0;
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) != 0 && slots.rows[0][p].held)
            mask |= bit(p);
    }
    return mask;
}

void NetDrv::onTurnSync(uint32_t p, uint16_t turn, uint32_t a, uint32_t b, bool isShort) {
    if (p >= NET_PEERS || (presentMask & bit(p)) == 0)
        return;
    if (turn == static_cast<uint16_t>(slots.turn - 1)) {
        // p still waits for the turn we just executed: relay the packs of it that we hold.
        const uint32_t held = heldRow0Mask();
        slots.relayMask[p] = held & a;
        if (!isShort && (a & ~held) != 0)
            shortSyncPrev |= bit(p);
        return;
    }
    if (turn != slots.turn)
        return;
    if (!isShort && silentMask == 0 && (a & ~presentMask) != 0)
        shortSyncCur |= bit(p);
    peers[p].reported = presentMask & a & b;
    for (uint32_t s = 0; s < NET_PEERS; ++s) {
        if ((presentMask & bit(s)) == 0 || (silentMask & bit(s)) == 0)
            continue;
        if (peers[s].dropCountdown > 0)
            continue;
        bool keep = false;
        for (uint32_t t = 0; t < NET_PEERS && !keep; ++t) {
            if (t == s || (presentMask & bit(t)) == 0 || ((silentMask | silentRecent) & bit(t)) != 0)
                continue;
            keep = (peers[t].reported & bit(s)) == 0;
        }
        if (keep)
            continue;
        peers[s].dropCountdown = 0;
        peers[s].dropReason = NET_DROP_SILENT;
        peers[s].reported = NO_MASK;
        dropNow(s);
    }
}

void NetDrv::scheduleDrop(uint32_t peer, uint32_t reason, int32_t countdown) {
    if (peer >= NET_PEERS || (presentMask & bit(peer)) == 0 || countdown < 0)
        return;
    if (peers[peer].dropCountdown > countdown)
        return;
    peers[peer].dropCountdown = countdown;
    peers[peer].dropReason = reason;
    peers[peer].reported = NO_MASK;
    if (countdown == 0)
        dropNow(peer);
}

void NetDrv::dropNow(uint32_t peer) {
    for (PrivateOut& entry : privateOut) {
        entry.pendingMask &= ~bit(peer);
        entry.resendMask &= ~bit(peer);
    }
    sendState[peer].packAcks.clear();
    clearPrivateAcks(peer);
    slots.rows[2][peer] = TurnSlot{};
    NetPeer& gone = peers[peer];
    const uint32_t reason = gone.dropReason;
    gone.dropCountdown = -1;
    gone.dpid = DPID_UNKNOWN;
    gone.lastHeard = 0;
    presentMask &= ~bit(peer);
    freeDeliveredPrivates();
    if (onPeerDropped)
        onPeerDropped(peer, reason);
}

void NetDrv::computeSilent(uint32_t voteMask) {
    uint32_t silent = 0;
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) != 0 && elapsed(now, peers[p].lastHeard) > NET_SILENT_MS)
            silent |= bit(p);
    }
    if (ownIndex < NET_PEERS)
        silent &= ~bit(ownIndex);
    silentMask = silent;
    silentRecent = silent;
    dropMask = silent & voteMask;
}

void NetDrv::clearSilent() {
    dropMask = 0;
    silentRecent = 0;
    silentMask = 0;
}

void NetDrv::endTurn() {
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) == 0 || peers[p].dropCountdown <= 0)
            continue;
        if (--peers[p].dropCountdown == 0)
            dropNow(p);
    }
    slots.turn = static_cast<uint16_t>(slots.turn + 1);
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        slots.rows[0][p] = std::move(slots.rows[1][p]);
        slots.rows[1][p] = std::move(slots.rows[2][p]);
        slots.rows[2][p] = TurnSlot{};
        slots.relayMask[p] = 0;
        slots.relayAsked[p] = 0;
        peers[p].reported = 0;
    }
    shortSyncPrev = shortSyncCur;
    shortSyncCur = 0;
}

uint32_t NetDrv::reportedSilentMask(uint32_t peer) const {
    if (peer >= NET_PEERS)
        return 0;
    return (silentRecent & bit(peer)) != 0 ? NO_MASK : peers[peer].reported;
}

bool NetDrv::allArrived() const {
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) != 0 && !slots.rows[1][p].held)
            return false;
    }
    return true;
}

uint32_t NetDrv::peek(uint32_t peer, uint8_t* out, uint32_t n) const {
    if (peer >= NET_PEERS || out == nullptr || !slots.rows[1][peer].held)
        return 0;
    const std::vector<uint8_t>& data = slots.rows[1][peer].data;
    const uint32_t count = std::min<uint32_t>(n, static_cast<uint32_t>(data.size()));
    std::copy_n(data.begin(), count, out);
    return count;
}

const std::vector<uint8_t>* NetDrv::get(uint32_t peer) const {
    if (peer >= NET_PEERS || !slots.rows[1][peer].held)
        return nullptr;
    return &slots.rows[1][peer].data;
}
