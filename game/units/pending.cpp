// Placeholders of the unit core, until units are built.
#include "game/units/units.h"

Unit* unitList = nullptr;

void Unit::putOnMap() {}

int unitsStart() {
    return 1;
}
void unitsDone() {}
int loadCurves() {
    return 1;
}
void freeMarchGroups() {}
int initShotPools() {
    return 1;
}
void freeShotPools() {}
void updateShots() {}
void updateUnits() {}
void tickUnitHighlights() {}
