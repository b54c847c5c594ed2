#pragma once
// Draws of the local generator for the map's cosmetic effects (waves, weather drops). They show only
// on this machine, so they never touch syncRandom: peers may draw different values without falling
// out of step.
#include "engine/random/random.h"

#include <cstdint>

constexpr int32_t EFFECT_DRAW_BITS = 15; // a 15-bit draw is 0..32767
constexpr int32_t EFFECT_DRAW_MASK = (1 << EFFECT_DRAW_BITS) - 1;
constexpr uint32_t EFFECT_DRAW_SHIFT = 16; // the generator's useful bits start here

// Steps localRandom; its new state.
inline uint32_t effectDraw() {
    return nextRandom(localRandom);
}
// The next 15-bit value of localRandom: bits 16..30 of its new state.
inline int32_t effectRand15() {
    return static_cast<int32_t>(effectDraw() >> EFFECT_DRAW_SHIFT) & EFFECT_DRAW_MASK;
}
// Which file of an animation a new effect shows: a 15-bit draw scaled to the file count.
inline int32_t effectFileDraw(int32_t fileCount) {
    return static_cast<int32_t>((int64_t{effectRand15()} * fileCount) >> EFFECT_DRAW_BITS);
}
