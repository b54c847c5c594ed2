// Opening the in-game menu at a page: the panel's menu, save and load buttons and the menu keys. An
// open menu window (its layer starts at LAYER_MENU) stays as it is; otherwise a new window object is
// made and the menu builds the page on it, and discards it again when a menu is already open.
#include "game/view/game_keys/game_keys.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"

void openMenuPage(int32_t page) {
    if (Screen::findWindowByLayer(LAYER_MENU) != nullptr)
        return;
    MenuWindow* window = newMenuWindow();
    // No window object could be made: no menu opens.
    if (window == nullptr)
        return;
    loadMenuPage(window, page);
}

void openSaveMenuPage() {
    openMenuPage(MENU_PAGE_SAVE);
}

void openLoadMenuPage() {
    openMenuPage(MENU_PAGE_LOAD);
}
