/*
 * Builds the guns, crew soldiers and supply crates of the towed-gun crew tests, and answers what a
 * gun then did with its crew. The constructor fixes the gun description's ammunition figures
 * before a test makes its first unit. The makers note their units in made_, and crewSoldiers
 * leaves those out, so the soldiers that remain are the ones a gun let out.
 */
#include "tests/game/kinds/gun_crew_world.h"

#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"

#include <gtest/gtest.h>

#include <algorithm>

GunCrewWorld::GunCrewWorld() {
    UnitDesc& gun = gunDescription();
    gun.reload1Cost = gun_crew_world::RELOAD1_COST;
    gun.reload1Time = gun_crew_world::RELOAD1_TIME;
    gun.ammo1 = gun_crew_world::AMMO1;
    auto& weapon = static_cast<GunDesc&>(gun).weapon;
    weapon.ammoSlot = 0;
    weapon.ammoPerShot = 1;
}

UnitDesc& GunCrewWorld::gunDescription() const {
    return descNamed<UnitDesc>("pak");
}

UnitDesc& GunCrewWorld::crewDesc() const {
    return rifleman();
}

GunUnit& GunCrewWorld::makeGun(uint32_t owner, MapCell c, int32_t crew, int32_t direction) {
    GunUnit& gun = placeGun(gunDescription(), owner, c, crew, direction);
    made_.push_back(&gun);
    return gun;
}

Unit& GunCrewWorld::makeCrewSoldier(uint32_t owner, MapCell c) {
    EXPECT_TRUE(crewDesc().loadSprites());
    Unit& soldier = makeUnit(crewDesc(), owner, c, 0, gun_crew_world::CREW_HEALTH);
    made_.push_back(&soldier);
    return soldier;
}

Unit& GunCrewWorld::makeCrate(MapCell c, int32_t stock) {
    Unit& crate = makeUnit(descNamed<UnitDesc>("supply"), 0, c, 0, 10);
    crate.ammo1 = static_cast<uint16_t>(stock);
    crate.ammo2 = 0;
    made_.push_back(&crate);
    return crate;
}

std::vector<Unit*> GunCrewWorld::crewSoldiers() const {
    std::vector<Unit*> found;
    const UnitDesc* crewKind = &crewDesc();
    // A soldier whom a test creates by any way other than makeCrewSoldier is not in made_ and
    // would be counted here as let out of a gun.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->desc == crewKind && std::find(made_.begin(), made_.end(), unit) == made_.end())
            found.push_back(unit);
    return found;
}

bool GunCrewWorld::queues(const Unit& unit, UnitOrder order) {
    if (unit.order == order)
        return true;
    // The running order is not part of the queue, hence the check above. Nodes are linked by pool
    // index, and an index without a node ends the walk as not found.
    for (uint16_t at = unit.orderQueue; at != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(at);
        if (node == nullptr)
            return false;
        if (node->order == order)
            return true;
        at = node->next;
    }
    return false;
}

void GunCrewWorld::setReload1Time(int32_t time) {
    gunDescription().reload1Time = time;
}

void GunCrewWorld::runCrewTick(GunUnit& gun) {
    gun.crewBleedStep();
}
