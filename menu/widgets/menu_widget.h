#pragma once
// MenuWidget: the base of every front-end widget and screen. A screen is a tree of widgets; its owner
// activates it, then draws and runs it once a frame, and deactivates it when another screen takes over.
// A widget reacts to input only while active, so an inactive screen never sees an event.
#include <cstdint>

// What kind() answers, by widget class.
constexpr int32_t MENU_KIND_PLAIN = 0;
constexpr int32_t MENU_KIND_CHOICE = 1;
constexpr int32_t MENU_KIND_OPTION_STRIP = 2;
constexpr int32_t MENU_KIND_JPEG_PICTURE = 4;
constexpr int32_t MENU_KIND_SCREEN_GROUP = 5; // and the screens built on it
constexpr int32_t MENU_KIND_SCROLL_BAR = 7;
constexpr int32_t MENU_KIND_TEXT_LINES = 8; // and the list box
constexpr int32_t MENU_KIND_MODEM_SCREEN = 10;
constexpr int32_t MENU_KIND_EDIT_FIELD = 11;
constexpr int32_t MENU_KIND_MULTIPLAYER_SCREEN = 12;
constexpr int32_t MENU_KIND_JOIN_ADDRESS_SCREEN = 13;
constexpr int32_t MENU_KIND_CONTROLLER = 14;
constexpr int32_t MENU_KIND_GAME_ROOM_SCREEN = 15;
constexpr int32_t MENU_KIND_SESSION_LIST_SCREEN = 16;
constexpr int32_t MENU_KIND_MESSAGE_BOX = 18;

class MenuWidget {
  public:
    MenuWidget() = default;
    virtual ~MenuWidget() = default;
    MenuWidget(const MenuWidget&) = delete;
    MenuWidget& operator=(const MenuWidget&) = delete;

    virtual int32_t kind() const { return MENU_KIND_PLAIN; }
    virtual void activate() { active_ = true; }
    virtual void deactivate() { active_ = false; }
    virtual void draw() {}
    // A non-zero result is an event for the owner (a command number for the controller).
    virtual int32_t run() { return 0; }

    bool isActive() const { return active_; }

  protected:
    bool active_ = false;
};
