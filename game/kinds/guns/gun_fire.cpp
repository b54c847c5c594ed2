// The fire that the towed guns share: aiming a weapon through the fire solution, firing it, the barrel
// that traverses on its carriage, and how a gun's shots are launched once their delay is over.
#include "game/kinds/guns/gun_fire.h"

#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>

namespace {
// Takes a gun's fire from aiming to launch. Aiming at a unit or a point fills the shared
// g_fireSolution, and the barrel test then withdraws the permission to fire if the gun is not
// ready. fireGun names no target or weapon, so it must follow the aim it belongs to, with no other
// aim in between. The barrel moves separately, one step per call, toward wantedBarrelDir, and
// launchGunShot later gives the shot its speed, spread and range.
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t DIRECTION_MASK = DIRECTIONS - 1;
constexpr int32_t HALF_TURN = DIRECTIONS / 2;
constexpr uint8_t BARREL_DELAY_AFTER_SHOT = 20;
constexpr int32_t START_ATTACK_MASK = 7;     // 1 in 8 shots
constexpr int32_t OUT_OF_AMMO_AIM_MASK = 15; // 1 in 16 aims at a unit
constexpr uint8_t VISIBILITY_NOW_MASK = 0x0F;
constexpr uint8_t FIRE_ENDS_ORDER = FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH | FIRE_NO_AMMO;

// A direction difference folded to -16..16.
int32_t foldTurn(int32_t difference) {
    // The mask wraps negative differences too: 2 - 30 = -28 becomes 4, while 30 - 2 = 28 becomes
    // -4. An exact half turn stays +16.
    const int32_t d = difference & DIRECTION_MASK;
    return d > HALF_TURN ? d - DIRECTIONS : d;
}

uint16_t ammoCount(const GunUnit& gun, const UnitDescShot& weapon) {
    return weapon.ammoSlot == 0 ? gun.ammo1 : gun.ammo2;
}

// Keeps FIRE_MAY_FIRE only for a barrel that points at the solution, a weapon that has reloaded and a
// gun that has stood long enough; marks a barrel that does not point there yet.
uint8_t applyBarrelTest(const GunUnit& gun) {
    // The shared solution itself is edited, so later readers of g_fireSolution see the same flags
    // as the caller. FIRE_MAY_FIRE is only ever cleared here; a refusal already in the solution
    // stands.
    FireSolution& s = g_fireSolution;
    const bool aimed = gun.barrelDir == s.direction;
    if (aimed)
        s.flags &= static_cast<uint8_t>(~FIRE_NOT_TURNED);
    else
        s.flags |= FIRE_NOT_TURNED;
    if (!aimed || gun.fireTimer.timer >= 1 || gun.deployCounter != 0)
        s.flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return s.flags;
}
} // namespace

namespace gun_fire {

int32_t gunSkill(const GunUnit& gun) {
    return gun.experience;
}

bool isPointSeenByOwner(const GunUnit& gun, int32_t x, int32_t y) {
    // An owner outside the player table gets no side bit, so no cell counts as seen.
    const uint8_t side = gun.owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[gun.owner] : 0;
    const int32_t cx = x / CELL_PIXELS;
    const int32_t cy = y / CELL_PIXELS;
    // The signs are tested on the pixels because division rounds toward zero: x = -1 would give
    // cell 0 and pass as inside the map.
    if (x < 0 || y < 0 || !isInsideMap(cx, cy))
        return false;
    return (mapGrid.cellVisibility[cellIndex(cx, cy)] & VISIBILITY_NOW_MASK & side) != 0;
}

int32_t salvoesPending(const GunUnit& gun) {
    int32_t count = gun.order == ORDER_SALVO ? 1 : 0;
    // The pool keeps every chain inside itself and free of loops; the bound only guards the walk.
    uint32_t steps = 0;
    for (uint16_t index = gun.orderQueue; index != ORDER_NODE_NONE && steps < g_orderPool.capacity();
         ++steps) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        if (node->order == ORDER_SALVO)
            ++count;
        index = node->next;
    }
    return count;
}

int32_t distanceTo(const GunUnit& gun, int32_t x, int32_t y) {
    return octagonalDistance(x - gun.pixelX(), y - gun.pixelY());
}

bool isInRangeWindow(const GunUnit& gun, const UnitDescShot& weapon, int32_t distance) {
    return distance >= gun.weaponMinRange(weapon) && distance <= gun.weaponMaxRange(weapon);
}

int32_t launchGunShot(GunUnit& gun, Shot& shot, const UnitDescShot& weapon, int32_t spread, int32_t firstStep,
                      bool towardTargetUnit) {
    // If no unit answers to the id any more, the shot keeps the target point it already holds.
    if (towardTargetUnit && shot.targetId != SHOT_UNIT_NONE) {
        // The target may have moved during the delay: the shot flies to where it stands now.
        if (Unit* target = unitById(shot.targetId)) {
            int32_t x = 0, y = 0, distance = 0;
            target->aimPoint(gun.pixelX(), gun.pixelY(), x, y, distance);
            shot.targetX = static_cast<int16_t>(x);
            shot.targetY = static_cast<int16_t>(y);
        }
    }
    const int32_t skill = gunSkill(gun);
    shotLaunch(shot.desc, shot, weaponValue(weapon.speed.base, weapon.speed.spread, skill), spread,
               gun.weaponMaxRange(weapon), firstStep);
    return 1;
}

bool runPointFire(GunUnit& gun, int32_t x, int32_t y, const UnitDescShot& weapon, int32_t weaponIndex) {
    const uint8_t flags = gun.aimAtPoint(x, y, weapon, weaponIndex);
    if ((flags & FIRE_ENDS_ORDER) != 0)
        return true;
    // The direction is handed over before the permission test, because a barrel that is not
    // aligned yet is itself a reason for refusal. Returning false then keeps the order running
    // while the barrel comes round.
    gun.wantedBarrelDir = static_cast<uint8_t>(g_fireSolution.direction);
    if ((flags & FIRE_MAY_FIRE) == 0)
        return false;
    (void)gun.fireGun();
    return gun.fireTimer.burst == 0;
}

bool canPaySalvo(const GunUnit& gun, const UnitDescShot& weapon) {
    const int64_t perShot = weapon.ammoPerShot;
    // With 10 rounds, 3 per shot and 2 salvoes pending, 4 are left and one more is paid; with 3
    // pending only 1 is left and it is not. The signed type matters, as the remainder can fall
    // below zero.
    const int64_t left = int64_t{ammoCount(gun, weapon)} - perShot * salvoesPending(gun);
    return left >= perShot;
}

void decayStep(GunUnit& gun) {
    vehicleDecayStep(gun);
}

int32_t salvoCost(const GunUnit& gun, const UnitDescShot& weapon, int32_t x, int32_t y, bool queued) {
    const int32_t skill = gunSkill(gun);
    // The turn is measured from the carriage, not the barrel: only the steps beyond the barrel's
    // arc need the whole gun to turn, so a point within the arc adds no turning cost.
    const int32_t turn = directionDifference(gun.body, fireDirection(x - gun.pixelX(), y - gun.pixelY()));
    const int64_t beyondArc = std::max(turn - gun.gunDesc().maxGund, 0);
    const int64_t reload = weaponValue(weapon.reloadTime.base, weapon.reloadTime.spread, skill);
    const ValuePair& turnDelay = gun.vehicleDesc().turnDelay;
    const int64_t delay = weaponValue(turnDelay.base, turnDelay.spread, skill);
    const int64_t orders = queued ? g_orderPool.queueLength(gun.orderQueue) : 0;
    // With reload 50, two queued orders, 10 ticks left on the timer, turn delay 3 and a turn 4
    // steps beyond the arc, the cost is 100 + 10 + 12 = 122. The sum is made in 64 bits and
    // clamped before it is narrowed.
    const int64_t cost = reload * orders + std::max<int64_t>(gun.fireTimer.timer, 0) + delay * beyondArc;
    return static_cast<int32_t>(std::clamp<int64_t>(cost, 0, INT32_MAX));
}

} // namespace gun_fire

using namespace gun_fire;

void GunUnit::traverseBarrel() {
    const int32_t goal = wantedBarrelDir == BARREL_FOLLOWS_CARRIAGE ? body : wantedBarrelDir;
    const int32_t turn = foldTurn(goal - barrelDir);
    if (turn == 0)
        return;
    const GunDesc& d = gunDesc();
    // One direction per call, wrapping at the ends: 31 + 1 gives 0.
    const int32_t next = (barrelDir + (turn > 0 ? 1 : -1)) & DIRECTION_MASK;
    const int32_t deflection = std::abs(foldTurn(barrelDir - body));
    // With the body at 0, an arc of 4 and the barrel at 4 wanting 8, the next deflection is 5: the
    // barrel stays and the carriage is sent toward 8 instead.
    const int32_t nextDeflection = std::abs(foldTurn(next - body));
    // A barrel left outside the arc (the carriage jumped) may always come back toward the carriage.
    if (nextDeflection <= d.maxGund || nextDeflection < deflection)
        barrelDir = static_cast<uint8_t>(next);
    else
        wanted = static_cast<uint8_t>(goal & DIRECTION_MASK); // beyond the arc the whole gun turns
    // The present delay is the lower bound, so a longer wait, such as the one after a shot, is not
    // cut short.
    barrelDelay = static_cast<uint8_t>(std::clamp<int32_t>(d.gunTurnDelay, barrelDelay, UINT8_MAX));
}

uint8_t GunUnit::aimAtUnit(Unit& target, const UnitDescShot& weapon, int32_t weaponIndex) {
    FireSolution::aimAtUnit(weaponIndex, gunSkill(*this), target, weapon);
    // The draw comes second so that it is made only when ammunition is out; with the operands
    // swapped, every aim would use up a draw.
    if ((g_fireSolution.flags & FIRE_NO_AMMO) != 0 && (syncDraw() & OUT_OF_AMMO_AIM_MASK) == 0)
        say(GUN_SAY_OUT_OF_AMMO);
    return applyBarrelTest(*this);
}

uint8_t GunUnit::aimAtPoint(int32_t x, int32_t y, const UnitDescShot& weapon, int32_t weaponIndex) {
    FireSolution::aimAtPoint(weaponIndex, gunSkill(*this), static_cast<int16_t>(x), static_cast<int16_t>(y),
                             weapon);
    // Unlike aiming at a unit, a point reports missing ammunition on each call.
    if ((g_fireSolution.flags & FIRE_NO_AMMO) != 0)
        say(GUN_SAY_OUT_OF_AMMO);
    return applyBarrelTest(*this);
}

Shot* GunUnit::fireGun() {
    // Without a shot the flash, the barrel delay and the speech draw are all left untouched.
    Shot* shot = FireSolution::fireShot(fireTimer);
    if (shot == nullptr)
        return nullptr;
    flashCountdown = GUN_FLASH_TICKS;
    barrelDelay = std::max(barrelDelay, BARREL_DELAY_AFTER_SHOT);
    if ((syncDraw() & START_ATTACK_MASK) == 0)
        say(GUN_SAY_START_ATTACK);
    return shot;
}

int32_t GunUnit::weaponReload(const UnitDescShot& weapon) const {
    return weaponValue(weapon.reloadTime.base, weapon.reloadTime.spread, gunSkill(*this));
}

int32_t GunUnit::weaponMinRange(const UnitDescShot& weapon) const {
    // The minimum range scales with experience just as the maximum does, so a target can enter or
    // leave the range window as the gun's skill changes.
    return weaponValue(weapon.deadzone.base, weapon.deadzone.spread, gunSkill(*this));
}

int32_t GunUnit::weaponMaxRange(const UnitDescShot& weapon) const {
    return weaponValue(weapon.range.base, weapon.range.spread, gunSkill(*this));
}

bool GunUnit::hasAmmoFor(const UnitDescShot& weapon) const {
    return ammoCount(*this, weapon) >= weapon.ammoPerShot;
}

int32_t GunUnit::launchSpread(const UnitDescShot& weapon) const {
    const int32_t spread = weaponValue(weapon.accuracy.base, weapon.accuracy.spread, gunSkill(*this));
    // The bonus needs a full crew, so losing one member brings back the whole spread. Integer
    // halving rounds down: 7 becomes 3.
    if (crewCount() == GUN_CREW && gunDesc().twoSoldierBonus == TWO_SOLDIER_ACCURACY)
        return spread / 2;
    return spread;
}
