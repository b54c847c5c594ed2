#pragma once
// Airfields: the 16 places where aircraft park, land and take off. Read from "XCHNG\TOGAME\map_airfields"
// with the map and kept for the session; the aircraft code changes only the occupant words and the
// runway counter. The file's points are trusted for nothing: parking places outside the margin are
// dropped at load, and every scan over an airfield's rectangles is clipped to the map.
#include "game/world/map/map_queries.h"

#include <cstdint>

class Stream;

constexpr int32_t AIRFIELD_COUNT = 16;
constexpr int32_t AIRFIELD_PARKING_PLACES = 16;
constexpr int32_t AIRFIELD_NONE = -1;         // findFreeParking: no airfield with a free place
constexpr int32_t AIRFIELD_RUNWAY_MARGIN = 2; // cells added around area A and runway B
// The map file: 16 records of p0 (x, y, direction), p1 (x, y, direction) and 16 places {x, y, value}.
constexpr uint32_t AIRFIELD_FILE_RECORD_SIZE = 216;
constexpr uint32_t AIRFIELD_FILE_SIZE = AIRFIELD_COUNT * AIRFIELD_FILE_RECORD_SIZE;
// The savegame block: 16 records of 320 bytes, the in-memory fields in order.
constexpr uint32_t AIRFIELD_SAVE_RECORD_SIZE = 320;
constexpr uint32_t AIRFIELD_SAVE_SIZE = AIRFIELD_COUNT * AIRFIELD_SAVE_RECORD_SIZE;

constexpr const char* TOGAME_MAP_AIRFIELDS = "XCHNG\\TOGAME\\map_airfields";
constexpr char AIRFIELDS_MISSING[] = "can't open togame.map_airfields";
constexpr char AIRFIELDS_SHORT[] = "togame.map_airfields too short (%u of %u bytes)";

// isAreaBlocked's answers.
constexpr int32_t AREA_CLEAR = 0;
constexpr int32_t AREA_OBSTRUCTED = 1; // an uncrushable unit, a known mine or a crater
constexpr int32_t AREA_IMPASSABLE = 2; // a blocked quarter

struct ParkingPlace {
    int32_t x = 0, y = 0;  // cell, inside the margin
    int32_t value = 0;     // the direction 0..3 a parked aircraft faces
    uint32_t occupant = 0; // 0 free; the aircraft code counts its aircraft here
};

struct Airfield {
    int32_t p0x = 0, p0y = 0; // the runway end cell
    int32_t d0 = 0;           // direction at p0, 0..3: 0 +x, 1 +y, 2 -x, 3 -y (odd: along y)
    int32_t p1x = 0, p1y = 0; // the touchdown point, map pixels
    int32_t d1 = 0;           // direction at p1, 0..3
    ParkingPlace parking[AIRFIELD_PARKING_PLACES];
    int32_t parkingCount = 0;
    CellRect areaA{0, 0, 0, 0};   // kept clear for landings
    CellRect runwayB{0, 0, 0, 0}; // kept clear for take-offs
    uint32_t runwayUsers = 0;     // aircraft using the runway; cleared at load

    // isAreaBlocked on the part of runway B beyond cell (x, y) in direction d0.
    int32_t isRunwayClear(uint32_t player, int32_t x, int32_t y) const;
    // A parking place with occupant 0 among the first parkingCount.
    bool hasFreeParking() const;
};

struct Airfields {
    Airfield records[AIRFIELD_COUNT];

    // With y non-zero: the first airfield whose area A holds cell (indexOrX, y) and that has a free
    // parking place. With y 0: airfield indexOrX when it has a free place. AIRFIELD_NONE otherwise.
    int32_t findFreeParking(int32_t indexOrX, int32_t y) const;
};

extern Airfields g_airfields;

// The first cell of the rectangle (row by row, clipped to the map) that decides: AREA_OBSTRUCTED for an
// occupied cell with an uncrushable unit, AREA_IMPASSABLE for a blocked quarter, AREA_OBSTRUCTED for a
// mine known to the player's side or a crater; AREA_CLEAR when none decides.
int32_t isAreaBlocked(uint32_t player, const CellRect& rect);

// The savegame block: the 16 records field by field (AIRFIELD_SAVE_SIZE bytes). Restore takes all or
// nothing: a short or damaged block leaves the airfields as they were and answers false.
[[nodiscard]] bool saveAirfields(Stream& stream);
[[nodiscard]] bool restoreAirfields(Stream& stream);
