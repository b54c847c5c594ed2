// What a mission group does with its units: its owner taken from them at the start, the last hit among
// them, the support call of every player's list, handing them to another owner, the orders the mission
// scripts give them (through the global unit group where one member is chosen), their stats adjusted
// and their ammunition averaged.
//
// The group's units are the units whose group byte is the group's number, walked in unit-list order.
// Orders, adjustments and the ammunition mean take only the living ones: a wreck or a corpse still in
// the list is no force of the group, and must neither be ordered about nor get health back.
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"

#include "game/kinds/avia.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <cstdint>

namespace {

constexpr uint32_t ENTRY_BYTE_MASK = 255;
constexpr int32_t ACTION_PLANE_TAKE_OFF = 20;
// EntryPoint::randomCell's spread: a huge unit heads for the segment's start cell, others anywhere on it.
constexpr int32_t ENTRY_SPREAD_NONE = 0;
constexpr int32_t ENTRY_SPREAD_ALONG = 1;

bool isLiving(const Unit& unit) {
    return (unit.state & UNIT_DEAD) == 0;
}

bool hasDescFlag(const Unit& unit, int bit) {
    return unit.desc != nullptr && unit.desc->hasFlag(bit);
}

// Calls visit(unit) for every living unit whose group byte is the number, in unit-list order.
template <typename Visit> void forEachLivingUnitOf(int32_t number, Visit visit) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isLiving(*unit) && int32_t{unit->squad} == number)
            visit(*unit);
}

// Puts a unit into the global group ahead of the members already there, as gathering does.
void addToUnitGroup(Unit& unit) {
    unit.nextInList = g_unitGroup.first;
    g_unitGroup.first = &unit;
}

// The unit group as a script fills it: no members and no command flags (a chosen member's orders are
// cleared first unless an order routine queues by itself).
void startUnitGroup(uint32_t flags) {
    g_unitGroup.clear();
    g_unitGroup.flags = flags;
}

uint16_t pixel16(int32_t value) {
    return static_cast<uint16_t>(value);
}

int32_t ammoOf(const Unit& unit, int32_t weapon) {
    return weapon == 0 ? unit.ammo1 : unit.ammo2;
}

int32_t ammoMaximumOf(const Unit& unit, int32_t weapon) {
    return weapon == 0 ? unit.desc->ammo1 : unit.desc->ammo2;
}

} // namespace

uint32_t MissionGroup::ticksSinceLastHit() const {
    const int32_t own = number();
    if (own < 0)
        return TICKS_SINCE_HIT_NEVER;
    uint32_t latest = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isAlive() && unit->isInSquad(static_cast<uint8_t>(own)) && unit->lastHitTick > latest)
            latest = unit->lastHitTick;
    if (latest == 0)
        return TICKS_SINCE_HIT_NEVER;
    return session.tickCount - latest;
}

void MissionGroup::callSupport(int32_t factor, int32_t entry, int32_t zone, int32_t health, int32_t ammo,
                               int32_t skill, int32_t morale, int32_t delay, int32_t minCount,
                               int32_t maxCount) const {
    const int32_t own = number();
    if (own < 0)
        return;
    for (uint32_t player = 0; player < static_cast<uint32_t>(PLAYING_OWNER_COUNT); ++player)
        ::callSupport(player, own, factor, entry, zone, health, ammo, skill, morale, delay, minCount,
                      maxCount);
}

void MissionGroup::giveTo(uint32_t newOwner) {
    if (newOwner > MISSION_GROUP_OWNER_NOBODY)
        return;
    const int32_t own = number();
    if (own >= 0) {
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
            if (!unit->isInSquad(static_cast<uint8_t>(own)) || unit->owner == newOwner ||
                unit->owner == MISSION_GROUP_OWNER_NOBODY)
                continue;
            // A unit that finds no free id under the new owner stays with its owner; it still stops.
            (void)unit->setOwner(newOwner);
            if (unit->isAlive())
                unit->clearOrders();
        }
    }
    owner = static_cast<uint8_t>(newOwner);
}

void MissionGroup::orderAtPoint(int32_t x, int32_t y, bool rocketsOnly) const {
    startUnitGroup(0);
    forEachLivingUnitOf(number(), [rocketsOnly](Unit& unit) {
        if (!rocketsOnly || hasDescFlag(unit, UDF_KATYA))
            addToUnitGroup(unit);
    });
    if (rocketsOnly)
        g_unitGroup.orderCheapest10(x, y);
    else
        g_unitGroup.orderCheapest11(x, y);
}

void MissionGroup::launchPlaneUnits(int32_t maxCount, int32_t value) const {
    startUnitGroup(GROUP_QUEUE);
    const int32_t own = number();
    // The take-off question names its value in map pixels; the product wraps as the 32-bit word would.
    const auto askX = static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(CELL_PIXELS));
    int32_t added = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (isLiving(*unit) && int32_t{unit->squad} == own && hasDescFlag(*unit, UDF_PLANE) &&
            unit->canDoAction(ACTION_PLANE_TAKE_OFF, askX, 0, nullptr) != ACTION_IMPOSSIBLE) {
            addToUnitGroup(*unit);
            ++added;
        }
        // Checked after each unit: the first unit of the list is always examined.
        if (added >= maxCount)
            break;
    }
    g_unitGroup.orderAllAt(ORDER_ROTATE, value, 0, MARKER_NONE, false);
}

void MissionGroup::sendToEntryPoint(uint32_t entry) const {
    const uint32_t index = entry & ENTRY_BYTE_MASK;
    if (index >= static_cast<uint32_t>(ENTRY_POINT_COUNT))
        return;
    const EntryPoint& point = g_entryPoints[index];
    if (!isInsideMap(point.x0, point.y0))
        return;
    forEachLivingUnitOf(number(), [&point](Unit& unit) {
        int32_t cellX = 0;
        int32_t cellY = 0;
        point.randomCell(cellX, cellY, hasDescFlag(unit, UDF_HUGE) ? ENTRY_SPREAD_NONE : ENTRY_SPREAD_ALONG);
        const int32_t px = cellX * MAP_CELL_PIXELS;
        const int32_t py = cellY * MAP_CELL_PIXELS;
        if (unit.canDoAction(ACTION_MOVE, px, py, nullptr) == ACTION_IMPOSSIBLE)
            return;
        unit.clearOrders();
        (void)unit.queueOrderAt(ORDER_EXIT_MAP, pixel16(px), pixel16(py), &unit);
    });
}

void MissionGroup::adjustUnits(int32_t kind, bool raise, int32_t percent) const {
    forEachLivingUnitOf(number(), [=](Unit& unit) { unit.adjustStat(kind, raise, percent); });
}

int32_t MissionGroup::averageAmmoPercent(int32_t weapon) const {
    const int32_t own = number();
    if (own < 0)
        return 0;
    int32_t count = 0;
    int64_t sum = 0;
    forEachLivingUnitOf(own, [&](Unit& unit) {
        const int32_t maximum = unit.desc != nullptr ? ammoMaximumOf(unit, weapon) : 0;
        // A kind that carries nothing of the weapon has no percentage to give.
        if (maximum <= 0)
            return;
        ++count;
        sum += int64_t{ammoOf(unit, weapon)} * 100 / maximum;
    });
    // The occupants of the group aboard any unit, and in the cargo of the planes in the air.
    const auto group = static_cast<uint8_t>(own);
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isLiving(*unit))
            sum += unit->groupAmmoPercent(weapon, count, group);
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        sum += plane->cargoGroupAmmoPercent(weapon, count, group);
    if (count < 1)
        return 0;
    return static_cast<int32_t>(sum / count);
}

void MissionGroup::tankAttackPoint(int32_t x, int32_t y) const {
    startUnitGroup(GROUP_QUEUE);
    const int32_t own = number();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!isLiving(*unit) || int32_t{unit->squad} != own || !hasDescFlag(*unit, UDF_TANK) ||
            unit->canDoAction(ACTION_ATTACK_POINT, x, y, nullptr) == ACTION_IMPOSSIBLE)
            continue;
        addToUnitGroup(*unit);
        g_unitGroup.orderAllAt(ORDER_ATTACK_GROUND, x, y, MARKER_NONE, false);
        return;
    }
}

void updateMissionGroupOwners() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        MissionGroup* group = missionGroup(unit->squad);
        if (group != nullptr && unit->owner != MISSION_GROUP_OWNER_NOBODY)
            group->owner = unit->owner;
    }
}
