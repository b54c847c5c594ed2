// Placeholders of the mission's players, objects and phrases, until the Parts that they call are
// built. None is left: the mission description, objects and phrases are read from the mission.
#include "game/world/mission/mission.h"
