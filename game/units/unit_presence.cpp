// How a unit is registered in the unit chains of the map cells, the root steps of putting it on the
// map and taking it off, what it sees and who sees it, and the common per-tick step.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/anim_pool.h"
#include "game/units/session_values.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
// At the easiest difficulty of single play the local player's units see 1.3 times as far.
constexpr int32_t LOCAL_SIGHT_TENTHS = 13;
// The sides that see a cell now: the low nibble of its visibility byte.
constexpr uint8_t SIDES_SEEING_MASK = 0x0F;
// A panicking unit may run off only when its id matches the tick in these bits.
constexpr uint32_t PANIC_PHASE_MASK = 63;
constexpr int32_t PANIC_REACH = 4; // cells on each axis
// addToForces' group that matches every unit (-1 in a byte).
constexpr uint8_t FORCES_ANY_GROUP = 0xFF;

bool isOnLayers(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE;
}

// Single play at the easiest difficulty.
bool favoursLocalPlayer() {
    return !isNetworkGame() && sessionDifficulty() == DIFFICULTY_EASY;
}

uint8_t sideBitOf(uint32_t owner) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
}

bool isHostile(uint32_t owner, uint32_t other) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) && other < static_cast<uint32_t>(PLAYER_COUNT) &&
           ((playerEnemyMask[owner] >> other) & 1u) != 0;
}

void forgetAttacker(Unit& unit) {
    unit.attacker = nullptr;
    unit.attackerAge = 0;
    unit.attackerDamage = 0;
}

// -4..4 cells, one draw.
int32_t panicStep() {
    const int32_t draw = static_cast<int32_t>((nextRandom(syncRandom) >> 16) & 0x7F);
    return draw % (2 * PANIC_REACH + 1) - PANIC_REACH;
}
} // namespace

void Unit::enterCell(int32_t x, int32_t y) {
    if (!isOnLayers(x, y))
        return;
    uint16_t& first = mapGrid.cellUnits[cellIndex(x, y)];
    nextInCell = unitById(first);
    first = id;
}

void Unit::leaveCell(int32_t x, int32_t y) {
    if (!isOnLayers(x, y))
        return;
    uint16_t& first = mapGrid.cellUnits[cellIndex(x, y)];
    if (first == id) {
        first = nextInCell != nullptr ? nextInCell->id : UNIT_ID_NONE;
        nextInCell = nullptr;
        return;
    }
    for (Unit* unit = unitById(first); unit != nullptr; unit = unit->nextInCell) {
        if (unit->nextInCell == this) {
            unit->nextInCell = nextInCell;
            nextInCell = nullptr;
            return;
        }
    }
}

void Unit::setCell(int32_t x, int32_t y) {
    if (x == cellX && y == cellY)
        return;
    leaveCell(cellX, cellY);
    cellX = static_cast<int16_t>(x);
    cellY = static_cast<int16_t>(y);
    enterCell(x, y);
}

void Unit::putOnMap() {
    constexpr uint32_t FOG_PHASE_BASE = 31;
    revealFog();
    fogPhase = static_cast<uint8_t>(FOG_PHASE_BASE + ((nextRandom(syncRandom) >> 16) & 31));
    updateVisibility();
    enterCell(cellX, cellY);
    idle();
    container.updateMorale();
    addExperience(0);
}

void Unit::takeOffMap(bool quiet) {
    if (!quiet)
        explodeDesc(desc->removeExplosion, pixelX(), pixelY(), 0, 0, owner);
    leaveCell(cellX, cellY);
    g_orderPool.clear(orderQueue);
}

int32_t Unit::zone() const {
    if (!isOnLayers(cellX, cellY))
        return 0;
    return static_cast<int32_t>((mapGrid.cellFlags[cellIndex(cellX, cellY)] & CELL_ZONE_MASK) >>
                                CELL_ZONE_SHIFT);
}

int32_t unitSightRange(const Unit& unit, int32_t bonus) {
    const ValuePair& sight = unit.desc->sight;
    // The sight and the bonus are scaled by the weather each on its own, each quotient truncated.
    const int64_t visibility = weatherVisibilityPercent();
    const int64_t cells = int64_t{unit.skillValue(sight.base, sight.spread)} * visibility / 100 +
                          int64_t{bonus} * visibility / 100;
    int32_t range = static_cast<int32_t>(std::clamp<int64_t>(cells, SIGHT_MIN, SIGHT_MAX));
    if (favoursLocalPlayer() && unit.owner == Net::localPlayer)
        range = std::min(range * LOCAL_SIGHT_TENTHS / 10, SIGHT_MAX);
    return range;
}

int32_t Unit::sightRange() {
    return unitSightRange(*this, 0);
}

void Unit::revealFog() {
    if (!isAlive())
        return;
    revealCircleForOwner(pixelX() >> 5, pixelY() >> 5, sightRange(), owner);
}

void Unit::updateVisibility() {
    const int32_t x = pixelX() >> 5;
    const int32_t y = pixelY() >> 5;
    const uint8_t seen = isOnLayers(x, y) ? mapGrid.cellVisibility[cellIndex(x, y)] & SIDES_SEEING_MASK : 0;
    if (!isAlive()) {
        // A wreck stays known to every side that ever saw it.
        seenBy |= seen;
        return;
    }
    seenBy = seen;
    if ((seenBy & sideBitOf(owner)) == 0)
        state &= ~UNIT_COMMAND_SELECTED;
    if ((seenBy & localSideMask()) == 0)
        state &= ~UNIT_SELECTED;
}

void Unit::baseTick() {
    const uint32_t tick = g_unitTick;
    if (attacker != nullptr && ++attackerAge > UNIT_ATTACKER_AGE_LIMIT)
        forgetAttacker(*this);
    if (ticksSinceHit != UNIT_TICKS_SINCE_HIT_MAX)
        ++ticksSinceHit;
    if ((tick & 1) == 0)
        state &= ~UNIT_BEING_SUPPLIED;

    if (morale < desc->moraleRndMove && (id & PANIC_PHASE_MASK) == (tick & PANIC_PHASE_MASK) && canMove()) {
        const int32_t x = cellX + panicStep();
        const int32_t y = cellY + panicStep();
        if (isInsideMargin(x, y)) {
            clearOrders();
            queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(x * CELL_PIXELS),
                         static_cast<uint16_t>(y * CELL_PIXELS), nullptr);
        }
    }

    const uint32_t mask = desc->permanentAniMask;
    if ((mask & (id ^ tick)) == 0)
        periodicEffects();
    trampleAnimats();
    if (desc->permanentAni != nullptr && (id & mask) == (tick & mask))
        explodeDesc(desc->permanentAni, cellX * CELL_PIXELS, cellY * CELL_PIXELS, 0, 0, owner);
}

void Unit::trampleAnimats() {
    if ((state & (UNIT_MOVING | UNIT_TURNING)) == 0)
        return;
    // The 3 by 3 cells around the unit, cut to the map inside its margin.
    const int32_t x0 = std::max(cellX - 1, MAP_BORDER);
    const int32_t x1 = std::min(cellX + 1, mapInfo.width - MAP_BORDER - 1);
    const int32_t y0 = std::max(cellY - 1, MAP_BORDER);
    const int32_t y1 = std::min(cellY + 1, mapInfo.height - MAP_BORDER - 1);
    // Nearly every cell a unit drives over holds no effect: its empty chain is passed by here.
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (mapGrid.cellAnimats[cellIndex(x, y)] != ANIMAT_NONE)
                removeTrampledAnimats(x, y);
}

void Unit::noticeAttacker(Unit*, Unit* attackingUnit) {
    if (attackingUnit == nullptr || !isHostile(owner, attackingUnit->owner) ||
        (attackingUnit->seenBy & sideBitOf(owner)) == 0)
        return;
    attackerAge = 0;
    if (attackingUnit != attacker) {
        attacker = attackingUnit;
        attackerDamage = 0;
    }
}

bool turnsHostilityFor(uint32_t owner, const Unit& unit, uint32_t newOwner) {
    return isHostile(owner, unit.owner) != isHostile(owner, newOwner);
}

void Unit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t) {
    container.forgetTarget(unit);
    if (unit == nullptr || !turnsHostilityFor(owner, *unit, newOwner))
        return;
    // The unit keeps its handle under its new id: references of units it stays friend or foe to are
    // kept as they are.
    const UnitHandle handle = unitHandle(unit);
    if (!handle.isNone()) {
        if (orderTargetsUnit(order) && orderTarget == handle)
            orderTarget = UnitHandle{};
        g_orderPool.clearTarget(orderQueue, handle);
    }
    if (attacker == unit)
        forgetAttacker(*this);
}

void Unit::countIntoStats() {
    if (container.crewCount == 0 && container.passengerCount == 0) {
        MissionStats::countUnmanned(owner, squad);
        return;
    }
    MissionStats::countManned(owner, squad, zone());
    container.countPassengersInStats();
}

void Unit::addToForces(uint32_t player, uint8_t group) {
    const int32_t wanted = group == FORCES_ANY_GROUP ? -1 : int32_t{group};
    if (wanted != -1 && squad != group && !container.hasGroupMember(wanted))
        return;
    // The occupants first, so that the unit's own record, joining the head after them, leads them.
    container.addToForces(player, FORCE_OCCUPANT);
    ForceList::addUnit(player, *this);
}
