#pragma once
// CampaignMissionScreen: the missions of the campaigns played so far, to play again.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class CampaignMissionScreen : public ScreenGroup {
  public:
    CampaignMissionScreen();
    ~CampaignMissionScreen() override;
    void activate() override;
    int32_t run() override;
    // Prepares the campaign state of the selected mission: false when it cannot.
    [[nodiscard]] bool startMission();
};
