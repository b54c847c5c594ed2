#pragma once
// A flying shot as the unit core reads it when the shot comes down on a unit: who fired it and at
// whom, for which owner, with how much damage, from which direction and of which hit type. The pool
// that holds the shots and the flight through the shot description are elsewhere; the saved image of
// a shot keeps its fixed 33 bytes through its reader and writer, not through this struct.
#include "game/world/desc/misc_tables.h"

#include <cstdint>

class Desc;
class Unit;

// shooterId of a shot that no unit fired (thrown by an explosion).
constexpr uint16_t SHOT_SHOOTER_NONE = 65535;
// shooterId and targetId of a unit that went away, and targetId of a shot aimed at no unit.
constexpr uint16_t SHOT_UNIT_NONE = 0;
// hitType of a shot whose description names no known hit type.
constexpr int32_t SHOT_HIT_TYPE_NONE = -1;

struct Shot {
    Shot* next = nullptr;       // next shot of the list it is on (free, waiting or flying)
    const Desc* desc = nullptr; // of the "shots" kind
    uint16_t shooterId = SHOT_SHOOTER_NONE;
    uint16_t targetId = SHOT_UNIT_NONE;
    int16_t startX = 0, startY = 0, startZ = 0;    // map units, 32 per cell
    int16_t targetX = 0, targetY = 0, targetZ = 0; // map units, 32 per cell
    uint16_t damage = 0;
    uint16_t step = 0, totalSteps = 0;
    uint8_t direction = 0; // 0..31 of its flight; 0 along +x, 8 along +y
    uint8_t counter = 0;
    uint8_t owner = 0;
    // Taken from the shot's description when the shot is made, so that a hit needs no look-up: its
    // "hitid" and whether it is a morale shot ("abjectiveshot"). Rebuilt from the description when a
    // shot is loaded; not part of the saved image.
    int32_t hitType = SHOT_HIT_TYPE_NONE;
    bool moraleShot = false;
};

// The unit that fired the shot while it still exists; null for a shot without a shooting unit and
// after the unit went away.
Unit* shotShooter(const Shot& shot);

// The damage of a shot that comes down at `distance` pixels from the target, hitting it from
// hitDirection (0..31), against the target's protection table: by the hit type's direction-dependent
// row (protectionIndex PROTECTION_BY_DIRECTION) or one column of it, each worth base + skill x spread
// / 32768. -1 when the shot misses or cannot hurt; boomKind is the explosion kind to show (-1 none).
// With noDamage set a hit answers 0.
constexpr int32_t PROTECTION_BY_DIRECTION = -1;
int32_t computeShotDamage(Unit& target, int32_t hitX, int32_t hitY, int32_t distance, int32_t hitDirection,
                          int32_t skill, const ProtectionTable& protection, int32_t protectionIndex,
                          const Shot& shot, int32_t& boomKind, bool noDamage);
