#pragma once
// DropVote: the local machine's vote on the peers that went silent while a turn waits. The local
// player ticks the peers he wants dropped; when the countdown runs out, every silent peer that is
// still present is voted out, whatever was ticked. The turn driver reads the vote and sends it to the
// other machines; deciding the drop is the driver's. Plain data without a screen, so that the vote
// can be driven as the turn driver drives it.
#include <cstdint>

// How long the local player has to vote, in milliseconds of the system timer.
constexpr uint32_t DROP_VOTE_MS = 60000;
// Countdown values are 1/25 s.
constexpr int32_t DROP_COUNTDOWN_PER_SECOND = 25;

struct DropVote {
    // Empty vote, the countdown running from now.
    void start(uint32_t now);
    // Empty vote, no countdown.
    void stop();
    // The countdown has run out (the timer wraps: compared as a signed difference).
    bool expired(uint32_t now) const;
    // The time left in 1/25 s; 0 once the countdown has run out.
    int32_t remaining(uint32_t now) const;
    // The rule of every frame: once the countdown has run out, the vote is exactly the silent peers
    // that are still present.
    void update(uint32_t now, uint32_t silentMask, uint32_t presentMask);
    // The local player ticks or unticks peer r (0..31); other numbers are no peer.
    void toggle(uint32_t peer);

    uint32_t dropMask = 0; // bit r: the local player votes to drop peer r
    uint32_t deadline = 0; // system time (ms) at which the countdown ends
    bool running = false;  // between start and stop
};
