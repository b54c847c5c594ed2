#pragma once
// The capture-the-flags mode's records: up to 32 flags stand on the first 32 mission objects, the
// mission script binds them into at most 12 flag groups with the rewards a capture brings, and the
// room's options (copied from the session setup at the start) rule how long a side must hold a group,
// when captures begin to count and when a player without flags or units loses. CGameFlags (flow.h)
// keeps these records; every peer computes them alike from shared state.
#include <cstdint>

struct SupportEntry;

constexpr int32_t FLAG_COUNT = 32;
constexpr int32_t FLAG_GROUP_COUNT = 12;
constexpr int32_t FLAG_SIDE_COUNT = 4;
constexpr int32_t FLAG_SUPPORT_CALLS = 8;
constexpr int32_t FLAG_NATIONS = 5;
constexpr int32_t FLAG_PAIRS = 5;
constexpr int32_t FLAG_PHRASES = 8;
constexpr uint32_t FLAG_ALL_SIDES = 15;
// A script call that names no entry point, and a group whose entry points were given twice, differently.
constexpr int32_t FLAG_ENTRY_NOT_GIVEN = -2;
constexpr int32_t FLAG_ENTRY_CONFLICT = -1;
// The ticks of the mode's counters per second of its options.
constexpr int32_t FLAGS_TICKS_PER_SECOND = 25;

// The option bits of FlagsModeOptions::optionBits.
constexpr uint32_t FLAGS_OPTION_KEEP_HOLD = 1;    // hold counters are never reset
constexpr uint32_t FLAGS_OPTION_RESET_ALWAYS = 2; // the other sides' counters reset also while nobody captures
constexpr uint32_t FLAGS_OPTION_BEST_PLAYER = 4;  // a side's score is its best player's
constexpr uint32_t FLAGS_OPTION_REPEAT = 8;       // a capturing side may capture the group again

// The mode's savegame form: the common 824 bytes, then the mode's own, 12 flag records of 348 bytes
// among them.
constexpr uint32_t FLAGS_MODE_SAVE_BYTES = 5356;
constexpr uint32_t FLAG_GROUP_SAVE_BYTES = 348;

// A reward pair: a plane group of the capturing player and the planes or the allowance added to it.
struct FlagPair {
    uint32_t planeGroup = 0;
    uint32_t value = 0;
};

struct FlagGroup {
    uint32_t flagMask = 0;                 // bit = flag number 0..31
    uint32_t allowedSides = FLAG_ALL_SIDES; // sides that may still capture it
    int32_t supportCount = 0;              // 0..8 support calls
    SupportEntry* support[FLAG_SUPPORT_CALLS][FLAG_NATIONS] = {}; // per call, one entry per nation
    uint32_t supportDelay[FLAG_SUPPORT_CALLS] = {};              // ticks
    int32_t planeCount = 0;
    FlagPair planes[FLAG_PAIRS] = {};
    int32_t allowanceCount = 0;
    FlagPair allowance[FLAG_PAIRS] = {};
    int32_t phraseCount = 0;
    uint32_t phrases[FLAG_PHRASES] = {};
    int32_t capturingSide = -1;                // the side holding every flag now; -1 none
    uint32_t holdTicks[FLAG_SIDE_COUNT] = {};  // per side, the ticks it has held the group
    int32_t entry = FLAG_ENTRY_NOT_GIVEN;      // the script's entry point; not saved
};

// The room's options, the six words of the session setup's flags options in order; times in seconds.
struct FlagsModeOptions {
    uint32_t optionBits = 0;
    uint32_t captureTime = 0;
    uint32_t startDelay = 0;
    uint32_t noFlagsTime = 0;
    uint32_t noUnitsTime = 0;
    uint32_t winScore = 0; // 0: no score race
};
