#pragma once
// The unit core: the unit list, shots and the units module start and end.

// The base of every unit class.
class Unit {
  public:
    virtual ~Unit() = default;
    // Puts the unit onto the map grid at session start.
    virtual void putOnMap();

    Unit* nextUnit = nullptr; // next unit of the global unit list (newest first)
};

// The head of the global unit list.
extern Unit* unitList;

[[nodiscard]] bool unitsStart(); // units module start: mission units; false on failure
void unitsDone();
[[nodiscard]] bool loadCurves(); // movement curves; false on failure
void freeMarchGroups();
[[nodiscard]] bool initShotPools(); // false on failure
void freeShotPools();
void updateShots();
void updateUnits();        // one world tick of every unit
void tickUnitHighlights(); // counts down the highlights of the units
