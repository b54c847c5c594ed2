/*
 * Brings the machines of one network game to an agreed set of seats over a DirectPlay session
 * before play begins. The creator opens the session, collects the joiners' ids from system
 * messages, sends each joiner its seat and waits for the answers. A joiner retries the open until
 * it is connected, waits for a seat that carries its own id, and answers it. Both sides receive
 * through pumpUntil, so a lost session or a passed limit ends the seating with a reason. The
 * creator must know every id before it sends the first seat, because each seat carries the whole
 * id table.
 */
#include "host/net_seating.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "platform/dplay/dplay_message.h"
#include "platform/dplay/enet_direct_play.h"

#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t SEAT_TAG = 0x5441455Au;   // "ZEAT": the creator seats a joiner
constexpr uint32_t SEATED_TAG = 0x4454535Au; // "ZSTD": the joiner is seated
constexpr auto POLL_PAUSE = std::chrono::milliseconds(1);
constexpr const char* SESSION_NAME = "zqhost";

using Received = DirectPlayMessage;

// A system message about a player: its type and the player's id; false for any other message.
bool playerEvent(const Received& message, DWORD& type, DPID& id) {
    // The exact size keeps other system messages from being decoded as a player event, and the
    // sender check does the same for data from players.
    if (message.from != DPID_SYSMSG || message.bytes.size() != DPSYS_PLAYER_MESSAGE_SIZE)
        return false;
    ByteReader in(message.bytes.data(), message.bytes.size());
    type = in.readU32();
    // The word between the type and the id is not needed here, but it has to be read to bring the
    // reader to the id.
    in.readU32();
    id = in.readU32();
    return in.ok() && (type == DPSYS_CREATEPLAYERORGROUP || type == DPSYS_DESTROYPLAYERORGROUP);
}

bool sessionLost(const Received& message) {
    // Only the leading type word is read, so four bytes are the least the message must hold.
    if (message.from != DPID_SYSMSG || message.bytes.size() < 4)
        return false;
    ByteReader in(message.bytes.data(), message.bytes.size());
    return in.readU32() == DPSYS_SESSIONLOST;
}

// Handles messages until done() holds, or fails when the limit passes or handle() answers false.
template <class Handle, class Done>
bool pumpUntil(DirectPlayInterface& play, std::chrono::milliseconds limit, Handle handle, Done done) {
    // The deadline is fixed on entry, so arriving messages do not extend it. If done() holds at
    // once the result is true even with a limit of 0; otherwise a limit of 0 fails before a
    // message is read.
    const auto end = std::chrono::steady_clock::now() + limit;
    Received message;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        bool any = false;
        // done() is asked before each receive, so messages behind the one that completes a wait
        // stay queued. The creator depends on this: a departure right after the last join is still
        // met by its second wait.
        while (!done() && receiveMessage(play, message)) {
            any = true;
            if (!handle(message))
                return false;
        }
        // Pausing only after an empty pass works off a burst without delay and keeps an idle wait
        // from spinning.
        if (!any)
            std::this_thread::sleep_for(POLL_PAUSE);
    }
    return true;
}

std::vector<uint8_t> seatedMessage(int32_t entry) {
    ByteWriter out;
    out.writeU32(SEATED_TAG);
    out.writeI32(entry);
    return out.take();
}

// The joiner echoes the entry it was given, so an answer naming another entry does not count as
// taking this seat.
bool isSeatedAnswer(const Received& message, int32_t entry) {
    if (message.bytes.size() != SEATED_MESSAGE_BYTES)
        return false;
    ByteReader in(message.bytes.data(), message.bytes.size());
    return in.readU32() == SEATED_TAG && in.readI32() == entry && in.ok();
}

bool send(DirectPlayInterface& play, DPID from, DPID to, const std::vector<uint8_t>& bytes) {
    return !dpFailed(play.Send(from, to, DPSEND_GUARANTEED, bytes.data(), static_cast<DWORD>(bytes.size())));
}

// The entries that hold a player, in entry order.
std::vector<int32_t> occupiedEntries(const MplayInfo& map) {
    std::vector<int32_t> entries;
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        if (map.players[i].id != START_PLAYER_NO_ID)
            entries.push_back(static_cast<int32_t>(i));
    return entries;
}

std::string playerName(const MplayInfo& map, int32_t entry, const char* fallback) {
    const std::string& name = map.players[static_cast<size_t>(entry)].name;
    return name.empty() ? fallback : name;
}

// Runs the creator's side in two waits, each with the full limit: first for enough joiners, then
// for their answers. seats is filled in along the way, so its content means nothing when the
// result is false.
bool createAndSeat(EnetDirectPlay& play, const SeatingCall& call, NetSeats& seats, std::string& error) {
    const std::vector<int32_t> entries = occupiedEntries(call.map);
    if (entries.empty()) {
        error = "the player map names no player";
        return false;
    }
    DPSessionDesc desc;
    // The session's capacity includes the creator, who holds the first occupied entry.
    desc.maxPlayers = static_cast<DWORD>(entries.size());
    std::snprintf(desc.name, sizeof desc.name, "%s", SESSION_NAME);
    DPID own = 0;
    if (dpFailed(play.InitializeConnection(call.address.c_str())) ||
        dpFailed(play.Open(&desc, DPOPEN_CREATE)) ||
        dpFailed(play.CreatePlayer(&own, playerName(call.map, entries[0], "creator").c_str(), 0))) {
        error = "cannot create a network game at " + call.address;
        return false;
    }
    // The port is asked from the session because the address may have named port 0.
    call.say("the network game is open on port " + std::to_string(play.localPort()) + ": waiting for " +
             std::to_string(entries.size() - 1) + " more players");
    seats.ids.fill(START_PLAYER_NO_ID);
    seats.room = call.room;
    seats.localIndex = entries[0];
    // The joiners' players in the order they appeared; one that leaves before the start gives its
    // place to the next.
    std::vector<DPID> joiners;
    // With a single occupied entry this is 0, and both waits below end at once without a message.
    const size_t wanted = entries.size() - 1;
    const bool full = pumpUntil(
        play, call.limit,
        [&](const Received& message) {
            DWORD type = 0;
            DPID id = 0;
            if (sessionLost(message))
                return false;
            if (!playerEvent(message, type, id))
                return true;
            // A player that appears when the places are taken is not recorded.
            if (type == DPSYS_CREATEPLAYERORGROUP && joiners.size() < wanted) {
                joiners.push_back(id);
                call.say("player " + std::to_string(id) + " joined");
            } else if (type == DPSYS_DESTROYPLAYERORGROUP) {
                std::erase(joiners, id);
            }
            return true;
        },
        [&] { return joiners.size() == wanted; });
    if (!full) {
        error = "only " + std::to_string(joiners.size()) + " of " + std::to_string(wanted) +
                " players joined the network game";
        return false;
    }
    seats.ids[static_cast<size_t>(entries[0])] = own;
    // Joiner i gets occupied entry i + 1, since entry 0 of that list is the creator's. With
    // entries 0, 3 and 5 occupied, the first joiner sits on 3 and the second on 5; had the first
    // left during the wait, the second would have moved up to 3.
    for (size_t i = 0; i < joiners.size(); ++i)
        seats.ids[static_cast<size_t>(entries[i + 1])] = joiners[i];
    for (size_t i = 0; i < joiners.size(); ++i) {
        // The copies differ only in localIndex; ids and room are the same for every machine.
        NetSeats theirs = seats;
        theirs.localIndex = entries[i + 1];
        if (!send(play, own, joiners[i], seatMessage(theirs))) {
            error = "cannot send player " + std::to_string(joiners[i]) + " its seat";
            return false;
        }
    }
    std::vector<bool> seated(joiners.size(), false);
    size_t answered = 0;
    const bool ready = pumpUntil(
        play, call.limit,
        [&](const Received& message) {
            DWORD type = 0;
            DPID id = 0;
            // From here the ids are already handed out, so a departure can no longer be filled by
            // another joiner and ends the seating.
            if (sessionLost(message) ||
                (playerEvent(message, type, id) && type == DPSYS_DESTROYPLAYERORGROUP))
                return false;
            // The seated flag makes a repeated answer count once; without it, one joiner answering
            // twice could stand in for another that never did.
            for (size_t i = 0; i < joiners.size(); ++i)
                if (!seated[i] && message.from == joiners[i] && isSeatedAnswer(message, entries[i + 1])) {
                    seated[i] = true;
                    ++answered;
                }
            return true;
        },
        [&] { return answered == joiners.size(); });
    if (!ready) {
        error = "a player left or never took its seat before the start";
        return false;
    }
    return true;
}

// Runs the joiner's side: connect, create a player, wait for the seat, answer it. seats is written
// only when a fitting seat arrives.
bool joinAndSit(EnetDirectPlay& play, const SeatingCall& call, NetSeats& seats, std::string& error) {
    if (dpFailed(play.InitializeConnection(call.address.c_str()))) {
        error = "cannot use the address " + call.address;
        return false;
    }
    HRESULT opened = DPERR_CONNECTING;
    const auto end = std::chrono::steady_clock::now() + call.limit;
    // Open is called again for as long as it reports that the connection is still being made; any
    // other result, good or bad, ends the loop. Running out of time leaves DPERR_CONNECTING, which
    // the check below treats as a failure.
    while (opened == DPERR_CONNECTING && std::chrono::steady_clock::now() < end) {
        opened = play.Open(nullptr, DPOPEN_JOIN);
        if (opened == DPERR_CONNECTING)
            std::this_thread::sleep_for(POLL_PAUSE);
    }
    DPID own = 0;
    if (opened != DP_OK || dpFailed(play.CreatePlayer(&own, "joiner", 0))) {
        error = "cannot join the network game at " + call.address;
        return false;
    }
    call.say("joined the network game at " + call.address + " as player " + std::to_string(own) +
             ": waiting for the seat");
    DPID creator = 0;
    bool seated = false;
    const bool heard = pumpUntil(
        play, call.limit,
        [&](const Received& message) {
            if (sessionLost(message))
                return false;
            NetSeats offered;
            // The order of these tests matters: readSeatMessage has checked localIndex against the
            // table before it is used as an index. A seat whose entry holds another player's id is
            // passed over and the wait goes on.
            if (message.from == DPID_SYSMSG || !readSeatMessage(message.bytes, offered) ||
                offered.ids[static_cast<size_t>(offered.localIndex)] != own)
                return true;
            seats = offered;
            // The seat's sender is taken as the creator, and the answer goes back to that id.
            creator = message.from;
            seated = true;
            return true;
        },
        [&] { return seated; });
    if (!heard) {
        error = "no seat came from the network game at " + call.address;
        return false;
    }
    if (!send(play, own, creator, seatedMessage(seats.localIndex))) {
        error = "cannot answer the seat";
        return false;
    }
    return true;
}

} // namespace

// The order of the fields must match readSeatMessage, and their total SEAT_MESSAGE_BYTES: with
// twelve entries and six option words, 4 + 4 + 48 + 4 + 24 + 12 = 96 bytes.
std::vector<uint8_t> seatMessage(const NetSeats& seats) {
    ByteWriter out;
    out.writeU32(SEAT_TAG);
    out.writeI32(seats.localIndex);
    for (uint32_t id : seats.ids)
        out.writeU32(id);
    out.writeU32(seats.room.speed);
    for (uint32_t word : seats.room.options)
        out.writeU32(word);
    out.writeU32(seats.room.seed);
    out.writeU32(seats.room.latencyMs);
    out.writeU32(seats.room.scrambled);
    return out.take();
}

bool readSeatMessage(const std::vector<uint8_t>& bytes, NetSeats& seats) {
    if (bytes.size() != SEAT_MESSAGE_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    if (in.readU32() != SEAT_TAG)
        return false;
    // Decoding goes into a local copy, so a refused message leaves the caller's seats unchanged.
    // Room fields that the message does not carry keep their defaults.
    NetSeats read;
    read.localIndex = in.readI32();
    for (uint32_t& id : read.ids)
        id = in.readU32();
    read.room.speed = in.readU32();
    for (uint32_t& word : read.room.options)
        word = in.readU32();
    read.room.seed = in.readU32();
    read.room.latencyMs = in.readU32();
    read.room.scrambled = in.readU32();
    // The range tests come before the table lookup, which would otherwise index with a negative or
    // too large entry.
    if (!in.ok() || read.localIndex < 0 || read.localIndex >= static_cast<int32_t>(MPLAY_START_PLAYERS) ||
        read.ids[static_cast<size_t>(read.localIndex)] == START_PLAYER_NO_ID ||
        read.room.speed > MENU_SAV_SPEED_MAX)
        return false;
    seats = read;
    return true;
}

bool seatNetworkGame(EnetDirectPlay& play, const SeatingCall& call, NetSeats& seats, std::string& error) {
    switch (call.role) {
    case NetRole::CREATE:
        return createAndSeat(play, call, seats, error);
    case NetRole::JOIN:
        return joinAndSit(play, call, seats, error);
    case NetRole::NONE:
        break;
    }
    // Reached only when the call names neither role; the session object has not been touched.
    error = "no network role";
    return false;
}
