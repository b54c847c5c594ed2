#pragma once
// A map for the route tests, drawn as rows of text: the rows are the playable cells, and a ring of
// border cells (blocked and marked as border, as the map loader leaves them) is laid around them.
//
//   .  open landing ground            #  wall: all four quarters blocked
//   ~  water in all four quarters     1..9, a..f  water in the quarters of that hex digit's bits
//   |  barrier                        m  mine of kind 1 known to every side
//   M  mine of kind 2, known          o  crater in quarter 0
//   x  no landing ground              *  woods: open ground that blocks sight (cell flag bit 11)
//   any other letter: open ground, remembered as a marker
//
// Units of the test descriptions carry their own Route and record what the plane entry does to
// their footprint.
#include "game/units/route.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct MapCell {
    int32_t x;
    int32_t y;
    bool operator==(const MapCell&) const = default;
};

// Builds the text into the map grid (every layer cleared first) and sets up owner 0 on side 0 with
// masks that count every unit; the rows must be equally long.
class TextMap {
  public:
    explicit TextMap(std::initializer_list<const char*> rows);
    explicit TextMap(const std::vector<std::string>& rows);

    // Map cell of column col, row row of the text.
    static MapCell at(int32_t col, int32_t row) { return {col + 4, row + 4}; }
    // The cell of a marker letter; fails the test when the marker is missing.
    MapCell find(char marker) const;

  private:
    void build(const std::vector<std::string>& rows);
    std::vector<std::string> rows_;
};

// A unit that owns a route and writes what was done to its footprint into `events`.
class RouteTestUnit : public Unit {
  public:
    Route* route() override { return &path; }
    void removeFromGrid() override { events += "remove;"; }
    void releaseCells() override { events += "release;"; }
    void reserveCells() override { events += "reserve;"; }
    void placeOnGrid() override { events += "place;"; }

    Route path;
    std::string events;
};

class RouteTestDesc : public VehicleDesc {
  public:
    explicit RouteTestDesc(const char* descName) : VehicleDesc(descName) {}
    Unit* createUnit() const override { return new RouteTestUnit(); }
};

// The directions stored in a route, from readIndex to writeIndex.
std::vector<int32_t> routeSteps(const Route& route);
// The cell reached from c by the route's steps.
MapCell followRoute(const Route& route, MapCell c);

// Creates and registers a unit of the description for the owner, standing in cell c and in the given
// quarter of it; fails the test when it cannot be made.
RouteTestUnit& placeRouteUnit(const RouteTestDesc& desc, uint32_t owner, MapCell c, int32_t quarter = 0);
