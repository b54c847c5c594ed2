// The armoured carrier's side of the hitching handshake, over the towers' shared steps: the gun drives
// up behind it, its crew come aboard, and the gun hangs on the hitch of the hull's direction.
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/transport/towing.h"
#include "game/world/desc/gun_vehicle_desc.h"

namespace {

constexpr int32_t QUARTER_TURN = 8;

// The carrier lets its passengers out at the side: to make room it turns the nearer side toward the
// published exit.
int32_t sideTowardExit(const Vehicle& carrier) {
    const int32_t right = (g_exitPlace.direction + QUARTER_TURN) & (BODY_DIRECTIONS - 1);
    const int32_t left = (g_exitPlace.direction - QUARTER_TURN) & (BODY_DIRECTIONS - 1);
    return directionDifference(right, carrier.body) <= directionDifference(left, carrier.body) ? right : left;
}

bool findCarrierExit(Vehicle& carrier) {
    return carrier.exitPoint();
}

} // namespace

bool ApcUnit::isReadyToHitch(Unit* gun) {
    return gun != nullptr && towerReadyToHitch(*this, *gun, findCarrierExit);
}

void ApcUnit::prepareToHitch(Unit* gun) {
    if (gun != nullptr)
        prepareTowerToHitch(*this, *gun, sideTowardExit);
}

void ApcUnit::hitch(Unit* gun) {
    if (gun == nullptr)
        return;
    towedUnit = gun;
    takeGunCrewAboard(*this, *gun);
}

void ApcUnit::unhitched() {
    towedUnit = nullptr;
}

void ApcUnit::hitchPoint(float& x, float& y) {
    const UnitHotPoint& point = apcDesc().hitchPoints[body & (UNIT_DIRECTIONS - 1)];
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
}
