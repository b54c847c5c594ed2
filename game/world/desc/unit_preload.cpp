// The last loading step: the sprites of every unit kind that may come onto the map later without a
// loading screen (support arrivals and their passengers), and of the dead units whose images the
// map keeps, are loaded now.
#include "game/flow/flow.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land.h"

namespace {
bool loadSpritesOf(UnitDesc& desc) {
    return desc.loadSprites();
}
} // namespace

bool preloadUnitGraphics() {
    return visitSupportUnitDescs(loadSpritesOf) && visitDeadUnitImageDescs(loadSpritesOf);
}
