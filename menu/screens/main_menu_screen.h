#pragma once
// MainMenuScreen: the front end's home: the background, seven buttons (single player, multiplayer,
// options, ratings, replays, credits, exit), the title and the program's version. Its run answers the
// command of the button pressed.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>

// The first command of the page's buttons, and the command of each.
constexpr int32_t MAIN_MENU_FIRST_COMMAND = 10;
constexpr int32_t MAIN_MENU_EXIT = 16;
// The version the screen shows, "ver 1.9".
constexpr int32_t MENU_VERSION_MAJOR = 1;
constexpr int32_t MENU_VERSION_MINOR = 9;
// Where the version text ends, and the title's centre.
constexpr int32_t MAIN_MENU_VERSION_RIGHT = 780;
constexpr int32_t MAIN_MENU_VERSION_Y = 570;
constexpr int32_t MAIN_MENU_TITLE_X = 180;
constexpr int32_t MAIN_MENU_TITLE_Y = 50;

class MainMenuScreen : public ScreenGroup {
  public:
    MainMenuScreen();
    // Keys typed and clicks made before the menu showed (during the films) are dropped.
    void activate() override;
    void draw() override;

  private:
    MenuTextBlock texts_;
    bool drawnOnce_ = false;
};
