/*
 * Turns a unit description into a crewed gun standing on the map, and does the non-template half
 * of the lookup by name. A gun passes through creation, record setup, crew and map placement in
 * that order. A wrong class or a description that makes no gun ends in a std::runtime_error.
 */
#include "tests/game/kinds/gun_field_world.h"

#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {
constexpr uint8_t FULL_PERCENT = 100;
} // namespace

Desc* GunFieldWorld::loadedDesc(const char* name) {
    Desc* found = nullptr;
    // EXPECT_TRUE records a failure without returning, so a miss that leaves the pointer null
    // reaches descNamed, which throws.
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    return found;
}

void GunFieldWorld::throwNoDesc(const char* name) {
    throw std::runtime_error(std::string("no description of the wanted class named ") + name);
}

GunUnit& GunFieldWorld::placeGun(const UnitDesc& gunDesc, uint32_t owner, MapCell c, int32_t crew,
                                 int32_t direction) {
    auto* gun = dynamic_cast<GunUnit*>(createUnit(&gunDesc, owner));
    if (gun == nullptr)
        throw std::runtime_error("the gun description made no gun");
    gun->initFromRecord({.health = static_cast<uint16_t>(gunDesc.health),
                         .ammo1 = static_cast<uint16_t>(gunDesc.ammo1),
                         .ammo2 = static_cast<uint16_t>(gunDesc.ammo2),
                         .x = static_cast<uint32_t>(centreX(c)),
                         .y = static_cast<uint32_t>(centreY(c)),
                         .direction = static_cast<uint32_t>(direction)});
    MissionSoldierRecord record;
    record.entry[1] = FULL_PERCENT; // health
    record.entry[2] = FULL_PERCENT; // ammunition
    // One record serves the whole crew; a count of 0 adds nobody.
    for (int32_t i = 0; i < crew; ++i)
        gun->addCrewRecord(record, &rifleman());
    gun->putOnMap();
    return *gun;
}
