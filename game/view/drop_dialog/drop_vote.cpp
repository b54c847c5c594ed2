/*
 * Keeps the vote mask and its deadline in wrapping unsigned milliseconds.
 */
#include "game/view/drop_dialog/drop_vote.h"

namespace {
constexpr uint32_t PEER_BITS = 32;

// Milliseconds from now to the deadline, negative once it has passed.
int32_t msLeft(uint32_t now, uint32_t deadline) {
    // With now at 0xFFFFFFF0 and the deadline at 0x10 the difference is still 32.
    return static_cast<int32_t>(deadline - now);
}
} // namespace

void DropVote::start(uint32_t now) {
    dropMask = 0;
    deadline = now + DROP_VOTE_MS;
    running = true;
}

void DropVote::stop() {
    dropMask = 0;
    running = false;
}

bool DropVote::expired(uint32_t now) const {
    return msLeft(now, deadline) <= 0;
}

int32_t DropVote::remaining(uint32_t now) const {
    if (expired(now))
        return 0;
    // Multiplying first keeps the fraction: 60000 ms give 1500, 40 ms give 1, and less gives 0
    // shortly before expiry.
    return static_cast<int32_t>(int64_t{msLeft(now, deadline)} * DROP_COUNTDOWN_PER_SECOND / 1000);
}

void DropVote::update(uint32_t now, uint32_t silentMask, uint32_t presentMask) {
    if (running && expired(now))
        dropMask = silentMask & presentMask;
}

void DropVote::toggle(uint32_t peer) {
    if (peer < PEER_BITS)
        dropMask ^= 1u << peer;
}
