/*
 * Draws the main menu with its title and version number and keeps stale input away from it. The
 * input ring is emptied at each activation and once more just before the first draw, which also
 * drops what arrived between the two.
 */
#include "menu/screens/main_menu_screen.h"

#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_page.h"

#include <cstdio>
#include <memory>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr const char* VERSION_FORMAT = "ver %d.%d";
constexpr int32_t TEXT_TITLE = 0;
constexpr uint8_t VERSION_COLOUR[3] = {170, 170, 85};

// Typed characters travel in the input ring too, so emptying it drops them with the clicks.
void dropPendingInput() {
    InputEvents::clear();
}
} // namespace

MainMenuScreen::MainMenuScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_MAIN_BT), MAIN_MENU_FIRST_COMMAND));
    loadPageTexts(texts_, MAIN_MENU_FIRST_COMMAND);
}

void MainMenuScreen::activate() {
    ScreenGroup::activate();
    dropPendingInput();
}

void MainMenuScreen::draw() {
    if (!drawnOnce_) {
        // Set at once, so later draws leave the ring alone and do not swallow clicks meant for the
        // menu.
        drawnOnce_ = true;
        dropPendingInput();
    }
    ScreenGroup::draw();
    menuFont(FONT_PLASTILIN_S).drawCentred(MAIN_MENU_TITLE_X, MAIN_MENU_TITLE_Y, texts_.text(TEXT_TITLE));
    char version[32];
    std::snprintf(version, sizeof version, VERSION_FORMAT, MENU_VERSION_MAJOR, MENU_VERSION_MINOR);
    MenuFont& font = menuFont(FONT_PHERMES);
    font.setColour(VERSION_COLOUR[0], VERSION_COLOUR[1], VERSION_COLOUR[2]);
    // The position is the right edge, so a longer version number grows to the left.
    font.drawText(MAIN_MENU_VERSION_RIGHT, MAIN_MENU_VERSION_Y, version, MENU_ALIGN_RIGHT);
}
