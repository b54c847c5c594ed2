// The game keys: a key event that no window took is tried against the rules below in order, and the
// first rule that matches decides. A rule matches when the event is its key (or one of its run of
// keys) going down or up, and its gates hold. The modal rule stands between the keys that work over
// an open menu page and those that do not.
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/view.h"

namespace {

enum class KeyAction : uint8_t {
    SHOW_OVERVIEW,
    HIDE_OVERVIEW,
    OPEN_CHAT,
    OPEN_CHAT_ALL,
    MENU_INFO,
    MODAL_GATE, // every key: with a modal window above the map it goes to the input mode
    GROUP,
    LAST_ALERT,
    POSITION,
    NEXT_UNIT,
    BRIEF,
    MENU_PAGE,
    PAUSE,
};

struct GameKeyRule {
    KeyAction action;
    int32_t firstKey = 0;         // entry of the key table
    int32_t keyCount = 1;         // a run of entries; 0 for the modal rule, which takes any key
    uint32_t edge = UTF_KEY_DOWN; // UTF_KEY_DOWN or UTF_KEY_UP
    bool needsNoMenu = false;     // does not match while an in-game menu page is open
    uint8_t modifier = 0;         // MODIFIER_* bit that must be held; 0 for none
    int32_t page = 0;             // MENU_PAGE and BRIEF: the page opened
};

constexpr GameKeyRule RULES[] = {
    {.action = KeyAction::SHOW_OVERVIEW, .firstKey = KEY_INDEX_OVERVIEW, .needsNoMenu = true},
    {.action = KeyAction::HIDE_OVERVIEW,
     .firstKey = KEY_INDEX_OVERVIEW,
     .edge = UTF_KEY_UP,
     .needsNoMenu = true},
    {.action = KeyAction::OPEN_CHAT, .firstKey = KEY_INDEX_BCHAT, .needsNoMenu = true},
    {.action = KeyAction::OPEN_CHAT_ALL,
     .firstKey = KEY_INDEX_ACHAT,
     .needsNoMenu = true,
     .modifier = MODIFIER_ALT},
    {.action = KeyAction::MENU_INFO, .firstKey = KEY_INDEX_INFO},
    {.action = KeyAction::MODAL_GATE, .keyCount = 0},
    {.action = KeyAction::GROUP, .firstKey = KEY_INDEX_GROUP_FIRST, .keyCount = KEY_GROUPS},
    {.action = KeyAction::LAST_ALERT, .firstKey = KEY_INDEX_LAST_ALERT},
    {.action = KeyAction::POSITION, .firstKey = KEY_INDEX_POSITION_FIRST, .keyCount = KEY_POSITIONS},
    {.action = KeyAction::NEXT_UNIT, .firstKey = KEY_INDEX_NEXT_UNIT},
    {.action = KeyAction::BRIEF, .firstKey = KEY_INDEX_BRIEF, .page = MENU_PAGE_BRIEF},
    {.action = KeyAction::MENU_PAGE, .firstKey = KEY_INDEX_QUIT, .page = MENU_PAGE_QUIT},
    {.action = KeyAction::MENU_PAGE, .firstKey = KEY_INDEX_SAVE, .page = MENU_PAGE_SAVE},
    {.action = KeyAction::MENU_PAGE, .firstKey = KEY_INDEX_LOAD, .page = MENU_PAGE_LOAD},
    {.action = KeyAction::PAUSE, .firstKey = KEY_INDEX_PAUSE},
};

// The entry of the rule's run that the event is, or -1. An unbound entry (value 0) matches only the
// events of key 0, which do not occur.
int32_t matchedOffset(const GameKeyRule& rule, uint32_t key) {
    for (int32_t i = 0; i < rule.keyCount; ++i)
        if (key == keyBindings[rule.firstKey + i].keyCode + rule.edge)
            return i;
    return -1;
}

// Runs a matched rule; its answer is handleGameKey's.
bool run(const GameKeyRule& rule, int32_t offset, uint32_t key, GameKeyActions& keys) {
    const uint8_t modifiers = keys.modifiers();
    const bool ctrl = (modifiers & MODIFIER_CTRL) != 0;
    switch (rule.action) {
    case KeyAction::SHOW_OVERVIEW:
        keys.showOverview();
        return true;
    case KeyAction::HIDE_OVERVIEW:
        keys.hideOverview();
        return true;
    case KeyAction::OPEN_CHAT:
        keys.openChat(0);
        return true;
    case KeyAction::OPEN_CHAT_ALL:
        keys.openChat(1);
        return true;
    case KeyAction::MENU_INFO:
        keys.menuInfo();
        return true;
    case KeyAction::MODAL_GATE:
        return keys.passToInputMode(key);
    case KeyAction::GROUP:
        if (ctrl)
            keys.assignGroup(offset, modifiers);
        else
            keys.selectGroup(offset, modifiers);
        return true;
    case KeyAction::LAST_ALERT:
        if (keys.replayPlayback())
            keys.toggleFreeCamera();
        else
            keys.jumpToLastAlert();
        return true;
    case KeyAction::POSITION:
        if (ctrl)
            keys.storePosition(offset);
        else
            keys.jumpToPosition(offset);
        return true;
    case KeyAction::NEXT_UNIT:
        keys.nextUnit();
        return true;
    case KeyAction::BRIEF:
        // The mission description is not shown in network games: the key is left unused.
        if (keys.networkGame())
            return false;
        keys.openMenuPage(rule.page);
        return true;
    case KeyAction::MENU_PAGE:
        keys.openMenuPage(rule.page);
        return true;
    case KeyAction::PAUSE: {
        const uint8_t kind = keys.localPlayerKind();
        if (kind == PAUSE_KIND_HUMAN || kind == PAUSE_KIND_COMPUTER)
            keys.pushPauseToggle();
        return true;
    }
    }
    return false;
}

} // namespace

bool handleGameKey(uint32_t key) {
    GameKeyActions& keys = gameKeyActions();
    for (const GameKeyRule& rule : RULES) {
        if (rule.action == KeyAction::MODAL_GATE) {
            if (keys.modalWindowAbove())
                return run(rule, 0, key, keys);
            continue;
        }
        const int32_t offset = matchedOffset(rule, key);
        if (offset < 0)
            continue;
        if (rule.needsNoMenu && keys.menuOpen())
            continue;
        if (rule.modifier != 0 && (keys.modifiers() & rule.modifier) == 0)
            continue;
        return run(rule, offset, key, keys);
    }
    return keys.passToInputMode(key);
}
