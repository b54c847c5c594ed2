#include "game/flow/net.h"

#include "engine/file/file_stream.h"
#include "engine/log/error_box.h"
#include "exchange/player_map.h"
#include "game/flow/command_pack.h"
#include "game/flow/flow.h"
#include "game/flow/net_drv.h"
#include "game/session/session.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr const char* CANT_OPEN_MPLAY_INFO = "can't open %s";
constexpr const char* SHORT_MPLAY_INFO = "short %s";
constexpr const char* BAD_LOCAL_INDEX = "bad local player index %d in %s";

constexpr uint32_t CHAT_HEAD_BYTES = 4; // u16 a, u16 b
constexpr uint32_t CHAT_TEXT_OFFSET = 1 + CHAT_HEAD_BYTES;

bool isPlayer(int32_t player) {
    return player >= 0 && player < Net::PLAYER_SLOTS;
}

// A signed difference: the timer wraps.
bool isBefore(uint32_t time, uint32_t than) {
    return static_cast<int32_t>(time - than) < 0;
}

// Reads the player map of a network game; false, reported, when it is missing or short.
bool readPlayerMap(MplayInfo& info) {
    FileStream file;
    if (file.open(MPLAY_INFO_PATH, OPEN_READ) == 0) {
        showError(NET_DRV_TAG, CANT_OPEN_MPLAY_INFO, MPLAY_INFO_PATH);
        return false;
    }
    // Only the map's bytes are read: what may follow them is not the game's.
    std::vector<uint8_t> bytes(MPLAY_INFO_BYTES);
    bytes.resize(file.readUpTo(bytes.data(), MPLAY_INFO_BYTES));
    if (!readMplayInfoBytes(bytes, info)) {
        showError(NET_DRV_TAG, SHORT_MPLAY_INFO, MPLAY_INFO_PATH);
        return false;
    }
    // The local entry must be a used one: the own peer is found through it.
    if (info.localIndex < 0 || info.localIndex >= MPLAY_START_PLAYERS ||
        info.players[static_cast<size_t>(info.localIndex)].id == START_PLAYER_NO_ID) {
        showError(NET_DRV_TAG, BAD_LOCAL_INDEX, info.localIndex, MPLAY_INFO_PATH);
        return false;
    }
    return true;
}

bool startNetwork() {
    MplayInfo info;
    if (!readPlayerMap(info))
        return false;
    int32_t slots[MPLAY_START_PLAYERS];
    netDrv.initPeers(info, slots);
    for (int player = 0; player < MPLAY_START_PLAYERS; ++player) {
        Net::slotOfPlayer[player] = slots[player];
        if (slots[player] >= 0 && slots[player] < Net::PEER_SLOTS)
            Net::playerOfSlot[slots[player]] = player;
    }
    Net::localPlayer = static_cast<uint32_t>(info.localIndex);
    return true;
}

void startSingle() {
    netDrv.initSingle();
    Net::localPlayer = 0;
    Net::slotOfPlayer[0] = 0;
    Net::playerOfSlot[0] = 0;
}

// The next tick time within a turn. Single play follows the timer, taking the mean of the timer and
// the previous target, so a slow frame is caught up over several ticks.
uint32_t nextTickWithinTurn() {
    if (session.networkGame)
        return session.nextTickTime + session.tickMs;
    const uint32_t timer = timeGetTime();
    const int32_t behind = static_cast<int32_t>(timer - session.nextTickTime);
    return session.nextTickTime + static_cast<uint32_t>(behind / 2) + session.tickMs;
}

// Every present peer whose pack header differs from the own one is out of step and dropped at once.
// Only a pack that its author sent judges the author: a relayed copy was checked when it came.
void dropPeersOutOfStep() {
    uint8_t own[PACK_HEADER_BYTES];
    if (netDrv.peek(netDrv.ownIndex, own, PACK_HEADER_BYTES) != PACK_HEADER_BYTES)
        return;
    for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
        if ((netDrv.presentMask & (1u << peer)) == 0 || peer == netDrv.ownIndex ||
            netDrv.peers[peer].dropCountdown >= 0 || netDrv.slots.rows[1][peer].relayed)
            continue;
        uint8_t header[PACK_HEADER_BYTES];
        if (netDrv.peek(peer, header, PACK_HEADER_BYTES) != PACK_HEADER_BYTES ||
            std::memcmp(header, own, PACK_HEADER_BYTES) != 0)
            netDrv.scheduleDrop(peer, NET_DROP_OUT_OF_STEP, 0);
    }
}

// Play-back: the peers that the recording machine's driver dropped before this turn leave here too, for
// the same reason, before any pack of the turn runs.
void applyRecordedDrops() {
    uint32_t peer = 0;
    uint32_t reason = 0;
    while (Replay::nextRecordedDrop(peer, reason))
        netDrv.scheduleDrop(peer, reason, 0);
}

void executeTurnPacks() {
    for (uint32_t peer = 0; peer < NET_PEERS; ++peer) {
        if ((netDrv.presentMask & (1u << peer)) == 0)
            continue;
        const std::vector<uint8_t>* pack = netDrv.get(peer);
        const uint8_t* bytes = pack != nullptr ? pack->data() : nullptr;
        uint32_t length = pack != nullptr ? static_cast<uint32_t>(pack->size()) : 0;
        // A peer being dropped runs only its pack's header, whichever row its pack came through, so
        // that every machine runs the same pack whether it came early or late.
        if (netDrv.peers[peer].dropCountdown >= 0 && length > PACK_HEADER_BYTES)
            length = PACK_HEADER_BYTES;
        if (!Replay::turnPack(peer, bytes, length) || bytes == nullptr)
            continue;
        const int32_t player = Net::playerOfSlot[peer];
        if (isPlayer(player))
            executeCommandPack(static_cast<uint32_t>(player), bytes, length);
    }
}

void deliverReadyPrivates() {
    NetPrivateMessage message;
    while (netDrv.nextPrivate(message)) {
        const int32_t player = message.sender < NET_PEERS ? Net::playerOfSlot[message.sender] : -1;
        if (isPlayer(player))
            deliverPrivate(static_cast<uint32_t>(player), message.bytes.data(),
                           static_cast<uint32_t>(message.bytes.size()));
    }
}

bool isHumanInGame(uint32_t player) {
    return player < static_cast<uint32_t>(PLAYER_COUNT) &&
           (players[player].kind == PLAYER_HUMAN || players[player].kind == PLAYER_LEFT);
}

// The players a chat mode addresses.
uint32_t chatPlayerMask(int32_t mode, uint16_t a) {
    if (mode == Net::CHAT_ALL)
        return (1u << PLAYER_COUNT) - 1;
    if (mode == Net::CHAT_ALLIES || mode == Net::CHAT_ENEMIES) {
        if (Net::localPlayer >= static_cast<uint32_t>(PLAYER_COUNT))
            return 0;
        const uint8_t side = players[Net::localPlayer].side;
        uint32_t mask = 0;
        for (uint32_t player = 0; player < static_cast<uint32_t>(PLAYER_COUNT); ++player)
            if ((players[player].side == side) == (mode == Net::CHAT_ALLIES))
                mask |= 1u << player;
        return mask;
    }
    return a < PLAYER_COUNT ? 1u << a : 0;
}
} // namespace

namespace Net {
bool start() {
    const SharedRecord* shared = session.sharedRecord;
    Replay::open(shared != nullptr ? shared->setup.replayMode : 0);
    for (int32_t& player : playerOfSlot)
        player = -1;
    for (int32_t& slot : slotOfPlayer)
        slot = -1;
    netDrv.now = session.frameTime;
    netDrv.playback = Replay::mode() == Replay::MODE_PLAYBACK;
    netDrv.onPeerDropped = onPeerDropped;
    if (session.networkGame) {
        if (!startNetwork())
            return false;
    } else {
        startSingle();
    }
    if (!netDrv.open(shared != nullptr ? shared->dplay : nullptr, session.networkGame != 0))
        return false;
    tick = 0;
    return true;
}

bool turn() {
    const uint32_t now = session.frameTime;
    netDrv.now = now;
    netDrv.receive();
    if (isBefore(now, session.nextTickTime))
        return false;
    const uint32_t ticksPerTurn =
        session.turnTicks < MIN_TICKS_PER_TURN ? MIN_TICKS_PER_TURN : session.turnTicks;
    const uint32_t inTurn = tick % ticksPerTurn;
    if (inTurn == 0)
        buildCommandPack();
    deliverReadyPrivates();
    Replay::pollCamera();
    if (inTurn != ticksPerTurn - 1) {
        session.nextTickTime = nextTickWithinTurn();
        ++tick;
    } else if (!netDrv.allArrived() && !netDrv.playback) {
        netDrv.computeSilent(DropDialog::voteMask());
        if (netDrv.silentMask != 0)
            DropDialog::show();
        else
            DropDialog::hide();
        netDrv.flushSends();
        return false;
    } else {
        netDrv.clearSilent();
        DropDialog::hide();
        if (!netDrv.playback)
            dropPeersOutOfStep();
        else
            applyRecordedDrops();
        executeTurnPacks();
        netDrv.endTurn();
        session.nextTickTime = timeGetTime() + session.tickMs;
        ++tick;
    }
    if (session.pauseFlags == 0)
        ++session.tickCount;
    netDrv.flushSends();
    return true;
}

void stop() {
    netDrv.close();
    netDrv.onPeerDropped = nullptr;
    Replay::close();
}

void sendCommandPack(const uint8_t* bytes, uint32_t length) {
    netDrv.storeOwnPack(bytes, length);
}

void sendPrivate(uint32_t playerMask, uint8_t kind, const uint8_t* data, uint32_t dataLength,
                 const char* text, uint32_t textLength) {
    uint32_t peerMask = 0;
    for (uint32_t player = 0; player < static_cast<uint32_t>(PLAYER_SLOTS); ++player) {
        if ((playerMask & (1u << player)) == 0 || !isHumanInGame(player))
            continue;
        const int32_t slot = slotOfPlayer[player];
        if (slot >= 0 && slot < PEER_SLOTS)
            peerMask |= 1u << slot;
    }
    if (peerMask == 0)
        return;
    const NetBytes parts[3] = {
        {&kind, 1}, {data, dataLength}, {reinterpret_cast<const uint8_t*>(text), textLength}};
    netDrv.sendPrivate(peerMask, parts, 3);
}

void leave(uint32_t player) {
    if (player >= static_cast<uint32_t>(PLAYER_SLOTS))
        return;
    const int32_t peer = slotOfPlayer[player];
    if (peer < 0 || peer >= PEER_SLOTS)
        return;
    const uint32_t peerIndex = static_cast<uint32_t>(peer);
    if (netDrv.presentMask == (1u << netDrv.ownIndex))
        netDrv.scheduleDrop(peerIndex, NET_DROP_LEFT, 0);
    else
        netDrv.scheduleDrop(peerIndex, NET_DROP_LEFT, player == localPlayer ? 2 : 3);
}

void onPeerDropped(uint32_t peer, uint32_t reason) {
    if (peer >= static_cast<uint32_t>(PEER_SLOTS))
        return;
    // A leave is an executed command and happens again in play-back; silence and a different step are
    // the driver's own findings, which the recording has to carry.
    if (reason != NET_DROP_LEFT)
        Replay::recordDrop(peer, reason);
    const int32_t player = playerOfSlot[peer];
    if (isPlayer(player) && session.gameMode != nullptr)
        session.gameMode->onPlayerLeft(static_cast<uint32_t>(player), reason);
}
} // namespace Net

void sendChat(int32_t mode, uint16_t a, uint16_t b, const char* text) {
    const uint32_t textLength = static_cast<uint32_t>(std::strlen(text)) + 1;
    const uint8_t head[CHAT_HEAD_BYTES] = {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8),
                                           static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8)};
    Net::sendPrivate(chatPlayerMask(mode, a), Net::PRIVATE_CHAT, head, CHAT_HEAD_BYTES, text, textLength);
}

void deliverPrivate(uint32_t player, const uint8_t* bytes, uint32_t length) {
    if (length < CHAT_TEXT_OFFSET || bytes[0] != Net::PRIVATE_CHAT)
        return;
    const auto a = static_cast<uint16_t>(bytes[1] | bytes[2] << 8);
    const auto b = static_cast<uint16_t>(bytes[3] | bytes[4] << 8);
    // The text is bounded by the message: a copy with a terminator, whatever the sender wrote.
    std::string text(reinterpret_cast<const char*>(bytes + CHAT_TEXT_OFFSET), length - CHAT_TEXT_OFFSET);
    text.resize(std::strlen(text.c_str()));
    onChatMessage(player, a, b, text.c_str());
}
