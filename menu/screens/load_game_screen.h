#pragma once
// LoadGameScreen: the savegames of the current player, single-player or multiplayer ones.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class LoadGameScreen : public ScreenGroup {
  public:
    LoadGameScreen();
    ~LoadGameScreen() override;
    void activate() override;
    int32_t run() override;
    // Which saves the screen lists: multiplayer ones when set.
    void setMultiplayer(bool multiplayer);
    bool multiplayer() const { return multiplayer_; }

  private:
    bool multiplayer_ = false;
};
