#pragma once
// Operations on the units around a point of the map: alerting them, delaying their speech, making
// them step aside, capturing ownerless units, killing what stands on a cell, and finding a nearby
// cell to hide in. Every scan stays inside the map's margin.
#include <cstdint>

class Unit;

// Every living unit within two cells of the hit unit notices the attacker.
void alertUnitsAround(Unit& hitUnit, Unit* attacker);
// Every unit within twelve cells does not say the event again before tick + delay + a random part of
// the delay (timers that are later already stay).
void delaySpeechAround(Unit& unit, int32_t event, uint32_t delay);
// The owner's idle units on cell (x, y) step aside: two cells in direction & 7, or to a random cell
// within 3 for direction -1 (and now and then for the others).
void makeWayAtCell(uint32_t owner, int32_t x, int32_t y, int32_t direction);
// Manned units of nobody the player knows (neither itself, friend nor enemy) within 32 pixels of map
// pixel (x, y) join the player; crates are left alone.
void captureNeutralUnitsNear(uint32_t player, int32_t x, int32_t y);
// An officer's influence: every living unit of the owner within the octagonal pixel distance radius
// of (x, y), officers excepted, moves its morale one point toward the level (up only below its
// "moralemax") and is under the influence for the next three officer ticks.
void applyOfficerInfluence(uint32_t owner, int32_t x, int32_t y, int32_t radius, int32_t level);
// Kills every living unit standing or registered on the cell; with remove set every one of them is
// then deleted too.
void killUnitsOnCell(int32_t x, int32_t y, uint32_t flags, bool remove, uint32_t killerOwner);
// The nearest cell within radius of (x, y) that blocks sight and has room; false when none has.
[[nodiscard]] bool findNearestFlaggedCell(int32_t x, int32_t y, int32_t radius, int32_t& outX, int32_t& outY);
