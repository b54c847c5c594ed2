// The gunner's walk to a supply crate within 3 cells: he fetches a round when the gun is reloaded, no
// walk is under way and its first ammunition is short of the description's "ammo1".
#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/mission/players.h"

void MachineUnit::resupplyStep() {
    if (timer.timer > 0 || resupplyWalk > 0 || ammo1 >= desc->ammo1)
        return;
    Unit* crate = findSupplyCrate(cellX, cellY, desc->reload1Cost);
    if (crate == nullptr)
        return;
    fetchFromCrate(*this, *crate, resupplyWalk, walkX, walkY, timer.timer);
}
