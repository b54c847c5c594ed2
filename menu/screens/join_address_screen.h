#pragma once
// JoinAddressScreen: the address of the game to join over the internet, and the address book.
#include "menu/widgets/screen_group.h"

#include <cstdint>
#include <string>

class JoinAddressScreen : public ScreenGroup {
  public:
    JoinAddressScreen();
    ~JoinAddressScreen() override;
    void activate() override;
    int32_t run() override;
    int32_t kind() const override { return MENU_KIND_JOIN_ADDRESS_SCREEN; }
    void setAddress(const char* address);
    const char* address() const { return address_.c_str(); }

  private:
    std::string address_;
};
