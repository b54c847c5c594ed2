#pragma once
// ReplayPlayerScreen: the choice of whose replays to show, single-player or multiplayer ones.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class ReplayPlayerScreen : public ScreenGroup {
  public:
    ReplayPlayerScreen();
    ~ReplayPlayerScreen() override;
    void activate() override;
    int32_t run() override;
};
