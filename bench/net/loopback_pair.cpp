/*
 * Joins two DirectPlay-style machines over the local loopback address within one process, for use
 * by a single caller. Opening creates the session on machine 0, joins machine 1 to it, gives each
 * a player and waits until both have heard of the other's. After that receiveUser fetches messages
 * for either machine, and close releases both. Failed steps of the opening leave their reason in
 * error_.
 */
#include "bench/net/loopback_pair.h"

#include "engine/bytes/byte_reader.h"

#include <cstdio>
#include <string>

namespace {
// Bounds the attempts to join, so that a connection that never completes ends in an error and not
// in an endless loop.
constexpr int JOIN_ROUND_LIMIT = 200000;
}

// Returns false so that a failing step can record its reason and leave in one statement.
bool LoopbackPair::fail(const char* what) {
    error_ = what;
    return false;
}

bool LoopbackPair::open() {
    machine[0] = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
    machine[1] = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
    // Port 0 lets the system choose a free port; the joiner's address is built from localPort()
    // once the session is open.
    if (machine[0]->InitializeConnection("127.0.0.1:0") != DP_OK)
        return fail("the creator's address was refused");
    DPSessionDesc desc;
    std::snprintf(desc.name, sizeof desc.name, "%s", "bench room");
    if (machine[0]->Open(&desc, DPOPEN_CREATE) != DP_OK || machine[0]->localPort() == 0)
        return fail("the session was not created");
    const std::string address = "127.0.0.1:" + std::to_string(machine[0]->localPort());
    if (machine[1]->InitializeConnection(address.c_str()) != DP_OK)
        return fail("the joiner's address was refused");
    HRESULT joined = DPERR_CONNECTING;
    for (int round = 0; round < JOIN_ROUND_LIMIT && joined == DPERR_CONNECTING; ++round) {
        // Both ends are driven from this loop, so the creator must be pumped for the joiner's
        // repeated Open to get an answer.
        machine[0]->pump();
        joined = machine[1]->Open(nullptr, DPOPEN_JOIN);
    }
    if (joined != DP_OK)
        return fail("the second machine did not join");
    if (machine[0]->CreatePlayer(&player[0], "first", 0) != DP_OK ||
        machine[1]->CreatePlayer(&player[1], "second", 0) != DP_OK)
        return fail("a player was not created");
    return settlePlayers();
}

bool LoopbackPair::settlePlayers() {
    bool heard[2] = {};
    std::vector<uint8_t> buffer(64);
    for (int64_t round = 0; round < LOOPBACK_ROUND_LIMIT && !(heard[0] && heard[1]); ++round) {
        for (int m = 0; m < 2; ++m) {
            DPID from = 0;
            DPID to = 0;
            DWORD size = static_cast<DWORD>(buffer.size());
            const HRESULT result = machine[m]->Receive(&from, &to, 0, buffer.data(), &size);
            if (result == DPERR_BUFFERTOOSMALL) {
                // The message is asked for again in the next round, with a buffer of the size
                // Receive reported.
                buffer.resize(size);
                continue;
            }
            if (result != DP_OK || from != DPID_SYSMSG)
                continue;
            ByteReader reader(buffer.data(), size);
            const uint32_t type = reader.readU32();
            // Read only to move on to the id behind it.
            reader.readU32(); // player type
            const DPID id = reader.readU32();
            // Each machine waits for the other's player: machine 0 for player[1], machine 1 for
            // player[0].
            if (reader.ok() && type == DPSYS_CREATEPLAYERORGROUP && id == player[1 - m])
                heard[m] = true;
        }
    }
    return heard[0] && heard[1] ? true : fail("the players did not become known to both machines");
}

// Skips system messages and returns true with the first user message, its length in size; any
// result other than success or a small buffer gives false.
bool LoopbackPair::receiveUser(int m, std::vector<uint8_t>& buffer, DWORD& size) {
    for (;;) {
        DPID from = 0;
        DPID to = 0;
        size = static_cast<DWORD>(buffer.size());
        const HRESULT result = machine[m]->Receive(&from, &to, 0, buffer.data(), &size);
        if (result == DPERR_BUFFERTOOSMALL) {
            buffer.resize(size);
            continue;
        }
        if (result != DP_OK)
            return false;
        if (from != DPID_SYSMSG)
            return true;
    }
}

// Cleared pointers are skipped, so a second call does nothing.
void LoopbackPair::close() {
    for (EnetDirectPlay*& m : machine) {
        if (m == nullptr)
            continue;
        m->Close();
        m->Release();
        m = nullptr;
    }
}
