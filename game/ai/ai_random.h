#pragma once
// The computer player's draws. Every one steps the synchronised generator once and reads bits 16-30 of
// the new state, so the number and order of draws decide the battle on every peer alike.
#include "engine/random/random.h"
#include "game/world/desc/misc_tables.h"

#include <cstdint>

constexpr int AI_DRAW_BITS = 15;

// One step; bits 16-30 of the new state, 0..32767.
inline int32_t aiRand15() {
    return static_cast<int32_t>((nextRandom(syncRandom) >> 16) & 0x7FFFu);
}
// A countdown value from [min, max), given as {min, max - min}: min + ((r15 x spread) >> 15).
inline int32_t aiDrawWait(const ValuePair& pair) {
    return static_cast<int32_t>(pair.base + ((int64_t{aiRand15()} * pair.spread) >> AI_DRAW_BITS));
}
// The same from a wait of "misc\misc".
inline int32_t aiDrawWait(AiWaitPair which) {
    return aiDrawWait(miscTables.settings.aiWaitPairs[which]);
}
// Chances: bit 16 clear; bits 16 and 17 clear; bits 16-23 clear.
inline bool aiOneIn2() {
    return ((nextRandom(syncRandom) >> 16) & 1u) == 0;
}
inline bool aiOneIn4() {
    return ((nextRandom(syncRandom) >> 16) & 3u) == 0;
}
inline bool aiOneIn256() {
    return ((nextRandom(syncRandom) >> 16) & 0xFFu) == 0;
}

// A behaviour's countdown on its phase: not 0, it counts down and the behaviour waits (false); at 0 a
// fresh value is drawn and the behaviour acts in this same think (true).
template <typename Count> bool aiCountdown(Count& countdown, AiWaitPair which) {
    if (countdown != 0) {
        --countdown;
        return false;
    }
    countdown = static_cast<Count>(aiDrawWait(which));
    return true;
}
