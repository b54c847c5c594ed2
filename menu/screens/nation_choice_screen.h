#pragma once
// NationChoiceScreen: the choice of a campaign by nation.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class NationChoiceScreen : public ScreenGroup {
  public:
    NationChoiceScreen();
    ~NationChoiceScreen() override;
    void activate() override;
    int32_t run() override;
    // Prepares the campaign of the nation of line `nation` of campaign set 0: false when it cannot.
    [[nodiscard]] bool startCampaign(int32_t nation);
};
