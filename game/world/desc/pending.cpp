// Placeholders for description features not built yet: animation frames and unit sprites.
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

bool loadAnimatFrames(Desc&) {
    return true;
}
bool preloadUnitGraphics() {
    return true;
}
bool loadAnimations() {
    return true;
}
void freeAnimations() {}
// No explosion is described yet ("explosions" make plain descriptions): nothing goes off.
void explodeDesc(const Desc*, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
// The soldier descriptions that read "canbecrew" are not built yet: no soldier becomes crew.
int32_t soldierCanBeCrew(const UnitDesc&) {
    return 0;
}
