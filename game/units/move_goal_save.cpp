// A move goal's savegame record: the kind and the 4 bytes of its point or unit.
#include "game/flow/savegame.h"
#include "game/units/move_goal.h"

void MoveGoal::save(SaveOut& out) const {
    out.u8(kind);
    out.u32(value);
}

void MoveGoal::load(SaveIn& in) {
    kind = in.u8();
    value = in.u32();
}

void MoveGoal::relocate() {
    if (kind == GOAL_KIND_NONE || kind == GOAL_KIND_POINT)
        return;
    value = unitSaveKey(relocatedUnit(value));
}
