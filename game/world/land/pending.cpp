// Placeholders of the land, until terrain tiles and land objects are built.
#include "game/world/land/land.h"

bool loadLand() {
    return true;
}
void freeLand() {}
void applyBuildingFootprints() {}
