// The emplacement's body: set-up, its place on the map and whose it is there, the tick with the gun's
// timers and turning, and its death, after which a surviving gunner runs from the wreck.
#include "game/kinds/emplacements/machine_unit.h"
#include "game/world/mission/players.h"

#include "game/flow/flow.h"
#include "game/kinds/crew_records.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/map/map_zones.h"

#include <algorithm>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t DIRECTION_MASK = DIRECTIONS - 1;
constexpr int32_t SHORT_WAY_UP = 17;       // a difference up to 16 turns up, from 17 down
constexpr int32_t RELOAD_DRAW_MASK = 1023; // the loaded share of a new emplacement's first reload
constexpr int32_t RELOAD_DRAW_SHIFT = 10;
constexpr uint32_t PERIOD_MASK = 63;
constexpr uint32_t DIE_GUNNER_KILLED = 1u << 2;
constexpr int32_t RUN_SCATTER = 3; // cells around the wreck the gunner runs to
constexpr int32_t WALK_STEP = 256; // resupplyWalk counts 256ths of a tick
constexpr int32_t FIRING_PHASE_STEP = 8;

bool periodTick(const Unit& unit) {
    return (g_unitTick & PERIOD_MASK) == (unit.id & PERIOD_MASK);
}
} // namespace

const MachineDesc& MachineUnit::machineDesc() const {
    return static_cast<const MachineDesc&>(*desc);
}

bool MachineUnit::isUnmanned() {
    return !hasGunner();
}

void MachineUnit::riderOffset(int32_t, int32_t& dx, int32_t& dy) {
    muzzleOffset(direction, dx, dy);
}

bool MachineUnit::isReadyToTakeIn(Unit*) {
    return isAlive();
}

void MachineUnit::initFromRecord(const UnitInitRecord& record) {
    CellUnit::initFromRecord(record);
    gunner.clear();
    direction = static_cast<uint8_t>(record.direction & DIRECTION_MASK);
    wantedDirection = direction;
    turnDelay = 0;
    flashCountdown = 0;
    // Emplacements start with their gun partly reloaded, at random.
    const int64_t reload = std::max(weaponValue(machineDesc().weapon.reloadTime.base,
                                                machineDesc().weapon.reloadTime.spread, effectiveSkill()),
                                    0);
    timer.timer = static_cast<int16_t>((syncDrawMasked(RELOAD_DRAW_MASK) * reload) >> RELOAD_DRAW_SHIFT);
    timer.burst = 0;
    randomScanDelay(scanCountdown);
    target = nullptr;
    // No walk to a crate under way.
    resupplyWalk = 0;
    walkX = walkY = 0;
    waitLeader = 0;
}

void MachineUnit::putOnMap() {
    if (!hasGunner()) {
        makeUnitOwnerless(*this);
    } else {
        gunner.marker = static_cast<uint8_t>(machineDesc().aniNum);
        gunner.secondByte = 0;
    }
    CellUnit::putOnMap();
    if (hasGunner())
        morale = gunner.morale;
}

void MachineUnit::takeOffMap(bool quiet) {
    invalidate();
    CellUnit::takeOffMap(quiet);
}

void MachineUnit::tick() {
    CellUnit::baseTick();
    if (hasGunner())
        gunnerUpkeep();
    if (hasGunner()) {
        const UnitDescShot& weapon = machineDesc().weapon;
        timer.countDown(weaponValue(weapon.reloadTime.base, weapon.reloadTime.spread, effectiveSkill()));
        if (gunner.secondByte != 0) {
            const int32_t phase = gunner.secondByte + FIRING_PHASE_STEP;
            gunner.secondByte = static_cast<uint8_t>(phase > UINT8_MAX ? 0 : phase);
        }
        if (resupplyWalk > MACHINE_WALK_HIDDEN)
            resupplyWalk = static_cast<int16_t>(resupplyWalk - WALK_STEP);
        if (scanCountdown > 0)
            --scanCountdown;
    }
    if (flashCountdown > 0)
        --flashCountdown;
    turnGun();
    processOrders();
    const int32_t current = static_cast<int16_t>(health);
    if (periodTick(*this) && current > 0 && current < desc->health / 4)
        (void)damageUnit(*this, -1, 0, UNIT_OWNER_NOBODY);
}

void MachineUnit::turnGun() {
    if (turnDelay > 0) {
        --turnDelay;
        return;
    }
    if (wantedDirection == MACHINE_NO_WANTED_DIRECTION)
        wantedDirection = direction;
    if (wantedDirection == direction)
        return;
    const int32_t up = (wantedDirection - direction) & DIRECTION_MASK;
    const int32_t step = up < SHORT_WAY_UP ? 1 : -1;
    direction = static_cast<uint8_t>((direction + step) & DIRECTION_MASK);
    turnDelay = static_cast<uint8_t>(std::clamp(machineDesc().gunTurnDelay, 0, int32_t{UINT8_MAX}));
}

int32_t MachineUnit::idle() {
    target = nullptr;
    scanCountdown = 0;
    turnDelay = std::max<uint8_t>(turnDelay, 2);
    wantedDirection = direction;
    return CellUnit::idle();
}

void MachineUnit::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
    if ((flags & DIE_GUNNER_KILLED) != 0 && hasGunner()) {
        CGame::creditOccupantKill(*this, gunner);
        gunner.clear();
    }
    flashCountdown = 0;
}

void MachineUnit::tickDead() {
    if (hasGunner()) {
        if (Unit* soldier = letGunnerOut()) {
            int32_t x = cellX, y = cellY;
            (void)randomCellNear(cellX, cellY, RUN_SCATTER, x, y);
            soldier->queueOrderAt(ORDER_ATTACK_MOVE, static_cast<uint16_t>(x * CELL_PIXELS),
                                  static_cast<uint16_t>(y * CELL_PIXELS), nullptr);
        } else {
            // No unit to run as, and the wreck goes now: the gunner is lost with it.
            letGunnerDie();
        }
    }
    deleteUnit(*this, false);
}
