// A unit's dot on the minimap and on the overview map: the user palette's colour of its owner, and
// only for a unit the local player sees, so that the maps give away nothing the battlefield hides.
#include "game/units/unit.h"
#include "game/view/view.h"

namespace {

constexpr int32_t USER_OWNER_DOT_FIRST = 64; // entries 64 + owner, owners 0..12

// The dot colour of an owner; 0 while the user palette is not loaded.
uint16_t ownerDotColour(uint32_t owner) {
    const uint16_t* colour = userPalette(USER_OWNER_DOT_FIRST + static_cast<int32_t>(owner));
    return colour != nullptr ? *colour : 0;
}

} // namespace

void Unit::plotOnMinimap(int32_t x, int32_t y, int32_t) {
    if (isVisibleToLocalPlayer())
        Minimap::putPixel(x, y, ownerDotColour(owner));
}

void Unit::plotOnOverview(int32_t x, int32_t y) {
    if (isVisibleToLocalPlayer())
        OverviewMap::plotDot(x, y, ownerDotColour(owner));
}
