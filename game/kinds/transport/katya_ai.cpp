// The rocket lorry's computer-player think (group mode 10): it keeps to its zones, now and then moves
// to another cell in them, and fires a salvo at the block of the map where the enemies its side sees
// stand thickest and its friends thinnest. It thinks nothing while a salvo runs.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/transport/salvo_grid.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"

namespace {

// The lorry drives only with plain moves, and only while it can move at all.
bool moveIfAble(Unit& unit, int32_t cellX, int32_t cellY) {
    if (!unit.canMove())
        return false;
    unit.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(cellX * CELL_PIXELS),
                      static_cast<uint16_t>(cellY * CELL_PIXELS), nullptr);
    return true;
}

constexpr AiKind KATYA_AI = {
    .attackRadius = 0,
    .keepDistance = 0,
    .leaderMaskLow = 0,
    .leaderMaskHigh = 0,
    .moveOrder = moveIfAble,
    .reactionOrder = moveIfAble,
    .moveOrders = {ORDER_MOVE, ORDER_MOVE},
    .zoneHeadingOrders = {ORDER_MOVE, ORDER_MOVE},
    .sideFriendsMask = static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
    .sideEnemiesMask = static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES),
    .waitStartAttack = AI_KATYA_WAIT_FIRE,
    .waitToZone = AI_KATYA_WAIT_TO_ZONE_MOVE,
    .waitRandomMove = AI_KATYA_WAIT_RND_MOVE,
};

// The salvo decision: the countdown, then the densest block the launcher can reach, fired at when it
// weighs more than the setting's least weight.
void decideSalvo(KatyaUnit& lorry, uint32_t flags) {
    if ((flags & GROUP_FLAG_NO_SALVO) != 0 || lorry.order != ORDER_STOP || !lorry.hasRocketsForShot())
        return;
    if (!aiCountdown(lorry.aiWaitFire, AI_KATYA_WAIT_FIRE))
        return;
    SalvoGrid grid(mapInfo.width, mapInfo.height);
    grid.countUnits(unitList, lorry.owner);
    SalvoBlock block;
    const bool found = grid.bestBlock(
        miscTables.settings.aiWaitValues[AI_KATYA_MIN_FIRE_UNITS],
        [&lorry](int32_t x, int32_t y) {
            return lorry.canDoAction(ACTION_ROCKET_SALVO, x, y, nullptr) != ACTION_IMPOSSIBLE;
        },
        block);
    if (!found || !lorry.canAttack())
        return;
    lorry.clearOrders();
    lorry.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(SalvoGrid::pointX(block)),
                       static_cast<uint16_t>(SalvoGrid::pointY(block)), nullptr);
}

} // namespace

void KatyaUnit::aiTick(int32_t phase) {
    if (order == ORDER_SALVO)
        return;
    const MissionGroup* group = aiGroupOf(*this);
    if (group == nullptr || group->mode != GROUP_MODE_ROCKETS)
        return;
    const ZonePair zones = aiZonesOf(*group);
    // The lorry keeps no attack of the group: its state and start-attack count are only placeholders.
    uint8_t noState = 0, noStartAttack = 0;
    const AiWaits waits{noState, noStartAttack, aiWaitZoneMove, aiWaitRandomMove};
    if (phase == AI_PHASE_RETURN && !aiUnitInZones(*this, zones))
        aiReturnToZones(*this, zones, group->flags, KATYA_AI, waits);
    else if (phase == AI_PHASE_RANDOM_MOVE && disabled == 0)
        aiRandomMoveInZones(*this, zones, group->flags, KATYA_AI, waits);
    else if (phase == AI_PHASE_SALVO)
        decideSalvo(*this, group->flags);
}
