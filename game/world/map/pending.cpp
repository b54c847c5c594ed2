// Placeholders of the map, until what they stand for is built; none is left at present.
#include "game/world/map/map.h"
