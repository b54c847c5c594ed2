// Mines in the hands of soldiers: every soldier whose description sets "mineammo" lays mines of kind
// 0 from its stock (ammunition 2), the sapper lays all three kinds and may come back afterwards, and
// every soldier clears the mines its side knows of around it, an ordinary soldier setting off the
// kind that goes off under walkers. The reload countdown is the work timer of both.
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/digest_sink.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/mines.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int32_t CELL_SHIFT = 5;
constexpr int32_t CELL_CENTRE = CELL_PIXELS / 2;
constexpr int32_t EXPERIENCE_TOP = 32767;
constexpr int32_t LAYING_GAIN_PERCENT = 2;
constexpr int32_t CLEARING_GAIN_PERCENT = 5;
// Each unit of stock a clearing soldier carries makes the search last this many ticks longer.
constexpr int32_t STOCK_SEARCH_TICKS = 10;
// The clearing soldier looks this many steps from the search centre in each of the eight directions.
constexpr int32_t SEARCH_RINGS = 2;
constexpr int32_t NEIGHBOUR_DX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t NEIGHBOUR_DY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Argument 2 of a laying order (a plain value): the layer is still walking to the cell.
constexpr UnitHandle LAYING_WALK{1};
constexpr int32_t INTERFACE_LAY_MINES = 36;
constexpr int32_t INTERFACE_LAY_MINES_AND_RETURN = 37;
constexpr UnitOrder ORDER_LAY_MINE_RETURN = ORDER_LAY_MINE + 1;
constexpr UnitOrder ORDER_LAY_MINE_LAST = ORDER_LAY_MINE + LAY_MINE_MODE_COUNT - 1;

// The work timer holds 16 signed bits: a long time is held at the longest it can count.
int16_t workTicks(int64_t ticks) {
    return static_cast<int16_t>(std::clamp<int64_t>(ticks, INT16_MIN, INT16_MAX));
}

uint8_t sideBitOf(uint32_t owner) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
}

// A mine lies on the cell and the side knows of it.
bool knownMineAt(int32_t x, int32_t y, uint8_t sideBit) {
    if (!isInsideMap(x, y))
        return false;
    const uint32_t flags = mapGrid.cellFlags[cellIndex(x, y)];
    return (flags & CELL_MINE) != 0 && (flags & (uint32_t{sideBit} << CELL_MINE_KNOWN_SHIFT)) != 0;
}

int32_t mineKindAt(int32_t x, int32_t y) {
    return (mapGrid.cellMarks[cellIndex(x, y)] & MARK_MINE_KIND_MASK) >> MARK_MINE_KIND_SHIFT;
}

// The soldier gains a share of what it still lacks of full experience.
void gainShare(SoldierUnit& soldier, int32_t percent) {
    const int32_t lacking = std::max(0, EXPERIENCE_TOP - int32_t{soldier.experience});
    soldier.addExperience(lacking * percent / 100);
}

int32_t getMineTicks(const SoldierUnit& soldier) {
    const ValuePair& time = soldier.gunerDesc().getMineTime;
    return soldier.skillValue(time.base, time.spread);
}

// Whether the soldier's ammunition 2 is a stock of mines: only its description says so.
bool carriesMines(const SoldierUnit& soldier) {
    return soldier.gunerDesc().mineAmmo != GUNER_MINE_AMMO;
}

bool finishLaying(SoldierUnit& soldier) {
    gainShare(soldier, LAYING_GAIN_PERCENT);
    return true;
}

// The search phase of clearing: the soldier learns the mines around it, stops on a known mine of
// its own cell, or walks to the first known mine around the search centre; false when none is left.
bool searchForMine(SoldierUnit& soldier) {
    const uint8_t side = sideBitOf(soldier.owner);
    revealMinesAround(soldier.cellX, soldier.cellY, soldier.owner);
    if (knownMineAt(soldier.cellX, soldier.cellY, side)) {
        soldier.faceToward(soldier.cellX * CELL_PIXELS + CELL_CENTRE,
                           soldier.cellY * CELL_PIXELS + CELL_CENTRE);
        soldier.orderTarget = UNIT_HANDLE_NONE;
        soldier.fireTimer.timer = workTicks(getMineTicks(soldier));
        return true;
    }
    const int32_t centreX = orderPointX(soldier.orderPoint);
    const int32_t centreY = orderPointY(soldier.orderPoint);
    for (int32_t ring = 1; ring <= SEARCH_RINGS; ++ring) {
        for (int32_t d = 0; d < 8; ++d) {
            const int32_t x = centreX + NEIGHBOUR_DX[d] * ring;
            const int32_t y = centreY + NEIGHBOUR_DY[d] * ring;
            if (!knownMineAt(x, y, side))
                continue;
            // A mine that cannot be reached is given up.
            if (soldier.goal.isPoint(x, y) && g_pathStatus == PATH_FAILED) {
                soldier.clearGoal();
                return false;
            }
            soldier.setGoalPoint(GOAL_KIND_POINT, x, y);
            return true;
        }
    }
    soldier.clearGoal();
    return false;
}

// The taking-up phase: the mine of the soldier's own cell goes into its stock, or off under an
// ordinary soldier when it is of the kind that walkers set off.
void takeUpMine(SoldierUnit& soldier) {
    const int32_t x = soldier.cellX;
    const int32_t y = soldier.cellY;
    const uint8_t side = sideBitOf(soldier.owner);
    const bool sapper = soldier.desc->hasFlag(UDF_MINER);
    if (knownMineAt(x, y, side)) {
        if (!sapper && mineKindAt(x, y) == MINE_KIND_ANTI_ALL)
            triggerMine(x, y, soldier.id,
                        static_cast<uint8_t>(mapGrid.cellVisibility[cellIndex(x, y)] & 0xF));
        if (removeMine(x, y, side)) {
            if (carriesMines(soldier)) {
                const int64_t stock = int64_t{soldier.ammo2} + soldier.gunerDesc().mineAmmo;
                soldier.ammo2 = static_cast<uint16_t>(std::clamp<int64_t>(
                    std::min<int64_t>(stock, soldier.desc->ammo2), soldier.ammo2, UINT16_MAX));
            }
            soldier.fireTimer.timer = workTicks(getMineTicks(soldier));
            if (sapper)
                gainShare(soldier, CLEARING_GAIN_PERCENT);
        }
    }
    soldier.orderTarget = unitHandle(&soldier);
}
} // namespace

int32_t SoldierUnit::layMineTest(int32_t x, int32_t y) const {
    const int32_t cx = x >> CELL_SHIFT;
    const int32_t cy = y >> CELL_SHIFT;
    if (int64_t{ammo2} < gunerDesc().mineAmmo || !isInsideMap(cx, cy) ||
        (mapGrid.cellFlags[cellIndex(cx, cy)] & CELL_MINE) != 0)
        return ACTION_IMPOSSIBLE;
    return ACTION_POSSIBLE;
}

bool SoldierUnit::startLayMine() {
    const int32_t x = orderPointX(orderPoint);
    const int32_t y = orderPointY(orderPoint);
    if (layMineTest(x, y) == ACTION_IMPOSSIBLE)
        return false;
    orderPoint =
        packOrderPoint(static_cast<uint16_t>(x >> CELL_SHIFT), static_cast<uint16_t>(y >> CELL_SHIFT));
    orderTarget = LAYING_WALK;
    return true;
}

bool SoldierUnit::runLayMine(int32_t kind) {
    const int32_t x = orderPointX(orderPoint);
    const int32_t y = orderPointY(orderPoint);
    if (layMineTest(x * CELL_PIXELS, y * CELL_PIXELS) == ACTION_IMPOSSIBLE)
        return finishLaying(*this);
    if (orderTarget == LAYING_WALK) {
        if (!runMoveFormation())
            return false;
        // A walk that ended elsewhere (no way there) lays nothing: the mine belongs on the order's cell.
        if (cellX != x || cellY != y) {
            clearGoal();
            return finishLaying(*this);
        }
        orderTarget = UNIT_HANDLE_NONE;
        clearGoal();
        const ValuePair& time = gunerDesc().layMineTime;
        fireTimer.timer = workTicks(skillValue(time.base, time.spread));
        faceToward(x * CELL_PIXELS + CELL_CENTRE, y * CELL_PIXELS + CELL_CENTRE);
        return false;
    }
    if (fireTimer.timer > 0)
        return false;
    if (layMine(x, y, sideBitOf(owner), kind))
        ammo2 = static_cast<uint16_t>(int64_t{ammo2} - gunerDesc().mineAmmo);
    return finishLaying(*this);
}

bool SoldierUnit::startGetMine() {
    orderPoint = packOrderPoint(static_cast<uint16_t>(cellX), static_cast<uint16_t>(cellY));
    orderTarget = unitHandle(this);
    fireTimer.timer = workTicks(int64_t{getMineTicks(*this)} + int64_t{STOCK_SEARCH_TICKS} * ammo2);
    return true;
}

bool SoldierUnit::runGetMine() {
    if (fireTimer.timer > 0)
        return false;
    if (orderTarget == unitHandle(this))
        return !searchForMine(*this);
    takeUpMine(*this);
    return false;
}

void MinerUnit::listActions(FlagSet96& actions) {
    SoldierUnit::listActions(actions);
    if (int64_t{ammo2} >= gunerDesc().mineAmmo) {
        actions.set(INTERFACE_LAY_MINES);
        actions.set(INTERFACE_LAY_MINES_AND_RETURN);
    }
}

bool MinerUnit::startOrder() {
    if (order < ORDER_LAY_MINE || order > ORDER_LAY_MINE_LAST)
        return SoldierUnit::startOrder();
    if (order == ORDER_LAY_MINE_RETURN) {
        returnCellX = static_cast<uint16_t>(cellX);
        returnCellY = static_cast<uint16_t>(cellY);
    }
    return startLayMine();
}

bool MinerUnit::runOrder(UnitOrder current) {
    if (current == ORDER_GET_MINE)
        return runGetMine();
    if (current < ORDER_LAY_MINE || current > ORDER_LAY_MINE_LAST)
        return SoldierUnit::runOrder(current);
    if (!runLayMine(static_cast<int32_t>(current - ORDER_LAY_MINE)))
        return false;
    if (current == ORDER_LAY_MINE_RETURN)
        (void)queueOrder(ORDER_MOVE,
                         packOrderPoint(static_cast<uint16_t>(returnCellX * CELL_PIXELS + CELL_CENTRE),
                                        static_cast<uint16_t>(returnCellY * CELL_PIXELS + CELL_CENTRE)),
                         0);
    return true;
}

void MinerUnit::digestFields(DigestSink& sink) const {
    SoldierUnit::digestFields(sink);
    sink.add(returnCellX, 2);
    sink.add(returnCellY, 2);
}
