#pragma once
// SingleMissionScreen: the list of single missions with their descriptions and previews.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class SingleMissionScreen : public ScreenGroup {
  public:
    SingleMissionScreen();
    ~SingleMissionScreen() override;
    void activate() override;
    int32_t run() override;
    // Unpacks the selected mission into the exchange folder: false when it cannot.
    [[nodiscard]] bool prepareMission();
};
