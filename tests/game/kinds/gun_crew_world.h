#pragma once
// The battlefield of the towed-gun crew tests: the armour fixture's open ground with its basic
// description set, which holds the anti-tank gun "pak" (kind "atg", 2 crew places, "soldtomove 2",
// "solddirection 0 -6 14 14", the default "soldangle" and "soldradius"), the rifleman who crews it
// and the supply crate "supply". Guns are made the way a mission brings them: set up, given their
// crew records, then put on the map.
#include "game/kinds/guns/gun_unit.h"
#include "tests/game/kinds/gun_field_world.h"

#include <cstdint>
#include <vector>

namespace gun_crew_world {
constexpr int32_t CREW_HEALTH = 10; // the rifleman
// What the fixture gives the gun: "ammo1", "reload1" cost and time (8.8 fixed), and a main weapon
// that uses 1 round of ammunition 1 a shot.
constexpr int32_t AMMO1 = 20;
constexpr int32_t RELOAD1_COST = 2;
constexpr int32_t RELOAD1_TIME = 3 * 256;
} // namespace gun_crew_world

class GunCrewWorld : public GunFieldWorld {
  protected:
    GunCrewWorld();

    UnitDesc& gunDescription() const; // "pak"
    UnitDesc& crewDesc() const;       // "rifleman"
    // A gun of the owner on the cell's centre with `crew` full-health crew records of "art" (0..2).
    GunUnit& makeGun(uint32_t owner, MapCell cell, int32_t crew, int32_t direction = 0);
    // A soldier of the crew's kind, not counted among crewSoldiers().
    Unit& makeCrewSoldier(uint32_t owner, MapCell cell);
    // A supply crate with a stock (its ammunition count 1).
    Unit& makeCrate(MapCell cell, int32_t stock);
    // Every soldier of the crew's kind that a gun let out, newest first.
    std::vector<Unit*> crewSoldiers() const;
    // Whether the unit runs or has queued the order.
    static bool queues(const Unit& unit, UnitOrder order);
    // The "reload1" time of the gun's description, 8.8 fixed.
    void setReload1Time(int32_t time);
    // The step of the gun's tick in which the crew bleed and the dying get out.
    static void runCrewTick(GunUnit& gun);

  private:
    std::vector<const Unit*> made_;
};
