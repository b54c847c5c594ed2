// The gun's crew places: where each member stands, getting out (as a soldier again) and in, the
// orders that let the crew out, bleeding, and the crew's morale and skill as the gun's.
#include "engine/math/maths.h"
#include "game/flow/flow.h"
#include "game/kinds/crew_records.h"
#include "game/kinds/guns/gun_crew_exit.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/units/mission_unit_record.h"
#include "game/units/occupancy.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t FIRING_PLACE = 0; // soldAngle etc. index of place 0 at the barrel
constexpr int32_t MOVING_PLACE = 2; // ... of place 0 at the carriage, pushing
constexpr int32_t SECTOR_SHIFT = 2; // 32 directions to 8 sectors
constexpr int32_t SECTOR_MASK = 7;
constexpr uint32_t CARRY_WALK_BIT = 1u << 4; // ticks the carrier walks out, then back
constexpr uint32_t BLEED_PERIOD_MASK = 63;
constexpr int32_t LET_ONE_OUT_SCATTER = 3; // cells around the gun the member walks to

uint16_t pixelOfCell(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

int32_t sectorOfOffset(int32_t dx, int32_t dy) {
    return ((direction32(dx, dy) + (1 << (SECTOR_SHIFT - 1))) >> SECTOR_SHIFT) & SECTOR_MASK;
}

// A place at an angle (32nds) and distance (pixels) from the gun: cos and sin in floats, as the
// crew figures have always stood.
GunCrewPlace placeAt(int32_t angle, int32_t radius, int32_t facing) {
    const float radians = static_cast<float>(angle) * static_cast<float>(MATH_PI) / 16.0f;
    GunCrewPlace place;
    place.dx = static_cast<int32_t>(static_cast<float>(mathCos(radians)) * static_cast<float>(radius));
    place.dy = static_cast<int32_t>(static_cast<float>(mathSin(radians)) * static_cast<float>(radius));
    place.facing = (facing / 4) & SECTOR_MASK;
    return place;
}

bool periodTick(const Unit& unit) {
    return (g_unitTick & BLEED_PERIOD_MASK) == (unit.id & BLEED_PERIOD_MASK);
}
// Where member index steps out: its place when that lies on the map with its quarter free for the
// soldier, else the gun's own position; false when even that is off the map.
bool crewExitPoint(GunUnit& gun, int32_t index, int32_t& x, int32_t& y, int32_t& facing) {
    const GunCrewPlace place = gun.crewPlace(index);
    facing = place.facing;
    x = gun.pixelX() + place.dx;
    y = gun.pixelY() + place.dy;
    const int32_t cx = x / CELL_PIXELS;
    const int32_t cy = y / CELL_PIXELS;
    if (x >= 0 && y >= 0 && isInsideMap(cx, cy)) {
        gun.removeFromGrid();
        const auto quarter = static_cast<uint8_t>(1u << quarterOfPixel(x, y));
        const bool free = isCellFreeFor(cx, cy, quarter, gun.crew[index].desc);
        gun.placeOnGrid();
        if (free)
            return true;
    }
    x = gun.pixelX();
    y = gun.pixelY();
    return isInsideMap(gun.cellX, gun.cellY);
}

} // namespace

int32_t GunUnit::crewCount() const {
    int32_t count = 0;
    for (const GunCrewRecord& member : crew)
        if (member.desc != nullptr)
            ++count;
    return count;
}

GunCrewPlace GunUnit::crewPlace(int32_t index) const {
    if (index < 0 || index >= GUN_CREW)
        return {};
    const GunDesc& d = gunDesc();
    if (deployCounter >= GUN_DEPLOY_MOVING) {
        const int32_t k = MOVING_PLACE + index;
        return placeAt(d.soldAngle[k] + body, d.soldRadius[k], d.soldDirection[k] + body);
    }
    // The member who fetches ammunition walks out to the crate and back.
    if (carryTimer > 0 && index == crewCount() / 2) {
        GunCrewPlace place;
        const bool negated = (g_unitTick & CARRY_WALK_BIT) == 0;
        place.dx = negated ? -carryDX : carryDX;
        place.dy = negated ? -carryDY : carryDY;
        place.facing = sectorOfOffset(place.dx, place.dy);
        return place;
    }
    const int32_t k = FIRING_PLACE + index;
    return placeAt(d.soldAngle[k] + barrelDir, d.soldRadius[k], d.soldDirection[k] + barrelDir);
}

Unit* GunUnit::letCrewOut(int32_t index) {
    if (index < 0 || index >= GUN_CREW || crew[index].desc == nullptr)
        return nullptr;
    GunCrewRecord& member = crew[index];
    int32_t x = 0, y = 0, facing = 0;
    if (!crewExitPoint(*this, index, x, y, facing))
        return nullptr;
    Unit* soldier = createUnit(member.desc, owner);
    if (soldier == nullptr)
        return nullptr;
    member.restoreTo(x, y, facing * 4, *soldier);
    soldier->lastAttackerOwner = lastAttackerOwner;
    soldier->lastHitTick = lastHitTick;
    soldier->aiUnit = aiUnit;
    soldier->putOnMap();
    member.clear();
    if (!isAlive())
        return soldier;
    if (crewCount() == 0) {
        halt();
        state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_TURNING));
        makeUnitOwnerless(*this);
        clearOrders();
    } else if (crewCount() < gunDesc().soldToMove) {
        halt();
    }
    return soldier;
}

// A member who cannot live on: let out to die where he stands, or, with no way out, gone with the
// record; the loss is the side's either way.
void letCrewOutToDie(GunUnit& gun, int32_t index) {
    GunCrewRecord& member = gun.crew[index];
    if (member.desc == nullptr)
        return;
    if (Unit* soldier = gun.letCrewOut(index); soldier != nullptr) {
        killUnit(*soldier, 0, UNIT_OWNER_NOBODY);
        return;
    }
    CGame::creditOccupantKill(gun, member);
    member.clear();
    if (gun.isAlive() && gun.crewCount() == 0) {
        gun.halt();
        gun.state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_TURNING));
        makeUnitOwnerless(gun);
        gun.clearOrders();
    }
}

void GunUnit::crewBleedStep() {
    const bool period = periodTick(*this);
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        GunCrewRecord& member = crew[i];
        if (member.desc == nullptr)
            continue;
        const int32_t full = member.desc->health;
        if (period && member.health > 0 && member.health < full / 4)
            --member.health;
        if (member.health == 0)
            letCrewOutToDie(*this, i);
    }
}

bool GunUnit::runUnloadOrder() {
    if ((state & UNIT_MOVING) != 0)
        return true;
    // Letting the last man out clears the orders: what the order asks is read first.
    Unit* target = unitByHandle(orderTarget);
    const uint16_t x = pixelOfCell(orderPointX(orderPoint));
    const uint16_t y = pixelOfCell(orderPointY(orderPoint));
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        Unit* soldier = letCrewOut(i);
        if (soldier == nullptr)
            continue;
        if (target != nullptr)
            soldier->queueOrderAt(ORDER_GOIN, 0, 0, target);
        else
            soldier->queueOrderAt(ORDER_MOVE_FORMATION, x, y, nullptr);
    }
    recomputeMorale();
    return false;
}

bool GunUnit::startLetOneOut() {
    const uint32_t recordId = orderTarget.value;
    // Already resolved by the order's start: argument 1 names the place and argument 2 is cleared.
    if (recordId == SOLDIER_RECORD_ID_NONE) {
        const uint32_t index = orderPoint & 0xFFFF;
        return index < static_cast<uint32_t>(GUN_CREW) && crew[index].desc != nullptr;
    }
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        if (crew[i].desc == nullptr || crew[i].id != recordId)
            continue;
        orderPoint = static_cast<uint32_t>(i);
        orderTarget = UnitHandle{};
        return true;
    }
    return false;
}

bool GunUnit::runLetOneOutOrder() {
    if (tower != nullptr)
        return false;
    if ((state & UNIT_MOVING) != 0) {
        clearGoal();
        return true;
    }
    const auto index = static_cast<int32_t>(orderPoint & 0xFFFF);
    if (Unit* soldier = letCrewOut(index); soldier != nullptr) {
        int32_t x = cellX, y = cellY;
        (void)randomCellNear(cellX, cellY, LET_ONE_OUT_SCATTER, x, y);
        soldier->queueOrderAt(ORDER_MOVE_FORMATION, pixelOfCell(x), pixelOfCell(y), nullptr);
    }
    recomputeMorale();
    return false;
}

void GunUnit::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    const int32_t before = crewCount();
    GunCrewRecord* place = nullptr;
    for (GunCrewRecord& member : crew)
        if (place == nullptr && member.desc == nullptr)
            place = &member;
    if (place == nullptr)
        return;
    place->storeUnit(*unit);
    recomputeMorale();
    if (before == 0) {
        aiUnit = unit->aiUnit;
        state = static_cast<uint16_t>((state & ~UNIT_HOLD_FIRE) | (unit->state & UNIT_HOLD_FIRE));
        (void)changeUnitOwner(*this, unit->owner);
        clearOrders();
    }
    const int32_t needed = gunDesc().soldToMove;
    if (before < needed && crewCount() >= needed) {
        clearGoal();
        settleOnCell();
    }
}

int32_t GunUnit::canTakeCrew(Unit* soldier) {
    if (tower != nullptr || crewCount() >= gunDesc().stock)
        return ACTION_IMPOSSIBLE;
    if (soldier == nullptr)
        return ACTION_POSSIBLE;
    if (!desc->acceptsPassenger(*soldier->desc))
        return ACTION_IMPOSSIBLE;
    if (owner != UNIT_OWNER_NOBODY && owner != soldier->owner)
        return ACTION_IMPOSSIBLE;
    return ACTION_POSSIBLE;
}

void GunUnit::addCrewRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc) {
    if (recordDesc == nullptr || !recordDesc->loadSprites())
        return;
    for (GunCrewRecord& member : crew) {
        if (member.desc != nullptr)
            continue;
        member.initFromDesc(recordDesc, record.entry);
        recomputeMorale();
        return;
    }
}

void GunUnit::recomputeMorale() {
    int32_t sum = 0;
    int32_t count = 0;
    for (const GunCrewRecord& member : crew) {
        if (member.desc == nullptr)
            continue;
        sum += member.morale;
        ++count;
    }
    if (count > 0)
        morale = static_cast<int16_t>(sum / count);
}

int32_t GunUnit::crewSkill() const {
    const bool influenced = officerInfluence() != 0;
    int32_t sum = 0;
    int32_t count = 0;
    for (const GunCrewRecord& member : crew) {
        if (member.desc == nullptr)
            continue;
        sum += member.effectiveSkill(influenced);
        ++count;
    }
    return count == 0 ? 0 : sum / count;
}
