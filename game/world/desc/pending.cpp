// Placeholders for description features not built yet: animation frames and unit sprites.
#include "game/world/desc/desc.h"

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
