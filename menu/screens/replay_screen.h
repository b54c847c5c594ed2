#pragma once
// ReplayScreen: the replays of the current player.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class ReplayScreen : public ScreenGroup {
  public:
    ReplayScreen();
    ~ReplayScreen() override;
    void activate() override;
    int32_t run() override;
    // 'S' single-player replays, 'M' multiplayer ones.
    void setKind(char kind) { kind_ = kind; }
    char replayKind() const { return kind_; }

  private:
    char kind_ = 'S';
};
