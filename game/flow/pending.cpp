// Placeholders of the mission flow, until game modes, turns and savegames are built.
#include "game/flow/flow.h"

#include "engine/log/error_box.h"
#include "game/flow/command_queue.h"
#include "game/flow/depot_arrival.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/save_sections.h"
#include "game/world/map/map_zones.h"

bool readCampaignForces() {
    return true;
}
void freeCampaignForces() {}
void writeCampaignForces() {}

// No carried forces are kept yet: units are carried nowhere.
void ForceList::addUnit(uint32_t, const Unit&) {}
// No force list is kept yet: there is nothing to empty, collect, place or count.
void ForceList::clear(uint32_t) {}
void ForceList::collectGroup(uint32_t, int32_t, int32_t) {}
void ForceList::collectSide(uint32_t, int32_t) {}
void ForceList::placeOnMap(uint32_t, uint8_t, uint8_t, int32_t) {}
void ForceList::toSupportEntry(uint32_t, int32_t, int32_t) {}
int32_t ForceList::unitCount(uint32_t) {
    return 0;
}
// No forces are carried yet, so no stored soldier joins them.
void ForceList::addRecord(uint32_t, const SoldierRecord&, int32_t, int32_t) {}

// No force list is kept yet: each of the eight is written empty, and a savegame that carries forces
// is refused rather than read without them.
bool saveForceLists(SaveOut& out) {
    for (int32_t player = 0; player < FORCE_LIST_COUNT; ++player)
        out.u32(0);
    return out.ok();
}
bool loadForceLists(SaveIn& in) {
    for (int32_t player = 0; player < FORCE_LIST_COUNT; ++player)
        if (in.u32() != 0)
            return in.refuse("carried forces cannot be read yet");
    return in.ok();
}
