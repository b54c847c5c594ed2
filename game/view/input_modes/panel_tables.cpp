// The order-button tables of the panel.
#include "game/view/input_modes/panel_tables.h"

// The table must end with a PANEL_TABLE_END record, the only thing that stops the scan. Several
// records may share a slot; the earliest offered one wins.
int32_t offeredRecordOfSlot(const PanelRecord* table, int32_t slot, const FlagSet96& offered) {
    for (int32_t i = 0; table[i].slot != PANEL_TABLE_END; ++i)
        if (table[i].slot == slot && offered.has(table[i].code))
            return i;
    return -1;
}

// Id 0 finds nothing even if a record carries it, so callers can pass "no pending button" straight
// in.
const PendingButton* pendingButton(int32_t id) {
    for (const PendingButton& button : PENDING_BUTTONS)
        if (button.id != 0 && button.id == id)
            return &button;
    return nullptr;
}

const ImmediateButton* immediateButton(int32_t id) {
    for (const ImmediateButton& button : IMMEDIATE_BUTTONS)
        if (button.id == id)
            return &button;
    return nullptr;
}

bool queuesAtOnceWithAlt(int32_t id) {
    for (int32_t alt : ALT_AT_ONCE_IDS)
        if (alt == id)
            return true;
    return false;
}

// Unlike pendingButton, this does not treat id 0 specially.
const PlanePendingButton* planePendingButton(int32_t id) {
    for (const PlanePendingButton& button : PLANE_PENDING_BUTTONS)
        if (button.id == id)
            return &button;
    return nullptr;
}
