#pragma once
// A test hook that damages the plain (unguaranteed) traffic of one DirectPlay object the way a poor
// network would: it loses, duplicates and reorders messages. Decisions come from its own generator
// seeded by the test, one draw per decision in send order, so a seed always damages the same
// messages of the same sequence of sends. Guaranteed messages and system messages are never touched.
#include <cstdint>

// Chances in thousandths; all zero leaves the traffic alone.
struct DPlayFaults {
    uint32_t seed = 1;
    uint16_t losePerMille = 0;
    uint16_t duplicatePerMille = 0;
    uint16_t reorderPerMille = 0;
};

// What the hook did so far.
struct DPlayFaultStats {
    uint32_t sent = 0;       // plain messages handed to the hook
    uint32_t lost = 0;       // never delivered
    uint32_t duplicated = 0; // delivered twice
    uint32_t reordered = 0;  // held back behind the next plain message
};

// What to do with one plain message.
struct DPlayFaultVerdict {
    bool lose = false;
    bool duplicate = false;
    bool holdBack = false; // deliver after the next plain message (or at the next receive)
};

// The seeded decider; it knows nothing of messages, only of their order.
class DPlayFaultHook {
  public:
    explicit DPlayFaultHook(const DPlayFaults& faults);

    // Decides for the next plain message and counts it.
    DPlayFaultVerdict next();
    const DPlayFaultStats& stats() const { return stats_; }

  private:
    // One draw of 0..999 from the hook's generator (xorshift32; never state 0).
    uint32_t draw();

    DPlayFaults faults_;
    uint32_t state_;
    DPlayFaultStats stats_;
};
