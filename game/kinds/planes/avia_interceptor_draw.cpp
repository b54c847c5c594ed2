// The interceptor on the map view: the plane as every plane, then a muzzle flash at each gun that
// fired within the last 32 ticks, and under the health bar's rule one line per weapon showing the
// ammunition left. Drawing takes nothing from the battle's generator.
#include "game/kinds/planes/avia_interceptor.h"

#include "draw/screen_desc.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/avia_desc.h"

#include <algorithm>

using namespace AviaMath;

namespace {
// The ammunition lines: 48 pixels from (sx - 24, sy - h + 11), the air weapon's one row lower.
constexpr int32_t LINE_LEFT = -24, LINE_TOP = 11, LINE_LENGTH = 48;
constexpr int32_t LINES_RIGHT = 23, LINES_BOTTOM = 12;
// User palette entries: the empty and the filled part of a line.
constexpr int32_t USER_LINE_EMPTY = 1;
constexpr int32_t USER_LINE_FILLED = 3;
// One effect frame's blocks: restored and presented this frame and the next.
constexpr uint8_t PLANES_EFFECT = 0x58;
// An animation with fewer directions than the plane's sprites turns in 32 steps.
constexpr int32_t PLANE_DIRECTIONS = 64;
// Flashes are drawn in front of everything on the ground: at the depth of the view's lowest row.
int32_t flashDepth() {
    return MapView::height();
}

Colour userColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

// The plane's ground point in the view, and the top of its raised body.
struct PlanePoint {
    int32_t sx;
    int32_t top; // sy - h
};

PlanePoint planePoint(const Avia& plane) {
    const auto px = static_cast<int32_t>(plane.x);
    const auto py = static_cast<int32_t>(plane.y);
    return {px - py - MapView::originX(),
            ((px + py) >> 1) - MapView::originY() - static_cast<int32_t>(plane.height)};
}

// A flash of one gun: the animation file, its frame and where it shows.
struct GunFlash {
    const AniFile* file;
    int32_t frame;
    int32_t x, y;
};

// The flash gun g shows now, false when it shows none: its counter is at rest, there is no shot
// animation, or the flash has played out.
bool gunFlash(const AviaInterceptor& plane, int32_t g, const PlanePoint& p, GunFlash& out) {
    const uint8_t counter = plane.flashAt(g);
    if (counter == 0)
        return false;
    const auto* animation = dynamic_cast<const AnimatDesc*>(plane.interceptorDesc().shotAnimation);
    if (animation == nullptr || animation->fileCount < 1 || animation->files[0] == nullptr)
        return false;
    const AniFile& file = *animation->files[0];
    const int32_t played = INTERCEPTOR_FLASH_TICKS - counter;
    // One play of the flash is one direction's frames.
    const int32_t length = file.framesPerVariant > 0 ? file.framesPerVariant : file.frameCount;
    if (played >= length)
        return false;
    const int32_t d64 = direction64(plane.heading);
    const int32_t direction = file.variants < PLANE_DIRECTIONS ? d64 / 2 : d64;
    const UnitHotPoint& gun = plane.desc->gunOffsets[g * AVIA_SMOKE_POINTS + d64];
    out.file = &file;
    out.frame = static_cast<int32_t>((int64_t{file.speed} * played) / ANI_SPEED_ONE) +
                file.framesPerVariant * direction;
    out.x = p.sx + gun.x;
    out.y = p.top + gun.y;
    return true;
}

// Whether weapon w has an ammunition line: a shot and a capacity to measure against.
bool hasAmmoLine(const AviaInterceptor& plane, int32_t w) {
    const AviaWeapon& gun = plane.weapon(w);
    return gun.shot != nullptr && gun.ammo > 0;
}
} // namespace

void AviaInterceptor::draw() {
    Avia::draw();
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr)
        return;
    const PlanePoint p = planePoint(*this);
    for (int32_t g = 0; g < gunCount(); ++g) {
        GunFlash shown{};
        if (!gunFlash(*this, g, p, shown))
            continue;
        MapView::drawEffectFrame(*shown.file, shown.frame, shown.x, shown.y, flashDepth());
        MapView::markEffectFrame(*shown.file, shown.frame, shown.x, shown.y, shown.file->markMode);
    }
    if (!showsBars())
        return;
    bool drawn = false;
    for (int32_t w = 0; w < INTERCEPTOR_WEAPONS; ++w) {
        if (!hasAmmoLine(*this, w))
            continue;
        const int32_t capacity = weapon(w).ammo;
        const int32_t left = std::clamp(ammoOf(w), 0, capacity);
        const auto filled =
            std::max<int32_t>(1, static_cast<int32_t>(int64_t{left} * LINE_LENGTH / capacity));
        screen->draw.drawHLine(p.sx + LINE_LEFT, p.top + LINE_TOP + w, LINE_LENGTH,
                               userColour(USER_LINE_EMPTY));
        screen->draw.drawHLine(p.sx + LINE_LEFT, p.top + LINE_TOP + w, filled, userColour(USER_LINE_FILLED));
        drawn = true;
    }
    if (drawn)
        Screen::screenGrid().markRect(SCREEN_DRAWN, p.sx + LINE_LEFT, p.top + LINE_TOP, p.sx + LINES_RIGHT,
                                      p.top + LINES_BOTTOM);
}

void AviaInterceptor::invalidate() {
    Avia::invalidate();
    BlockGrid& grid = Screen::screenGrid();
    const PlanePoint p = planePoint(*this);
    for (int32_t g = 0; g < gunCount(); ++g) {
        GunFlash shown{};
        if (gunFlash(*this, g, p, shown))
            MapView::markEffectFrame(*shown.file, shown.frame, shown.x, shown.y, PLANES_EFFECT);
    }
    if (showsBars() &&
        (hasAmmoLine(*this, INTERCEPTOR_GROUND_WEAPON) || hasAmmoLine(*this, INTERCEPTOR_AIR_WEAPON)))
        grid.markRect(PLANES_EFFECT, p.sx + LINE_LEFT, p.top + LINE_TOP, p.sx + LINES_RIGHT,
                      p.top + LINES_BOTTOM);
}
