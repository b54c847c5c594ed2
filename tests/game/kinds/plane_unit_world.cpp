/*
 * Sets up a small world in which plane units taxi, park and carry soldiers. The helpers at the top
 * produce description text, form graphics, map rows and one airfield; the constructor passes the
 * first three to GunWorld and then installs the airfield in the global g_airfields. Planes should
 * be made only after that, because a plane put on the map looks for a parking place under it. The
 * destructor resets the globals so that the next test starts without this airfield.
 */
#include "tests/game/kinds/plane_unit_world.h"

#include "game/world/map/airfields.h"
#include "game/world/map/visibility.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace pw = plane_unit_world;

// A cell is 32 pixels wide, so from a cell's centre this offset lands on the centre of a
// neighbouring cell.
constexpr int32_t EXIT_OFFSET = 32;

// Health 80 and reload time 30 are repeated as HEALTH and RELOAD_TIME in the header, and movespeed
// 2 corresponds to TAXI_SPEED (2 * 256 = 512). Change each pair together, since the tests compare
// against the constants.
std::vector<std::string> planeLines(const std::string& title, const std::string& name, int32_t pressRange,
                                    int32_t stock = 4) {
    return {"- " + title,
            "name " + name,
            "health 80",
            "sight 3 4",
            "targettype air",
            "engine whell",
            "movespeed 2 2",
            "turndelay 1 1",
            "crew_number 1",
            "crew_unit fx_gunner",
            "stock " + std::to_string(stock),
            "planeform fx_planeform",
            "reloadtime 30",
            "bigpressrange " + std::to_string(pressRange),
            "collisionexplosion bigboom",
            "expa_crush 100 100"};
}

std::vector<FixtureUnitDesc> planeDescriptions() {
    return {
        {"plane", pw::PLANE, planeLines("test plane", "fx plane", 1)},
        {"plane", pw::NARROW_PLANE, planeLines("test plane narrow", "fx plane narrow", 0)},
        {"plane", pw::BIG_PLANE, planeLines("test plane with room for ten", "fx big plane", 1, 10)},
        {"guner", pw::CRUSHABLE,
         gun_world::soldierLines("crushable soldier", "fx crushable", {"canbecrushed 1"})},
    };
}

std::vector<FixtureAviaDesc> planeForms() {
    AviaHotFile hot;
    hot.smokes = {aviaCircleBlock(6, AVIA_GRAPHICS_BLOCK_POINTS)};
    // Each exit block repeats a single point, so the offset is the same whichever entry of the
    // block is read.
    hot.exits = {std::vector<UnitPoint>(AVIA_GRAPHICS_EXIT_POINTS, UnitPoint{EXIT_OFFSET, EXIT_OFFSET}),
                 std::vector<UnitPoint>(AVIA_GRAPHICS_EXIT_POINTS, UnitPoint{-EXIT_OFFSET, EXIT_OFFSET})};
    return {{"transport",
             "fx_planeform",
             "fx_plane",
             {"- test plane form", "file fx_plane", "unitform fx_plane", "health 80", "sight 3 4", "altitude 180", "flyspeed 3",
              "turnspeed 3", "reloadtime 12", "maxdistance 64", "dropflyspeed 2.5", "dropaltitude 120"},
             hot}};
}

// Airfield 0 as the map loader makes it from its file record.
Airfield fixtureAirfield() {
    Airfield field;
    field.p0x = pw::RUNWAY_END.x;
    field.p0y = pw::RUNWAY_END.y;
    field.d0 = 0;
    // The runway end above is given in cells, but this point is in pixels: x = 30 * 32 + 16 - 8 =
    // 968, 8 short of the centre of cell 30, and y = 12 * 32 + 16 = 400.
    field.p1x = pw::TOUCHDOWN.x * 32 + 16 - 8;
    field.p1y = pw::TOUCHDOWN.y * 32 + 16;
    field.d1 = 0;
    // The last value is the occupant count; zero leaves the place free for the first plane put
    // there.
    field.parking[0] = {pw::PARKING.x, pw::PARKING.y, 0, 0};
    field.parkingCount = 1;
    // Spans cells (8, 10) to (32, 14), so the parking place in row 17 lies outside it.
    const CellRect runway{pw::RUNWAY_END.x - 2, pw::RUNWAY_END.y - 2, pw::TOUCHDOWN.x + 2,
                          pw::TOUCHDOWN.y + 2};
    field.areaA = runway;
    field.runwayB = runway;
    return field;
}

std::initializer_list<const char*> openGround() {
    // An initializer_list does not own its elements. Both the row and the list are static so that
    // the copy returned here still points at live storage.
    static const char* const ROW = "........................................";
    static const std::initializer_list<const char*> rows = {ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW,
                                                            ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW,
                                                            ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW};
    return rows;
}

} // namespace

PlaneUnitWorld::PlaneUnitWorld() : GunWorld(openGround(), planeDescriptions(), planeForms()) {
    revealWholeMap();
    g_airfields = Airfields{};
    g_airfields.records[pw::AIRFIELD] = fixtureAirfield();
}

PlaneUnitWorld::~PlaneUnitWorld() {
    g_airfields = Airfields{};
    g_visibilityDecayOff = false;
}

PlaneDesc& PlaneUnitWorld::planeDesc(const char* name) const {
    auto* plane = dynamic_cast<PlaneDesc*>(&unitDesc(name));
    if (plane == nullptr)
        throw std::runtime_error(std::string("no plane description ") + name);
    return *plane;
}

PlaneUnit& PlaneUnitWorld::makePlane(uint32_t owner, MapCell cell, int32_t direction, int32_t crew,
                                 int32_t health, const char* name) {
    // Health comes before crew here, the reverse of this method's own parameters. Both are
    // int32_t, so a swap would compile unnoticed.
    return makeVehicle<PlaneUnit>(planeDesc(name), owner, cell, direction, health, crew);
}

bool PlaneUnitWorld::addPassengers(Unit& plane, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Room is checked before each record, so a failed call keeps what it already added: asking
        // for 2 with one seat left stores one passenger and returns false.
        if (plane.container.passengerCount >= plane.container.passengerCapacity)
            return false;
        plane.container.addRecord(nullptr, &gunnerDesc(), kinds_world::fullCrewEntry(), false);
    }
    return true;
}
