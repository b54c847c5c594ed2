#pragma once
// The battle's named keys and what the interface does for them: unit groups, stored map positions,
// the jump to the last alert, the next-unit key, the chat keys, the overview map, the in-game menu
// pages and the pause. Also the interface's side of a pause command, the confirm-exit box at the end
// of a game and the under-attack alert. handleGameKey itself is declared with the view (view.h).
#include <cstdint>

// Entries of the key table (engine/text/text.h) that the game keys read.
constexpr int32_t KEY_INDEX_BCHAT = 16;
constexpr int32_t KEY_INDEX_ACHAT = 19;
constexpr int32_t KEY_INDEX_LAST_ALERT = 20; // "la"
constexpr int32_t KEY_INDEX_NEXT_UNIT = 21;  // "nu"
constexpr int32_t KEY_INDEX_PAUSE = 22;
constexpr int32_t KEY_INDEX_INFO = 23;
constexpr int32_t KEY_INDEX_GROUP_FIRST = 24;    // "g0" .. "g9"
constexpr int32_t KEY_INDEX_POSITION_FIRST = 34; // "l0" .. "l7"
constexpr int32_t KEY_INDEX_BRIEF = 43;
constexpr int32_t KEY_INDEX_QUIT = 44;
constexpr int32_t KEY_INDEX_SAVE = 45;
constexpr int32_t KEY_INDEX_LOAD = 46;
constexpr int32_t KEY_INDEX_OVERVIEW = 60; // "tmap"
constexpr int32_t KEY_GROUPS = 10;
constexpr int32_t KEY_POSITIONS = 8;

// Pages of the in-game menu that the keys and the panel open.
constexpr int32_t MENU_PAGE_MAIN = 0;
constexpr int32_t MENU_PAGE_QUIT = 5;
constexpr int32_t MENU_PAGE_SAVE = 6;
constexpr int32_t MENU_PAGE_LOAD = 7;
constexpr int32_t MENU_PAGE_BRIEF = 8;
// The lowest layer of an open in-game menu window.
constexpr int32_t LAYER_MENU = 305;

// Player kinds that may ask for a pause from this computer, and the kind whose pause commands count.
constexpr uint8_t PAUSE_KIND_HUMAN = 1;
constexpr uint8_t PAUSE_KIND_COMPUTER = 2;

// Game texts of the pause messages and of the confirm-exit box's buttons.
constexpr uint32_t TEXT_GAME_PAUSED = 62;
constexpr uint32_t TEXT_GAME_RESUMED = 63;
constexpr uint32_t TEXT_CONFIRM_EXIT_LEAVE = 115;
constexpr uint32_t TEXT_CONFIRM_EXIT_STAY = 116;
constexpr const char* CONFIRM_EXIT_TAG = "confirmexitMB";

// The under-attack alert: the event that counts and the minimap's mark kind. The alert's time stamps
// are the map grid's alert block timers, one for each block of 8 x 8 cells.
constexpr int32_t UNDER_ATTACK_EVENT = 128;
constexpr int32_t ALERT_MARK_KIND = 1;

// What the game keys do and ask, as a port: the interface's own answers unless a test puts its own in
// place (setGameKeyActions).
class GameKeyActions {
  public:
    virtual ~GameKeyActions() = default;
    // Questions.
    virtual uint8_t modifiers() = 0;       // MODIFIER_* bits held this frame
    virtual bool menuOpen() = 0;           // an in-game menu page is open
    virtual bool modalWindowAbove() = 0;   // the top modal window lies above layer 0
    virtual bool replayPlayback() = 0;     // a recorded game is being played back
    virtual bool networkGame() = 0;        // the battle is a network game
    virtual uint8_t localPlayerKind() = 0; // the local player's kind in the players' table
    // The current input mode's key handling; its answer.
    virtual bool passToInputMode(uint32_t key) = 0;
    // Actions.
    virtual void showOverview() = 0;
    virtual void hideOverview() = 0;
    virtual void openChat(int32_t toAll) = 0;
    virtual void menuInfo() = 0;
    virtual void assignGroup(int32_t group, uint32_t modifiers) = 0;
    virtual void selectGroup(int32_t group, uint32_t modifiers) = 0;
    virtual void nextUnit() = 0;
    virtual void toggleFreeCamera() = 0;
    virtual void jumpToLastAlert() = 0;
    virtual void storePosition(int32_t index) = 0;
    virtual void jumpToPosition(int32_t index) = 0;
    virtual void openMenuPage(int32_t page) = 0;
    virtual void pushPauseToggle() = 0;
};
// The interface's own answers.
GameKeyActions& interfaceGameKeyActions();
// The port the game keys use; null puts the interface's own back.
void setGameKeyActions(GameKeyActions* actions);
GameKeyActions& gameKeyActions();

// True while the topmost modal window on the screen lies above layer 0 (a menu page or a message box):
// the keys after the overview, chat and info keys then belong to the input mode alone.
bool modalWindowAboveMap();

// Stored map positions and the last alert, as view centres in world pixels. A stored position is
// the centre of the view when it was stored; jumping centres the view on it. Nothing happens for an
// index outside 0..7 or a position that is unset.
void storeViewCentre(int32_t index);
void jumpToStoredPosition(int32_t index);
void jumpToLastAlert();

// The time stamp (milliseconds) of the last under-attack alert in or next to a block of 8 x 8 cells;
// 0 outside the table.
uint32_t underAttackStamp(int32_t blockX, int32_t blockY);
