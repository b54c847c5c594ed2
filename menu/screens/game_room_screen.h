#pragma once
// GameRoomScreen: the room where the players of a network game meet before it starts.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class GameRoomScreen : public ScreenGroup {
  public:
    GameRoomScreen();
    ~GameRoomScreen() override;
    void activate() override;
    int32_t run() override;
    int32_t kind() const override { return MENU_KIND_GAME_ROOM_SCREEN; }
};
