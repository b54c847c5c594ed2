#pragma once
// Internal to the land: where the craters, pontoons and fences queue and take back their sprites. They
// normally go to the view's sprite lists; tests that need to see what was drawn, and how often, stand
// in for the lists here.
#include "game/view/view.h"

#include <cstdint>

struct LandSpriteSink {
    int32_t (*add)(int32_t list, const SpriteListEntry& entry);
    void (*removeOwner)(uint32_t ownerKey, uint32_t listMask);
};

// Makes the land types send their sprites to the sink instead of the view; null restores the view.
void setLandSpriteSink(const LandSpriteSink* sink);
