// Leaving a house: one occupant at a time through the exit cell, the whole garrison (unload), one
// named occupant, the evacuation of a building about to collapse and giving the building up.
#include "game/kinds/houses/house_local.h"

#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/occupancy.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int32_t HALF_CELL_PIXELS = 16;
constexpr int32_t HALF_CELL_CENTRE = 8;
constexpr int32_t CELL_CENTRE = 16;
constexpr int32_t EXIT_DIRECTION = 4;
constexpr int32_t EXIT_SLOTS = 4;
constexpr int32_t MAKE_WAY_ANYWHERE = -1;
constexpr int32_t LET_OUT_REACH = 4;     // cells around the house for an occupant let out without a point
constexpr int32_t RALLY_STEP = 4;        // the rally point lies 4 x 32 pixels out
constexpr int32_t RALLY_EDGE_MARGIN = 4; // cells from the map edge where no rally point may lie
constexpr int32_t RALLY_REACH = 4;

// Order points hold 16 bits per coordinate: a negative value becomes 0 and one above 65535 becomes
// 65535 instead of wrapping.
uint16_t toWord(int32_t value) {
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// The first free half-cell of the exit cell for the soldier; -1 when none.
int32_t freeExitSlot(int32_t x, int32_t y, const UnitDesc* soldier) {
    if (!isInsideMap(x, y))
        return -1;
    for (int32_t slot = 0; slot < EXIT_SLOTS; ++slot)
        if (isCellFreeFor(x, y, static_cast<uint8_t>(1u << slot), soldier))
            return slot;
    return -1;
}

int32_t findOccupant(const HouseUnit& unit, uint32_t recordId) {
    if (recordId == SOLDIER_RECORD_ID_NONE)
        return HOUSE_NO_PLACE;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (unit.occupants[p].desc != nullptr && unit.occupants[p].id == recordId)
            return p;
    return HOUSE_NO_PLACE;
}
} // namespace

namespace house {

// Passes on what the house knows of its last attacker, the reload still running and the hold-fire
// setting. It reads the occupant's record, so the place must not be cleared before this call.
void handOver(const HouseUnit& house, int32_t place, Unit& soldier) {
    soldier.attacker = house.attacker;
    soldier.attackerAge = house.attackerAge;
    soldier.attackerDamage = house.attackerDamage;
    soldier.lastAttackerOwner = house.lastAttackerOwner;
    auto* walker = dynamic_cast<SoldierUnit*>(&soldier);
    // The range test comes before the record is read, since an attacker sent out has no place of
    // his own; without a loaded weapon there is no reload to pass on.
    if (walker != nullptr && place >= 0 && place < HOUSE_UNIT_PLACES &&
        loadedWeapon(house.occupants[place]) != nullptr)
        walker->fireTimer.timer = house.reload[place].timer;
    soldier.state = static_cast<uint16_t>((soldier.state & ~UNIT_HOLD_FIRE) | (house.state & UNIT_HOLD_FIRE));
}

// Turns pixels into cells and drops the remainder: with cells of 32 pixels, 100 becomes 3.
uint32_t pointToCell(uint32_t point) {
    return packOrderPoint(static_cast<uint16_t>(orderPointX(point) / CELL_PIXELS),
                          static_cast<uint16_t>(orderPointY(point) / CELL_PIXELS));
}

// Only when the last occupant is out does the house go back to nobody and lose its hold-fire
// setting; until then the unloading goes on.
LetOut afterLeaving(HouseUnit& unit) {
    if (occupantCount(unit) > 0)
        return LetOut::NOT_YET;
    unit.takeSideOf(UNIT_OWNER_NOBODY);
    unit.state &= static_cast<uint16_t>(~UNIT_HOLD_FIRE);
    return LetOut::DONE;
}

bool leavingDue(HouseUnit& unit) {
    // The countdown's last tick is the tick of the next occupant: "unloaddelay" ticks apart.
    if (unit.unloadCountdown > 0 && --unit.unloadCountdown > 0)
        return false;
    unit.unloadCountdown = static_cast<uint8_t>(std::clamp(unit.houseType().unloadDelay, 0, 255));
    return true;
}

// Writes the half-cell only when it returns MADE. If the exit cell is taken, the units there are
// asked to make way, so a later try may succeed.
ExitResult findExit(HouseUnit& unit, const UnitDesc* desc, int32_t& halfX, int32_t& halfY) {
    const int32_t exitX = unit.cellX + unit.houseType().exitX;
    const int32_t exitY = unit.cellY + unit.houseType().exitY;
    const int32_t slot = freeExitSlot(exitX, exitY, desc);
    if (slot < 0) {
        if (isInsideMap(exitX, exitY))
            makeWayAtCell(unit.owner, exitX, exitY, MAKE_WAY_ANYWHERE);
        return ExitResult::NO_ROOM;
    }
    // The low bit of the slot is the column and the next bit the row: slot 3 of exit cell 10, 20
    // is half-cell 21, 41.
    halfX = exitX * 2 + (slot & 1);
    halfY = exitY * 2 + (slot >> 1);
    return ExitResult::MADE;
}

// Looks for the exit before creating the unit, so that no soldier is made without a spot to stand
// on. The record inside is not touched: the caller clears it after MADE and keeps it on any other
// result.
ExitResult spawnAtExit(HouseUnit& unit, const SoldierRecord& record, int32_t place, int32_t x, int32_t y,
                       Unit* into) {
    int32_t halfX = 0;
    int32_t halfY = 0;
    if (findExit(unit, record.desc, halfX, halfY) != ExitResult::MADE)
        return ExitResult::NO_ROOM;
    Unit* soldier = createUnit(record.desc, unit.owner);
    // Without a unit (the unit limit) the soldier stays inside until there is one.
    if (soldier == nullptr)
        return ExitResult::NO_UNIT;
    // Half-cell 21 becomes pixel 344, the centre of that half-cell.
    record.restoreTo(halfX * HALF_CELL_PIXELS + HALF_CELL_CENTRE, halfY * HALF_CELL_PIXELS + HALF_CELL_CENTRE,
                     EXIT_DIRECTION, *soldier);
    // Comes after the restore, so that values from the record do not replace what the house hands
    // over.
    handOver(unit, place, *soldier);
    soldier->putOnMap();
    // With a unit to go into, x and y are not used; otherwise they are cells and the soldier walks
    // to the centre of that cell.
    if (into != nullptr)
        soldier->queueOrder(ORDER_GOIN, 0, unitHandle(into).value);
    else
        soldier->queueOrderAt(ORDER_MOVE_FORMATION, toWord(x * CELL_PIXELS + CELL_CENTRE),
                              toWord(y * CELL_PIXELS + CELL_CENTRE), nullptr);
    return ExitResult::MADE;
}

} // namespace house

// Returns DONE for an empty place or once the house is empty, and NOT_YET while the occupant has
// to wait or others remain.
LetOut HouseUnit::letOutPlace(int32_t place, int32_t x, int32_t y, bool intoTarget) {
    if (place < 0 || place >= HOUSE_UNIT_PLACES || occupants[place].desc == nullptr)
        return LetOut::DONE;
    if (!house::leavingDue(*this))
        return LetOut::NOT_YET;
    // The handle is looked up only when the order really targets a unit. If that unit is gone,
    // target is null and the soldier walks to x, y instead.
    Unit* target = intoTarget && orderTargetsUnit(order) ? unitByHandle(orderTarget) : nullptr;
    switch (house::spawnAtExit(*this, occupants[place], place, x, y, target)) {
    case house::ExitResult::NO_ROOM:
        house::idleWork(*this);
        return LetOut::NOT_YET;
    case house::ExitResult::NO_UNIT:
        return LetOut::NOT_YET;
    case house::ExitResult::MADE:
        break;
    }
    // Cleared only after the soldier stands outside: earlier he would be lost on a blocked exit,
    // and without it he would exist twice.
    house::clearPlace(*this, place);
    return house::afterLeaving(*this);
}

// One call deals with one occupant, the lowest filled place, so it has to be repeated until DONE.
// The order point is passed on undivided and must hold cells.
LetOut HouseUnit::unloadFirst() {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (occupants[p].desc != nullptr)
            return letOutPlace(p, orderPointX(orderPoint), orderPointY(orderPoint), true);
    return LetOut::DONE;
}

// The order target holds a record id here. Even a successful exit returns NOT_YET: the next call
// no longer finds the soldier, arranges the others and reports DONE.
LetOut HouseUnit::letOutById() {
    const int32_t place = findOccupant(*this, orderTarget.value);
    if (place == HOUSE_NO_PLACE) {
        arrange();
        return LetOut::DONE;
    }
    if (selectedPlace == place)
        selectedPlace = HOUSE_NO_PLACE;
    int32_t x = orderPointX(orderPoint) / CELL_PIXELS;
    int32_t y = orderPointY(orderPoint) / CELL_PIXELS;
    // An order point of 0 means that none was given: a random cell near the house is taken, or the
    // house's own cell if there is none.
    if (orderPoint == 0 && !randomCellNear(cellX, cellY, LET_OUT_REACH, x, y)) {
        x = cellX;
        y = cellY;
    }
    static_cast<void>(letOutPlace(place, x, y, false));
    return LetOut::NOT_YET;
}

namespace house {

// Sets a rally point on the far side of the unit's cell as seen from the building's point, then
// queues the unloading toward it.
void queueEvacuation(HouseUnit& unit) {
    const House& building = unit.house();
    const int32_t centreX = unit.cellX * CELL_PIXELS + CELL_CENTRE;
    const int32_t centreY = unit.cellY * CELL_PIXELS + CELL_CENTRE;
    int32_t dx = centreX - building.x;
    int32_t dy = centreY - building.y;
    // A zero difference is replaced by one cell, which also keeps the length from being 0 in the
    // divisions below.
    if (dx == 0)
        dx = CELL_PIXELS;
    if (dy == 0)
        dy = CELL_PIXELS;
    const int32_t length = octagonalDistance(dx, dy);
    int32_t rallyX = centreX + RALLY_STEP * (CELL_PIXELS * dx / length);
    int32_t rallyY = centreY + RALLY_STEP * (CELL_PIXELS * dy / length);
    const int32_t rallyCellX = rallyX / CELL_PIXELS;
    const int32_t rallyCellY = rallyY / CELL_PIXELS;
    // On a map 64 cells wide the rally cell must lie in 4..59; otherwise a random cell near the
    // house takes its place.
    if (rallyX < 0 || rallyY < 0 || rallyCellX < RALLY_EDGE_MARGIN || rallyCellY < RALLY_EDGE_MARGIN ||
        rallyCellX >= mapInfo.width - RALLY_EDGE_MARGIN || rallyCellY >= mapInfo.height - RALLY_EDGE_MARGIN) {
        int32_t x = unit.cellX;
        int32_t y = unit.cellY;
        static_cast<void>(randomCellNear(unit.cellX, unit.cellY, RALLY_REACH, x, y));
        rallyX = x * CELL_PIXELS;
        rallyY = y * CELL_PIXELS;
    }
    unit.queueOrderAt(ORDER_UNLOAD, toWord(rallyX), toWord(rallyY), nullptr);
    // Queued behind the unloading, so the occupants get their chance to leave first. The point's
    // second half carries the owner of the last attacker.
    if (hasLevelZeroPlace(unit))
        unit.queueOrder(ORDER_ABANDON, packOrderPoint(0, unit.lastAttackerOwner), 0);
}

// Whoever is still inside is lost, not let out: each record is reported with health 0 and then
// cleared, in that order because the report reads the record.
void abandon(HouseUnit& unit) {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        SoldierRecord& record = unit.occupants[p];
        if (record.desc == nullptr)
            continue;
        record.health = 0;
        reportLost(unit, record);
        clearPlace(unit, p);
    }
    // The owner changes only after the losses are reported, so they are reported while the house
    // still belongs to its old side.
    static_cast<void>(changeUnitOwner(unit, UNIT_OWNER_NOBODY));
    // From now on choosePlace offers level 0 only.
    unit.ruined = 1;
}

} // namespace house
