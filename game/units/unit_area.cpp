// Operations on the units around a point of the map, and the two ways a unit makes room: stepping
// aside for another and letting an escaped crew member out beside it.
#include "game/units/unit_area.h"

#include "engine/random/random.h"
#include "game/units/occupancy.h"
#include "game/units/route.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t ALERT_REACH = 2;   // cells around the hit unit: a 5 by 5 square
constexpr int32_t SPEECH_REACH = 12; // cells around the speaker: a 25 by 25 square
constexpr int32_t MAKE_WAY_STEPS = 2;
constexpr int32_t MAKE_WAY_RANDOM_REACH = 3;
constexpr int32_t MAKE_WAY_LAST_DIRECTION = 8; // directions 0..8 sometimes step aside at random
constexpr uint32_t MAKE_WAY_RANDOM_MASK = 7;   // one time in eight
constexpr int32_t CAPTURE_REACH = 32;          // pixels, octagonal
constexpr int32_t KILL_QUERY_SIZE = 3;         // a unit standing on a cell may be registered beside it
constexpr int32_t HALF_CELL_PIXELS = 16;
constexpr int32_t ESCAPE_REACH = 2;        // cells an escaped soldier runs off
constexpr uint32_t RECORD_SCALE_SHIFT = 9; // rand8 x value / 512: up to half the value again

// Unit actions asked of a unit that should move off a point.

uint32_t draw16() {
    return nextRandom(syncRandom) >> 16;
}

// Calls f on every unit registered on the cells within reach of (x, y) that lie inside the margin,
// rows from the top, each cell's chain from its first unit. f must leave the chains alone.
template <class F> void forEachUnitAround(int32_t x, int32_t y, int32_t reach, F f) {
    const int32_t x0 = std::max(x - reach, MAP_BORDER);
    const int32_t y0 = std::max(y - reach, MAP_BORDER);
    const int32_t x1 = std::min(x + reach, mapInfo.width - MAP_BORDER - 1);
    const int32_t y1 = std::min(y + reach, mapInfo.height - MAP_BORDER - 1);
    for (int32_t cy = y0; cy <= y1; ++cy)
        for (int32_t cx = x0; cx <= x1; ++cx)
            for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(cx, cy)]); unit != nullptr;
                 unit = unit->nextInCell)
                f(*unit);
}

bool hasBit(uint16_t mask, uint32_t bit) {
    return bit < 16 && ((mask >> bit) & 1u) != 0;
}
} // namespace

void alertUnitsAround(Unit& hitUnit, Unit* attacker) {
    forEachUnitAround(hitUnit.cellX, hitUnit.cellY, ALERT_REACH, [&hitUnit, attacker](Unit& unit) {
        if (unit.isAlive())
            unit.noticeAttacker(&hitUnit, attacker);
    });
}

void delaySpeechAround(Unit& unit, int32_t event, uint32_t delay) {
    if (event < 0 || event >= UNIT_SPEECH_EVENT_COUNT)
        return;
    const uint32_t spread = static_cast<uint32_t>((uint64_t{draw16() & 0x7FFF} * delay) >> 16);
    const uint32_t until = g_unitTick + delay + spread;
    forEachUnitAround(unit.cellX, unit.cellY, SPEECH_REACH, [event, until](Unit& other) {
        uint32_t& timer = other.speechTimers[event];
        timer = std::max(timer, until);
    });
}

void Unit::makeWay(int32_t x, int32_t y) {
    if (order != ORDER_STOP || orderQueue != ORDER_NODE_NONE)
        return;
    const int32_t px = x * CELL_PIXELS + CELL_PIXELS / 2;
    const int32_t py = y * CELL_PIXELS + CELL_PIXELS / 2;
    const auto point = [](int32_t v) { return static_cast<uint16_t>(v); };
    if (canDoAction(ACTION_ATTACK_MOVE, px, py, nullptr) != ACTION_IMPOSSIBLE)
        queueOrderAt(ORDER_MOVE_FORMATION, point(px), point(py), nullptr);
    else if (canDoAction(ACTION_MOVE, px, py, nullptr) != ACTION_IMPOSSIBLE)
        queueOrderAt(ORDER_MOVE, point(px), point(py), nullptr);
}

void makeWayAtCell(uint32_t owner, int32_t x, int32_t y, int32_t direction) {
    if (!isInsideMap(x, y))
        return;
    bool atRandom = direction < 0;
    if (!atRandom && direction <= MAKE_WAY_LAST_DIRECTION)
        atRandom = (draw16() & MAKE_WAY_RANDOM_MASK) == 0;
    int32_t targetX = x;
    int32_t targetY = y;
    if (!atRandom) {
        const int32_t step = direction & 7;
        targetX = x + MAKE_WAY_STEPS * DIRECTION_DX[step];
        targetY = y + MAKE_WAY_STEPS * DIRECTION_DY[step];
        atRandom = !isInsideMap(targetX, targetY);
    }
    // A map without playable cells leaves the target on the cell itself.
    if (atRandom)
        randomCellNear(x, y, MAKE_WAY_RANDOM_REACH, targetX, targetY);
    Unit* next = nullptr;
    for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(x, y)]); unit != nullptr; unit = next) {
        next = unit->nextInCell;
        if (unit->owner == owner && unit->isAlive() && (unit->state & UNIT_MOVING) == 0)
            unit->makeWay(targetX, targetY);
    }
}

void captureNeutralUnitsNear(uint32_t player, int32_t x, int32_t y) {
    if (player >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    // Taking a unit over renumbers it and tells everyone: the candidates are chosen first.
    std::vector<UnitHandle> taken;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner == player || hasBit(playerEnemyMask[player], unit->owner) ||
            hasBit(playerFriendMask[player], unit->owner))
            continue;
        if (octagonalDistance(unit->pixelX() - x, unit->pixelY() - y) >= CAPTURE_REACH)
            continue;
        if (unit->isUnmanned() || unit->desc->hasFlag(UDF_CRATE))
            continue;
        taken.push_back(unitHandle(unit));
    }
    for (UnitHandle handle : taken) {
        Unit* unit = unitByHandle(handle);
        if (unit == nullptr)
            continue;
        unit->setOwner(player);
        unit->clearOrders();
    }
}

void killUnitsOnCell(int32_t x, int32_t y, uint32_t flags, bool remove, uint32_t killerOwner) {
    // The query's list runs through the units' nextInList, which a dying unit may reuse for queries
    // of its own: the victims are taken off the list before anyone dies.
    std::vector<UnitHandle> victims;
    for (Unit* unit = unitsInSquare(x, y, KILL_QUERY_SIZE, false); unit != nullptr; unit = unit->nextInList) {
        const bool standing = (unit->pixelX() >> 5) == x && (unit->pixelY() >> 5) == y;
        const bool registered = unit->cellX == x && unit->cellY == y;
        if (standing || registered)
            victims.push_back(unitHandle(unit));
    }
    for (UnitHandle handle : victims) {
        Unit* unit = unitByHandle(handle);
        if (unit != nullptr && unit->isAlive())
            killUnit(*unit, flags, killerOwner);
    }
    if (!remove)
        return;
    for (UnitHandle handle : victims)
        if (Unit* unit = unitByHandle(handle); unit != nullptr)
            deleteUnit(*unit, false);
}

bool findNearestFlaggedCell(int32_t x, int32_t y, int32_t radius, int32_t& outX, int32_t& outY) {
    const int32_t x0 = std::max(x - radius, MAP_BORDER);
    const int32_t y0 = std::max(y - radius, MAP_BORDER);
    const int32_t x1 = std::min(x + radius, mapInfo.width - MAP_BORDER - 1);
    const int32_t y1 = std::min(y + radius, mapInfo.height - MAP_BORDER - 1);
    bool found = false;
    int32_t best = 0;
    for (int32_t cy = y0; cy <= y1; ++cy) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            if ((mapGrid.cellFlags[cellIndex(cx, cy)] & CELL_BLOCKS_SIGHT) == 0 || !cellHasRoom(cx, cy))
                continue;
            const int32_t distance = octagonalDistance(cx - x, cy - y);
            if (!found || distance < best) {
                found = true;
                best = distance;
                outX = cx;
                outY = cy;
            }
        }
    }
    return found;
}

void spawnSoldierNear(Unit& unit, const UnitDesc* desc) {
    if (unit.owner == UNIT_OWNER_NOBODY || desc == nullptr || !desc->hasFlag(UDF_SOLDIER))
        return;

    // The free half-cell whose centre is nearest the unit; the first of equals.
    const int32_t px = unit.pixelX();
    const int32_t py = unit.pixelY();
    const int32_t hx = px >> 4;
    const int32_t hy = py >> 4;
    bool found = false;
    int32_t best = 0;
    int32_t spotX = 0;
    int32_t spotY = 0;
    for (int32_t y = hy - 1; y <= hy + 2; ++y) {
        for (int32_t x = hx - 1; x <= hx + 2; ++x) {
            if (!isInsideMargin(x >> 1, y >> 1))
                continue;
            const uint8_t quarter = static_cast<uint8_t>(1u << ((y & 1) * 2 + (x & 1)));
            if (!isCellFreeFor(x >> 1, y >> 1, quarter, desc))
                continue;
            const int32_t cx = x * HALF_CELL_PIXELS + HALF_CELL_PIXELS / 2;
            const int32_t cy = y * HALF_CELL_PIXELS + HALF_CELL_PIXELS / 2;
            const int32_t distance = octagonalDistance(cx - px, cy - py);
            if (!found || distance < best) {
                found = true;
                best = distance;
                spotX = cx;
                spotY = cy;
            }
        }
    }
    if (!found)
        return;

    Unit* soldier = createUnit(desc, unit.owner);
    if (soldier == nullptr)
        return;
    // The draws in this order: health, experience, first and second ammunition.
    const auto around = [](int32_t full) {
        return static_cast<uint16_t>(
            full / 2 + static_cast<int32_t>((int64_t{draw16() & 0xFF} * full) >> RECORD_SCALE_SHIFT));
    };
    UnitInitRecord record;
    record.squad = unit.squad;
    record.missionTag = 0;
    record.health = around(desc->health);
    record.experience = static_cast<uint16_t>(((128 + (draw16() & 0x7F)) * uint32_t{unit.experience}) >> 8);
    record.ammo1 = around(desc->ammo1);
    record.ammo2 = around(desc->ammo2);
    record.morale = unit.morale;
    record.x = static_cast<uint32_t>(spotX);
    record.y = static_cast<uint32_t>(spotY);
    record.direction = 0;
    soldier->initFromRecord(record);
    soldier->lastAttackerOwner = unit.lastAttackerOwner;
    soldier->lastHitTick = unit.lastHitTick;
    soldier->aiUnit = unit.aiUnit;
    soldier->putOnMap();

    int32_t runX = soldier->cellX;
    int32_t runY = soldier->cellY;
    randomCellNear(soldier->cellX, soldier->cellY, ESCAPE_REACH, runX, runY);
    const uint16_t x = static_cast<uint16_t>(runX * CELL_PIXELS);
    const uint16_t y = static_cast<uint16_t>(runY * CELL_PIXELS);
    if (soldier->canDoAction(ACTION_ATTACK_MOVE, x, y, nullptr) != ACTION_IMPOSSIBLE)
        soldier->queueOrderAt(ORDER_ATTACK_MOVE, x, y, nullptr);
    else
        soldier->queueOrderAt(ORDER_MOVE_FORMATION, x, y, nullptr);
}
