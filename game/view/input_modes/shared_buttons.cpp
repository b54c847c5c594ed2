// What every input mode shares: the panel's order buttons built from a table, the menu, pause and
// plane-group buttons, the spy plane's button and the hint texts of the plane groups.
#include "draw/screen_desc.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/view/controls/check_button.h"
#include "game/view/controls/push_button.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/input_modes/input_modes_local.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/minimap.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/sound_ref.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds and serves the panel buttons that the input modes have in common. placeTable matches the
// order buttons to the offered codes, while refreshSharedPlaneButtons keeps the spy and
// plane-group buttons in step with the local player's planes; both create them through
// addPanelButton. Presses that a mode does not handle itself end in sharedOnControl. The control's
// group number tells order buttons from shared ones, which decides what a rebuild may delete. Hint
// text and minimap drawing helpers follow.
constexpr int32_t MENU_ID = 2;
// Group g has id 3 + g, so the ids of groups 0 to 4 end just below SPY_ID.
constexpr int32_t FIRST_GROUP_ID = 3;
constexpr int32_t SPY_ID = 8;
constexpr int32_t SAVE_ID = 110;
constexpr int32_t LOAD_ID = 111;
constexpr int32_t PAUSE_ID = 112;
constexpr uint16_t SPY_NEXT_WAYPOINT_COMMAND = 0x2107;
constexpr int32_t MAX_FRAMES = 3;
constexpr int32_t KEY_ENTRIES_WITH_SLOTS = 16;

// The shared plane buttons: the spy plane's button, then the plane groups 0..4.
constexpr int32_t SPY_RECT = 32;
// Each button uses two consecutive pictures, here 17 and 18, which is why the group pictures below
// go up in twos.
constexpr int32_t SPY_PICTURE = 17;
constexpr int32_t SPY_HINT = 43;
struct GroupButton {
    int32_t rect;
    int32_t picture;
};
constexpr GroupButton GROUP_BUTTONS[STRIKE_GROUPS] = {{45, 19}, {43, 21}, {44, 23}, {46, 25}, {47, 27}};
// The hint of a group button comes from the modes' hint text.
constexpr int32_t CALLBACK_HINT = -1;
constexpr int32_t GROUP_HINT_TEXT = 32;
// Local player kinds that may pause the game.
constexpr uint8_t PAUSING_KINDS[] = {1, 2};

void playInterfaceSound(const SoundRef* sound) {
    if (sound != nullptr && sound->scheme != nullptr)
        (void)SoundSystem::play(sound->scheme, sound->volume, sound->delay);
}

// Keeps a shared button while `present`, makes it when missing.
void keepSharedButton(int32_t id, int32_t rect, int32_t picture, int32_t hint, bool present) {
    // An existing button is left untouched, so calling this every tick neither flickers nor resets
    // its frame.
    PanelWindow& panel = Panel::window();
    Control* old = panel.findControl(static_cast<uint8_t>(id));
    if (!present) {
        if (old != nullptr)
            panel.deleteControl(*old);
        return;
    }
    if (old != nullptr)
        return;
    // The key is written as uint32_t{0} because a plain 0 would fit the key-name overload equally
    // well and be ambiguous. The group is then changed, since addPanelButton marks its buttons as
    // order buttons, which a mode deletes when it is left.
    if (Button* button = addPanelButton(PANEL_PUSH, id, rect, 2, picture, uint32_t{0}, hint, 0))
        button->group = SHARED_CONTROL_GROUP;
}

} // namespace

uint32_t panelKey(const char* name) {
    for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
        if (std::strcmp(KEY_FUNCTION_NAMES[i], name) == 0)
            return keyBindings[i].keyCode;
    return 0;
}

// Entries outside 0..15 give 0, the same answer panelKey gives for an unknown name.
uint32_t panelKeyOfEntry(int32_t entry) {
    return entry >= 0 && entry < KEY_ENTRIES_WITH_SLOTS ? keyBindings[entry].keyCode : 0;
}

// Frame i shows picture + i, so a button's pictures must be consecutive. Any kind other than
// PANEL_CHECK makes a push button. The result can be null and must be tested.
Button* addPanelButton(int32_t kind, int32_t id, int32_t rect, int32_t frameCount, int32_t picture,
                       uint32_t key, int32_t hint, int32_t frame) {
    const SpriteFrame* frames[MAX_FRAMES] = {};
    for (int32_t i = 0; i < frameCount && i < MAX_FRAMES; ++i)
        frames[i] = panelPicture(picture + i);
    PanelWindow& panel = Panel::window();
    Button* button = nullptr;
    if (kind == PANEL_CHECK)
        button = panel.addCheckButton(static_cast<uint8_t>(id), rect, ORDER_CONTROL_LAYER, frameCount, frames,
                                      frames[0], interfacePalette(), key, hint);
    else
        button = panel.addPushButton(static_cast<uint8_t>(id), rect, ORDER_CONTROL_LAYER, frameCount, frames,
                                     frames[0], interfacePalette(), key, hint);
    if (button != nullptr) {
        button->group = ORDER_CONTROL_GROUP;
        if (frame != 0)
            button->setFrame(frame);
    }
    return button;
}

Button* addPanelButton(int32_t kind, int32_t id, int32_t rect, int32_t frameCount, int32_t picture,
                       const char* keyName, int32_t hint, int32_t frame) {
    return addPanelButton(kind, id, rect, frameCount, picture, panelKey(keyName), hint, frame);
}

// Looks up the record each slot should show and changes only the slots where that differs. In
// PLANE_PANEL, rectangle 4 has records for codes 44, 45, 46 and 48; with 45 and 48 offered, the
// earlier record wins and button 15 appears.
void placeTable(const PanelRecord* table, SlotLayout layout, const FlagSet96& offered, int32_t& pending) {
    PanelWindow& panel = Panel::window();
    for (int32_t i = 0; table[i].slot != PANEL_TABLE_END; ++i) {
        const int32_t slot = table[i].slot;
        bool seen = false;
        // A slot is settled completely at its first record, so its later records are skipped.
        for (int32_t j = 0; j < i && !seen; ++j)
            seen = table[j].slot == slot;
        if (seen)
            continue;
        const bool slots = layout == SlotLayout::ORDER_SLOTS;
        const int32_t rect = slots ? slot + PANEL_SLOT_RECT_BASE : slot;
        // Both layouts meet at the same key: order slot 11 lies in rectangle 13 and uses key entry
        // 11, and plane rectangle 13 also gives entry 11.
        const int32_t keyEntry = slots ? slot : slot - PANEL_SLOT_RECT_BASE;
        const int32_t chosen = offeredRecordOfSlot(table, slot, offered);
        Control* old = panel.findControlInRect(rect);
        // A control of a higher group is not an order button. It must not be deleted here, so the
        // rectangle counts as empty.
        if (old != nullptr && old->group > ORDER_CONTROL_GROUP)
            old = nullptr;
        // A button whose id still matches stays as it is, which preserves the raised frame of a
        // pending order.
        if (old != nullptr && (chosen < 0 || old->id != table[chosen].id)) {
            // Without this, the next map click could still give an order whose button is gone.
            if (old->id == pending)
                pending = 0;
            panel.deleteControl(*old);
            old = nullptr;
        }
        if (chosen < 0 || old != nullptr)
            continue;
        const PanelRecord& record = table[chosen];
        (void)addPanelButton(record.kind, record.id, rect, 2, record.picture, panelKeyOfEntry(keyEntry),
                             record.hint, 0);
    }
}

bool sharedOnControl(uint32_t windowId, int32_t code, int32_t, int32_t) {
    if (windowId != WINDOW_ID_PANEL)
        return false;
    // The modulo keeps the index inside the player array whatever localPlayer holds.
    const Player& local = players[Net::localPlayer % PLAYER_COUNT];
    switch (code) {
    case MENU_ID:
        openMenuPage(0);
        return true;
    case SAVE_ID:
        openSaveMenuPage();
        return true;
    case LOAD_ID:
        openLoadMenuPage();
        return true;
    case PAUSE_ID:
        // For other player kinds the press does nothing, yet it still counts as handled.
        for (uint8_t kind : PAUSING_KINDS)
            if (local.kind == kind)
                (void)CommandQueue::pushPauseToggle();
        return true;
    case SPY_ID:
        playInterfaceSound(&nationSound(interfaceSettings().sounds.spyNextWaypoint, local.nation));
        (void)CommandQueue::push(SPY_NEXT_WAYPOINT_COMMAND);
        return true;
    default:
        break;
    }
    // Code 5, for example, starts the strike of group 2. With Alt held no strike is started.
    if (code >= FIRST_GROUP_ID && code < FIRST_GROUP_ID + STRIKE_GROUPS) {
        if ((selectionPort().modifiers() & MODIFIER_ALT) != 0) {
            messageLog.addf(-1, -1, "%s", "");
            messageLog.addf(-1, -1, "%s", "");
        } else {
            (void)startAirStrike(code - FIRST_GROUP_ID);
        }
        return true;
    }
    return false;
}

// Modes call this from tick because plane counts change without any change of selection. A group's
// button vanishes once it has no usable plane or sorties cannot be launched.
void refreshSharedPlaneButtons() {
    keepSharedButton(SPY_ID, SPY_RECT, SPY_PICTURE, SPY_HINT, AviaList::localSpyHasOrder());
    const Player& local = players[Net::localPlayer % PLAYER_COUNT];
    // A group button starts a sortie: it is offered only while sorties can fly.
    const bool sorties = AviaList::canLaunchSorties();
    for (int32_t g = 0; g < STRIKE_GROUPS; ++g)
        keepSharedButton(FIRST_GROUP_ID + g, GROUP_BUTTONS[g].rect, GROUP_BUTTONS[g].picture, CALLBACK_HINT,
                         sorties && local.planeGroups[g].usableCount() > 0);
}

// The buffer must hold HINT_TEXT_BYTES. It is emptied first, so every early return leaves a valid
// empty string.
void sharedHintText(int32_t controlId, char* buffer) {
    buffer[0] = '\0';
    if (controlId < FIRST_GROUP_ID || controlId >= FIRST_GROUP_ID + STRIKE_GROUPS)
        return;
    // Id 5 belongs to group 2 and takes text 32 + 5 - 3 = 34. A number past the loaded texts
    // leaves the hint empty.
    const uint32_t number = static_cast<uint32_t>(GROUP_HINT_TEXT + controlId - FIRST_GROUP_ID);
    const char* format = number < gameTextCount ? gameTexts[number] : nullptr;
    if (format == nullptr)
        return;
    const PlayerPlaneGroup& group =
        players[Net::localPlayer % PLAYER_COUNT].planeGroups[controlId - FIRST_GROUP_ID];
    // The order is fixed by the text: its first number is the usable count, then the plane count,
    // then the allowance.
    const int32_t values[] = {group.usableCount(), group.planeCount(), group.allowance()};
    formatCounts(buffer, HINT_TEXT_BYTES, format, values, 3);
}

// With the values 3 and 5, "%d of %d" becomes "3 of 5". A conversion left over after the last
// value is copied literally. The size must be at least 1 to leave room for the terminator.
void formatCounts(char* buffer, int32_t size, const char* format, const int32_t* values, int32_t count) {
    // The format is data: only integer conversions take a value, anything else is copied as it stands,
    // and the buffer's end is never passed.
    int32_t used = 0;
    int32_t next = 0;
    auto put = [&](const char* text) {
        while (*text != '\0' && used < size - 1)
            buffer[used++] = *text++;
    };
    for (const char* p = format; *p != '\0' && used < size - 1; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            put("%");
            ++p;
        } else if (p[0] == '%' && (p[1] == 'd' || p[1] == 'i' || p[1] == 'u') && next < count) {
            // Sixteen bytes are enough for the longest 32-bit number, -2147483648, and its
            // terminator.
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(values[next++]));
            put(number);
            ++p;
        } else {
            buffer[used++] = *p;
        }
    }
    buffer[used] = '\0';
}

// With a green shift of 5 and mask 0x07E0, 0xFF00 becomes 0x07F8 and then 0x07E0. Without a screen
// the colour is 0.
uint16_t fullChannelColour(bool green) {
    const ScreenDesc* desc = Screen::desc();
    if (desc == nullptr)
        return 0;
    // The full channel of the display pixel format: 0xFF00 moved down to the channel's place.
    return green ? static_cast<uint16_t>((0xFF00u >> desc->greenShift) & desc->greenMask[0])
                 : static_cast<uint16_t>((0xFF00u >> desc->redShift) & desc->redMask[0]);
}

// Projects the square map grid onto the diamond-shaped minimap: going along x moves right and
// down, going along y moves left and down. Grid point (10, 4) lands 6 pixels right of and 7 below
// the minimap's origin.
void minimapCross(int32_t mapX, int32_t mapY, bool green) {
    const MinimapControl& minimap = theMinimap();
    const int32_t step = MAP_CELL_PIXELS * minimap.scale;
    const int32_t gx = mapX / step;
    const int32_t gy = mapY / step;
    const int32_t px = minimap.x - gy + gx;
    const int32_t py = minimap.y + ((gy + gx) >> 1);
    const uint16_t colour = fullChannelColour(green);
    // Both lines are three pixels long and start one pixel early, so they cross exactly at the
    // projected point.
    Minimap::hLine(px - 1, py, 3, colour);
    Minimap::vLine(px, py - 1, 3, colour);
}
