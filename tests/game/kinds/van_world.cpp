/*
 * Builds the descriptions of five fixture vans and hands them to the gun fixture's constructor, so
 * that both the open field and a test's own rows know them. A test then names a van type, which is
 * turned into a description name, made into a unit, filled with crew and passengers and put on the
 * map. The remaining helpers change a world that already stands: one more passenger, or cells
 * closed to movement.
 */
#include "tests/game/kinds/van_world.h"

#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Puts the three shared lines first and the van's own after them, so the medvan passes five lines
// to vehicleLines: stock 4, havepricep, pricepspeed, healdelay and expa_heal.
std::vector<std::string> vanLines(const char* name, std::initializer_list<const char*> own,
                                  int32_t room = van_world::PASSENGER_ROOM) {
    std::vector<std::string> lines = {"stock " + std::to_string(room), "havepricep light",
                                      "pricepspeed light 0.5"};
    lines.insert(lines.end(), own.begin(), own.end());
    return gun_world::vehicleLines({.title = std::string("test van ") + name,
                                    .name = std::string("fx ") + name,
                                    .file = "!van",
                                    .health = 80,
                                    .sight = 4,
                                    .crew = true},
                                   lines);
}

// The second field of each entry must match a name returned by vanName, because makeVan looks the
// description up by it.
std::vector<FixtureUnitDesc> vans() {
    return {
        {"furg", "fx_van", vanLines("van", {})},
        {"furg", "fx_medvan", vanLines("medvan", {"healdelay 10 10", "expa_heal 100 100"})},
        {"furg", "fx_spyvan", vanLines("spyvan", {"spyfurg 96"})},
        {"furg", "fx_laddervan", vanLines("laddervan", {"haveladder 1", "laddershowtime 30"})},
        {"furg", "fx_busvan", vanLines("busvan", {}, van_world::BUS_PASSENGER_ROOM)},
    };
}

// PLAIN has no case of its own and takes the default.
const char* vanName(VanType type) {
    switch (type) {
    case VanType::MEDIC:
        return "fx_medvan";
    case VanType::SPY:
        return "fx_spyvan";
    case VanType::LADDER:
        return "fx_laddervan";
    case VanType::BUS:
        return "fx_busvan";
    default:
        return "fx_van";
    }
}

} // namespace

VanWorld::VanWorld()
    : GunWorld({"....................", "....................", "....................",
                "....................", "....................", "....................",
                "....................", "....................", "....................",
                "....................", "....................", "...................."},
               vans()) {}

VanWorld::VanWorld(std::initializer_list<const char*> rows) : GunWorld(rows, vans()) {}

FurgUnit& VanWorld::makeVan(VanType type, uint32_t owner, MapCell c, int32_t direction, int32_t crew,
                            int32_t passengers) {
    const UnitDesc& d = unitDesc(vanName(type));
    Unit* unit = createUnit(&d, owner);
    // A null unit or one of another class both end as null here, so a wrong description stops the
    // test with its name.
    auto* van = dynamic_cast<FurgUnit*>(unit);
    if (van == nullptr)
        throw std::runtime_error(std::string("no van made of ") + vanName(type));
    van->initFromRecord({.health = static_cast<uint16_t>(d.health),
                         .x = static_cast<uint32_t>(centreX(c)),
                         .y = static_cast<uint32_t>(centreY(c)),
                         .direction = static_cast<uint32_t>(direction)});
    addCrew(*van, crew);
    for (int32_t i = 0; i < passengers; ++i)
        van->container.addRecord(nullptr, &gunnerDesc(), kinds_world::fullCrewEntry(), false);
    van->putOnMap();
    return *van;
}

// Reads the id from the last record, so the container must have room and append the newcomer at
// the end.
uint32_t VanWorld::addPassenger(Unit& unit, const UnitDesc& d) {
    unit.container.addRecord(nullptr, &d, kinds_world::fullCrewEntry(), false);
    return unit.container.passengers[unit.container.passengerCount - 1].id;
}

// Only adds bits, so a cell's other flags, such as its zone, stay; equal corners block a single
// cell.
void VanWorld::blockCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
}
