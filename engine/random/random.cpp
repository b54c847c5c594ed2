/*
 * Holds both generator states and seeds them, the local one from the clock.
 */
#include "engine/random/random.h"

#include "platform/win32/win32.h"

uint32_t syncRandom = 0;
uint32_t localRandom = 0;

uint32_t seedRandom(uint32_t seed) {
    syncRandom = seed;
    DWORD first = timeGetTime();
    localRandom = first * timeGetTime();
    return 1;
}
