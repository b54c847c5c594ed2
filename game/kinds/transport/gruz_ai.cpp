// The supply lorry's computer-player think. It never fights: it holds fire on every think and drives
// off when it is hit. It keeps to the work it was given while its group allows that kind of work. In
// the supply mode it lives in its home zone z0, serves the units of its side, and from home goes out to
// repair the bridges, fill the craters and build the pontoon bridges of its work zone z1; out there it
// works where it stands and drives home again when nothing holds it.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/transport/gruz_actions.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/unit_action.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/mission_objects.h"

namespace {

// The lorry's waits: fixed values that no key of "misc\misc" sets, kept after the keyed pairs.
constexpr AiWaitPair GRUZ_WAIT_SERVICE = static_cast<AiWaitPair>(AI_WAIT_PAIR_KEYED + 4);     // [4, 10)
constexpr AiWaitPair GRUZ_WAIT_TO_ZONE = static_cast<AiWaitPair>(AI_WAIT_PAIR_KEYED + 5);     // [4, 10)
constexpr AiWaitPair GRUZ_WAIT_RANDOM_MOVE = static_cast<AiWaitPair>(AI_WAIT_PAIR_KEYED + 6); // [180, 430)

// The service choice runs on the phase on which the fighting kinds start their group attacks.
constexpr int32_t PHASE_SERVICE = AI_PHASE_ATTACK;
// The work in z1 is chosen at home only in the think after the service countdown came down to this.
constexpr uint8_t WORK_CHOICE_WAIT = 1;

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

bool moveTo(Unit& unit, int32_t cellX, int32_t cellY) {
    unit.queueOrderAt(ORDER_MOVE, cellPixel(cellX), cellPixel(cellY), nullptr);
    return true;
}

// Only the hit reaction of the shared blocks serves the lorry; it drives off with a plain move.
constexpr AiKind GRUZ_AI = {.attackRadius = 0,
                            .keepDistance = 0,
                            .leaderMaskLow = 0,
                            .leaderMaskHigh = 0,
                            .moveOrder = moveTo,
                            .reactionOrder = moveTo,
                            .moveOrders = {ORDER_MOVE, ORDER_MOVE},
                            .zoneHeadingOrders = {ORDER_MOVE, ORDER_MOVE},
                            .sideFriendsMask = GROUP_FLAG_SIDE_FRIENDS,
                            .sideEnemiesMask = GROUP_FLAG_SIDE_ENEMIES,
                            .waitStartAttack = GRUZ_WAIT_SERVICE,
                            .waitToZone = GRUZ_WAIT_TO_ZONE,
                            .waitRandomMove = GRUZ_WAIT_RANDOM_MOVE};

bool isRepairOrder(UnitOrder order) {
    return order == ORDER_FIXMOST || order == ORDER_FIXCRATER;
}

bool isBuildOrder(UnitOrder order) {
    return order >= ORDER_BUILD1 && order <= ORDER_BUILD4;
}

// Whether the lorry's current work ends this think. A service always goes on; a repair or a build
// goes on while the group allows that work, and is dropped (the think going on) when it does not.
bool keepsToItsWork(GruzUnit& lorry, uint32_t flags) {
    if (lorry.order == ORDER_RELOAD)
        return true;
    uint32_t allowedBy = 0;
    if (isRepairOrder(lorry.order))
        allowedBy = GROUP_FLAG_REPAIR;
    else if (isBuildOrder(lorry.order))
        allowedBy = GROUP_FLAG_BUILDS;
    else
        return false;
    if ((flags & allowedBy) != 0)
        return true;
    lorry.clearOrders();
    return false;
}

struct SupplyThink {
    GruzUnit& lorry;
    uint32_t flags;
    uint8_t home; // z0
    uint8_t work; // z1
};

// Phase 3, anywhere: a unit of the side to serve, within the zones only when the group says so.
void chooseService(const SupplyThink& t) {
    GruzUnit& lorry = t.lorry;
    if (!aiCountdown(lorry.waitService, GRUZ_WAIT_SERVICE))
        return;
    std::optional<std::pair<int32_t, int32_t>> zones;
    if ((t.flags & GROUP_FLAG_SERVE_IN_ZONES) != 0)
        zones = std::pair<int32_t, int32_t>{t.home, t.work};
    Unit* served = lorry.chooseServiceTarget(std::nullopt, zones);
    if (served == nullptr || !lorry.canAttack())
        return;
    if (lorry.order != ORDER_STOP)
        lorry.clearOrders();
    lorry.queueOrderAt(ORDER_RELOAD, 0, 0, served);
}

bool isPontoonSiteCell(int32_t x, int32_t y) {
    return isInsideMap(x, y) && (mapGrid.cellFlags[cellIndex(x, y)] & CELL_PONTON_SITE_MASK) != 0;
}

// The walk over the mission points of z1: the first damaged bridge (when repairs are allowed) or a
// pontoon site with a bridge cell still to build (when building is, one time in two) ends it.
void chooseWorkAtPoints(const SupplyThink& t, bool repair, bool build) {
    GruzUnit& lorry = t.lorry;
    for (int32_t i = nextMisObjectInZones(t.work, t.work, MIS_OBJECT_NONE); i != MIS_OBJECT_NONE;
         i = nextMisObjectInZones(t.work, t.work, i)) {
        const int32_t x = g_misObjects[i].x;
        const int32_t y = g_misObjects[i].y;
        if (repair && isBridgeDamagedAt(x, y)) {
            if (lorry.canMove()) {
                lorry.clearOrders();
                moveTo(lorry, x, y);
            }
            return;
        }
        if (!build || !isPontoonSiteCell(x, y) || !aiOneIn2())
            continue;
        int32_t bridgeX = 0;
        int32_t bridgeY = 0;
        if (!lorry.nearestBridgeCell(x, y, bridgeX, bridgeY))
            continue;
        if (lorry.canAttack()) {
            lorry.clearOrders();
            lorry.queueOrderAt(ORDER_BUILD3, cellPixel(x), cellPixel(y), nullptr);
        }
        return;
    }
}

// Phase 6 at home: the work of z1, once per service countdown.
void chooseWork(const SupplyThink& t) {
    GruzUnit& lorry = t.lorry;
    if (lorry.waitService != WORK_CHOICE_WAIT)
        return;
    const bool repair = (t.flags & GROUP_FLAG_REPAIR) != 0;
    const bool build =
        (t.flags & GROUP_FLAG_BUILDS) != 0 && int32_t{lorry.ammo2} >= lorry.gruzDesc().pontBuildCost;
    if (!repair && !build)
        return;
    chooseWorkAtPoints(t, repair, build);
    if (!repair)
        return;
    // A crater of z1 comes before the points' work: its move replaces theirs.
    int32_t x = 0;
    int32_t y = 0;
    if (firstCraterInZonePair(ZonePair{t.work, t.work}, x, y) && lorry.canAttack()) {
        lorry.clearOrders();
        moveTo(lorry, x, y);
    }
}

// Phase 7 at home: now and then to another placeable cell of z0, after whatever it does now.
void randomMoveAtHome(const SupplyThink& t) {
    GruzUnit& lorry = t.lorry;
    if ((t.flags & GROUP_FLAG_RANDOM_IN_ZONES) == 0 ||
        !aiCountdown(lorry.waitRandomMove, GRUZ_WAIT_RANDOM_MOVE))
        return;
    int32_t x = 0;
    int32_t y = 0;
    if (randomPlaceableCellInZones(ZonePair{t.home, t.home}, x, y, lorry.owner, lorry.desc) &&
        lorry.canMove())
        moveTo(lorry, x, y);
}

// Phase 7 away from home: the bridge or the crater at the lorry's own cell, when repairs are allowed.
void workWhereItStands(const SupplyThink& t) {
    GruzUnit& lorry = t.lorry;
    if ((t.flags & GROUP_FLAG_REPAIR) == 0)
        return;
    const uint16_t px = cellPixel(lorry.cellX);
    const uint16_t py = cellPixel(lorry.cellY);
    if (lorry.canDoAction(GRUZ_ACTION_FIX_BRIDGE, px, py, nullptr) != ACTION_IMPOSSIBLE) {
        lorry.clearOrders();
        lorry.queueOrderAt(ORDER_FIXMOST, px, py, nullptr);
        return;
    }
    if (lorry.canDoAction(GRUZ_ACTION_FIX_CRATER, px, py, nullptr) == ACTION_IMPOSSIBLE)
        return;
    int32_t x = lorry.cellX;
    int32_t y = lorry.cellY;
    craterPixel(x, y);
    lorry.clearOrders();
    lorry.queueOrderAt(ORDER_FIXCRATER, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
}

bool homeSideTestPasses(const SupplyThink& t) {
    return zoneSideTest(ZonePair{t.home, t.home}, static_cast<int32_t>(t.flags), t.lorry.owner,
                        GRUZ_AI.sideFriendsMask, GRUZ_AI.sideEnemiesMask) != 0;
}

// Whether a running move still has a reason: work in z1 (a bridge, a house or a crater on its cell), or
// home while the side test wants the lorry there. Moves anywhere else end.
bool moveGoesOn(const SupplyThink& t) {
    // The running order's point is in cells.
    const int32_t x = orderPointX(t.lorry.orderPoint);
    const int32_t y = orderPointY(t.lorry.orderPoint);
    if (aiCellInZones(x, y, ZonePair{t.work, t.work}))
        return mapGrid.cellBuildings[cellIndex(x, y)] != BUILDING_NONE || hasCrater(x, y);
    if (aiCellInZones(x, y, ZonePair{t.home, t.home}))
        return homeSideTestPasses(t);
    return false;
}

// Phase 6 away from home: drop a move that has lost its reason, or head home when nothing is running.
void headHome(const SupplyThink& t) {
    GruzUnit& lorry = t.lorry;
    if (!aiCountdown(lorry.waitToZone, GRUZ_WAIT_TO_ZONE))
        return;
    if (lorry.order == ORDER_MOVE) {
        if (!moveGoesOn(t))
            lorry.clearOrders();
        return;
    }
    if (!homeSideTestPasses(t))
        return;
    int32_t x = 0;
    int32_t y = 0;
    if (!randomCellInZones(ZonePair{t.home, t.home}, x, y, lorry.owner, lorry.desc) || !lorry.canMove())
        return;
    lorry.clearOrders();
    moveTo(lorry, x, y);
}

void supplyBehaviour(const SupplyThink& t, int32_t phase) {
    if (phase == PHASE_SERVICE)
        chooseService(t);
    const bool atHome = aiUnitInZones(t.lorry, ZonePair{t.home, t.home});
    if (phase == AI_PHASE_RETURN) {
        if (atHome)
            chooseWork(t);
        else
            headHome(t);
    } else if (phase == AI_PHASE_RANDOM_MOVE) {
        if (atHome)
            randomMoveAtHome(t);
        else
            workWhereItStands(t);
    }
}

} // namespace

void GruzUnit::aiTick(int32_t phase) {
    if (disabled != 0)
        return;
    state |= UNIT_HOLD_FIRE;
    const MissionGroup* group = aiGroupOf(*this);
    const uint32_t flags = group != nullptr ? group->flags : 0;
    if (keepsToItsWork(*this, flags))
        return;
    if (group != nullptr && group->mode == GROUP_MODE_SUPPLY)
        supplyBehaviour({.lorry = *this, .flags = flags, .home = group->zones[0], .work = group->zones[1]},
                        phase);
    if (canMove())
        (void)aiHitReaction(*this, GRUZ_AI);
}
