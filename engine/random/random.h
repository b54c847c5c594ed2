#pragma once
// The module's two random generators: `syncRandom` runs in step on every peer and decides the
// course of the game; `localRandom` drives effects that may differ between peers.
#include <cstdint>

// The fixed start seed of every session; the savegame scrambler starts from it too.
constexpr uint32_t START_SEED = 0x1D2C3B4Au;
constexpr uint32_t RANDOM_MULTIPLIER = 1103515245u;
constexpr uint32_t RANDOM_INCREMENT = 12345u;

extern uint32_t syncRandom;
extern uint32_t localRandom;

// syncRandom := seed, localRandom := from the clock; returns 1.
uint32_t seedRandom(uint32_t seed);

// One step of a generator: state := state * RANDOM_MULTIPLIER + RANDOM_INCREMENT (modulo 2^32);
// returns the new state, whose high bits are the useful ones.
inline uint32_t nextRandom(uint32_t& state) {
    state = state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return state;
}
