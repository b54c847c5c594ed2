// Placeholders of the mission flow, until game modes, turns and savegames are built.
#include "game/flow/flow.h"

#include "engine/log/error_box.h"
#include "game/flow/command_queue.h"
#include "game/flow/depot_arrival.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/save_sections.h"
#include "game/world/map/map_zones.h"

// No arrival object exists yet, so none holds a unit.
void tickArrivals() {}
void arrivalsForgetUnit(const Unit*) {}
// No depot arrival is made yet, so none has units left to place.
int32_t depotArrivalUnplacedCount(const DepotArrival&) {
    return 0;
}
const UnitDesc* depotArrivalUnplacedDesc(const DepotArrival&, int32_t) {
    return nullptr;
}
// No arrival is saved yet: none has a key, and no key names one.
uint32_t depotArrivalSaveKey(const DepotArrival*) {
    return 0;
}
DepotArrival* relocatedDepotArrival(uint32_t) {
    return nullptr;
}
// No support entry is read yet: there is none for forces to replace.
void ForceList::toSupportEntry(uint32_t, int32_t, int32_t) {}
// No lost support is recorded and no support entry is read yet: nothing is ready to call, nothing
// arrives, and nothing waits or travels to be counted.
void callSupport(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                 int32_t, int32_t) {}
void createArrival(uint32_t, int32_t, int32_t, int32_t, const uint8_t*, int32_t) {}
void countArrivals() {}
// Support entries are not read yet: a mission has none, and nothing that relies on one can call it.
bool loadSupport() {
    return true;
}
// No support is read yet: nothing to free.
void freeSupport() {}
// No support entry is read yet: there is no description to visit.
bool visitSupportUnitDescs(bool (*)(UnitDesc&)) {
    return true;
}

// No support is called yet: a player has nothing arriving.
int32_t smallestArrivalCountdown(uint32_t) {
    return 0;
}
uint32_t supportNumberOf(const Unit&) {
    return 0;
}
void supportUnitLost(const UnitDesc&, uint32_t, uint8_t, uint32_t) {}

// The savegame's sections that are not written yet refuse: a savegame without them could not be
// resumed.
// Arrivals: no arrival object exists yet, so the section holds nothing.
bool saveArrivals(SaveOut& out) {
    return out.ok();
}
bool loadArrivals(SaveIn& in) {
    return in.ok();
}
bool relocateArrivals() {
    return true;
}
