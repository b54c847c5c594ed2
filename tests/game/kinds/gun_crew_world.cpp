#include "tests/game/kinds/gun_crew_world.h"

#include "game/units/mission_unit_record.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
constexpr uint8_t FULL_PERCENT = 100;

UnitDesc& unitDescNamed(const char* name) {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    if (found == nullptr)
        throw std::runtime_error(std::string("no description ") + name);
    return *static_cast<UnitDesc*>(found);
}
} // namespace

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
    return unitDescNamed("pak");
}

UnitDesc& GunCrewWorld::crewDesc() const {
    return rifleman();
}

GunUnit& GunCrewWorld::makeGun(uint32_t owner, MapCell c, int32_t crew, int32_t direction) {
    const UnitDesc& d = gunDescription();
    auto* gun = dynamic_cast<GunUnit*>(createUnit(&d, owner));
    if (gun == nullptr)
        throw std::runtime_error("the gun description made no gun");
    gun->initFromRecord({.health = static_cast<uint16_t>(d.health),
                         .ammo1 = static_cast<uint16_t>(d.ammo1),
                         .ammo2 = static_cast<uint16_t>(d.ammo2),
                         .x = static_cast<uint32_t>(centreX(c)),
                         .y = static_cast<uint32_t>(centreY(c)),
                         .direction = static_cast<uint32_t>(direction)});
    MissionSoldierRecord record;
    record.entry[1] = FULL_PERCENT; // health
    record.entry[2] = FULL_PERCENT; // ammunition
    for (int32_t i = 0; i < crew; ++i)
        gun->addCrewRecord(record, &crewDesc());
    gun->putOnMap();
    made_.push_back(gun);
    return *gun;
}

Unit& GunCrewWorld::makeCrewSoldier(uint32_t owner, MapCell c) {
    EXPECT_TRUE(crewDesc().loadSprites());
    Unit& soldier = makeUnit(crewDesc(), owner, c, 0, gun_crew_world::CREW_HEALTH);
    made_.push_back(&soldier);
    return soldier;
}

Unit& GunCrewWorld::makeCrate(MapCell c, int32_t stock) {
    Unit& crate = makeUnit(unitDescNamed("supply"), 0, c, 0, 10);
    crate.ammo1 = static_cast<uint16_t>(stock);
    crate.ammo2 = 0;
    made_.push_back(&crate);
    return crate;
}

std::vector<Unit*> GunCrewWorld::crewSoldiers() const {
    std::vector<Unit*> found;
    const UnitDesc* crewKind = &crewDesc();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->desc == crewKind && std::find(made_.begin(), made_.end(), unit) == made_.end())
            found.push_back(unit);
    return found;
}

bool GunCrewWorld::queues(const Unit& unit, UnitOrder order) {
    if (unit.order == order)
        return true;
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
