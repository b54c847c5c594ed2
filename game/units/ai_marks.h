#pragma once
// The marks that the computer player's kinds leave on one another in the low six bits of a unit's
// aiFlags word: a gun asks to be towed and a transport claims it, a soldier walking to a unit tells it
// to wait, and artillery counts how many guns already chose the unit as a target. The higher bits of
// the word stay with their owners.
#include <cstdint>

constexpr uint32_t AIMARK_TOW_WANTED = 1u << 0;
constexpr uint32_t AIMARK_TOW_CLAIMED = 1u << 1;
constexpr uint32_t AIMARK_BOARDING = 1u << 2; // renewed on every think of the walking soldier
constexpr int AIMARK_TARGETED_SHIFT = 3;
constexpr uint32_t AIMARK_TARGETED_MASK = 7u << AIMARK_TARGETED_SHIFT; // a count of guns, 0..7
constexpr uint32_t AIMARK_TARGETED_MAX = 7;
constexpr uint32_t AIMARKS_MASK = 0x3Fu;

// The marks' ageing once every 16 ticks: the targeted count drops by one while not 0 (a gun that still
// wants the unit adds itself again) and the boarding mark goes (the walker renews it while it walks).
constexpr uint32_t agedAiMarks(uint32_t flags) {
    uint32_t targeted = (flags & AIMARK_TARGETED_MASK) >> AIMARK_TARGETED_SHIFT;
    if (targeted > 0)
        --targeted;
    return (flags & ~(AIMARK_TARGETED_MASK | AIMARK_BOARDING)) | (targeted << AIMARK_TARGETED_SHIFT);
}
