#pragma once
// A small airfield for the plane unit tests: the gun fixture's world (tests/game/kinds/gun_world.h)
// on open ground of 40 x 24 cells, with a fixture aircraft form, two fixture plane units, a crushable
// soldier and airfield 0, written with the project's description and graphics writers.
//
// The aircraft form "fx_planeform" (kind "avia", class "transport", graphics file "fx_plane", landing
//   as the unit "fx_plane"): health 80, flyspeed 3 (a take-off roll of up to 600 in 1/256 pixel a
//   tick); two exits whose points for body direction 0 lie at map offsets (32, 32) and (-32, 32), in
//   the cells diagonally behind the centre that a plane facing direction 0 does not cover.
// The plane unit "fx_plane" (kind "plane"): health 80, movespeed 2 2 (taxi speed 512), turndelay 1 1,
//   crew_number 1 ("crew_unit fx_gunner"), stock 4, planeform fx_planeform, reloadtime 30,
//   bigpressrange 1, collisionexplosion bigboom, expa_crush 100 100.
// "fx_plane_narrow": the same with bigpressrange 0.
// "fx_plane_big": the same with stock 10.
// "fx_crushable" (kind "guner"): the crew soldier with canbecrushed 1.
// Airfield 0: runway end cell (10, 12), runway along +x to the touchdown point in cell (30, 12), one
//   parking place at cell (10, 17) facing direction 0; runway B and area A the runway widened by 2 cells.
// Side 0 (owner 0's) sees the whole map for good.
#include "game/kinds/airfield/plane_unit.h"
#include "game/world/desc/transport_desc.h"
#include "tests/game/kinds/gun_world.h"

#include <cstdint>

namespace plane_unit_world {
constexpr const char* PLANE = "fx_plane";
constexpr const char* NARROW_PLANE = "fx_plane_narrow";
constexpr const char* BIG_PLANE = "fx_plane_big";
constexpr const char* CRUSHABLE = "fx_crushable";
constexpr int32_t HEALTH = 80;
constexpr int32_t TAXI_SPEED = 512;
constexpr int32_t ROLL_CAP = 600;
constexpr uint32_t RELOAD_TIME = 30;
constexpr int32_t AIRFIELD = 0;
constexpr MapCell RUNWAY_END{10, 12};
constexpr MapCell TOUCHDOWN{30, 12};
constexpr MapCell PARKING{10, 17};
} // namespace plane_unit_world

class PlaneUnitWorld : public GunWorld {
  protected:
    PlaneUnitWorld();
    ~PlaneUnitWorld() override;

    PlaneDesc& planeDesc(const char* name = plane_unit_world::PLANE) const;
    // A plane unit for the owner on the centre of the cell facing `direction` (0..31), set up from a
    // record and put on the map as the mission loader does (so that it takes the parking place it stands
    // on), with `crew` crew records (0 or 1). Fails the test when none is made.
    PlaneUnit& makePlane(uint32_t owner, MapCell cell, int32_t direction = 0, int32_t crew = 1,
                         int32_t health = plane_unit_world::HEALTH, const char* name = plane_unit_world::PLANE);
    // Stored crew soldiers as passengers at full health; false when there is no room.
    bool addPassengers(Unit& plane, int32_t count);
};
