// Placeholders of the land, until terrain tiles and land objects are built.
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"

bool loadLand() {
    return true;
}
void freeLand() {}
void applyBuildingFootprints() {}
// No land type reacts to shots yet: every object lets a shot pass.
int32_t shotImpactOnLandObject(int32_t, int32_t, LandObject&, const Shot&) {
    return -1;
}
// The crater land type is not built yet: an explosion leaves no crater.
void placeCrater(int32_t, int32_t, int32_t) {}
// Nor are its sprites loaded: it has none to lend.
bool craterSprite(int32_t, const SpriteFrame*&, const uint16_t*&) {
    return false;
}

// No land type places anything yet: every record is refused, so it goes to the clipped-land file
// unchanged and the map state written back still holds it.
LandObject* placeLandFromRecord(const LandObjectRecord& record, uint8_t) {
    writeClippedRecord(record);
    return nullptr;
}

// No object is ever placed, so there is none to write.
bool writeLandRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) {
    return false;
}

// No bridge is ever placed: nothing to write, and nothing failed.
bool writeBridgeRecords(Stream&) {
    return true;
}
// No land object is placed and no mine is laid yet: nothing reacts.
void unitEntersCell(int32_t, int32_t, Unit&) {}
// Nothing stands on a cell yet to show or forget itself.
void notifyLandVisibility(int32_t, int32_t, uint8_t) {}
// No image of a dead unit is kept on the map yet: there is no description to visit.
bool visitDeadUnitImageDescs(bool (*)(UnitDesc&)) {
    return true;
}
