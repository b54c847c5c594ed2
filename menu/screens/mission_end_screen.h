#pragma once
// MissionEndScreen: the outcome and rating of the mission just played.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MissionEndScreen : public ScreenGroup {
  public:
    MissionEndScreen();
    ~MissionEndScreen() override;
    void activate() override;
    int32_t run() override;
    // 0 single mission, 1 campaign mission, 2 campaign finished with a victory.
    int32_t campaignState() const { return campaignState_; }
    bool isSingle() const { return isSingle_; }

  private:
    int32_t campaignState_ = 0;
    bool isSingle_ = false;
};
