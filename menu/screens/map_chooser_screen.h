#pragma once
// MapChooserScreen: the choice of the map of a network game, for its host.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MapChooserScreen : public ScreenGroup {
  public:
    MapChooserScreen();
    ~MapChooserScreen() override;
    void activate() override;
    int32_t run() override;
};
