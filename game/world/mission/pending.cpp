// Placeholders of the mission's players, objects and phrases. None is left: the mission description,
// objects and phrases are read from the mission.
#include "game/world/mission/mission.h"
