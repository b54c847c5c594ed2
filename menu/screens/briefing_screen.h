#pragma once
// BriefingScreen: the briefing of the mission about to start.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class BriefingScreen : public ScreenGroup {
  public:
    BriefingScreen();
    ~BriefingScreen() override;
    void activate() override;
    int32_t run() override;
};
