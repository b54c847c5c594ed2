#pragma once
// NetStatsScreen: the statistics of the network game just played.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class NetStatsScreen : public ScreenGroup {
  public:
    NetStatsScreen();
    ~NetStatsScreen() override;
    void activate() override;
    int32_t run() override;
};
