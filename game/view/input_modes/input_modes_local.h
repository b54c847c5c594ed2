#pragma once
// What the input modes share inside their folder: the panel's order buttons built from a table, and
// the names of the keys and codes they use.
#include "game/view/input_modes/panel_tables.h"
#include "game/view/view.h"

#include <cstdint>

class Button;

// Key functions of the key table.
constexpr const char* KEY_GIVE = "give";
constexpr const char* KEY_HOLD_POSITION = "hm";
constexpr const char* KEY_HOLD_FIRE = "hf";
constexpr const char* KEY_SWITCH = "ss";
// Interface command codes that the summary adds.
constexpr int32_t CODE_HOLD_POSITION_OFFER = 0;
constexpr int32_t CODE_HOLD_FIRE_OFFER = 1;
constexpr int32_t CODE_NOTHING_OFFERED = 22;
// Controls of this group and below are the modes' order buttons; the shared plane buttons live above.
constexpr int32_t ORDER_CONTROL_GROUP = 0;
constexpr int32_t SHARED_CONTROL_GROUP = 5;
constexpr int32_t ORDER_CONTROL_LAYER = 2;

// The key of a function of the key table, and of key table entry n; 0 for none.
uint32_t panelKey(const char* name);
uint32_t panelKeyOfEntry(int32_t entry);
// A button on the panel in a table rectangle: 'C' check or 'P' push, frames from a panel picture on;
// shows `frame`. Null when the panel has no such rectangle.
Button* addPanelButton(int32_t kind, int32_t id, int32_t rect, int32_t frameCount, int32_t picture,
                       uint32_t key, int32_t hint, int32_t frame);
Button* addPanelButton(int32_t kind, int32_t id, int32_t rect, int32_t frameCount, int32_t picture,
                       const char* keyName, int32_t hint, int32_t frame);
// Places a panel table for the offered codes: per slot the first offered record; a control of another
// id in the rectangle is deleted first, and a slot with nothing offered loses its control. Deleting
// the pending button clears the pending id. In the ground table the slot is an order slot, in the
// plane table a rectangle.
enum class SlotLayout : uint8_t { ORDER_SLOTS, RECTANGLES };
void placeTable(const PanelRecord* table, SlotLayout layout, const FlagSet96& offered, int32_t& pending);
