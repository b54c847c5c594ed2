// The units module's start and end of a session.
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/units.h"

bool unitsStart() {
    resetUnitRegistry();
    resetSoldierRecordIds();
    if (!g_orderPool.init())
        return false;
    return loadMissionUnits();
}

void unitsDone() {
    g_orderPool.free();
    freeCurves();
    resetUnitRegistry(); // every unit frees its container's records with itself
    freeMarchGroups();
    freeSupport();
    freeTrainConsists();
}
