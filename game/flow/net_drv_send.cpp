// The network driver's sending side: own packs and their resends, the private send queue, and the one
// packet per present peer that every flush assembles. The own peer's packet never touches the
// transport; it is handed straight back to onPacket.
#include "engine/bytes/little_endian.h"
#include "game/flow/net_drv.h"

#include <algorithm>

namespace {

constexpr uint32_t MAX_PAYLOAD = 0xFFFF; // a record's u16 payload length
constexpr size_t U16_PER_RECORD = MAX_PAYLOAD / 2;

constexpr uint32_t bit(uint32_t peer) {
    return 1u << peer;
}

constexpr int32_t elapsed(uint32_t now, uint32_t then) {
    return static_cast<int32_t>(now - then);
}

// Appends records to a packet that starts with its checksum byte.
class PacketWriter {
  public:
    explicit PacketWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {
        bytes_.clear();
        bytes_.push_back(0);
    }

    // Opens a record; false (nothing written) when its payload cannot fit the u16 length.
    [[nodiscard]] bool begin(uint8_t type, size_t payloadLength) {
        if (payloadLength > MAX_PAYLOAD)
            return false;
        bytes_.push_back(type);
        u16(static_cast<uint16_t>(payloadLength));
        ++records_;
        return true;
    }
    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value) {
        uint8_t at[2];
        storeU16LE(at, value);
        bytes_.insert(bytes_.end(), at, at + 2);
    }
    void u32(uint32_t value) {
        uint8_t at[4];
        storeU32LE(at, value);
        bytes_.insert(bytes_.end(), at, at + 4);
    }
    void data(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

    // A list of u16 values, split over as many records as their length needs.
    void u16List(uint8_t type, const std::vector<uint16_t>& values) {
        for (size_t first = 0; first < values.size(); first += U16_PER_RECORD) {
            const size_t count = std::min(U16_PER_RECORD, values.size() - first);
            if (!begin(type, count * 2))
                return;
            for (size_t i = 0; i < count; ++i)
                u16(values[first + i]);
        }
    }

    uint32_t records() const { return records_; }

  private:
    std::vector<uint8_t>& bytes_;
    uint32_t records_ = 0;
};

} // namespace

void NetDrv::storeOwnPack(const uint8_t* bytes, uint32_t length) {
    ownTurn = static_cast<uint16_t>(ownTurn + 1);
    olderPack = std::move(newerPack);
    ackedOlder = ackedNewer;
    std::copy(std::begin(markTimeNewer), std::end(markTimeNewer), std::begin(markTimeOlder));
    markedOlder_ = markedNewer_;
    resendOlder = resendNewer;

    // While the own peer is being dropped only the pack's header goes out.
    uint32_t kept = bytes == nullptr ? 0 : length;
    if (ownIndex < NET_PEERS && peers[ownIndex].dropCountdown >= 0)
        kept = std::min<uint32_t>(kept, 2);
    newerPack.assign(bytes, bytes + kept);
    ackedNewer = 0;
    std::fill(std::begin(markTimeNewer), std::end(markTimeNewer), 0);
    markedNewer_ = 0;
    resendNewer = presentMask;
}

uint32_t NetDrv::sendPrivate(uint32_t peerMask, const NetBytes* parts, int partCount) {
    ++messageCounter;
    const uint32_t addressees = peerMask & presentMask & NET_ALL_PEERS;
    size_t total = 0;
    for (int i = 0; parts != nullptr && i < partCount; ++i) {
        if (parts[i].data != nullptr)
            total += parts[i].length;
    }
    // Receivers drop anything longer than their buffer, so it is never queued.
    if (total == 0 || total > NET_PRIVATE_LIMIT || addressees == 0)
        return messageCounter;
    PrivateOut entry;
    entry.messageNumber = messageCounter;
    entry.pendingMask = addressees;
    entry.resendMask = addressees;
    entry.lastMarkTime = now;
    entry.data.reserve(total);
    for (int i = 0; i < partCount; ++i) {
        if (parts[i].data != nullptr)
            entry.data.insert(entry.data.end(), parts[i].data, parts[i].data + parts[i].length);
    }
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((addressees & bit(p)) != 0) {
            nextSequence[p] = static_cast<uint16_t>(nextSequence[p] + 1);
            entry.sequence[p] = nextSequence[p];
        }
    }
    privateOut.push_back(std::move(entry));
    return messageCounter;
}

void NetDrv::setStage(int32_t stage) {
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) != 0)
            sendState[p].stageToSend = stage;
    }
}

bool NetDrv::buildPacket(uint32_t p) {
    PeerSendState& state = sendState[p];
    PacketWriter out(collector_);
    const uint32_t own = ownIndex < NET_PEERS ? bit(ownIndex) : 0;

    out.u16List(NET_CMDPACK_ACK, state.packAcks);
    state.packAcks.clear();
    out.u16List(NET_PRIVATE_ACK, state.privateAcks);
    clearPrivateAcks(p);

    if (state.silentToSend != 0 || state.dropVoteToSend != 0) {
        if (out.begin(NET_TURNSYNC, 10)) {
            out.u16(slots.turn);
            out.u32(state.silentToSend & ~own);
            // A peer a turn ahead relays the packs of these authors: only such relays are taken.
            slots.relayAsked[p] |= state.silentToSend & ~own & ~bit(p);
            out.u32((state.dropVoteToSend & state.silentToSend & ~own) | ~presentMask);
        }
        state.silentToSend = 0;
        state.dropVoteToSend = 0;
    }

    if ((resendOlder & bit(p)) != 0) {
        if (out.begin(NET_CMDPACK, 2 + olderPack.size())) {
            out.u16(static_cast<uint16_t>(ownTurn - 1));
            out.data(olderPack);
        }
        resendOlder &= ~bit(p);
    }
    if ((resendNewer & bit(p)) != 0) {
        if (out.begin(NET_CMDPACK, 2 + newerPack.size())) {
            out.u16(ownTurn);
            out.data(newerPack);
        }
        resendNewer &= ~bit(p);
    }

    for (PrivateOut& entry : privateOut) {
        if ((entry.resendMask & bit(p)) == 0)
            continue;
        if (out.begin(NET_PRIVATE, 2 + entry.data.size())) {
            out.u16(entry.sequence[p]);
            out.data(entry.data);
        }
        entry.resendMask &= ~bit(p);
    }

    if ((shortSyncPrev & bit(p)) != 0) {
        if (out.begin(NET_TURNSYNC_SHORT, 6)) {
            out.u16(static_cast<uint16_t>(slots.turn - 1));
            out.u32(~heldRow0Mask());
        }
        shortSyncPrev &= ~bit(p);
    }
    if ((shortSyncCur & bit(p)) != 0) {
        if (out.begin(NET_TURNSYNC_SHORT, 6)) {
            out.u16(slots.turn);
            out.u32(~presentMask);
        }
        shortSyncCur &= ~bit(p);
    }

    for (uint32_t author = 0; author < NET_PEERS; ++author) {
        const TurnSlot& slot = slots.rows[0][author];
        if ((slots.relayMask[p] & bit(author)) == 0 || !slot.held)
            continue;
        if (out.begin(NET_CMDPACK_RELAY, 3 + slot.data.size())) {
            out.u8(static_cast<uint8_t>(author));
            out.u16(static_cast<uint16_t>(slots.turn - 1));
            out.data(slot.data);
        }
    }
    slots.relayMask[p] = 0;

    if (state.stageToSend != NET_STAGE_NONE) {
        if (out.begin(NET_STAGE, 1))
            out.u8(static_cast<uint8_t>(state.stageToSend));
        state.stageToSend = NET_STAGE_NONE;
    }

    if (out.records() == 0 && elapsed(now, state.lastSendTime) > NET_KEEPALIVE_MS) {
        static_cast<void>(out.begin(NET_KEEPALIVE, 0));
    }
    return out.records() != 0;
}

void NetDrv::flushSends() {
    // Resend marks of the own packs. A new pack goes out with its first flush unmarked, so the next
    // flush sends it once more at once (a second chance against a lost first copy); from then on it
    // goes out every NET_PACK_RESEND_MS until acknowledged.
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) == 0)
            continue;
        if ((ackedOlder & bit(p)) == 0 && (resendOlder & bit(p)) == 0 &&
            ((markedOlder_ & bit(p)) == 0 || elapsed(now, markTimeOlder[p]) > NET_PACK_RESEND_MS)) {
            markTimeOlder[p] = now;
            markedOlder_ |= bit(p);
            resendOlder |= bit(p);
        }
        if ((ackedNewer & bit(p)) == 0 && (resendNewer & bit(p)) == 0 &&
            ((markedNewer_ & bit(p)) == 0 || elapsed(now, markTimeNewer[p]) > NET_PACK_RESEND_MS)) {
            markTimeNewer[p] = now;
            markedNewer_ |= bit(p);
            resendNewer |= bit(p);
        }
    }
    for (PrivateOut& entry : privateOut) {
        if (elapsed(now, entry.lastMarkTime) >= NET_PRIVATE_RESEND_MS) {
            entry.lastMarkTime = now;
            entry.resendMask = entry.pendingMask;
        }
    }
    if (elapsed(now, lastStatusTime) > NET_STATUS_MS) {
        for (uint32_t p = 0; p < NET_PEERS; ++p) {
            if ((presentMask & bit(p)) == 0)
                continue;
            sendState[p].silentToSend = silentMask;
            sendState[p].dropVoteToSend = dropMask;
        }
        lastStatusTime = now;
    }

    // The own packet loops back at once and may drop peers, so presence is checked peer by peer.
    for (uint32_t p = 0; p < NET_PEERS; ++p) {
        if ((presentMask & bit(p)) == 0 || ownIndex >= NET_PEERS)
            continue;
        if (!buildPacket(p))
            continue;
        sendState[p].lastSendTime = now;
        collector_[0] = netChecksum(collector_.data(), static_cast<uint32_t>(collector_.size()));
        if (playback)
            continue;
        const uint32_t ownDpid = peers[ownIndex].dpid;
        if (p == ownIndex) {
            if (receiveBuffer_.size() < collector_.size())
                receiveBuffer_.resize(collector_.size());
            std::copy(collector_.begin(), collector_.end(), receiveBuffer_.begin());
            onPacket(ownDpid, ownDpid, receiveBuffer_.data(), static_cast<uint32_t>(collector_.size()));
        } else if (transport_ != nullptr) {
            // Lost packets are covered by the resends: a send error changes nothing.
            (void)transport_->Send(ownDpid, peers[p].dpid, 0, collector_.data(),
                                   static_cast<DWORD>(collector_.size()));
        }
    }
}
