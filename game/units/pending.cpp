// Placeholders of the unit core, until units are built.
#include "game/units/units.h"

Unit* unitList = nullptr;

void Unit::putOnMap() {}

// No unit is registered until the registry is built.
Unit* unitById(uint16_t) {
    return nullptr;
}

bool unitsStart() {
    return true;
}
void unitsDone() {}
bool loadCurves() {
    return true;
}
void freeMarchGroups() {}
bool initShotPools() {
    return true;
}
void freeShotPools() {}
void updateShots() {}
void updateUnits() {}
void tickUnitHighlights() {}
