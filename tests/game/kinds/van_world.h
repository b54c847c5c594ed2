#pragma once
// The van tests' battlefield: the gun fixture (gun_world.h) with fixture vans whose values the tests
// can count on. Every van borrows the basic set's van pictures and hitch table ("file !van": its hitch
// 8 screen pixels behind the body) and shares:
//   health 80, sight 4 4, targettype car, engine whell, movespeed 2 2 (512 in 1/256 pixel a tick),
//   turndelay 1 1, crew_number 1, crew_unit fx_gunner, stock 4 (passenger room), havepricep light,
//   pricepspeed light 0.5 (the fixture guns' tow kind, "canbetowed all", is the first, "light").
// Their own values:
//   fx_van:    nothing else: no healing, always seen, no ladder.
//   fx_medvan: healdelay 10 10, expa_heal 100 100.
//   fx_spyvan: spyfurg 96.
//   fx_laddervan: haveladder 1, laddershowtime 30.
//   fx_busvan: stock 100 instead of 4.
#include "game/kinds/transport/furg_unit.h"
#include "tests/game/kinds/gun_world.h"

#include <cstdint>
#include <initializer_list>

namespace van_world {
constexpr int32_t HEALTH = 80;
constexpr int32_t MOVE_SPEED = 512;
constexpr int32_t TOW_SPEED = 256; // the move speed x 0.5 while towing
constexpr int32_t PASSENGER_ROOM = 4;
constexpr int32_t BUS_PASSENGER_ROOM = 100;
constexpr int32_t HEAL_DELAY = 10;
constexpr int32_t HEAL_EXPERIENCE = 100;
constexpr int32_t SPY_RADIUS = 96;
constexpr int32_t LADDER_TIME = 30;
constexpr int32_t SELECTION_RAISE = 1000;
} // namespace van_world

enum class VanType { PLAIN, MEDIC, SPY, LADDER, BUS };

class VanWorld : public GunWorld {
  protected:
    VanWorld();
    explicit VanWorld(std::initializer_list<const char*> rows);

    // A van of the type for the owner on the centre of the cell facing `direction`, with `crew` (0..1)
    // "fx_gunner" crew records and `passengers` "fx_gunner" passenger records at full health, put on
    // the map as the mission loader does.
    FurgUnit& makeVan(VanType type, uint32_t owner, MapCell cell, int32_t direction = 0, int32_t crew = 1,
                      int32_t passengers = 0);
    // Adds a passenger record of a description (full health, neutral morale); its record id.
    static uint32_t addPassenger(Unit& unit, const UnitDesc& desc);
    // Blocks every quarter of the cells of a rectangle (inclusive) for everyone.
    static void blockCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Runs ticks until the predicate holds (true) or the ticks are spent (false).
    template <class Predicate> bool runUntil(Predicate done, int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i) {
            if (done())
                return true;
            runTicks(1);
        }
        return done();
    }
};
