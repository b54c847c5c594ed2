#pragma once
// ReplayScreen: the current player's replays, single-player ('S') or multiplayer ('M') ones, newest
// first; the chosen one is copied into the exchange folder and its start record read for the controller.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MenuListBox;

class ReplayScreen : public ScreenGroup {
  public:
    ReplayScreen();
    ~ReplayScreen() override;
    void activate() override;
    void draw() override;
    // 111 once the chosen replay is prepared, 112 back, else 0.
    int32_t run() override;

    // 'S' single-player replays, 'M' multiplayer ones.
    void setKind(char kind) { kind_ = kind; }
    char replayKind() const { return kind_; }

  private:
    bool prepareSelected();

    MenuTextBlock texts_;
    MenuListBox* listBox_ = nullptr;
    char kind_ = 'S';
};
