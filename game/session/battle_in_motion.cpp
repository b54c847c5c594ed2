// What a loaded savegame's battle has under way, for the log: a savegame written in the middle of a
// sortie, a tow or a garrison brings them back, and the log says so beside the loaded units.
#include "engine/log/debug_log.h"
#include "game/kinds/houses/house_unit.h"
#include "game/kinds/kinds.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/units.h"

namespace Session {

void logBattleInMotion() {
    uint32_t planes = 0;
    for (const Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        ++planes;
    uint32_t towed = 0;
    uint32_t inHouses = 0;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (towedGunOf(*unit) != nullptr)
            ++towed;
        if (const auto* house = dynamic_cast<const HouseUnit*>(unit))
            for (const SoldierRecord& occupant : house->occupants)
                inHouses += occupant.desc != nullptr ? 1 : 0;
    }
    logf("under way: planes in the air %u, guns in tow %u, soldiers in houses %u\n", planes, towed, inHouses);
}

} // namespace Session
