// The emplacement's fire: the idle watch that scans, turns and fires bursts, the attack orders at a
// unit or a point, and how its shots leave the muzzle.
#include "game/kinds/emplacements/machine_unit.h"
#include "game/world/mission/players.h"

#include "game/kinds/crew_records.h"
#include "game/units/shot.h"
#include "game/world/desc/static_kind_desc.h"

namespace {
constexpr int32_t SCAN_EXTRA_RANGE = 128;
constexpr int32_t OUT_OF_AMMO_MASK = 127; // 1 in 128 watch ticks
constexpr uint8_t FIRE_HINDERED = FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH | FIRE_NO_AMMO;
constexpr int32_t MAIN_WEAPON = 0;

// The solution needs the gun turned to its direction; it may fire only when it does not and the gun
// has reloaded.
uint8_t applyTurnTest(const MachineUnit& machine) {
    FireSolution& s = g_fireSolution;
    const bool turned = s.direction == machine.direction;
    s.flags = static_cast<uint8_t>(turned ? s.flags & ~FIRE_NOT_TURNED : s.flags | FIRE_NOT_TURNED);
    if (!turned || machine.timer.timer >= 1)
        s.flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return s.flags;
}

// One step of fire at the last solution: fires when it may, else turns the gun there; true when the
// order ends (a hindrance, or with endAfterBurst the shot that ends a burst).
bool fireStep(MachineUnit& machine, uint8_t flags, bool endAfterBurst) {
    if ((flags & FIRE_MAY_FIRE) != 0) {
        const Shot* shot = machine.fire();
        return endAfterBurst && shot != nullptr && machine.timer.burst == 0;
    }
    if ((flags & FIRE_HINDERED) != 0)
        return true;
    machine.wantedDirection = static_cast<uint8_t>(g_fireSolution.direction);
    return false;
}
} // namespace

bool MachineUnit::hasAmmoForShot() const {
    const UnitDescShot& weapon = machineDesc().weapon;
    return (weapon.ammoSlot == 0 ? ammo1 : ammo2) >= weapon.ammoPerShot;
}

int32_t MachineUnit::minRange() const {
    const ValuePair& deadzone = machineDesc().weapon.deadzone;
    return weaponValue(deadzone.base, deadzone.spread, effectiveSkill());
}

int32_t MachineUnit::maxRange() const {
    const ValuePair& range = machineDesc().weapon.range;
    return weaponValue(range.base, range.spread, effectiveSkill());
}

bool MachineUnit::isInRangeWindow(int32_t distance) const {
    return distance >= minRange() && distance <= maxRange();
}

int32_t MachineUnit::aimDistanceTo(Unit& unit) {
    int32_t x = 0, y = 0, distance = 0;
    unit.aimPoint(pixelX(), pixelY(), x, y, distance);
    return distance;
}

uint8_t MachineUnit::aimAtUnit(Unit& unit) {
    FireSolution::aimAtUnit(MAIN_WEAPON, effectiveSkill(), unit, machineDesc().weapon);
    return applyTurnTest(*this);
}

uint8_t MachineUnit::aimAtPoint(int32_t x, int32_t y) {
    FireSolution::aimAtPoint(MAIN_WEAPON, effectiveSkill(), static_cast<int16_t>(x), static_cast<int16_t>(y),
                             machineDesc().weapon);
    return applyTurnTest(*this);
}

Shot* MachineUnit::fire() {
    Shot* shot = FireSolution::fireShot(timer);
    if (shot == nullptr)
        return nullptr;
    flashCountdown = MACHINE_FLASH_TICKS;
    gunner.secondByte = 1;
    if (timer.burst == 0)
        say(MACHINE_SAY_BURST_OVER);
    return shot;
}

void MachineUnit::watchStep() {
    if ((state & UNIT_HOLD_FIRE) == 0) {
        if (!hasAmmoForShot()) {
            if (!abandonUnderFire(*this) && (syncDraw() & OUT_OF_AMMO_MASK) == 0)
                say(MACHINE_SAY_OUT_OF_AMMO);
        } else {
            const bool found =
                chooseTargetForWeapon(scanCountdown, *this, machineDesc().weapon, target, SCAN_EXTRA_RANGE);
            if (found && timer.timer == 0)
                say(MACHINE_SAY_ENEMY_IN_SIGHT);
            if (target != nullptr) {
                const uint8_t flags = aimAtUnit(*target);
                wantedDirection = static_cast<uint8_t>(g_fireSolution.direction);
                if ((flags & FIRE_MAY_FIRE) != 0)
                    (void)fire();
                return;
            }
        }
    }
    resupplyStep();
    mendStep();
}

bool MachineUnit::runAttackUnit() {
    if (target == nullptr)
        return true;
    return fireStep(*this, aimAtUnit(*target), false);
}

bool MachineUnit::runAttackGround() {
    return fireStep(*this, aimAtPoint(orderPointX(orderPoint), orderPointY(orderPoint)), true);
}

int32_t MachineUnit::launchShot(Shot& shot) {
    return fireShotFromDesc(shot, machineDesc().weapon, 0);
}
