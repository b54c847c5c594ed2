/*
 * Turns a textual unit description into a carrier on the towed-gun battlefield. The description is
 * handed to the base fixture at construction, and makeCarrier later looks it up by name, so both
 * places have to say "fx_apc". Crew and passengers go into one container, told apart by the last
 * argument of addRecord.
 */
#include "tests/game/kinds/apc_world.h"

#include "game/units/mission_unit_record.h"
#include "game/units/unit_order.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace aw = apc_world;


// Numbers built with to_string follow the header's constants. The speeds are literals, so
// "movespeed 2 2" has to change together with MOVE_SPEED (2 * 256 = 512), and "pricepspeed light
// 0.5" with TOW_SPEED_SHARE.
FixtureUnitDesc carrierDesc() {
    return {"apc",
            "fx_apc",
            {"- test carrier",
             "name fx_apc",
             "health " + std::to_string(aw::HEALTH),
             "movedamagehp " + std::to_string(aw::MOVE_DAMAGE_HP),
             "sight 5 5",
             "targettype tank",
             "crew_unit rifleman",
             "crew_number " + std::to_string(aw::CREW),
             "stock " + std::to_string(aw::STOCK),
             "file apc",
             "movespeed 2 2",
             "turndelay 1 1",
             "gunturndelay 1",
             "davirange auto",
             "havepricep all",
             "pricepspeed light 0.5",
             "ammo1 " + std::to_string(aw::AMMO1),
             "ammo2 " + std::to_string(aw::AMMO2),
             "shot1_id shell",
             "shot1_range 320 320",
             "shot1_damage 60 60",
             "shot1_reloadtime 40 40",
             "shot1_useammo 1 1",
             "shot2_id bullet",
             "shot2_range 192 192",
             "shot2_damage 8 8",
             "shot2_reloadtime 8 8",
             "shot2_useammo 2 1"}};
}

} // namespace

ApcWorld::ApcWorld()
    : ApcWorld({"....................", "....................", "....................",
                "....................", "....................", "....................",
                "....................", "....................", "....................",
                "....................", "....................", "...................."}) {}

ApcWorld::ApcWorld(std::initializer_list<const char*> rows) : GunWorld(rows, {carrierDesc()}) {}

ApcUnit& ApcWorld::makeCarrier(uint32_t owner, MapCell cell, int32_t direction, int32_t crew) {
    Unit& unit = makeUnit(unitDesc("fx_apc"), owner, cell, direction, aw::HEALTH);
    auto* carrier = dynamic_cast<ApcUnit*>(&unit);
    if (carrier == nullptr)
        throw std::runtime_error("the fixture carrier made no carrier");
    // Stops at the crew capacity without an error, so asking for more men than fit leaves a full
    // crew.
    for (int32_t i = 0; i < crew && carrier->container.crewCount < carrier->container.crewCapacity; ++i)
        carrier->container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    return *carrier;
}

void ApcWorld::addPassengers(Unit& carrier, const UnitDesc& desc, int32_t count) {
    // Only the free room is filled: with room for 4 and 3 already aboard, a count of 2 adds one.
    for (int32_t i = 0; i < count && carrier.container.passengerCount < carrier.container.passengerCapacity;
         ++i)
        carrier.container.addRecord(nullptr, &desc, kinds_world::fullCrewEntry(), false);
}

void ApcWorld::hitchNow(ApcUnit& carrier, GunUnit& gun) {
    carrier.hitch(&gun);
    // The link is held at both ends, so the gun needs its pointer back to the carrier. Its tow
    // point starts at its own pixel position, not at the carrier's.
    gun.tower = &carrier;
    gun.order = ORDER_STOP;
    gun.towX = static_cast<float>(gun.pixelX());
    gun.towY = static_cast<float>(gun.pixelY());
}
