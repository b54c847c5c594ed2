// Placeholders of what the huge unit asks of the turret class, until the turret is built: a turret
// is a plain unit for now, which belongs to no huge unit and has no body to turn.
#include "game/kinds/trains/turret_link.h"

void linkTurretToHuge(Unit&, HugeUnit&, int32_t) {}
void setTurretDirection(Unit&, int32_t) {}
