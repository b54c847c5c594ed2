#pragma once
// Mission objects: the 100 marked map points that a mission's scripts and game modes refer to by
// number, read from "XCHNG\TOGAME\mis_objects" with the mission's map. A point with x = 0 is unset.
#include <cstdint>

constexpr int32_t MIS_OBJECT_COUNT = 100;
constexpr int32_t MIS_OBJECT_NONE = -1; // no point answers

struct MisObject {
    int16_t x; // cell column; 0: the point is unset
    int16_t y; // cell row

    bool isSet() const { return x != 0; }
    // True for an unset point, otherwise whether the building on its cell is gone: no building there,
    // a fallen bridge, or a house whose unit is missing or dead.
    [[nodiscard]] bool testBuilding() const;
};

// The points of the loaded mission, all unset before one is loaded.
extern MisObject g_misObjects[MIS_OBJECT_COUNT];

// Reads the points from the exchange folder (after the map header, which bounds them). The table is
// cleared first: a missing file or a point outside the map leaves points unset, never an earlier
// mission's. Always true.
[[nodiscard]] bool loadMisObjects();
// The first point after index (up to point 99) whose cell lies in zone zoneA or zoneB;
// MIS_OBJECT_NONE when none does.
int32_t nextMisObjectInZones(int32_t zoneA, int32_t zoneB, int32_t index);
