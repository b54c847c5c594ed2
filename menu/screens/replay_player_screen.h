#pragma once
// ReplayPlayerScreen: whose replays to show: the player profiles in a list, the chosen one's name above
// it, and the choice between single-player and multiplayer replays.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MenuListBox;

class ReplayPlayerScreen : public ScreenGroup {
  public:
    ReplayPlayerScreen();
    ~ReplayPlayerScreen() override;
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 113 or 114 for a player's single-player or multiplayer replays (only with a current player), the
    // panel's other commands, or 0.
    int32_t run() override;

  private:
    MenuTextBlock texts_;
    MenuListBox* listBox_ = nullptr;
};
