#pragma once
// Terrain tiles and land objects.

int loadLand(); // 0 on failure
void freeLand();
// Marks the cells that buildings cover on the map.
void applyBuildingFootprints();
