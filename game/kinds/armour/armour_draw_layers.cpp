// The armoured vehicles' layer passes: the wreck on the ground, the shadows, the hull or wreck, the
// turret with its flashes, and one figure on the hull per figure item.
#include "game/kinds/armour/armour_draw.h"

#include "draw/screen_desc.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"

#include <algorithm>

namespace {

// What every layer of the vehicle's own item reads: the item and the stored record's flags.
struct LayerView {
    const FListItem* item = nullptr;
    uint16_t flags = 0;
    int32_t body = 0;
    int32_t turret = 0;
    bool dead = false;
    bool highlighted = false;

    // Reads through `item`, so it may be called only after layerView has returned true.
    int32_t blink() const { return item->extra & 1; }
};

// Fills the view from the list item being drawn and the unit's stored frame record. On false
// `item` is null, and the caller has to return at once, because blink and the draw helpers below
// dereference it unchecked.
bool layerView(const GunVehicleUnit& unit, LayerView& view) {
    view.item = FList::currentItem();
    if (view.item == nullptr)
        return false;
    // Directions, state and highlight are all decoded from this one word, so the parts a layer
    // draws agree with each other.
    view.flags = UnitFrame::state(unit).record.flags;
    view.body = unitFlagsBody(view.flags);
    view.turret = unitFlagsTurret(view.flags);
    view.dead = unitFlagsState(view.flags) == UNIT_FLAGS_STATE_DESTROYED;
    view.highlighted = (view.flags & UNIT_FLAGS_HIGHLIGHT) != 0;
    return true;
}

// The offset moves only the picture. The row passed on stays the item's own, also for a turret
// drawn at its pivot.
void drawVehicleFrame(const GunVehicleUnit& unit, const LayerView& view, int32_t index, int32_t dx = 0,
                      int32_t dy = 0) {
    ArmourDraw::drawFrame(unit, index, view.item->x + dx, view.item->y + dy, view.item->row, view.blink(),
                          view.highlighted);
}

// Only the first `count` entries of the array are filled in; the rest must not be read. Each flash
// is marked at the same spot where it was drawn.
void drawFlashes(const GunVehicleUnit& unit, const LayerView& view, FlashLayer layer) {
    MuzzleFlash flashes[ARMOUR_FLASHES_MAX];
    const int32_t count = armourFlashes(unit, view.flags, layer, flashes);
    for (int32_t i = 0; i < count; ++i) {
        const MuzzleFlash& flash = flashes[i];
        const int32_t x = view.item->x + flash.dx;
        const int32_t y = view.item->y + flash.dy;
        MapView::drawEffectFrame(*flash.file, flash.frame, x, y, view.item->row);
        MapView::markEffectFrame(*flash.file, flash.frame, x, y, flash.file->markMode);
    }
}

} // namespace

void GunVehicleUnit::drawLayer1() {
    LayerView view;
    if (!layerView(*this, view) || !view.dead)
        return;
    drawVehicleFrame(*this, view, ARMOUR_FRAME_WRECK_GROUND + view.body);
}

void GunVehicleUnit::drawLayer2() {
    LayerView view;
    if (!layerView(*this, view))
        return;
    // The hull shadow is drawn for a wreck too, with the same frames as for a live vehicle.
    ArmourDraw::drawShadow(*this, ARMOUR_FRAME_HULL_SHADOW + view.body, view.item->x, view.item->y);
    const ArmourLook& look = armourLook(*this);
    // A destroyed vehicle with barrels shows no turret, so it casts no turret shadow either;
    // drawLayer4 tests the same condition and the two must stay in step. Other turreted kinds keep
    // both as wrecks.
    if (!look.turret || (look.barrels && view.dead))
        return;
    int32_t px = 0;
    int32_t py = 0;
    // The pivot follows the hull's direction, since the turret rides on the hull, while the frame
    // below follows the turret's own direction.
    ArmourDraw::pivot(*this, view.body, px, py);
    ArmourDraw::drawShadow(*this, ARMOUR_FRAME_TURRET_SHADOW + view.turret, view.item->x + px,
                           view.item->y + py);
}

void GunVehicleUnit::drawLayer3() {
    LayerView view;
    if (!layerView(*this, view))
        return;
    if (view.dead) {
        drawVehicleFrame(*this, view, ARMOUR_FRAME_WRECK + view.body);
        return;
    }
    // Destroyed vehicles have already returned, so this picks between two hull blocks: state 0
    // uses the first, and 1 or anything higher uses the second.
    const int32_t state = std::min(unitFlagsState(view.flags), 1);
    drawVehicleFrame(*this, view, ARMOUR_FRAME_BASE + view.body);
    drawVehicleFrame(*this, view, ARMOUR_FRAME_HULL + ARMOUR_FRAME_BLOCK * state + view.body);
    drawFlashes(*this, view, FlashLayer::HULL);
}

void GunVehicleUnit::drawLayer4() {
    LayerView view;
    if (!layerView(*this, view))
        return;
    const ArmourLook& look = armourLook(*this);
    if (!look.turret || (look.barrels && view.dead))
        return;
    int32_t px = 0;
    int32_t py = 0;
    ArmourDraw::pivot(*this, view.body, px, py);
    int32_t second = view.dead ? ARMOUR_FRAME_BLOCK : 0;
    // For barrels the second block means the other barrel set, not a wreck, as a dead one returned
    // above. armourFlashes tests the same bit to pick the muzzle points, so flashes match the
    // barrels shown.
    if (look.barrels)
        second = (view.flags & UNIT_FLAGS_KIND_BIT) != 0 ? ARMOUR_FRAME_BLOCK : 0;
    drawVehicleFrame(*this, view, ARMOUR_FRAME_TURRET + second + view.turret, px, py);
    // Drawn after the turret so that the flashes lie over it. For a wreck armourFlashes returns 0
    // and nothing is added.
    drawFlashes(*this, view, FlashLayer::TURRET);
}

void GunVehicleUnit::drawLayer5() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !armourLook(*this).hullFigures)
        return;
    // `extra` packs two values: the remainder is the place on the hull and the lowest bit of the
    // quotient is the blink. An extra of exactly ARMOUR_FIGURE_BLINKING thus means place 0 with
    // blink 1.
    const int32_t place = item->extra % ARMOUR_FIGURE_BLINKING;
    const int32_t blink = (item->extra / ARMOUR_FIGURE_BLINKING) & 1;
    // Keeps a place beyond the vehicle's current count from being used as an index into
    // hullRecord.
    if (place >= HullPlaces::count(*this))
        return;
    const SpriteFrame* frame = HullPlaces::figureFrame(*this, hullRecord[place]);
    const uint16_t* palette = HullPlaces::figurePalette(*this, place, blink);
    drawUnitSprite(frame, palette, item->x, item->y, item->row,
                   (UnitFrame::state(*this).record.flags & UNIT_FLAGS_HIGHLIGHT) != 0);
}
