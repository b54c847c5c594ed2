/*
 * Marks every living unit of the local player as selected, then queues one move order for that
 * selection.
 */
#include "tests/game/battle/platoon_orders.h"

#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/units/units.h"
#include "tests/game/battle/armour_field.h"

namespace {
constexpr uint16_t COMMAND_MOVE = 0x4009;
} // namespace

bool sendLocalPlatoonToMeeting() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == Net::localPlayer && unit->isAlive())
            unit->state |= UNIT_SELECTED;
    // The call takes no list of units, so the selection flags must be set before it.
    return CommandQueue::pushSelectionPoint(COMMAND_MOVE,
                                            static_cast<uint16_t>(pixelOfCell(FIRST_COLUMN + 4)),
                                            static_cast<uint16_t>(pixelOfCell(MEETING_ROW))) != 0;
}
