#pragma once
// Internal to the armour fire control: the pieces of the target scan and the fights that the family
// and the kinds that differ (armour_kinds_fire.cpp) share.
#include "game/kinds/armour/gun_vehicle_unit.h"

#include <cstdint>

namespace armour_fire {

// The longest range the scan and the fights work with: the largest map is 16383 pixels across, and
// (range - distance) x 65536 must stay within 32 bits.
constexpr int32_t RANGE_LIMIT = 16383;
// Pixels added to a reach for the square of cells a scan looks at.
constexpr int32_t SCAN_SQUARE_MARGIN = 112;
constexpr int SCAN_SQUARE_SHIFT = 4;
constexpr int32_t BEYOND_RANGE_PENALTY = 100000;
constexpr int32_t PREFERENCE_BIAS = 256;
constexpr int SCORE_SHIFT = 9;
constexpr int REACH_SHARE_SHIFT = 16;
constexpr int CURRENT_TARGET_BONUS_SHIFT = 3; // the current target keeps 1/8 more
constexpr int32_t TURN_FREE = 17;             // a turn limit that admits every direction
constexpr int32_t TURN_SCORE_BASE = 18;
constexpr int TURN_SCORE_SHIFT = 4;
constexpr int32_t MIN_DAMAGE_FACTOR = 2; // a weapon that hurts a unit less leaves it alone
constexpr int64_t SCORE_NONE = INT64_MIN;

// A weapon's reach for a scan: its range plus the extra range, within 0..RANGE_LIMIT.
int32_t scanReach(int32_t range, int32_t extra);
// A candidate's share of the reach: 65536 at distance 0, 0 at the reach; the reach is above 0.
int64_t reachShare(int32_t reach, int32_t distance);
// The vehicle's "attackpref" for the kind of target the unit is.
int32_t attackPreference(const Unit& vehicle, const Unit& candidate);
// Whether a weapon's shots need a free line of fire.
bool needsLineOfFire(const UnitDescShot& weapon);
// Drops each target that is no longer a visible enemy (the next scan then runs at once); whether both
// targets were empty before.
bool dropLostTargets(GunVehicleUnit& unit);
// Speech event 4 with a chance of 1 in 8: nothing to fire with.
void complainNoAmmunition(GunVehicleUnit& unit);
// The next scan: soon while an enemy is near the reach, later (and "nothing in reach") otherwise.
void setScanDelay(GunVehicleUnit& unit, int32_t nearest, int32_t reach);
// The units a scan looks at around the vehicle's cell for a reach.
Unit* scanSquare(const GunVehicleUnit& unit, int32_t reach);
// Sets the move goal to a unit, saying "startattack" one time in 4.
void chase(GunVehicleUnit& unit, Unit* target);
// The turret may not turn for "gunshotwait" ticks after a shot.
void holdTurretAfterShot(GunVehicleUnit& unit);
// What a hit does to an open vehicle or to soldiers riding on it: the "tanksonarmorprotection" table.
int32_t exposedDamage(const Unit& unit, int32_t hitType, int32_t damage);
// Whether the last movement step found no way.
bool routeFailed();
// The scan of a vehicle whose two weapons pick targets of their own; with hullGun1 weapon 1 sits in
// the hull too and takes only targets within its turn limit.
void scanTwoWeapons(GunVehicleUnit& unit, int32_t extra1, int32_t extra2, bool turnWhileMoving,
                    bool hullGun1);

} // namespace armour_fire
