/*
 * Carries player messages between machines through one ENet host per object, with arrived and
 * system messages waiting in inbox_ until Receive takes them. Open sets up the host, and pump
 * hands ENet's events to handleEvent, which admits machines, drops lost ones or passes records to
 * handleRecord. Outgoing messages run from Send through transmit, which copies them to local
 * players and gives remote ones to sendTo or broadcast. state_ picks the role: the creator relays
 * for the others, while a joined machine talks to hub_ alone. No thread runs in between, so
 * callers must keep calling for the session to move.
 */
#include "platform/dplay/enet_direct_play.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Records between machines: u8 kind, then the fields below (little-endian).
enum WireKind : uint8_t {
    // creator to a new machine: u16 machine, u32 session flags, u32 max players, 16 user bytes,
    // u8 name length + name, u32 count, count x {u32 id, u16 machine, u8 name length + name}
    WIRE_WELCOME = 1,
    WIRE_PLAYER_ADD = 2,    // u32 id, u16 machine, u8 name length + name
    WIRE_PLAYER_REMOVE = 3, // u32 id
    // Nine bytes (kind, from, to) precede the message; the creator relays the whole record
    // unchanged, so the addressee still sees the original sender.
    WIRE_USER = 4,          // u32 from, u32 to, the message bytes
};

// Control records and guaranteed messages share the reliable ordered channel, so a player's
// creation always precedes its guaranteed messages; plain messages take the other one.
constexpr uint8_t CHANNEL_RELIABLE = 0;
constexpr uint8_t CHANNEL_PLAIN = 1;
// Both ends ask for this many channels; with fewer, enet_peer_send would refuse packets for
// CHANNEL_PLAIN.
constexpr size_t CHANNEL_COUNT = 2;
constexpr size_t MAX_PEERS = 64;
// Stopping at 0xFFFE keeps the highest possible player id at 0xFFFEFFFF, below DPID_UNKNOWN.
constexpr uint32_t MACHINE_LAST = 0xFFFE;
// The player number fills the lower 16 bits of an id; 0x10000 would spill into the machine half.
constexpr uint32_t PLAYER_NUMBER_LAST = 0xFFFF;
// A name's length travels in one byte, so longer names are cut to 255 bytes.
constexpr size_t NAME_LIMIT = 255;

std::once_flag g_enetInit;

// The upper half of an id names its owner: 0x00030002 belongs to machine 3, and the server
// player's id 1 to machine 0.
uint16_t machineOf(DPID id) {
    return static_cast<uint16_t>(id >> 16);
}

void writeName(ByteWriter& writer, const std::string& name) {
    const size_t length = name.size() < NAME_LIMIT ? name.size() : NAME_LIMIT;
    writer.writeU8(static_cast<uint8_t>(length));
    writer.writeBytes(name.data(), length);
}

// The callers don't use the answer; they ask reader.ok() after the last field of the record
// instead.
bool readName(ByteReader& reader, std::string& name) {
    const uint8_t length = reader.readU8();
    name.assign(length, '\0');
    return reader.readBytes(name.data(), length);
}

// admit stores the machine number itself in the data pointer, not an address. Null therefore marks
// a peer that was not admitted, which works because admitted machines are numbered from 1.
uint16_t peerMachine(const ENetPeer* peer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(peer->data));
}

} // namespace

EnetDirectPlay::EnetDirectPlay() {
    // The ENet library is set up once per process and shared by every object, so its shutdown
    // waits for process exit; a destructor could pull it away from another object.
    std::call_once(g_enetInit, [] {
        if (enet_initialize() == 0) {
            std::atexit(enet_deinitialize);
        }
    });
}

EnetDirectPlay::~EnetDirectPlay() {
    reset();
}

DWORD EnetDirectPlay::AddRef() {
    return ++references_;
}

DWORD EnetDirectPlay::Release() {
    // The count is kept in a local because references_ is gone once the object has deleted itself.
    const DWORD left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT EnetDirectPlay::InitializeConnection(const char* address) {
    if (address == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    if (state_ != State::IDLE) {
        return DPERR_ALREADYINITIALIZED;
    }
    std::string host = address;
    uint32_t port = DPLAY_DEFAULT_PORT;
    // The part after the last colon is the port: "host:2300" gives 2300, ":0" gives port 0 with an
    // empty host, and "host:" is refused for having no digits.
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = host.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return DPERR_INVALIDPARAMS;
        }
        port = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
        // Five digits can still be too large: "70000" passes the length check and is refused here.
        if (port > 0xFFFF) {
            return DPERR_INVALIDPARAMS;
        }
        host.resize(colon);
    }
    ENetAddress resolved{};
    resolved.host = ENET_HOST_ANY;
    resolved.port = static_cast<uint16_t>(port);
    // An empty host skips the lookup and leaves ENET_HOST_ANY, which Open accepts for creating but
    // not for joining.
    if (!host.empty() && enet_address_set_host(&resolved, host.c_str()) != 0) {
        return DPERR_INVALIDPARAMS;
    }
    // The address is stored only after everything parsed, so a failed call keeps the previous one.
    // reset leaves it alone too, so Open can be repeated after Close.
    address_ = resolved;
    addressSet_ = true;
    return DP_OK;
}

HRESULT EnetDirectPlay::Open(const DPSessionDesc* desc, DWORD flags) {
    if ((flags & DPOPEN_CREATE) != 0) {
        if (desc == nullptr || state_ != State::IDLE) {
            return desc == nullptr ? DPERR_INVALIDPARAMS : DPERR_ALREADYINITIALIZED;
        }
        ENetAddress listen{};
        listen.host = addressSet_ ? address_.host : ENET_HOST_ANY;
        listen.port = addressSet_ ? address_.port : DPLAY_DEFAULT_PORT;
        host_ = enet_host_create(&listen, MAX_PEERS, CHANNEL_COUNT, 0, 0);
        if (host_ == nullptr) {
            return DPERR_NOCONNECTION;
        }
        desc_ = *desc;
        // The terminator is forced because admit turns this array into a string and would
        // otherwise read past its end.
        desc_.name[DPSESSION_NAME_SIZE - 1] = '\0';
        machine_ = 0;
        // Machine 0 is the creator itself, and player number 1 is reserved for the server player,
        // so the counters start at 1 and 2.
        nextMachine_ = 1;
        nextPlayer_ = 2;
        state_ = State::CREATED;
        return DP_OK;
    }
    if ((flags & DPOPEN_JOIN) == 0) {
        return DPERR_INVALIDPARAMS;
    }
    if (state_ == State::JOINED) {
        return DP_OK;
    }
    if (state_ == State::IDLE) {
        if (!addressSet_ || address_.host == ENET_HOST_ANY) {
            return DPERR_NOCONNECTION;
        }
        // A joining host has no listening address and a single peer slot, for the creator.
        host_ = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
        if (host_ == nullptr) {
            return DPERR_NOCONNECTION;
        }
        // This only starts the handshake. The state stays JOINING until pump has brought in the
        // welcome record, which is why the caller has to repeat Open.
        hub_ = enet_host_connect(host_, &address_, CHANNEL_COUNT, 0);
        if (hub_ == nullptr) {
            reset();
            return DPERR_NOCONNECTION;
        }
        state_ = State::JOINING;
    }
    // Only a session that was lost before this call gets here; the object stays in that state
    // until Close resets it.
    if (state_ != State::JOINING) {
        return DPERR_SESSIONLOST;
    }
    pump();
    if (state_ == State::JOINED) {
        return DP_OK;
    }
    if (state_ == State::JOINING) {
        return DPERR_CONNECTING;
    }
    // Refused or timed out: the object can try again.
    reset();
    return DPERR_NOSESSIONS;
}

HRESULT EnetDirectPlay::Close() {
    reset();
    return DP_OK;
}

void EnetDirectPlay::reset() {
    if (host_ != nullptr) {
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* peer = &host_->peers[i];
            // enet_peer_disconnect_now sends its notice at once and raises no local event, so the
            // other side learns of the departure without waiting for a timeout and handleEvent is
            // not entered during the teardown.
            if (peer->state != ENET_PEER_STATE_DISCONNECTED) {
                enet_peer_disconnect_now(peer, 0);
            }
        }
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    // Destroying the host frees its peers, so hub_ and the pointers in machines_ must be dropped
    // along with it.
    host_ = nullptr;
    hub_ = nullptr;
    state_ = State::IDLE;
    players_.clear();
    machines_.clear();
    inbox_.clear();
    held_.clear();
    desc_ = DPSessionDesc{};
}

HRESULT EnetDirectPlay::GetSessionDesc(DPSessionDesc* desc) {
    if (desc == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    if (state_ != State::CREATED && state_ != State::JOINED) {
        return DPERR_NOCONNECTION;
    }
    *desc = desc_;
    // The count comes from this machine's own player table, not from the stored description.
    desc->currentPlayers = static_cast<DWORD>(players_.size());
    return DP_OK;
}

HRESULT EnetDirectPlay::SetSessionDesc(const DPSessionDesc* desc) {
    if (desc == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    if (state_ != State::CREATED) {
        return DPERR_NOCONNECTION;
    }
    // Nothing is sent here: machines admitted later get the new description in their welcome,
    // while those already joined keep the one they received.
    desc_ = *desc;
    desc_.name[DPSESSION_NAME_SIZE - 1] = '\0';
    return DP_OK;
}

bool EnetDirectPlay::isLocal(DPID id) const {
    const auto found = players_.find(id);
    return found != players_.end() && found->second.machine == machine_;
}

HRESULT EnetDirectPlay::CreatePlayer(DPID* id, const char* shortName, DWORD flags) {
    if (id == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    // Pending records are handled first, so the limit and the server player check see players that
    // have just come or gone.
    pump();
    if (state_ != State::CREATED && state_ != State::JOINED) {
        return state_ == State::LOST ? DPERR_SESSIONLOST : DPERR_NOCONNECTION;
    }
    // The limit is checked against this machine's view of the table, which may lag a moment.
    if (desc_.maxPlayers != 0 && players_.size() >= desc_.maxPlayers) {
        return DPERR_CANTCREATEPLAYER;
    }
    DPID made;
    if ((flags & DPPLAYER_SERVERPLAYER) != 0) {
        if (state_ != State::CREATED || players_.count(DPID_SERVERPLAYER) != 0) {
            return DPERR_CANTCREATEPLAYER;
        }
        made = DPID_SERVERPLAYER;
    } else {
        // Numbers are not reused after DestroyPlayer, so a machine can create 65534 ordinary
        // players (2 to 65535) in one session.
        if (nextPlayer_ > PLAYER_NUMBER_LAST) {
            return DPERR_CANTCREATEPLAYER;
        }
        // For machine 3 the first id is 3 * 65536 + 2 = 196610; the creator, being machine 0,
        // starts at plain 2.
        made = static_cast<DPID>(machine_) << 16 | nextPlayer_++;
    }
    addPlayer(made, machine_, shortName != nullptr ? shortName : "", true);
    *id = made;
    return DP_OK;
}

HRESULT EnetDirectPlay::DestroyPlayer(DPID id) {
    // After the session is lost this machine's own players stay in the table and can still be
    // destroyed; the notice to the others is then dropped in sendTo, as hub_ is null.
    if (!isLocal(id)) {
        return DPERR_INVALIDPLAYER;
    }
    removePlayer(id, true);
    return DP_OK;
}

HRESULT EnetDirectPlay::Send(DPID from, DPID to, DWORD flags, const void* data, DWORD size) {
    if (data == nullptr && size != 0) {
        return DPERR_INVALIDPARAMS;
    }
    // Servicing first may remove the addressee or lose the session, so the checks below must come
    // after it.
    pump();
    if (state_ == State::LOST) {
        return DPERR_SESSIONLOST;
    }
    if (state_ != State::CREATED && state_ != State::JOINED) {
        return DPERR_NOCONNECTION;
    }
    if (!isLocal(from) || (to != DPID_ALLPLAYERS && players_.count(to) == 0)) {
        return DPERR_INVALIDPLAYER;
    }
    Outgoing message;
    message.from = from;
    message.to = to;
    message.guaranteed = (flags & DPSEND_GUARANTEED) != 0;
    if (size != 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        message.bytes.assign(bytes, bytes + size);
    }
    // Guaranteed messages bypass the fault hook and leave held_ untouched.
    if (message.guaranteed || faults_ == nullptr) {
        transmit(message);
        return DP_OK;
    }
    const DPlayFaultVerdict verdict = faults_->next();
    // A message lost on purpose still answers DP_OK, just as a real loss on the network would go
    // unreported.
    if (verdict.lose) {
        return DP_OK;
    }
    const int copies = verdict.duplicate ? 2 : 1;
    // Held messages go out after the next plain message that is sent normally, or at the next
    // Receive. If A is held and B is sent, the order on the wire is B, A; a duplicate verdict
    // holds two copies.
    if (verdict.holdBack) {
        for (int i = 0; i < copies; ++i) {
            held_.push_back(message);
        }
        return DP_OK;
    }
    for (int i = 0; i < copies; ++i) {
        transmit(message);
    }
    releaseHeld();
    return DP_OK;
}

HRESULT EnetDirectPlay::Receive(DPID* from, DPID* to, DWORD flags, void* data, DWORD* size) {
    if (size == nullptr) {
        return DPERR_INVALIDPARAMS;
    }
    // Releasing here keeps a held message from waiting forever when no later plain send follows
    // it.
    releaseHeld();
    pump();
    if (inbox_.empty()) {
        return DPERR_NOMESSAGES;
    }
    const Message& message = inbox_.front();
    const DWORD length = static_cast<DWORD>(message.bytes.size());
    // Passing no buffer is the way to ask for the length; the message stays at the front, so the
    // next call can fetch the same one.
    if (data == nullptr || *size < length) {
        *size = length;
        return DPERR_BUFFERTOOSMALL;
    }
    if (length != 0) {
        std::memcpy(data, message.bytes.data(), length);
    }
    *size = length;
    if (from != nullptr) {
        *from = message.from;
    }
    if (to != nullptr) {
        *to = message.to;
    }
    if ((flags & DPRECEIVE_PEEK) == 0) {
        inbox_.pop_front();
    }
    return DP_OK;
}

uint16_t EnetDirectPlay::localPort() const {
    // After listening on port 0 this is how the port that was picked can be learned.
    return state_ == State::CREATED && host_ != nullptr ? host_->address.port : 0;
}

void EnetDirectPlay::setFaults(const DPlayFaults& faults) {
    // The new hook replaces the old one together with its counts, so faultStats answers for the
    // latest hook only. The hook survives Close.
    faults_ = std::make_unique<DPlayFaultHook>(faults);
}

DPlayFaultStats EnetDirectPlay::faultStats() const {
    return faults_ != nullptr ? faults_->stats() : DPlayFaultStats{};
}

void EnetDirectPlay::pump() {
    if (host_ == nullptr) {
        return;
    }
    ENetEvent event;
    // A socket error ends this round; the connection's own timeouts report a dead peer later.
    while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
        handleEvent(event);
    }
    if (host_ != nullptr) {
        enet_host_flush(host_);
    }
}

void EnetDirectPlay::handleEvent(const ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        // ENet would drop plain messages under its own congestion guess; the users resend their own.
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
        // A joining machine does nothing more on connecting: it becomes JOINED only when the
        // welcome record arrives.
        if (state_ == State::CREATED) {
            admit(event.peer);
        }
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (state_ == State::CREATED) {
            // Peers without a machine number own no players, so there is nothing to remove for
            // them.
            if (event.peer->data != nullptr) {
                machineGone(peerMachine(event.peer));
            }
        } else if (event.peer == hub_) {
            sessionLost();
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        const bool reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        if (state_ == State::CREATED) {
            if (event.peer->data != nullptr) {
                handleRecord(peerMachine(event.peer), event.packet->data, event.packet->dataLength, reliable);
            }
        } else if (event.peer == hub_) {
            // The creator is machine 0, so records from the hub are handled under that number.
            handleRecord(0, event.packet->data, event.packet->dataLength, reliable);
        }
        // ENet hands ownership of a received packet to the caller; handleRecord copies what it
        // keeps, so the packet can go now.
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void EnetDirectPlay::admit(ENetPeer* peer) {
    if (nextMachine_ > MACHINE_LAST) {
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    const uint16_t machine = static_cast<uint16_t>(nextMachine_++);
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(machine));
    // Registering the peer and sending the welcome in one step leaves no gap: the table covers the
    // players so far, and later additions follow on the same ordered channel.
    machines_[machine] = peer;
    ByteWriter welcome;
    // handleRecord reads these fields back in exactly this order, so both places must change
    // together.
    welcome.writeU8(WIRE_WELCOME);
    welcome.writeU16(machine);
    welcome.writeU32(desc_.flags);
    welcome.writeU32(desc_.maxPlayers);
    for (DWORD word : desc_.user) {
        welcome.writeU32(word);
    }
    writeName(welcome, desc_.name);
    welcome.writeU32(static_cast<uint32_t>(players_.size()));
    for (const auto& [id, player] : players_) {
        welcome.writeU32(id);
        welcome.writeU16(player.machine);
        writeName(welcome, player.name);
    }
    sendTo(peer, welcome.bytes(), true);
}

void EnetDirectPlay::handleRecord(uint16_t machine, const uint8_t* data, size_t size, bool reliable) {
    ByteReader reader(data, size);
    const uint8_t kind = reader.readU8();
    if (kind == WIRE_WELCOME) {
        if (state_ != State::JOINING) {
            return;
        }
        const uint16_t own = reader.readU16();
        DPSessionDesc desc;
        desc.flags = reader.readU32();
        desc.maxPlayers = reader.readU32();
        for (DWORD& word : desc.user) {
            word = reader.readU32();
        }
        std::string name;
        readName(reader, name);
        const uint32_t count = reader.readU32();
        // The table is built aside and moved into place only when the whole record has been read,
        // so a broken welcome leaves the object JOINING with its old data.
        std::map<DPID, Player> players;
        // Each entry takes at least 7 bytes: a count beyond what is there is a broken record.
        if (!reader.ok() || own == 0 || count > reader.remaining() / 7) {
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const DPID id = reader.readU32();
            Player player;
            player.machine = reader.readU16();
            readName(reader, player.name);
            if (id == DPID_SYSMSG || id == DPID_UNKNOWN) {
                return;
            }
            players[id] = player;
        }
        if (!reader.ok()) {
            return;
        }
        // A received name may have 255 bytes but the array holds 200: at most 199 are copied, and
        // the zeroed rest of desc ends the string.
        std::memcpy(desc.name, name.data(),
                    name.size() < DPSESSION_NAME_SIZE ? name.size() : DPSESSION_NAME_SIZE - 1);
        desc_ = desc;
        // No system messages are queued for these players; only those added later are reported
        // through the inbox.
        players_ = std::move(players);
        machine_ = own;
        nextPlayer_ = 2;
        state_ = State::JOINED;
        return;
    }
    // Until the welcome has set machine_ and the table, other records cannot be judged and are
    // dropped.
    if (state_ != State::CREATED && state_ != State::JOINED) {
        return;
    }
    const bool creator = state_ == State::CREATED;
    if (kind == WIRE_PLAYER_ADD) {
        // On the creator, the connection of machine 3 may add 0x00030002, but 0x00020002 is
        // dropped because its upper half is 2.
        const DPID id = reader.readU32();
        const uint16_t owner = reader.readU16();
        std::string name;
        readName(reader, name);
        // A machine speaks only for the ids of its own block; the creator vouches for the others.
        if (!reader.ok() || players_.count(id) != 0 || id == DPID_SYSMSG || id == DPID_UNKNOWN ||
            owner == machine_ || (creator && (owner != machine || machineOf(id) != machine))) {
            return;
        }
        // Only the creator passes the news on; a joined machine just records it.
        addPlayer(id, owner, name, creator);
    } else if (kind == WIRE_PLAYER_REMOVE) {
        const DPID id = reader.readU32();
        const auto found = players_.find(id);
        if (!reader.ok() || found == players_.end() || found->second.machine == machine_ ||
            (creator && found->second.machine != machine)) {
            return;
        }
        removePlayer(id, creator);
    } else if (kind == WIRE_USER) {
        // The sender must be a known player of another machine, and for the creator one of the
        // very machine the record came from, so no machine can send in another's name.
        const DPID from = reader.readU32();
        const DPID to = reader.readU32();
        const auto sender = players_.find(from);
        if (!reader.ok() || sender == players_.end() || sender->second.machine == machine_ ||
            (creator && sender->second.machine != machine)) {
            return;
        }
        const std::vector<uint8_t> bytes(data + reader.position(), data + size);
        if (creator) {
            if (to == DPID_ALLPLAYERS) {
                // The sending machine is left out because its transmit has already served its own
                // players. The creator's own players are served further down.
                broadcast(std::vector<uint8_t>(data, data + size), machine, reliable);
            } else {
                const auto addressee = players_.find(to);
                if (addressee == players_.end()) {
                    return;
                }
                // A message for a third machine is relayed with the same delivery guarantee and
                // goes no further here.
                if (addressee->second.machine != machine_) {
                    sendTo(peerOf(addressee->second.machine), std::vector<uint8_t>(data, data + size),
                           reliable);
                    return;
                }
            }
        }
        if (to == DPID_ALLPLAYERS || isLocal(to)) {
            deliverLocal(from, to, bytes);
        }
    }
}

void EnetDirectPlay::addPlayer(DPID id, uint16_t machine, const std::string& name, bool announce) {
    players_[id] = Player{machine, name.substr(0, NAME_LIMIT)};
    // Own players raise no system message, since the caller of CreatePlayer already knows the new
    // id.
    if (machine != machine_) {
        queueSystem(DPSYS_CREATEPLAYERORGROUP, id);
    }
    if (announce) {
        ByteWriter record;
        record.writeU8(WIRE_PLAYER_ADD);
        record.writeU32(id);
        record.writeU16(machine);
        writeName(record, name);
        if (state_ == State::CREATED) {
            // The owner is skipped because it made the player itself. For the creator's own player
            // nobody is skipped, as machine 0 is not in machines_.
            broadcast(record.bytes(), machine, true);
        } else {
            sendTo(hub_, record.bytes(), true);
        }
    }
}

void EnetDirectPlay::removePlayer(DPID id, bool announce) {
    const auto found = players_.find(id);
    if (found == players_.end()) {
        return;
    }
    // The owner is read before the erase, which invalidates the iterator.
    const uint16_t machine = found->second.machine;
    players_.erase(found);
    if (machine != machine_) {
        queueSystem(DPSYS_DESTROYPLAYERORGROUP, id);
    }
    if (announce) {
        ByteWriter record;
        record.writeU8(WIRE_PLAYER_REMOVE);
        record.writeU32(id);
        if (state_ == State::CREATED) {
            broadcast(record.bytes(), machine, true);
        } else {
            sendTo(hub_, record.bytes(), true);
        }
    }
}

void EnetDirectPlay::machineGone(uint16_t machine) {
    machines_.erase(machine);
    // The ids are gathered first because removePlayer erases from players_, which would break a
    // loop over that same map.
    std::vector<DPID> gone;
    for (const auto& [id, player] : players_) {
        if (player.machine == machine) {
            gone.push_back(id);
        }
    }
    for (DPID id : gone) {
        // Each removal is queued for the local players and announced to the remaining machines, as
        // if the departed machine had destroyed its players itself.
        removePlayer(id, true);
    }
}

void EnetDirectPlay::sessionLost() {
    hub_ = nullptr;
    state_ = State::LOST;
    // Players of other machines vanish without a destroy message each; the one session-lost
    // message stands for them all. Messages already in inbox_ stay ahead of it and can still be
    // read.
    for (auto it = players_.begin(); it != players_.end();) {
        it = it->second.machine == machine_ ? std::next(it) : players_.erase(it);
    }
    held_.clear();
    queueSystem(DPSYS_SESSIONLOST, 0);
}

void EnetDirectPlay::queueSystem(DWORD type, DPID id) {
    ByteWriter message;
    message.writeU32(type);
    // The session-lost message ends after its type, 4 bytes; the player messages carry two more
    // words, 12 bytes in all.
    if (type != DPSYS_SESSIONLOST) {
        message.writeU32(DPPLAYERTYPE_PLAYER);
        message.writeU32(id);
    }
    inbox_.push_back(Message{DPID_SYSMSG, DPID_ALLPLAYERS, message.take()});
}

void EnetDirectPlay::deliverLocal(DPID from, DPID to, const std::vector<uint8_t>& bytes) {
    if (to != DPID_ALLPLAYERS) {
        inbox_.push_back(Message{from, to, bytes});
        return;
    }
    // One copy for every player of this machine except the sender, as each is its own addressee.
    for (const auto& [id, player] : players_) {
        if (player.machine == machine_ && id != from) {
            inbox_.push_back(Message{from, id, bytes});
        }
    }
}

void EnetDirectPlay::transmit(const Outgoing& message) {
    if (state_ != State::CREATED && state_ != State::JOINED) {
        return;
    }
    const auto addressee = players_.find(message.to);
    // An addressee that is no longer in the table counts as not remote and is not delivered
    // locally either, so its message ends here.
    const bool remote = message.to == DPID_ALLPLAYERS ||
                        (addressee != players_.end() && addressee->second.machine != machine_);
    if (message.to == DPID_ALLPLAYERS || !remote) {
        if (message.to == DPID_ALLPLAYERS || addressee != players_.end()) {
            deliverLocal(message.from, message.to, message.bytes);
        }
    }
    if (!remote) {
        return;
    }
    ByteWriter record;
    record.writeU8(WIRE_USER);
    record.writeU32(message.from);
    record.writeU32(message.to);
    record.writeBytes(message.bytes.data(), message.bytes.size());
    // A joined machine sends a single record whoever is addressed; the creator spreads or relays
    // it.
    if (state_ == State::JOINED) {
        sendTo(hub_, record.bytes(), message.guaranteed);
    } else if (message.to == DPID_ALLPLAYERS) {
        broadcast(record.bytes(), machine_, message.guaranteed);
    } else {
        sendTo(peerOf(addressee->second.machine), record.bytes(), message.guaranteed);
    }
}

void EnetDirectPlay::releaseHeld() {
    std::vector<Outgoing> held;
    // Swapping empties held_ before anything is sent, so each held message is released once.
    held.swap(held_);
    for (const Outgoing& message : held) {
        // The addressee may have gone while the message waited: then it is lost, as on a network.
        if (message.to == DPID_ALLPLAYERS || players_.count(message.to) != 0) {
            transmit(message);
        }
    }
}

void EnetDirectPlay::sendTo(ENetPeer* peer, const std::vector<uint8_t>& record, bool reliable) {
    if (peer == nullptr || host_ == nullptr) {
        return;
    }
    // ENet copies the record into the packet. Unsequenced delivery lets a late plain message still
    // arrive, where ENet's default unreliable mode would discard it once a newer one had come.
    ENetPacket* packet = enet_packet_create(
        record.data(), record.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet == nullptr) {
        return;
    }
    // On success ENet owns the packet and frees it after sending; on failure it remains ours and
    // must be destroyed here.
    if (enet_peer_send(peer, reliable ? CHANNEL_RELIABLE : CHANNEL_PLAIN, packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    enet_host_flush(host_);
}

void EnetDirectPlay::broadcast(const std::vector<uint8_t>& record, uint16_t exceptMachine, bool reliable) {
    for (const auto& [machine, peer] : machines_) {
        if (machine != exceptMachine) {
            sendTo(peer, record, reliable);
        }
    }
}

// Null for a machine that is not connected; sendTo accepts that and drops the record.
ENetPeer* EnetDirectPlay::peerOf(uint16_t machine) const {
    const auto found = machines_.find(machine);
    return found != machines_.end() ? found->second : nullptr;
}

DirectPlayInterface* createEnetDirectPlay() {
    return new EnetDirectPlay();
}
