#pragma once
// The zone side test with the census passed in: the public test asks the mission statistics, tests pass
// their own counts.
#include "game/world/map/map_zones.h"

#include <cstdint>

// The census count of a player's units in a zone 0..64.
using ZoneCensus = int32_t (*)(uint32_t player, int32_t zone);

int32_t zoneSideTestVia(ZoneCensus census, ZonePair pair, int32_t mode, uint32_t player, int32_t allyBits,
                        int32_t enemyBits);
