#pragma once
// SessionListScreen: the games found on the chosen connection.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class SessionListScreen : public ScreenGroup {
  public:
    SessionListScreen();
    ~SessionListScreen() override;
    void activate() override;
    int32_t run() override;
    int32_t kind() const override { return MENU_KIND_SESSION_LIST_SCREEN; }
};
