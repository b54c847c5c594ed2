#pragma once
// What the battle tests look up among the units of a battle: targets, and the units still listed and
// still fighting for their side.
#include "game/units/unit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The living enemy rifleman nearest to cell (cellX, cellY): a target that one hit can kill. Null when
// none is left.
Unit* nearestEnemySoldier(int32_t cellX, int32_t cellY);
// The enemy's rifleman nearest to the cell, or when none is left (the computer player's soldiers fight
// where they meet the player), its nearest manned unit that is neither a house nor a plane. Null when
// none is left.
Unit* nearestEnemyTarget(int32_t cellX, int32_t cellY);

// The unit's object while the unit list holds it; null once it is gone. A unit is tracked by its
// object: a vehicle that loses its crew or dies changes its owner, and with it its id, but stays in
// the unit list.
Unit* listedUnit(const Unit* wanted);

// The tracked units (records with the unit's object `unit` and its side at the start `owner`, below
// SIDES) that still fight for their side: listed, alive and still their side's.
template <size_t SIDES, typename Tracked>
std::array<int32_t, SIDES> fightingBySide(const std::vector<Tracked>& tracked) {
    std::array<int32_t, SIDES> fighting{};
    for (const Tracked& start : tracked) {
        Unit* unit = listedUnit(start.unit);
        if (unit != nullptr && unit->isAlive() && unit->owner == start.owner)
            ++fighting[start.owner];
    }
    return fighting;
}
