#pragma once
// RatingsScreen: the rating tables of the missions and campaigns played.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class RatingsScreen : public ScreenGroup {
  public:
    RatingsScreen();
    ~RatingsScreen() override;
    void activate() override;
    int32_t run() override;
};
