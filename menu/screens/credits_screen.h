#pragma once
// CreditsScreen: the credits.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class CreditsScreen : public ScreenGroup {
  public:
    CreditsScreen();
    ~CreditsScreen() override;
    void activate() override;
    int32_t run() override;
};
