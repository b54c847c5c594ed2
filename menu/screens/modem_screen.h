#pragma once
// ModemScreen: the modem game: the number to dial and the phone book.
#include "menu/widgets/screen_group.h"

#include <cstdint>

class ModemScreen : public ScreenGroup {
  public:
    ModemScreen();
    ~ModemScreen() override;
    void activate() override;
    int32_t run() override;
    int32_t kind() const override { return MENU_KIND_MODEM_SCREEN; }
    const char* phoneNumber() const;
};
