// The supply crate's body: set-up for nobody, its picture's clock, being loaded into a vehicle, and what
// it answers the interface (nothing to offer, its two stocks on the status panel).
#include "game/kinds/emplacements/crate_unit.h"
#include "game/world/mission/players.h"

#include "game/kinds/emplacements/emplacement_kinds.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"
#include "game/view/view.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"

#include <algorithm>

namespace {
constexpr int32_t SECTOR_SHIFT = 2; // 32 directions to 8 facings
constexpr int32_t FACING_MASK = 7;
constexpr int32_t PERCENT = 100;

// The picture's frame step: the art description's speed of the animation "paraani" (animation x 2 +
// posture) at the crate's skill; 0 for a picture without such an animation.
int32_t frameStep(const CrateUnit& crate) {
    const auto& d = static_cast<const CrateDesc&>(*crate.desc);
    const auto* art = dynamic_cast<const SoldierDesc*>(d.picture);
    const int32_t shown = d.paraAni;
    // "paraani" comes from a file: an animation the picture does not have does not run.
    if (art == nullptr || shown < 0 || shown / SOLDIER_POSTURES >= SOLDIER_ANIMATION_COUNT)
        return 0;
    const ValuePair& speed = art->aniSpeed[shown / SOLDIER_POSTURES][shown % SOLDIER_POSTURES];
    return crate.skillValue(speed.base, speed.spread);
}

// One stock on the status panel: its count and percentage, or none for a kind the crate never holds.
void showStock(uint16_t stock, int32_t maximum, int32_t& value, uint8_t& percent) {
    if (maximum == 0)
        return;
    value = stock;
    percent = static_cast<uint8_t>(std::clamp<int64_t>(int64_t{stock} * PERCENT / maximum, 0, UINT8_MAX));
}
} // namespace

void CrateUnit::initFromRecord(const UnitInitRecord& record) {
    CellUnit::initFromRecord(record);
    facing = static_cast<uint8_t>((record.direction >> SECTOR_SHIFT) & FACING_MASK);
    frameCounter = 0;
}

void CrateUnit::putOnMap() {
    // Every side may use a crate: without a free ownerless id it keeps its owner and id.
    (void)changeUnitOwner(*this, UNIT_OWNER_NOBODY);
    CellUnit::putOnMap();
}

void CrateUnit::takeOffMap(bool quiet) {
    invalidate();
    CellUnit::takeOffMap(quiet);
}

void CrateUnit::tick() {
    frameCounter = static_cast<uint8_t>(frameCounter + frameStep(*this));
    baseTick();
    processOrders();
}

void CrateUnit::tickDead() {
    deleteUnit(*this, false);
}

void CrateUnit::countIntoStats() {}

int32_t CrateUnit::launchShot(Shot&) {
    return 0;
}

void CrateUnit::listActions(FlagSet96&) {}

int32_t CrateUnit::classifyTarget(const TargetQuery&) {
    return 0;
}

int32_t CrateUnit::performOnTarget(const TargetQuery&, int32_t) {
    return 0;
}

int32_t CrateUnit::canDoAction(int32_t action, int32_t, int32_t, ActionTarget target) {
    if (action != ACTION_GO_INTO || !isAlive())
        return ACTION_IMPOSSIBLE;
    Unit* vehicle = target.unit();
    return vehicle != nullptr && desc->canEnter(*vehicle->desc) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}

int32_t CrateUnit::actionCost(int32_t, int32_t, int32_t, ActionTarget, bool) {
    return ACTION_COST_NO_COMMANDS;
}

bool CrateUnit::statusInfo(UnitStatusInfo& info) {
    info = UnitStatusInfo{};
    info.name = desc->displayName;
    info.health = static_cast<int16_t>(health);
    if (desc->health > 0) {
        const int64_t percent = int64_t{static_cast<int16_t>(health)} * PERCENT / desc->health;
        info.healthPercent = static_cast<uint8_t>(std::clamp<int64_t>(percent, 1, UINT8_MAX));
    }
    showStock(ammo1, desc->ammo1, info.ammo1, info.ammo1Percent);
    showStock(ammo2, desc->ammo2, info.ammo2, info.ammo2Percent);
    return false;
}

bool CrateUnit::startOrder() {
    return order == ORDER_GOIN && canBeLoadedInto(*this, unitByHandle(orderTarget));
}

bool CrateUnit::runOrder(UnitOrder current) {
    if (current != ORDER_GOIN)
        return true;
    return runLoadIntoTarget(*this, false);
}
