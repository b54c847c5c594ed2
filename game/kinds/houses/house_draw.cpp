// The house in the unit drawing frame. The walls are the land's; the garrison adds the fire in the
// windows (layer 3) and, in the overlay layer, the building's bar, its key-group digit and a column of
// small bars per occupant, placed by the house type around the building's point. The house keeps no
// screen record: after every frame in which it was drawn it restores its overlay area.
#include "game/kinds/houses/house_unit.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "game/flow/net.h"
#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/visibility.h"

#include <algorithm>

namespace {

constexpr uint16_t HOUSE_LAYER_WINDOW_FIRE = 1u << FLIST_LAYER_GUN;
constexpr uint16_t HOUSE_LAYER_OVERLAY = 1u << FLIST_LAYER_SELECT;
constexpr uint8_t HOUSE_PLANES_AGAIN = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;
constexpr int32_t COLUMN_WIDTH = 12;
constexpr int32_t COLUMN_SIDE_SPACE = 10; // the columns' x from the bar's right end
constexpr int32_t DIGIT_SIDE_SPACE = 5;   // the digit's x from the bar's right end
constexpr int32_t DIGIT_RISE = 7;         // the digit's top above the bar
constexpr int32_t COLUMN_RISE = 4;        // the first block's health row above the bar
constexpr int32_t BLOCK_ROWS = 6;         // an occupant's block and the gap above it
constexpr int32_t SKILL_ONE = 32768;
constexpr int32_t MORALE_SHIFT = 16;
constexpr int32_t MORALE_OFFSET = 32767;
constexpr int32_t DIRECTION_STEPS = 8; // a window direction 0..3 times this is the 0..31 direction
constexpr int32_t LAST_STAGE = HOUSE_STAGES - 1;

Colour userColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

bool localKnows(uint8_t sides) {
    return (sides & localSideMask()) != 0;
}

// Where the house's overlay lies: the building point and the type's bar, the columns and the digit.
struct OverlayPlace {
    int32_t bx = 0, by = 0;
    int32_t barX = 0, barY = 0, barW = 0;
    int32_t columnX = 0, digitX = 0;

    int32_t barLeft() const { return bx + barX; }
    int32_t barTop() const { return by + barY; }
    int32_t columnBottom() const { return barTop() - 3; }
};

OverlayPlace overlayPlace(const House& house, const HouseType& type) {
    OverlayPlace place;
    place.bx = house.x - house.y - MapView::originX();
    place.by = ((house.x + house.y) >> 1) - MapView::originY();
    place.barX = type.barX;
    place.barY = type.barY;
    place.barW = type.barLength;
    // The columns go to the side of the bar that lies farther from the building's point.
    if (2 * place.barX + place.barW >= 0) {
        place.columnX = place.bx + place.barX + place.barW - COLUMN_SIDE_SPACE;
        place.digitX = place.bx + place.barX;
    } else {
        place.columnX = place.bx + place.barX;
        place.digitX = place.bx + place.barX + place.barW - DIGIT_SIDE_SPACE;
    }
    return place;
}

// The building bar's health and span: the health left above the stages from the evacuation stage
// on, and the hit points of the stages below it. A type whose every stage counts as ruined has no
// span, and then no bar.
struct BarHealth {
    int64_t health = 0;
    int64_t span = 0;
};

BarHealth barHealth(const House& house, const HouseType& type, int32_t health) {
    const LandStage* stages = LandDom::instance().stages(house.type);
    BarHealth bar{health, 0};
    for (int32_t stage = 0; stage <= LAST_STAGE; ++stage) {
        if (stage < type.evacuationStage)
            bar.span += stages[stage].hp;
        else
            bar.health -= stages[stage].hp;
    }
    return bar;
}

bool isLocallyOwned(const Unit& unit) {
    return unit.owner == Net::localPlayer;
}

// An occupant's block shows his first ammunition only to the house's own player, and only while he
// has some.
bool showsAmmo(const HouseUnit& unit, const SoldierRecord& occupant) {
    return isLocallyOwned(unit) && occupant.ammo1 != 0;
}

int32_t blockRows(const HouseUnit& unit, const SoldierRecord& occupant) {
    return BLOCK_ROWS + (showsAmmo(unit, occupant) ? 1 : 0);
}

// The running fire frame of a window: its animation file, frame and screen point.
struct WindowFire {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    int32_t x = 0, y = 0;
    int32_t rowOffset = 0; // added to the item's row, so that the fire sorts in front of its wall
};

const AniFile* fireAnimation(const SoldierRecord& occupant) {
    if (occupant.desc == nullptr || !occupant.desc->hasFlag(UDF_GUNER))
        return nullptr;
    const UnitDescShot* weapon = occupant.desc->soldierWeapon1;
    if (weapon == nullptr)
        return nullptr;
    const auto* animat = dynamic_cast<const AnimatDesc*>(weapon->animation);
    if (animat == nullptr || animat->fileCount < 1)
        return nullptr;
    return animat->files[0];
}

// The fire frame of place i for an item at (x, y); false when the window shows no fire now.
bool windowFire(const HouseUnit& unit, int32_t i, int32_t x, int32_t y, WindowFire& fire) {
    const uint8_t flash = unit.flash[i];
    if (flash == 0)
        return false;
    const AniFile* file = fireAnimation(unit.occupants[i]);
    // A flash above the full picture time has no elapsed time to show.
    const int32_t elapsed = HOUSE_WINDOW_FLASH_TICKS - flash;
    if (file == nullptr || elapsed < 0 || elapsed >= file->duration)
        return false;
    const HousePlace& place = unit.houseType().places[i];
    const int32_t dx = place.x;
    const int32_t dy = place.y;
    fire.file = file;
    fire.frame = static_cast<int32_t>((int64_t{file->speed} * elapsed) >> 10) +
                 place.facing * DIRECTION_STEPS * file->framesPerVariant;
    fire.x = x + place.x2 + (dx - dy);
    fire.y = y + place.y2 + ((dx + dy) >> 1);
    fire.rowOffset = 1 + (dx + dy) / 2;
    return true;
}

int32_t placeCount(const HouseUnit& unit) {
    return std::clamp(unit.houseType().placeCount, 0, HOUSE_UNIT_PLACES);
}

// The unit's item position: its screen position less the camera.
void itemPoint(const Unit& unit, int32_t& x, int32_t& y) {
    const int32_t px = unit.pixelX();
    const int32_t py = unit.pixelY();
    x = px - py - MapView::originX();
    y = ((px + py) >> 1) - MapView::originY();
}

void markRect(uint8_t planes, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right >= left && bottom >= top)
        Screen::screenGrid().markRect(planes, left, top, right, bottom);
}

// The top row of the occupant columns' area: 4 rows above the bar, less each occupant's block.
int32_t columnsTop(const HouseUnit& unit, const OverlayPlace& place) {
    int32_t top = place.barTop() - COLUMN_RISE;
    for (int32_t i = 0; i < placeCount(unit); ++i)
        if (unit.occupants[i].desc != nullptr)
            top -= blockRows(unit, unit.occupants[i]);
    return top;
}

void drawBuildingBar(HouseUnit& unit, DrawTable& draw, const OverlayPlace& place) {
    const House& house = unit.house();
    const HouseType& type = unit.houseType();
    const BarHealth bar = barHealth(house, type, unit.health);
    if (bar.span <= 0)
        return;
    draw.fillRect(place.barLeft(), place.barTop(), place.barW, 2, userColour(USER_BAR_EMPTY));
    if (localKnows(unit.houseSeenBy)) {
        const int64_t width = std::max<int64_t>(1, place.barW * bar.health / bar.span);
        const bool evacuating =
            house.damageStage(unit.health - type.unloadHp) >= static_cast<int32_t>(type.evacuationStage);
        draw.fillRect(place.barLeft(), place.barTop(), static_cast<int32_t>(width), 2,
                      userColour(evacuating ? USER_HEALTH_LOW : USER_HEALTH_GOOD));
    }
    markRect(SCREEN_DRAWN, place.barLeft(), place.barTop(), place.barLeft() + place.barW - 1,
             place.barTop() + 1);
}

void drawGroupDigit(const HouseUnit& unit, DrawTable& draw, const OverlayPlace& place) {
    if (unit.selectionGroup == 0)
        return;
    const SpriteFrame* glyph = UnitFrame::groupDigitGlyph(unit.selectionGroup);
    if (glyph == nullptr)
        return;
    const int32_t y = place.barTop() - DIGIT_RISE;
    draw.drawSpriteRle7(place.digitX, y, userPalette(USER_GROUP_DIGIT), glyph);
    Screen::screenGrid().markSpriteRect(SCREEN_DRAWN, place.digitX, y, glyph);
}

// One line of a column row: the empty line, then the filled part when it has any pixels.
void drawColumnRow(DrawTable& draw, int32_t x, int32_t row, int32_t filled, int32_t entry) {
    draw.drawHLine(x, row, COLUMN_WIDTH, userColour(USER_BAR_EMPTY));
    if (filled != 0)
        draw.drawHLine(x, row, filled, userColour(entry));
}

// Draws an occupant's block with its health rows at y; the top row drawn.
int32_t drawOccupantBlock(const HouseUnit& unit, DrawTable& draw, int32_t x, int32_t y,
                          const SoldierRecord& occupant) {
    const UnitDesc& desc = *occupant.desc;
    draw.fillRect(x, y, COLUMN_WIDTH, 2, userColour(USER_BAR_EMPTY));
    const int32_t health = desc.health > 0 ? COLUMN_WIDTH * occupant.health / desc.health : COLUMN_WIDTH;
    draw.fillRect(x, y, std::max(1, health), 2,
                  userColour(healthBarColour(desc, occupant.health, unit.owner)));

    draw.drawHLine(x, y - 1, COLUMN_WIDTH, userColour(USER_BAR_EMPTY));
    const int32_t influenced = COLUMN_WIDTH * occupant.baseSkill(true) / SKILL_ONE;
    if (influenced != 0) {
        draw.drawHLine(x, y - 1, influenced, userColour(USER_SKILL));
        const int32_t own = COLUMN_WIDTH * occupant.baseSkill(false) / SKILL_ONE;
        if (own != 0)
            draw.drawHLine(x, y - 1, own, userColour(USER_EXPERIENCE));
    }

    const int32_t morale = ((occupant.morale + MORALE_OFFSET) * COLUMN_WIDTH) >> MORALE_SHIFT;
    drawColumnRow(draw, x, y - 2, morale, moraleBarColour(desc, occupant.morale));
    if (!showsAmmo(unit, occupant))
        return y - 2;
    const int32_t ammo = desc.ammo1 > 0 ? COLUMN_WIDTH * occupant.ammo1 / desc.ammo1 : 0;
    drawColumnRow(draw, x, y - 3, ammo, USER_AMMO);
    return y - 3;
}

void drawOccupantColumns(const HouseUnit& unit, DrawTable& draw, const OverlayPlace& place) {
    int32_t y = place.barTop() - COLUMN_RISE;
    int32_t top = place.columnBottom() + 1;
    for (int32_t i = 0; i < placeCount(unit); ++i) {
        const SoldierRecord& occupant = unit.occupants[i];
        if (occupant.desc == nullptr)
            continue;
        top = drawOccupantBlock(unit, draw, place.columnX, y, occupant);
        y = top - 4;
    }
    markRect(SCREEN_DRAWN, place.columnX, top, place.columnX + COLUMN_WIDTH - 1, place.columnBottom());
}

} // namespace

void HouseUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    const OverlayPlace place = overlayPlace(house(), houseType());
    if (isSelected()) {
        if (barHealth(house(), houseType(), health).span > 0)
            markRect(HOUSE_PLANES_AGAIN, place.barLeft(), place.barTop(), place.barLeft() + place.barW - 1,
                     place.barTop() + 1);
        if (selectionGroup != 0)
            if (const SpriteFrame* glyph = UnitFrame::groupDigitGlyph(selectionGroup))
                Screen::screenGrid().markSpriteRect(HOUSE_PLANES_AGAIN, place.digitX,
                                                    place.barTop() - DIGIT_RISE, glyph);
    }
    if (localKnows(knownBy))
        markRect(HOUSE_PLANES_AGAIN, place.columnX, columnsTop(*this, place),
                 place.columnX + COLUMN_WIDTH - 1, place.columnBottom());
}

void HouseUnit::queueDraw() {
    if ((state & UNIT_DEAD) != 0)
        return;
    int32_t x = 0;
    int32_t y = 0;
    itemPoint(*this, x, y);
    uint16_t layers = 0;
    if (localKnows(houseSeenBy)) {
        // Every running fire frame restores its blocks in the next frame too.
        WindowFire fire;
        for (int32_t i = 0; i < placeCount(*this); ++i)
            if (windowFire(*this, i, x, y, fire)) {
                MapView::markEffectFrame(*fire.file, fire.frame, fire.x, fire.y, HOUSE_PLANES_AGAIN);
                layers |= HOUSE_LAYER_WINDOW_FIRE;
            }
    }
    if (isSelected() || isLocallyOwned(*this))
        layers |= HOUSE_LAYER_OVERLAY;
    if (layers == 0)
        return;
    state |= UNIT_HAS_DRAWN_ITEMS;
    FListItem item;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.row = static_cast<int16_t>(y);
    item.id = id;
    item.flags = layers;
    FList::add(item, FLIST_UNIT_ITEM);
}

void HouseUnit::drawLayer4() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    WindowFire fire;
    for (int32_t i = 0; i < placeCount(*this); ++i) {
        if (!windowFire(*this, i, item->x, item->y, fire))
            continue;
        MapView::drawEffectFrame(*fire.file, fire.frame, fire.x, fire.y, item->row + fire.rowOffset);
        MapView::markEffectFrame(*fire.file, fire.frame, fire.x, fire.y, fire.file->markMode);
    }
}

void HouseUnit::drawOverlay() {
    ScreenDesc* screen = Screen::desc();
    if (FList::currentItem() == nullptr || screen == nullptr)
        return;
    DrawTable& draw = screen->draw;
    const OverlayPlace place = overlayPlace(house(), houseType());
    if (isSelected()) {
        drawBuildingBar(*this, draw, place);
        drawGroupDigit(*this, draw, place);
    }
    if (localKnows(knownBy))
        drawOccupantColumns(*this, draw, place);
}

void HouseUnit::plotOnMinimap(int32_t x, int32_t y, int32_t unused) {
    // An empty building, or one whose garrison the local side has not found, is part of the map.
    if (owner != HOUSE_UNIT_OWNER && localKnows(knownBy))
        Unit::plotOnMinimap(x, y, unused);
}

void HouseUnit::plotOnOverview(int32_t x, int32_t y) {
    if (owner != HOUSE_UNIT_OWNER)
        Unit::plotOnOverview(x, y);
}

void HouseUnit::updateOwnStatus(int32_t value) {
    Unit::updateOwnStatus(value);
}
