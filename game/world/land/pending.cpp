// Placeholders of the land, until terrain tiles and land objects are built.
#include "game/world/land/land.h"

int loadLand() {
    return 1;
}
void freeLand() {}
void applyBuildingFootprints() {}
