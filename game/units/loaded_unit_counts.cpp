// How many units, crew members and passengers the battle starts with, for the log: the same line
// whether they came from the mission or from a savegame.
#include "engine/log/debug_log.h"
#include "game/units/units.h"

void logLoadedUnits() {
    uint32_t count = 0;
    int32_t crew = 0;
    int32_t passengers = 0;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        ++count;
        crew += unit->container.crewCount;
        passengers += unit->container.passengerCount;
    }
    logf("units loaded: %u, crew %i, passengers %i\n", count, crew, passengers);
}
