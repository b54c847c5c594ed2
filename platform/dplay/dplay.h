#pragma once
// Our stand-in for the DirectPlay 4 interface the modules use. The menu module asks the host for one
// object, leaves it in the SharedRecord and the game module takes it over from there; both reach it
// only through the virtual operations below, so nothing links across the module boundary.
//
// One machine creates a session and the others join it by address; every machine then creates its
// own players. Player ids are u32 values that are unique in the session and never 0 (the system) nor
// 0xFFFFFFFF; the server player has id 1. Messages are polled with Receive, never called back: user
// messages carry the sender's and the addressee's id, system messages come from id 0 and start with
// their u32 type (layouts below).
#include "platform/win32/win32.h"

#include <cstdint>

using HRESULT = int32_t;
using DPID = uint32_t;

// Our own result codes; every failure is negative.
constexpr HRESULT dpError(uint32_t code) {
    return static_cast<HRESULT>(0x80D60000u | code);
}
constexpr HRESULT DP_OK = 0;
constexpr HRESULT DPERR_GENERIC = dpError(1);
constexpr HRESULT DPERR_INVALIDPARAMS = dpError(2);
constexpr HRESULT DPERR_INVALIDPLAYER = dpError(3);
constexpr HRESULT DPERR_BUFFERTOOSMALL = dpError(4);
constexpr HRESULT DPERR_NOMESSAGES = dpError(5);
constexpr HRESULT DPERR_NOCONNECTION = dpError(6);
constexpr HRESULT DPERR_CONNECTING = dpError(7);
constexpr HRESULT DPERR_CONNECTIONLOST = dpError(8);
constexpr HRESULT DPERR_SESSIONLOST = dpError(9);
constexpr HRESULT DPERR_ALREADYINITIALIZED = dpError(10);
constexpr HRESULT DPERR_CANTCREATEPLAYER = dpError(11);
constexpr HRESULT DPERR_NOSESSIONS = dpError(12);

constexpr bool dpFailed(HRESULT result) {
    return result < 0;
}

// Special ids: the sender of system messages, "every other player" as an addressee, the server
// player of the session's creator, and the value no player ever has.
constexpr DPID DPID_SYSMSG = 0;
constexpr DPID DPID_ALLPLAYERS = 0;
constexpr DPID DPID_SERVERPLAYER = 1;
constexpr DPID DPID_UNKNOWN = 0xFFFFFFFF;

// Open flags.
constexpr DWORD DPOPEN_JOIN = 0x0001;
constexpr DWORD DPOPEN_CREATE = 0x0002;
constexpr DWORD DPOPEN_RETURNSTATUS = 0x0080; // accepted; joining always answers DPERR_CONNECTING until done

// Player flags.
constexpr DWORD DPPLAYER_SERVERPLAYER = 0x0100;

// Send flags: without DPSEND_GUARANTEED a message may be lost, duplicated or reordered.
constexpr DWORD DPSEND_GUARANTEED = 0x0001;

// Receive flags: DPRECEIVE_PEEK leaves the message in the queue.
constexpr DWORD DPRECEIVE_ALL = 0x0001;
constexpr DWORD DPRECEIVE_PEEK = 0x0008;

// Session flags (kept and handed to joining machines).
constexpr DWORD DPSESSION_KEEPALIVE = 0x0040;

// System message types: the first u32 of a message from DPID_SYSMSG.
constexpr DWORD DPSYS_CREATEPLAYERORGROUP = 0x0003;
constexpr DWORD DPSYS_DESTROYPLAYERORGROUP = 0x0005;
constexpr DWORD DPSYS_SESSIONLOST = 0x0031;

constexpr DWORD DPPLAYERTYPE_PLAYER = 1;

// Byte layout of the player system messages (little-endian): u32 type, u32 player type
// (DPPLAYERTYPE_PLAYER), u32 player id. The session-lost message is its u32 type alone.
constexpr DWORD DPSYS_PLAYER_MESSAGE_SIZE = 12;
constexpr DWORD DPSYS_SESSIONLOST_SIZE = 4;

// The TCP/IP port a session listens on when the address names none.
constexpr uint16_t DPLAY_DEFAULT_PORT = 47624;

constexpr int DPSESSION_NAME_SIZE = 200;

// The session as its creator describes it; a joining machine receives a copy.
struct DPSessionDesc {
    DWORD flags = 0;          // DPSESSION_*
    DWORD maxPlayers = 0;     // 0: no limit
    DWORD currentPlayers = 0; // filled by GetSessionDesc
    char name[DPSESSION_NAME_SIZE] = {};
    DWORD user[4] = {};
};

struct DirectPlayInterface {
    // The address of the session: "host", "host:port" or ":port"; an empty host creates on every
    // local address, a missing port is DPLAY_DEFAULT_PORT and port 0 (create only) picks a free one.
    virtual HRESULT InitializeConnection(const char* address) = 0;
    // DPOPEN_CREATE starts the session at once. DPOPEN_JOIN answers DPERR_CONNECTING while the
    // creator has not admitted this machine; call it again until DP_OK (or a failure).
    virtual HRESULT Open(const DPSessionDesc* desc, DWORD flags) = 0;
    // Leaves the session: every own player is destroyed for the others; the creator's leaving
    // ends the session for everyone.
    virtual HRESULT Close() = 0;
    virtual HRESULT GetSessionDesc(DPSessionDesc* desc) = 0;
    // Changes the description on the creator's machine (the player limit applies to later players).
    virtual HRESULT SetSessionDesc(const DPSessionDesc* desc) = 0;
    // A player of this machine; the other machines receive DPSYS_CREATEPLAYERORGROUP.
    virtual HRESULT CreatePlayer(DPID* id, const char* shortName, DWORD flags) = 0;
    // Only players of this machine; the other machines receive DPSYS_DESTROYPLAYERORGROUP.
    virtual HRESULT DestroyPlayer(DPID id) = 0;
    // From a player of this machine to any player, or to DPID_ALLPLAYERS (everyone else).
    // DPERR_INVALIDPLAYER: the sender is not ours or the addressee is unknown.
    virtual HRESULT Send(DPID from, DPID to, DWORD flags, const void* data, DWORD size) = 0;
    // The next message without waiting. DPERR_NOMESSAGES when none is queued; DPERR_BUFFERTOOSMALL
    // with *size set to the length needed when data is null or *size is smaller (the message stays
    // queued); else the message is copied, *size is its length and it leaves the queue.
    virtual HRESULT Receive(DPID* from, DPID* to, DWORD flags, void* data, DWORD* size) = 0;
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0; // answers the references left; the object is freed at 0

  protected:
    virtual ~DirectPlayInterface() = default;
};

// A new DirectPlay object from the host's maker (one reference), or null when the host has none.
inline DirectPlayInterface* createDirectPlay(HINSTANCE instance) {
    return instance != nullptr && instance->createDirectPlay != nullptr ? instance->createDirectPlay()
                                                                        : nullptr;
}
