#pragma once
// MenuWindow: the in-game menu, one modal window that shows one page at a time (the main page, the
// sound, speed and graphics settings, the quit question, the save and load pages and the mission
// description). Successive pages appear on alternating halves of the window, like the two sides of
// an opened book. Outside network games an open menu holds the turn clock between two ticks; only
// one menu is open at a time.
#include "game/view/screen/screen_element.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"

#include <cstdint>
#include <vector>

class MN_EDITBOX;
struct SpriteFrameHeader;
class MN_LISTBOX;

constexpr uint32_t WINDOW_ID_MENU = fourCharId("MENU");
constexpr const char* MENU_WINDOW_TAG = "menu";
// Entries of "menu.dat" the window itself uses.
constexpr int32_t MENU_ENTRY_BACKGROUND = 1;
constexpr int32_t MENU_ENTRY_FRAME = 2;
constexpr int32_t MENU_ENTRY_OVERLAY = 3;
constexpr int32_t MENU_ENTRY_BUTTON_FONT = 4;
constexpr int32_t MENU_ENTRY_BUTTON_ACTIVE = 5;
constexpr int32_t MENU_ENTRY_BUTTON_NORMAL = 6;
constexpr int32_t MENU_ENTRY_LABEL_FONT = 7;
constexpr int32_t MENU_ENTRY_LABEL_COLOURS = 8;
constexpr int32_t MENU_ENTRY_LIST_PICTURE = 23;
constexpr int32_t MENU_ENTRY_EDIT_PICTURE = 24;
constexpr int32_t MENU_ENTRY_DESCRIPTION_PICTURE = 25;
constexpr int32_t MENU_ENTRY_FIRST_TABLE = 26; // 26 to 32: the rectangle tables
constexpr int32_t MENU_ENTRY_LAST_TABLE = 32;
constexpr int32_t MENU_ENTRY_COUNT = 36;

// Pages.
constexpr int32_t MENU_PAGE_CLOSED = 0;
constexpr int32_t MENU_PAGE_FIRST = 1; // the main page
constexpr int32_t MENU_PAGE_SOUND = 2;
constexpr int32_t MENU_PAGE_SPEED = 3;
constexpr int32_t MENU_PAGE_GRAPHICS = 4;
constexpr int32_t MENU_PAGE_QUIT_QUESTION = 5;
constexpr int32_t MENU_PAGE_SAVEGAMES = 6;
constexpr int32_t MENU_PAGE_LOADGAMES = 7;
constexpr int32_t MENU_PAGE_DESCRIPTION = 8;
constexpr int32_t MENU_PAGE_LAST = 8;

// States of a page change.
constexpr int32_t MENU_STATE_BUILD = 0;
constexpr int32_t MENU_STATE_CLOSING_PAGE = 1;
constexpr int32_t MENU_STATE_IDLE = 2;
constexpr int32_t MENU_STATE_SHOWING_PAGE = 3;

// Controls of the pages.
constexpr uint8_t MENU_BUTTON_OK = 100;
constexpr uint8_t MENU_BUTTON_CANCEL = 101;
constexpr uint8_t MENU_BUTTON_2 = 102;
constexpr uint8_t MENU_BUTTON_3 = 103;
constexpr uint8_t MENU_BUTTON_4 = 104;
constexpr uint8_t MENU_BUTTON_5 = 105;
constexpr uint8_t MENU_BUTTON_6 = 106;
constexpr uint8_t MENU_BUTTON_7 = 107;
constexpr uint8_t MENU_BUTTON_8 = 108;
constexpr uint8_t MENU_EDIT_BOX = 10;
constexpr uint8_t MENU_SAVE_LIST = 11;

// Quit kinds.
constexpr int32_t MENU_QUIT_NONE = 0;
constexpr int32_t MENU_QUIT_RESTART = 3;
constexpr int32_t MENU_QUIT_TO_MENU = 4;
constexpr int32_t MENU_QUIT_PROGRAM = 5;

// The lowest layer of a menu window and the layers its frame may not share.
constexpr int32_t MENU_LAYER_FIRST = 305;
constexpr int32_t MENU_LAYER_SPAN = 4;
// Controls of groups up to this are the page's.
constexpr int32_t MENU_CONTROL_GROUP = 10000;

struct MenuWindow : public Window {
    ~MenuWindow() override;

    // Puts the window on the screen on a page (0: the main page); false, and nothing on the screen,
    // when a menu is open already, "menu.dat" is missing or damaged, or the window cannot be made.
    [[nodiscard]] bool open(int32_t page);
    // Replaces the controls with those of a page; page 0 closes the menu.
    void buildPage(int32_t page);
    // Ends the menu: the window leaves the screen and the object is freed.
    void close(int32_t result);

    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void redraw() override;
    void drawBackground() override;
    void drawContents() override;
    int32_t onKey(const InputEvent& event) override;
    int32_t offerEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override;

    // The selected savegame name of the save or load page; null when none is selected.
    const char* selectedSavegame() const;

    int32_t closeResult = 0;
    uint32_t openedOnPage = 0;
    ScreenElement frame;
    int32_t state = MENU_STATE_BUILD;
    int32_t currentPage = 0;
    int32_t requestedPage = 0;
    int32_t quitKind = MENU_QUIT_NONE;
    int32_t side = 1;
    uint32_t time = 0;
    int32_t pageHeight = 0;

  private:
    void addButton(uint8_t controlId, int32_t rectIndex, uint32_t textNumber, const char* keyName,
                   int32_t alignment, bool enabled);
    void addLabel(uint8_t controlId, int32_t rectIndex, uint32_t textNumber, int32_t alignment);
    void addSlider(uint8_t controlId, int32_t rectIndex, bool enabled);
    void addPicture(uint8_t controlId, int32_t rectIndex, int32_t entry);
    void buildSavegamePage(int32_t page);
    void pressButton(uint8_t controlId);
    bool hasButton(uint8_t controlId) const;
    int32_t pageEvent(int32_t code);
    int32_t savegamePageEvent(int32_t code);
    void refillSaveList();
    void saveUnderEditedName();
    void quitAction();
    void freeSelf();

    bool onScreen_ = false;
    std::vector<PixelRect> table_;
};

// The menu window's screen rectangle for its background and frame pictures: placed as a message box,
// then moved, in whole steps, so that the window and the frame around it lie inside the screen.
PixelRect menuWindowPlacement(const SpriteFrameHeader& background, const SpriteFrameHeader& framePicture,
                              int32_t screenWidth, int32_t screenHeight);

// The menu open flag: set from a menu's opening to its closing.
uint32_t menuOpenFlag();
// The page side the next page takes the opposite of (1 or -1).
int32_t menuPageSide();
// Closes an open menu without a choice: the battle's interface is closing.
void closeMenuWindow();
// Game texts of the pages; the empty text for a number without one.
const char* menuGameText(uint32_t number);
// The key of a key table entry by its name; 0 for a name that is not in the table.
uint32_t menuHotKey(const char* keyName);
