#pragma once
// The fire solution: the one scratch record through which all aimed fire of the ground war goes. Every
// aim overwrites it; it stays valid until the next aim.
#include <cstdint>

class Unit;
struct SoldierRecord;
struct UnitDescShot;

// Flags of a solution.
constexpr uint8_t FIRE_NOT_SEEN = 1u << 0;
constexpr uint8_t FIRE_TOO_CLOSE = 1u << 1;
constexpr uint8_t FIRE_OUT_OF_REACH = 1u << 2;
constexpr uint8_t FIRE_NOT_TURNED = 1u << 3; // set and cleared by the unit classes only
constexpr uint8_t FIRE_NO_AMMO = 1u << 4;
constexpr uint8_t FIRE_MAY_FIRE = 1u << 5;

struct FireSolution {
    // The shooter's pixel position: the unit walk sets it before each unit's tick, a vehicle that
    // moves in its tick keeps it up to date, and classes that fire from another point of themselves
    // set it before they aim.
    int32_t shooterX = 0, shooterY = 0;
    int32_t weapon = 0;
    int32_t skill = 0; // Q15
    Unit* target = nullptr;
    const UnitDescShot* weaponDesc = nullptr;
    SoldierRecord* record = nullptr; // the stored soldier that fires; null for a unit's own weapon
    int32_t targetX = 0, targetY = 0;
    int32_t height = 0;
    int32_t distance = 0;
    int32_t direction = 0; // 0..31
    uint8_t flags = 0;
};

extern FireSolution g_fireSolution;
