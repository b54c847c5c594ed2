#pragma once
// OptionsScreen: the options: difficulty, detail and the switches of play, stored in the settings.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class OptionsScreen : public ScreenGroup {
  public:
    OptionsScreen();
    ~OptionsScreen() override;
    void activate() override;
    int32_t run() override;
};
