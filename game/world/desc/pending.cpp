// Placeholders of the description Parts not built yet: animation frames and unit sprites.
#include "game/world/desc/desc.h"

bool loadAnimatFrames(Desc&) {
    return true;
}
int preloadUnitGraphics() {
    return 1;
}
int loadAnimations() {
    return 1;
}
void freeAnimations() {}
