// The towed guns' layer passes: the carriage, the shadows, the base with the barrel and its flash or
// one crew figure, and the overlay with the status bars and the crew's health columns.
#include "game/kinds/guns/gun_draw.h"

#include "draw/screen_desc.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/gun_desc.h"

#include <algorithm>

namespace {

// Paints a gun mainly from its stored screen record, so the passes agree with one another on
// frames and flags. Each layer pass looks at the current draw item: the gun's own item paints
// carriage, limber, shadows, base, barrel and flash, while a crew item paints one figure in the
// third pass. The overlay adds the bars of a selected gun, unpacked from the record. FList must
// have one of this gun's items as the current one when a pass runs; without an item a pass draws
// nothing.
constexpr int32_t SHADOW_DEPTH = 4;
constexpr int32_t SKILL_ONE = 32768;

// What every layer of the gun's own item reads: the item and the stored record.
struct LayerView {
    const FListItem* item = nullptr;
    const GunScreenRecord* record = nullptr;
    GunFrames frames;
    bool highlighted = false;

    // The low bit carries the blink phase for both sorts of item: 9 is the gun's own item with
    // blink 1, and 3 is crew place 1 with blink 1.
    int32_t blink() const { return item->extra & 1; }
    bool gunItem() const { return item->extra >= GUN_ITEM_EXTRA; }
};

// On false the record pointer is still null, so a caller must return before it touches the view.
bool layerView(const GunUnit& gun, LayerView& view) {
    view.item = FList::currentItem();
    if (view.item == nullptr)
        return false;
    view.record = &gun.screenRecord;
    view.frames = GunDraw::frames(gun, view.record->flags);
    view.highlighted = (view.record->flags & GUN_FLAGS_HIGHLIGHT) != 0;
    return true;
}

// A part the kind lacks has index -1 and is skipped here, which lets the passes ask for every part
// without testing the kind.
void drawGunFrame(const GunUnit& gun, const LayerView& view, int32_t index) {
    if (index < 0)
        return;
    drawUnitSprite(GunDraw::gunFrame(gun, index), GunDraw::gunPalette(gun, view.blink()), view.item->x,
                   view.item->y, view.item->row, view.highlighted);
}

void drawShadowFrame(const GunUnit& gun, const LayerView& view, int32_t index) {
    const SpriteFrame* frame = GunDraw::gunFrame(gun, index);
    ScreenDesc* screen = Screen::desc();
    if (frame == nullptr || screen == nullptr)
        return;
    // The shadow is both drawn and marked from the same frame and position, but in the shadow
    // plane, apart from the drawn parts.
    screen->draw.drawSpriteShadow(view.item->x, view.item->y, SHADOW_DEPTH, frame);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, view.item->x, view.item->y, frame);
}

void drawFlash(const GunUnit& gun, const LayerView& view) {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    if (gun.flashCountdown == 0 || !GunDraw::flashFrame(gun, view.record->flags, file, frame))
        return;
    int32_t mx = 0;
    int32_t my = 0;
    // The muzzle offset comes from the record's flags, not the live barrel direction, so the flash
    // sits on the barrel as it is drawn.
    GunDraw::muzzlePoint(gun, view.record->flags, mx, my);
    const int32_t x = view.item->x + mx;
    const int32_t y = view.item->y + my;
    MapView::drawEffectFrame(*file, frame, x, y, view.item->row);
    MapView::markEffectFrame(*file, frame, x, y, file->markMode);
}

void drawCrewFigure(const GunUnit& gun, const LayerView& view) {
    // Halving drops the blink bit: extra 2 and 3 both give place 1.
    const int32_t place = view.item->extra / 2;
    if (place >= GUN_CREW)
        return;
    const GunCrewRecord& member = gun.crew[place];
    if (member.desc == nullptr)
        return;
    const SpriteFrame* frame = GunDraw::crewFrame(gun, view.record->crew[place]);
    const uint16_t* palette = SoldierDraw::palette(member.desc->camouflage, view.blink());
    drawUnitSprite(frame, palette, view.item->x, view.item->y, view.item->row, view.highlighted);
}

// A crew member's health column, in the health colour of the member and the gun's owner.
void drawCrewColumn(const GunUnit& gun, int32_t place, int32_t x, int32_t y) {
    const GunCrewScreenEntry& entry = gun.screenRecord.crew[place];
    const GunCrewRecord& member = gun.crew[place];
    // An empty place has no description, and that must be ruled out before it is dereferenced for
    // the colour below. The column's height comes from the record, its colour from the member's
    // present health.
    if (entry.healthBar == UNIT_BAR_NONE || member.desc == nullptr)
        return;
    drawCrewHealthColumn(x + entry.dx - GUN_CREW_BAR_LEFT, y + entry.dy - GUN_CREW_BAR_ROWS, entry.healthBar,
                         healthBarColour(*member.desc, member.health, gun.owner));
}

} // namespace

void drawCrewHealthColumn(int32_t left, int32_t top, int32_t bar, int32_t colour) {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr)
        return;
    // With bar 5, 10 empty rows start at the top and 5 filled rows start at top + 10. A bar of 20
    // is cut to 15, which leaves no empty part to fill.
    const int32_t filled = std::clamp(bar, 0, GUN_CREW_BAR_ROWS);
    const auto entry = [](int32_t e) -> Colour {
        const uint16_t* c = userPalette(e);
        return c != nullptr ? *c : 0;
    };
    if (GUN_CREW_BAR_ROWS - filled > 0)
        screen->draw.fillRect(left, top, GUN_CREW_BAR_WIDTH, GUN_CREW_BAR_ROWS - filled,
                              entry(USER_BAR_EMPTY));
    if (filled > 0)
        screen->draw.fillRect(left, top + GUN_CREW_BAR_ROWS - filled, GUN_CREW_BAR_WIDTH, filled,
                              entry(colour));
    // The marked corners are inclusive, hence the -1: a column at left 100 covers pixels 100 and
    // 101.
    Screen::screenGrid().markRect(SCREEN_DRAWN, left, top, left + GUN_CREW_BAR_WIDTH - 1,
                                  top + GUN_CREW_BAR_ROWS - 1);
}

void GunUnit::drawLayer1() {
    LayerView view;
    if (!layerView(*this, view) || !view.gunItem())
        return;
    drawGunFrame(*this, view, view.frames.carriage);
    drawGunFrame(*this, view, view.frames.limber);
}

void GunUnit::drawLayer2() {
    LayerView view;
    if (!layerView(*this, view) || !view.gunItem())
        return;
    drawShadowFrame(*this, view, view.frames.carriageShadow);
    drawShadowFrame(*this, view, view.frames.barrelShadow);
}

void GunUnit::drawLayer3() {
    LayerView view;
    if (!layerView(*this, view))
        return;
    if (!view.gunItem()) {
        drawCrewFigure(*this, view);
        return;
    }
    // The order matters: the barrel paints over the base, and the flash over both.
    drawGunFrame(*this, view, view.frames.base);
    drawGunFrame(*this, view, view.frames.barrel);
    drawFlash(*this, view);
}

void GunUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !isSelected())
        return;
    const GunScreenRecord& record = screenRecord;
    // The live bars supply the fields that the record lacks; the others are replaced by the
    // record's values. The shifts bind tighter than the masks, so each field is moved down first
    // and then cut to its width.
    StatusBars bars = unitStatusBars(*this);
    bars.health = static_cast<uint8_t>(record.bars & 0xFF);
    bars.skill = static_cast<uint8_t>(record.bars >> GUN_BARS_SKILL_SHIFT & 0xFF);
    bars.ammo1 = static_cast<uint8_t>(record.bars >> GUN_BARS_AMMO1_SHIFT & GUN_BARS_AMMO_MASK);
    bars.ammo2 = static_cast<uint8_t>(record.bars >> GUN_BARS_AMMO2_SHIFT & GUN_BARS_AMMO_MASK);
    bars.morale = record.moraleBar;
    bars.group = static_cast<int32_t>(record.bars >> GUN_BARS_GROUP_SHIFT & GUN_BARS_GROUP_MASK);
    drawStatusBars(item->x, item->y, bars);
    for (int32_t place = 0; place < GUN_CREW; ++place)
        drawCrewColumn(*this, place, item->x, item->y);
}
