// The spy plane on the map view: the plane as every plane is drawn, and while it is over a point a
// bar above its health bar that shows how much of the point's fuel is left.
#include "game/kinds/planes/avia_spy.h"

#include "draw/screen_desc.h"
#include "game/view/screen/screen.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"

#include <algorithm>

namespace {
// The bar: 48 x 2 pixels from (sx - 24, sy - h + 11); the fuel left is filled from its right end.
constexpr int32_t BAR_LEFT = -24, BAR_TOP = 11, BAR_WIDTH = 48, BAR_HEIGHT = 2;
// User palette entries: the bar's ground, and the fuel left over it.
constexpr int32_t USER_BAR_GROUND = 3;
constexpr int32_t USER_BAR_FUEL = 1;
// One effect frame's blocks: restored and presented this frame and the next.
constexpr uint8_t PLANES_EFFECT = 0x58;

Colour userColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

// The bar's top-left corner in the view.
void barCorner(const Avia& plane, int32_t& left, int32_t& top) {
    const auto px = static_cast<int32_t>(plane.x);
    const auto py = static_cast<int32_t>(plane.y);
    const int32_t sx = px - py - MapView::originX();
    const int32_t sy = ((px + py) >> 1) - MapView::originY();
    left = sx + BAR_LEFT;
    top = sy - static_cast<int32_t>(plane.height) + BAR_TOP;
}
} // namespace

bool AviaSpy::showsFuelBar() const {
    // A point without a share (less fuel than points) has nothing to measure the bar by.
    return desc != nullptr && stateBits != SPY_LEG_APPROACH && health > 0 && fuelPerPoint > 0;
}

void AviaSpy::draw() {
    Avia::draw();
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || !showsFuelBar())
        return;
    int32_t left = 0;
    int32_t top = 0;
    barCorner(*this, left, top);
    const int32_t filled =
        std::max<int32_t>(1, static_cast<int32_t>(int64_t{legFuel} * BAR_WIDTH / fuelPerPoint));
    screen->draw.fillRect(left, top, BAR_WIDTH, BAR_HEIGHT, userColour(USER_BAR_GROUND));
    screen->draw.fillRect(left + BAR_WIDTH - filled, top, filled, BAR_HEIGHT, userColour(USER_BAR_FUEL));
    Screen::screenGrid().markRect(SCREEN_DRAWN, left, top, left + BAR_WIDTH - 1, top + BAR_HEIGHT - 1);
}

void AviaSpy::invalidate() {
    Avia::invalidate();
    if (!showsFuelBar())
        return;
    int32_t left = 0;
    int32_t top = 0;
    barCorner(*this, left, top);
    Screen::screenGrid().markRect(PLANES_EFFECT, left, top, left + BAR_WIDTH - 1, top + BAR_HEIGHT - 1);
}
