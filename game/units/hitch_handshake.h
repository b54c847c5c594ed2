#pragma once
// What a towing vehicle publishes while a gun drives up to be hitched, and what the van publishes while
// a unit walks up to get in: the ready test writes the values and the prepare step of the same tick
// reads them. They are never saved and are not part of the world's state.
#include <cstdint>

constexpr int32_t HITCH_NO_ROOM = 100;          // the tower cannot make room for the gun's crew
constexpr int32_t HITCH_ROOM_CAN_BE_MADE = 101; // a passenger can get out to make room

struct HitchHandshake {
    int32_t takeInDistance = 0;  // cells (Chebyshev) from the van's approach cell to the unit
    int32_t takeInDirection = 0; // 0..31, from the van to the unit
    int32_t hitchDistance = 0;   // cells (Chebyshev) between tower and gun
    int32_t hitchAnswer = 0;     // 0..31, the direction from the gun to the tower, or one of the above
};
extern HitchHandshake g_hitchHandshake;

// The 32-step direction from one map pixel to another as the towers measure it: the integer part of
// 32 x (atan2(dy, dx) + 2 pi) / 2 pi + 0.5, modulo 32 (0 along +x, 8 along +y).
int32_t hitchDirection(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
