#pragma once
// The unit core: the unit list, shots and the units module start and end.
#include <cstdint>

class UnitDesc;

// The base of every unit class.
class Unit {
  public:
    virtual ~Unit() = default;
    // Puts the unit onto the map grid at session start.
    virtual void putOnMap();

    const UnitDesc* desc = nullptr; // never null while the unit lives
    uint16_t id = 0;                // owner * 1024 + 1..1022
    Unit* nextUnit = nullptr;       // next unit of the global unit list (newest first)
    Unit* nextInCell = nullptr;     // next unit registered on the same map cell
    Unit* nextInList = nullptr;     // link of short-lived unit lists (groups, square queries)
};

// The head of the global unit list.
extern Unit* unitList;

// The unit of an id; null for a free id.
Unit* unitById(uint16_t id);

[[nodiscard]] bool unitsStart(); // units module start: mission units; false on failure
void unitsDone();
[[nodiscard]] bool loadCurves(); // movement curves; false on failure
void freeMarchGroups();
[[nodiscard]] bool initShotPools(); // false on failure
void freeShotPools();
void updateShots();
void updateUnits();        // one world tick of every unit
void tickUnitHighlights(); // counts down the highlights of the units
