// The plane unit's computer-player think (group mode 11): a plane standing on its airfield outside
// its group's zones starts a sortie against a cell of the zones, as its flying form proposes. A
// transport waits for a full enough load; a bomber goes where the group's side test fails (where its
// friends are not, or its enemies are), every other plane where it passes.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/airfield/plane_unit.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"

namespace {

constexpr int32_t TRANSPORT_LEAST_LOAD_PERCENT = 70;

// A transport starts only with its passengers filling at least 70 % of its room.
bool isLoadedEnough(const PlaneUnit& plane, const AviaDesc& form) {
    if (form.typeCode != aviaTypeIndex("transport"))
        return true;
    return plane.container.usedPassengerSpace() >=
           plane.desc->stockValue() * TRANSPORT_LEAST_LOAD_PERCENT / 100;
}

// The group's side test for the zones, turned round for a bomber; true without a side flag.
bool sideAllows(const PlaneUnit& plane, const AviaDesc* form, ZonePair zones, uint32_t flags) {
    if ((flags & (GROUP_FLAG_SIDE_FRIENDS | GROUP_FLAG_SIDE_ENEMIES)) == 0)
        return true;
    const bool passes = zoneSideTest(zones, static_cast<int32_t>(flags), plane.owner,
                                     static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
                                     static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES)) != 0;
    const bool isBomber = form != nullptr && form->typeCode == aviaTypeIndex("bomber");
    return passes != isBomber;
}

} // namespace

void PlaneUnit::aiTick(int32_t phase) {
    if (phase != AI_PHASE_ATTACK || order != ORDER_STOP)
        return;
    const MissionGroup* group = aiGroupOf(*this);
    if (group == nullptr || group->mode != GROUP_MODE_AIR)
        return;
    const ZonePair zones = aiZonesOf(*group);
    if (aiUnitInZones(*this, zones) || !aiCountdown(aiZoneMoveWait, AI_PLANE_WAIT_TO_ZONE_MOVE))
        return;
    const AviaDesc* form = aviaForm();
    if (form != nullptr && !isLoadedEnough(*this, *form))
        return;
    if (!sideAllows(*this, form, zones, group->flags))
        return;
    int32_t x = 0, y = 0;
    if (!randomCellInZones(zones, x, y, owner, desc) || form == nullptr)
        return;
    const auto px = static_cast<uint16_t>(x * CELL_PIXELS), py = static_cast<uint16_t>(y * CELL_PIXELS);
    const int32_t action = form->defaultAction(px, py, nullptr, owner, 0, countAttackOrders());
    if (action == 0 || canDoAction(action, px, py, nullptr) == ACTION_IMPOSSIBLE)
        return;
    clearOrders();
    queueOrderAt(ORDER_ATTACK_GROUND, px, py, nullptr);
}
