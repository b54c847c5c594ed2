#pragma once
// VideoScreen: the films: the intro sequence and the victory films.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class VideoScreen : public ScreenGroup {
  public:
    VideoScreen();
    ~VideoScreen() override;
    void activate() override;
    int32_t run() override;
    // The step of the film sequence shown next; 0 when no film follows.
    int32_t mode() const { return mode_; }
    void setMode(int32_t mode) { mode_ = mode; }

  private:
    int32_t mode_ = 0;
};
