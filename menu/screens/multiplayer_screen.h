#pragma once
// MultiplayerScreen: the multiplayer screen: the profile, the texts about the player and the connection kind.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MultiplayerScreen : public ScreenGroup {
  public:
    MultiplayerScreen();
    ~MultiplayerScreen() override;
    void activate() override;
    int32_t run() override;
    int32_t kind() const override { return MENU_KIND_MULTIPLAYER_SCREEN; }
    // The connection kind chosen: 0 internet, 1 local network, 2 modem.
    int32_t connectionKind() const;
};
