// The emplacement in the unit drawing frame: its record (base, turning gun, the gunner as a figure of
// his own with a health column), which blocks each change marks, the items it queues and its layers.
//
// Trust: gun direction, frame and list indices are checked by the frame and figure look-ups before use;
// a frame beyond its table draws and marks nothing.
#include "game/kinds/emplacements/machine_unit.h"

#include "game/kinds/emplacements/emplacement_draw.h"

#include "engine/math/maths.h"
#include "game/kinds/armour/armour_draw.h"
#include "game/kinds/guns/gun_draw.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/units/unit_registry.h"
#include "game/view/draw_queue/flist.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/static_kind_desc.h"

#include <cmath>

namespace {

constexpr uint8_t PLANES_RESTORE = EMPLACEMENT_PLANES_RESTORE;
constexpr uint8_t PLANES_EFFECT = EMPLACEMENT_PLANES_EFFECT;

// Frames of the emplacement's pack: the base, 32 gun frames, the base's shadow, 32 gun shadows.
enum MachineFrame : int32_t {
    MACHINE_BASE = 0,
    MACHINE_GUN = 1,
    MACHINE_BASE_SHADOW = 33,
    MACHINE_GUN_SHADOW = 34
};

// Record flags: the gun direction and the highlight.
constexpr uint8_t MACHINE_FLAGS_DIRECTION = 0x1F, MACHINE_FLAGS_HIGHLIGHT = 0x20;

// Change mask bits: bars and group digit, the gunner's column, base, gun, the gunner's figure.
enum MachineChange : int32_t {
    MACHINE_CHANGE_BARS = 0x01,
    MACHINE_CHANGE_GUNNER_BAR = 0x02,
    MACHINE_CHANGE_BASE = 0x04,
    MACHINE_CHANGE_GUN = 0x08,
    MACHINE_CHANGE_GUNNER = 0x10
};

// Draw items: the emplacement's own (shadows, base and gun) has extra = blink, the gunner's 8 + blink.
constexpr uint16_t MACHINE_ITEM_LAYERS = 0x06, MACHINE_GUNNER_LAYERS = 0x04, MACHINE_GUNNER_EXTRA = 8;

// The walking gunner turns between facing the crate and facing home every 16 ticks.
constexpr uint32_t WALK_TURN_BIT = 16;
constexpr int32_t FACINGS = 8;

bool hidden(const MachineScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}
bool hasGunnerFigure(const MachineScreenRecord& record) {
    return record.gunnerDy != GUN_CREW_ENTRY_NONE;
}
int32_t directionOf(const MachineScreenRecord& record) {
    return record.flags & MACHINE_FLAGS_DIRECTION;
}
bool highlightedOf(const MachineScreenRecord& record) {
    return (record.flags & MACHINE_FLAGS_HIGHLIGHT) != 0;
}

// The five bar bytes the emplacement's record shares with the frame's.
template <typename From, typename To> void copyBars(const From& from, To& to) {
    to.healthBar = from.healthBar;
    to.skillBar = from.skillBar;
    to.ammo1Bar = from.ammo1Bar;
    to.group = from.group;
    to.moraleBar = from.moraleBar;
}

const SoldierDesc* gunnerArt(const MachineDesc& desc) {
    return SoldierDraw::soldierDescOf(desc.gunner);
}

void buildMachineRecord(MachineUnit& unit, MachineScreenRecord& record) {
    // The frame's position, highlight and bar rules work on its own record; the bytes the bar rule
    // leaves alone keep their old values.
    UnitScreenRecord frame;
    copyBars(record, frame);
    buildScreenRecord(unit, frame, 0);
    copyBars(frame, record);
    record.x = frame.x;
    record.y = (unit.state & UNIT_DEAD) != 0 ? UNIT_RECORD_HIDDEN : frame.y;
    record.flags = static_cast<uint8_t>(unit.direction & MACHINE_FLAGS_DIRECTION);
    if ((frame.flags & UNIT_FLAGS_HIGHLIGHT) != 0 && !hidden(record))
        record.flags |= MACHINE_FLAGS_HIGHLIGHT;
    if (!unit.hasGunner()) {
        record.gunnerDy = GUN_CREW_ENTRY_NONE;
        record.gunnerBar = UNIT_BAR_NONE;
        return;
    }
    int32_t gx = 0;
    int32_t gy = 0;
    int32_t facing = 0;
    unit.gunnerPlace(gx, gy, facing);
    record.gunnerDx = static_cast<int8_t>(gx - gy);
    record.gunnerDy = static_cast<int8_t>((gx + gy) >> 1);
    record.gunnerFrame =
        crewFrameCode(gunnerArt(unit.machineDesc()), facing, unit.gunner.marker, unit.gunner.secondByte);
    record.gunnerBar =
        unit.isSelected() ? crewBarRows(unit.gunner.health, unit.gunner.desc->health) : UNIT_BAR_NONE;
}

// The change mask between the last drawn record and the new one. The whole frame code of the gunner is
// compared: the animation set changes when another soldier takes the gun.
int32_t machineChangeMask(const MachineScreenRecord& old, const MachineScreenRecord& now) {
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    const bool sameHighlight = highlightedOf(old) == highlightedOf(now);
    if (sameHighlight)
        mask &= ~MACHINE_CHANGE_BASE;
    if (old.healthBar == now.healthBar && old.skillBar == now.skillBar && old.ammo1Bar == now.ammo1Bar &&
        old.group == now.group && old.moraleBar == now.moraleBar)
        mask &= ~MACHINE_CHANGE_BARS;
    if (old.flags == now.flags)
        mask &= ~MACHINE_CHANGE_GUN;
    if (old.gunnerDx == now.gunnerDx && old.gunnerDy == now.gunnerDy) {
        if (old.gunnerBar == now.gunnerBar)
            mask &= ~MACHINE_CHANGE_GUNNER_BAR;
        if (old.gunnerFrame == now.gunnerFrame && sameHighlight)
            mask &= ~MACHINE_CHANGE_GUNNER;
    }
    return mask;
}

uint16_t blinkOf(const Unit& unit) {
    return static_cast<uint16_t>((unit.highlight() / 3) & 1u);
}

// The flash showing now for a record: its file, frame and the muzzle point; false while none shows.
bool machineFlash(const MachineUnit& unit, const MachineScreenRecord& record, const AniFile*& file,
                  int32_t& frame, int32_t& mx, int32_t& my) {
    const int32_t gun = directionOf(record);
    if (unit.flashCountdown == 0 ||
        !flashFrame(unit.machineDesc().weapon.animation, unit.flashCountdown, gun, file, frame))
        return false;
    unit.muzzleOffset(gun, mx, my);
    return true;
}

} // namespace

void markStatusBarRects(int32_t x, int32_t y, int32_t selector, int32_t ammoRows, int32_t group,
                        uint8_t planes) {
    FrameRect bars;
    FrameRect digit;
    statusBarRects(x, y, selector, ammoRows, group, bars, digit);
    for (const FrameRect& rect : {bars, digit})
        if (!rect.empty())
            Screen::screenGrid().markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
}

void MachineUnit::gunnerPlace(int32_t& gx, int32_t& gy, int32_t& facing) const {
    if (resupplyWalk > MACHINE_WALK_HIDDEN) {
        gx = walkX;
        gy = walkY;
        const bool towardsCrate = (g_unitTick & WALK_TURN_BIT) != 0;
        const auto u = static_cast<float>(towardsCrate ? walkX : -walkX);
        const auto v = static_cast<float>(towardsCrate ? walkY : -walkY);
        const auto pi = static_cast<float>(MATH_PI);
        const float turn = (std::atan2(v, u) + 2.0f * pi) / (2.0f * pi);
        facing = static_cast<int32_t>(turn * FACINGS + 0.5f) & (FACINGS - 1);
        return;
    }
    const int32_t gun = direction & MACHINE_FLAGS_DIRECTION;
    const UnitHotPoint& point = machineDesc().weaponMapPoints[gun];
    gx = point.x;
    gy = point.y;
    facing = gun >> 2;
}

void MachineUnit::muzzleOffset(int32_t gunDirection, int32_t& dx, int32_t& dy) const {
    const UnitHotPoint& muzzle = machineDesc().weaponPoints[gunDirection & MACHINE_FLAGS_DIRECTION];
    dx = muzzle.x;
    dy = muzzle.y;
}

void MachineUnit::invalidateScreenRects(const MachineScreenRecord& record, int32_t mask, uint8_t planes,
                                        const MachineDesc& desc) {
    BlockGrid& grid = Screen::screenGrid();
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & MACHINE_CHANGE_BARS) != 0 && record.healthBar != UNIT_BAR_NONE)
        markStatusBarRects(x, y, unitSelector(desc), 1, record.group, planes);
    const int32_t gx = x + record.gunnerDx;
    const int32_t gy = y + record.gunnerDy;
    if ((mask & MACHINE_CHANGE_GUNNER_BAR) != 0 && record.gunnerBar != UNIT_BAR_NONE)
        grid.markRect(planes, gx - GUN_CREW_BAR_LEFT, gy - GUN_CREW_BAR_ROWS,
                      gx - GUN_CREW_BAR_LEFT + GUN_CREW_BAR_WIDTH - 1, gy - 1);
    if ((mask & MACHINE_CHANGE_GUNNER) != 0 && hasGunnerFigure(record))
        if (const SpriteFrame* figure = crewCodeFrame(gunnerArt(desc), record.gunnerFrame))
            grid.markSpriteRect(planes, gx, gy, figure);
    if (hidden(record))
        return;
    const int32_t gun = directionOf(record);
    if ((mask & MACHINE_CHANGE_BASE) != 0)
        for (int32_t index : {MACHINE_BASE, MACHINE_BASE_SHADOW})
            TransportDraw::markFrame(desc.graphics, index, x, y, planes);
    if ((mask & MACHINE_CHANGE_GUN) != 0)
        for (int32_t index : {MACHINE_GUN + gun, MACHINE_GUN_SHADOW + gun})
            TransportDraw::markFrame(desc.graphics, index, x, y, planes);
}

void MachineUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    MachineScreenRecord now = screenRecord;
    buildMachineRecord(*this, now);
    const MachineDesc& d = machineDesc();
    if (highlight() != 0 || drawnOwner != owner) {
        invalidateScreenRects(now, UNIT_CHANGE_ALL, PLANES_EFFECT, d);
        invalidateScreenRects(screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, d);
    } else {
        const int32_t mask = machineChangeMask(screenRecord, now);
        invalidateScreenRects(now, mask, PLANES_RESTORE, d);
        invalidateScreenRects(screenRecord, mask, PLANES_RESTORE, d);
    }
    drawnOwner = owner;
}

void MachineUnit::queueDraw() {
    const auto build = [this](MachineScreenRecord& stored) { buildMachineRecord(*this, stored); };
    const auto markWhole = [this](const MachineScreenRecord& stored) {
        invalidateScreenRects(stored, UNIT_CHANGE_ALL, PLANES_RESTORE, machineDesc());
    };
    if (!refreshScreenRecord(screenRecord, build, markWhole))
        return;
    const MachineScreenRecord& record = screenRecord;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    // A flash's blocks are restored in this frame and again in the next.
    const AniFile* flash = nullptr;
    int32_t flashIndex = 0;
    int32_t mx = 0;
    int32_t my = 0;
    if (machineFlash(*this, record, flash, flashIndex, mx, my))
        MapView::markEffectFrame(*flash, flashIndex, x + mx, y + my, PLANES_EFFECT);
    state |= UNIT_HAS_DRAWN_ITEMS;
    const uint16_t blink = blinkOf(*this);
    uint16_t layers = MACHINE_ITEM_LAYERS;
    if (isSelected())
        layers |= UNIT_LAYER_SELECT;
    FList::addUnitItem(layers, x, y, id, blink);
    if (hasGunnerFigure(record))
        FList::addUnitItem(MACHINE_GUNNER_LAYERS, x + record.gunnerDx, y + record.gunnerDy, id,
                           static_cast<uint16_t>(MACHINE_GUNNER_EXTRA + blink));
}

void MachineUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || item->extra >= MACHINE_GUNNER_EXTRA)
        return;
    const UnitGraphics& graphics = machineDesc().graphics;
    TransportDraw::drawShadow(graphics, MACHINE_BASE_SHADOW, *item);
    TransportDraw::drawShadow(graphics, MACHINE_GUN_SHADOW + directionOf(screenRecord), *item);
}

void MachineUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const MachineScreenRecord& record = screenRecord;
    const bool highlighted = highlightedOf(record);
    if (item->extra >= MACHINE_GUNNER_EXTRA) {
        if (gunner.desc == nullptr)
            return;
        drawUnitSprite(crewCodeFrame(gunnerArt(machineDesc()), record.gunnerFrame),
                       SoldierDraw::palette(gunner.desc->camouflage, item->extra & 1), item->x, item->y,
                       item->row, highlighted);
        return;
    }
    const UnitGraphics& graphics = machineDesc().graphics;
    TransportDraw::drawFrame(graphics, owner, MACHINE_BASE, *item, highlighted);
    TransportDraw::drawFrame(graphics, owner, MACHINE_GUN + directionOf(record), *item, highlighted);
    const AniFile* flash = nullptr;
    int32_t frame = 0;
    int32_t mx = 0;
    int32_t my = 0;
    if (!machineFlash(*this, record, flash, frame, mx, my))
        return;
    MapView::drawEffectFrame(*flash, frame, item->x + mx, item->y + my, item->row);
    MapView::markEffectFrame(*flash, frame, item->x + mx, item->y + my, flash->markMode);
}

void MachineUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !isSelected())
        return;
    const MachineScreenRecord& record = screenRecord;
    // One ammunition row at most: the record keeps no second bar.
    drawStatusBars(item->x, item->y, recordStatusBars(*this, record));
    if (record.gunnerBar == UNIT_BAR_NONE || gunner.desc == nullptr)
        return;
    drawCrewHealthColumn(item->x + record.gunnerDx - GUN_CREW_BAR_LEFT,
                         item->y + record.gunnerDy - GUN_CREW_BAR_ROWS, record.gunnerBar,
                         healthBarColour(*gunner.desc, gunner.health, owner));
}
