/*
 * Builds the descriptions of an anti-aircraft vehicle, an anti-aircraft gun and the flak shell
 * both fire, hands them to the plane battlefield, and makes and ticks units from them. The ranges,
 * reloads and ammunition come from the header's constants, so a test can reckon with the same
 * numbers the units fight with. Enemies placed here are remembered by handle, and both kinds of
 * tick mark them as seen again before the world moves. The restart drops those handles along with
 * the units, so it has to come before the units of a run are placed.
 */
#include "tests/game/kinds/air_defence_world.h"

#include "game/kinds/kinds.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/land/land_unit.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace adw = air_defence_world;
namespace pw = plane_world;

namespace {
constexpr uint8_t FULL_PERCENT = 100;

// Writes the value twice, so 320 becomes "320 320", the form that gives one value at every skill.
std::string pair(int32_t value) {
    return std::to_string(value) + " " + std::to_string(value);
}

// Both shooters name the shell by "fx_flakshell", so a new name for it must also go into the
// vehicle's shot2_id and the gun's shot1_id. The anti-aircraft weapon has a different prefix in
// each: shot2_ on the vehicle, shot1_ on the gun.
std::vector<PlaneFixtureDesc> airDefenceDescs() {
    return {
        {"shots", "invis", "fx_flakshell", {"- flak shell", "hitid flak", "explosion default boom"}},
        {"units",
         "mzenit",
         "fx_mzenit",
         {"- fixture anti-aircraft vehicle",
          "name fx_mzenit",
          "file mzenit",
          "health 100",
          "sight 6 6",
          "targettype tank",
          "crew_unit rifleman",
          "crew_number " + std::to_string(adw::MZENIT_CREW),
          "movespeed 2 2",
          "turndelay 1 1",
          "davirange auto",
          "alarmrange 4 4",
          "scandelay " + std::to_string(adw::SCAN_DELAY),
          "gunturndelay 0",
          "gunshotwait " + std::to_string(adw::GUN_SHOT_WAIT),
          "ammo1 " + std::to_string(adw::MZENIT_AMMO1),
          "ammo2 " + std::to_string(adw::MZENIT_AMMO2),
          "shot1_id shell",
          "shot1_range " + pair(adw::GROUND_RANGE),
          "shot1_damage 60 60",
          "shot1_speed 16 16",
          "shot1_reloadtime " + pair(adw::GROUND_RELOAD),
          "shot1_useammo 1 1",
          "shot2_id fx_flakshell",
          "shot2_range " + pair(adw::AIR_RANGE),
          "shot2_deadzone " + pair(adw::AIR_DEAD_ZONE),
          "shot2_speed " + pair(adw::AIR_SPEED),
          "shot2_damage 1 1",
          "shot2_reloadtime " + pair(adw::AIR_RELOAD),
          "shot2_useammo 2 1"}},
        {"units",
         "szenit",
         "fx_flak",
         {"- fixture anti-aircraft gun",
          "name fx_flak",
          "file flak",
          "art art",
          "health 50",
          "sight 6 6",
          "targettype gun",
          "engine whell",
          "movespeed 0.25 0.25",
          "turndelay 2 2",
          "gunturndelay 1",
          "canbetowed light",
          "ammo1 " + std::to_string(adw::FLAK_AMMO1),
          "ammo2 " + std::to_string(adw::FLAK_AMMO2),
          "shot_id bullet",
          "shot_damage 8 8",
          "shot_range " + pair(adw::FLAK_GROUND_RANGE),
          "shot_reloadtime 16 16",
          "shot_useammo 1 1",
          "shot1_id fx_flakshell",
          "shot1_damage 1 1",
          "shot1_range " + pair(adw::AIR_RANGE),
          "shot1_deadzone " + pair(adw::AIR_DEAD_ZONE),
          "shot1_speed " + pair(adw::AIR_SPEED),
          "shot1_reloadtime " + pair(adw::FLAK_AIR_RELOAD),
          "shot1_useammo 2 1"}},
    };
}
} // namespace

AirDefenceWorld::AirDefenceWorld() : PlaneWorld(airDefenceDescs()) {}

MzenitUnit& AirDefenceWorld::makeMzenit(uint32_t owner, int32_t x, int32_t y, int32_t direction,
                                        int32_t crew) {
    auto* vehicle = dynamic_cast<MzenitUnit*>(
        &makeUnitAt(unitsDesc("fx_mzenit"), owner, x, y, direction, unitsDesc("fx_mzenit").health));
    // A null here means the description made a unit of another class; throwing names the cause
    // before a test goes on with it.
    if (vehicle == nullptr)
        throw std::runtime_error("fx_mzenit made no anti-aircraft vehicle");
    auto& rifleman = const_cast<UnitDesc&>(unitsDesc("rifleman"));
    // Ends at the smaller of the wanted crew and the vehicle's capacity, so a large count leaves a
    // full vehicle and not an error.
    for (int32_t i = 0; i < crew && vehicle->container.crewCount < vehicle->container.crewCapacity; ++i)
        vehicle->container.addRecord(nullptr, &rifleman, kinds_world::fullCrewEntry(), true);
    return *vehicle;
}

// The gunners are added after the gun's record is applied and before it is put on the map, so it
// is already manned when it appears there.
SzenitUnit& AirDefenceWorld::makeSzenit(uint32_t owner, int32_t x, int32_t y, int32_t crew) {
    const UnitDesc& desc = unitsDesc("fx_flak");
    auto* gun = dynamic_cast<SzenitUnit*>(createUnit(&desc, owner));
    if (gun == nullptr)
        throw std::runtime_error("fx_flak made no anti-aircraft gun");
    gun->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                         .ammo1 = static_cast<uint16_t>(desc.ammo1),
                         .ammo2 = static_cast<uint16_t>(desc.ammo2),
                         .x = static_cast<uint32_t>(x),
                         .y = static_cast<uint32_t>(y),
                         .direction = 0});
    MissionSoldierRecord record;
    record.entry[1] = FULL_PERCENT; // health
    record.entry[2] = FULL_PERCENT; // ammunition
    auto& art = const_cast<UnitDesc&>(unitsDesc("art"));
    for (int32_t i = 0; i < crew; ++i)
        gun->addCrewRecord(record, &art);
    gun->putOnMap();
    return *gun;
}

void AirDefenceWorld::restart() {
    restartUnits();
    AviaList::clear();
    AviaList::nextId = 0;
    // The units behind these handles are gone, and the next ticks should mark only enemies of the
    // new run.
    enemies_.clear();
    // The fallen of the run before leave no images in this one.
    LandUnit::instance().freeGraphics();
    map_ =
        std::make_unique<TextMap>(std::vector<std::string>(pw::MAP_CELLS, std::string(pw::MAP_CELLS, '.')));
}

Unit& AirDefenceWorld::enemyAt(int32_t x, int32_t y) {
    const UnitDesc& rifleman = unitsDesc("rifleman");
    Unit& unit = makeUnitAt(rifleman, plane_world::THEM, x, y, 0, rifleman.health);
    unit.state |= UNIT_HOLD_FIRE | UNIT_HOLD_POSITION;
    unit.seenBy = adw::SEEN_BY_ALL;
    // Kept as a handle and not as a pointer, since the enemy may have fallen by a later tick.
    enemies_.push_back(unitHandle(&unit));
    return unit;
}

// Sets the mark anew before each tick, so whatever the tick before did to it does not carry over.
// A handle that resolves to no unit is skipped and stays in the list.
void AirDefenceWorld::seeEnemies() {
    for (const UnitHandle handle : enemies_)
        if (Unit* enemy = unitByHandle(handle))
            enemy->seenBy = adw::SEEN_BY_ALL;
}

void AirDefenceWorld::tickUnits() {
    seeEnemies();
    runTicks(1);
}

void AirDefenceWorld::tickWorld() {
    seeEnemies();
    runWorldTicks(1);
}
