#pragma once
// The Panel: the control window at the bottom of the battle screen ('PANL', layer 10) with the
// minimap and four push buttons (menu, save, load, pause). Panel::open and Panel::close (view.h)
// put it on the screen and take it off with the battle.
#include "game/view/screen/window.h"

#include <cstdint>

// Rectangles of the panel's table and the control groups of the panel.
constexpr int32_t PANEL_RECT_MINIMAP = 31;
constexpr int32_t PANEL_MINIMAP_GROUP = 20;
constexpr int32_t PANEL_MINIMAP_LAYER = 100;
constexpr int32_t PANEL_BUTTON_GROUP = 10;
constexpr int32_t PANEL_BUTTON_LAYER = 2;
// The minimap sits this many pixels below the panel's vertical middle.
constexpr int32_t PANEL_MINIMAP_DROP = 2;

// The panel's push buttons: control id, table rectangle, the two frames' panel entries, the key's
// name in the key table and the hint text.
struct PanelButtonSpec {
    uint8_t id;
    int32_t rect;
    int32_t upFrame;
    int32_t downFrame;
    const char* keyName;
    int32_t hint;
};
constexpr PanelButtonSpec PANEL_BUTTONS[] = {
    {2, 48, 9, 10, "menu", 22},
    {110, 49, 11, 12, "save", 23},
    {111, 50, 15, 16, "load", 24},
    {112, 51, 13, 14, "pause", 25},
};

class PanelWindow final : public Window {
  public:
    void invalidateAll() override;
    void drawBackground() override;
    void onMapScrolled(int32_t dx, int32_t dy) override;
};

namespace Panel {
// The panel window (on the screen between open and close).
PanelWindow& window();
} // namespace Panel
