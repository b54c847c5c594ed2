#pragma once
// The portal tests' battlefield: the house world's types on a wider map with two networks of two
// portals each, 30 cells apart in x and level in y:
//   building 0: "gate" (group value 7) at text cell (4, 4)     building 1: "gate" at (34, 4)
//   building 2: "depot" (group value 12) at text cell (4, 14)  building 3: "depot" at (34, 14)
// Every portal's exit cell lies straight below its cell. Besides the house world's soldiers the basic
// set's "rifleman", "medic", "tank", "apc" (an armoured carrier) and "pak" (a towed gun crewed by "art"
// soldiers) are at hand.
#include "game/kinds/houses/portal_unit.h"
#include "tests/game/kinds/house_world.h"

#include <cstdint>

namespace portal_world {
constexpr int32_t NEAR_GATE = 0;
constexpr int32_t FAR_GATE = 1;
constexpr int32_t NEAR_DEPOT = 2;
constexpr int32_t FAR_DEPOT = 3;
constexpr int32_t DISTANCE = 30; // cells between the two portals of a network
} // namespace portal_world

class PortalWorld : public HouseWorld {
  protected:
    PortalWorld();

    // The portal unit of building n.
    PortalUnit& portal(int32_t n) const;
    // The order the interface's "send to a portal" gives: to the point of map cell `cell`, onto the
    // target (null: none); the order runs at the next tick, which is run.
    void send(PortalUnit& from, MapCell cell, Unit* target);
    // The exit cell of a portal.
    static MapCell exitOf(const PortalUnit& unit);
    // The place of the record id inside, -1 when it is not there.
    static int32_t placeOf(const PortalUnit& unit, uint32_t recordId);
};
