// The flying plane on the map view and the minimaps: its shadow on the ground below it, its body
// raised by its height, its health bar and selection frame, the blocks both covered, and a cross in
// its owner's colour on the panel's minimap and the overview map. A plane is drawn whether or not
// the local side sees the ground below it; drawing takes nothing from the battle's generator.
#include "game/kinds/avia.h"

#include "draw/screen_desc.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"

#include <algorithm>

using namespace AviaMath;

namespace {
// Frames of the plane table: the body by 64-step direction, then its shadow.
constexpr int32_t FRAME_SHADOW = 64;
// Shade of the shadow.
constexpr int32_t SHADOW_SHADE = 4;
// The bar shows for a plane this weak, or hit this recently.
constexpr int32_t WEAK_HEALTH = 50;
constexpr uint32_t RECENT_HIT_TICKS = 150;
// The health bar: 48 x 2 pixels from (sx - 24, sy - h + 15); its frame 50 x 4 from (sx - 25, sy - h + 14).
constexpr int32_t BAR_LEFT = -24, BAR_TOP = 15, BAR_WIDTH = 48, BAR_HEIGHT = 2;
constexpr int32_t FRAME_LEFT = -25, FRAME_TOP = 14, FRAME_RIGHT = 24, FRAME_BOTTOM = 17;
constexpr int32_t FRAME_WIDTH = 50, FRAME_HEIGHT = 4;
// User palette entries.
constexpr int32_t USER_BAR_EMPTY = 1;
constexpr int32_t USER_BAR_HEALTH = 2;
constexpr int32_t USER_SELECTION_FRAME = 52;
// The map cross: 5 pixels each way.
constexpr int32_t CROSS_LENGTH = 5;
constexpr int32_t CROSS_HALF = 2;
// One effect frame's blocks: restored and presented this frame and the next.
constexpr uint8_t PLANES_EFFECT = 0x58;

Colour userColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

// Where the plane's ground point lies in the view, and its height in pixels.
struct ScreenPoint {
    int32_t sx;
    int32_t sy;
    int32_t h;
};

ScreenPoint screenPoint(const Avia& plane) {
    const auto px = static_cast<int32_t>(plane.x);
    const auto py = static_cast<int32_t>(plane.y);
    return {px - py - MapView::originX(), ((px + py) >> 1) - MapView::originY(), static_cast<int32_t>(plane.height)};
}

const SpriteFrame* frameOf(const AviaDesc& desc, int32_t index) {
    return index >= 0 && index < AVIA_SPRITE_COUNT ? desc.sprites[index] : nullptr;
}
} // namespace

bool Avia::showsBars() const {
    if (health <= 0)
        return false;
    return (flags & AVIA_SELECTED) != 0 || health < WEAK_HEALTH || g_unitTick - lastHitTick < RECENT_HIT_TICKS;
}

void Avia::drawShadow() {
    ScreenDesc* screen = Screen::desc();
    if (desc == nullptr || screen == nullptr)
        return;
    const SpriteFrame* shadow = frameOf(*desc, FRAME_SHADOW + direction64(heading));
    if (shadow == nullptr)
        return;
    const ScreenPoint p = screenPoint(*this);
    const int32_t x = p.sx + p.h;
    const int32_t y = p.sy + p.h / 2;
    screen->draw.drawSpriteShadow(x, y, SHADOW_SHADE, shadow);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, x, y, shadow);
}

void Avia::draw() {
    ScreenDesc* screen = Screen::desc();
    if (desc == nullptr || screen == nullptr)
        return;
    const ScreenPoint p = screenPoint(*this);
    const int32_t top = p.sy - p.h;
    if (const SpriteFrame* body = frameOf(*desc, direction64(heading))) {
        screen->draw.drawSpriteRle6D(p.sx, top, desc->palette, body);
        Screen::screenGrid().markSpriteRect(SCREEN_DRAWN, p.sx, top, body);
    }
    // A description without health has no scale for the bar.
    if (!showsBars() || desc->health <= 0)
        return;
    const int32_t filled =
        std::max<int32_t>(1, static_cast<int32_t>(int64_t{health} * BAR_WIDTH / desc->health));
    screen->draw.fillRect(p.sx + BAR_LEFT, top + BAR_TOP, BAR_WIDTH, BAR_HEIGHT, userColour(USER_BAR_EMPTY));
    screen->draw.fillRect(p.sx + BAR_LEFT, top + BAR_TOP, filled, BAR_HEIGHT,
                          userColour(USER_BAR_HEALTH));
    Screen::screenGrid().markRect(SCREEN_DRAWN, p.sx + FRAME_LEFT, top + FRAME_TOP, p.sx + FRAME_RIGHT,
                                  top + FRAME_BOTTOM);
    if ((flags & AVIA_SELECTED) != 0)
        screen->draw.drawRectOutline(p.sx + FRAME_LEFT, top + FRAME_TOP, FRAME_WIDTH, FRAME_HEIGHT,
                                     userColour(USER_SELECTION_FRAME));
}

void Avia::invalidate() {
    if (desc == nullptr)
        return;
    BlockGrid& grid = Screen::screenGrid();
    const ScreenPoint p = screenPoint(*this);
    const int32_t d64 = direction64(heading);
    if (const SpriteFrame* shadow = frameOf(*desc, FRAME_SHADOW + d64))
        grid.markSpriteRect(PLANES_EFFECT, p.sx + p.h, p.sy + p.h / 2, shadow);
    if (const SpriteFrame* body = frameOf(*desc, d64))
        grid.markSpriteRect(PLANES_EFFECT, p.sx, p.sy - p.h, body);
    if (showsBars())
        grid.markRect(PLANES_EFFECT, p.sx + FRAME_LEFT, p.sy - p.h + FRAME_TOP, p.sx + FRAME_RIGHT,
                      p.sy - p.h + FRAME_BOTTOM);
}

void Avia::plotOnPanelMap(int32_t originX, int32_t originY, int32_t scale) {
    if (desc == nullptr || scale <= 0)
        return;
    const int32_t cx = static_cast<int32_t>(x) / (32 * scale);
    const int32_t cy = static_cast<int32_t>(y) / (32 * scale);
    const int32_t px = originX + cx - cy;
    const int32_t py = originY + (cx + cy) / 2;
    const auto colour = static_cast<uint16_t>(userColour(USER_PALETTE_PLAYER_FIRST + static_cast<int32_t>(owner)));
    Minimap::hLine(px - CROSS_HALF, py, CROSS_LENGTH, colour);
    Minimap::vLine(px, py - CROSS_HALF, CROSS_LENGTH, colour);
}

void Avia::plotOnMinimap(int32_t originX, int32_t originY, int32_t scale) {
    if (desc == nullptr || scale <= 0)
        return;
    const int32_t cx = static_cast<int32_t>(x) / scale;
    const int32_t cy = static_cast<int32_t>(y) / scale;
    const int32_t px = originX + cx - cy;
    const int32_t py = originY + (cx + cy) / 2;
    const auto colour = static_cast<uint16_t>(userColour(USER_PALETTE_PLAYER_FIRST + static_cast<int32_t>(owner)));
    OverviewMap::hLine(px - CROSS_HALF, py, CROSS_LENGTH, colour);
    OverviewMap::vLine(px, py - CROSS_HALF, CROSS_LENGTH, colour);
}
