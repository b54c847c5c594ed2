#pragma once
// Two DirectPlay machines of this platform on loopback in one process, one player each: the first
// creates the session, the second joins it. Both players are known to both machines once open
// answers true, so either may send to the other at once.
#include "platform/dplay/enet_direct_play.h"

#include <cstdint>
#include <string>
#include <vector>

class LoopbackPair {
  public:
    LoopbackPair() = default;
    ~LoopbackPair() { close(); }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    // Creates, joins and makes the two players; false, with the reason in error(), when a step fails.
    [[nodiscard]] bool open();
    // Leaves the session and releases both machines.
    void close();

    // Takes the next user message of a machine, skipping system messages; false when none is queued.
    // The buffer grows to whatever the message needs.
    [[nodiscard]] bool receiveUser(int machine, std::vector<uint8_t>& buffer, DWORD& size);

    EnetDirectPlay* machine[2] = {};
    DPID player[2] = {DPID_UNKNOWN, DPID_UNKNOWN};
    const std::string& error() const { return error_; }

  private:
    bool fail(const char* what);
    // Polls both machines until each has heard of the other's player.
    bool settlePlayers();

    std::string error_;
};

// Polling rounds that a loopback step may take before it counts as lost: traffic on loopback arrives
// within a few rounds, so this only ends a broken exchange instead of hanging the run.
constexpr int64_t LOOPBACK_ROUND_LIMIT = 50'000'000;
