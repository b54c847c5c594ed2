#pragma once
// Terrain tiles and land objects.

[[nodiscard]] bool loadLand(); // false on failure
void freeLand();
// Marks the cells that buildings cover on the map.
void applyBuildingFootprints();
