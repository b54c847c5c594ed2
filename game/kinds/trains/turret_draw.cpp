// The turrets in the unit drawing frame. A turret never queues itself: its huge unit rebuilds the
// turret's record when it queues, runs the turret's invalidate from its own, and draws the turret's
// shadow, body, barrel flashes and bars inside its own items, at the turret's draw offset from the
// huge unit's picture. A destroyed turret keeps being drawn, burnt out, for as long as its huge unit.
#include "game/kinds/trains/huge_draw.h"

#include "draw/screen_desc.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/huge_desc.h"

#include <algorithm>

namespace {

// Turns each turret's state into a small screen record (place, flags, packed bars) and marks the
// screen areas that a change touches. queue and invalidate both build a record through
// buildRecord, but only queue stores it; invalidate compares a fresh copy with the stored one. The
// shadow, body and overlay calls read the stored record, so they show the state of the last queue.
// Marking works from the record's map position less the view's origin, while drawing starts from
// the huge unit's picture position handed in.
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
constexpr uint8_t PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;
constexpr int32_t SHADOW_DEPTH = 4;

// Packing of the record's bars word.
constexpr uint32_t BARS_BYTE = 0xFF;
constexpr int32_t BARS_SKILL_SHIFT = 8;
constexpr int32_t BARS_AMMO1_SHIFT = 16;
constexpr int32_t BARS_AMMO2_SHIFT = 22;
constexpr int32_t BARS_GROUP_SHIFT = 28;
constexpr uint32_t BARS_AMMO_MASK = 0x3F; // six bits: "none" (255) reads 63, a row that is skipped
constexpr uint32_t BARS_GROUP_MASK = 0xF;

// Health takes bits 0 to 7, skill 8 to 15, the ammo rows six bits each from 16 and 22, and the
// group the top four. Health 10, skill 2, ammo 3 and 255, group 1 pack to 0x1FC3020A. The ammo
// values are capped, not masked, so that a large one cannot wrap round to a small count.
uint32_t packBars(const UnitScreenRecord& frame) {
    return frame.healthBar | uint32_t{frame.skillBar} << BARS_SKILL_SHIFT |
           (std::min<uint32_t>(frame.ammo1Bar, BARS_AMMO_MASK)) << BARS_AMMO1_SHIFT |
           (std::min<uint32_t>(frame.ammo2Bar, BARS_AMMO_MASK)) << BARS_AMMO2_SHIFT |
           (frame.group & BARS_GROUP_MASK) << BARS_GROUP_SHIFT;
}

uint8_t healthOf(uint32_t bars) {
    return static_cast<uint8_t>(bars & BARS_BYTE);
}
uint8_t skillOf(uint32_t bars) {
    return static_cast<uint8_t>(bars >> BARS_SKILL_SHIFT & BARS_BYTE);
}
uint8_t ammo1Of(uint32_t bars) {
    return static_cast<uint8_t>(bars >> BARS_AMMO1_SHIFT & BARS_AMMO_MASK);
}
uint8_t ammo2Of(uint32_t bars) {
    return static_cast<uint8_t>(bars >> BARS_AMMO2_SHIFT & BARS_AMMO_MASK);
}
int32_t groupOf(uint32_t bars) {
    return static_cast<int32_t>(bars >> BARS_GROUP_SHIFT & BARS_GROUP_MASK);
}

// The y value alone carries the hidden mark; x means nothing then.
bool hidden(const TurretScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

// The direction bits pick the frame within a set, and the destroyed flag moves to the burnt-out
// set. Callers add TURRET_FRAME_SHADOW to the result for the matching shadow.
int32_t bodyFrame(uint8_t flags) {
    return ((flags & TURRET_FLAGS_DESTROYED) != 0 ? TURRET_FRAME_DESTROYED : 0) +
           (flags & TURRET_FLAGS_DIRECTION_MASK);
}

const SpriteFrame* turretSprite(const TurretUnit& turret, int32_t index) {
    if (index < 0 || index >= TURRET_SPRITE_COUNT)
        return nullptr;
    return turret.turretDesc().sprites[index];
}

// The ammunition rows a record shows.
int32_t ammoRows(uint32_t bars) {
    return (ammo1Of(bars) < UNIT_BAR_SKIP ? 1 : 0) + (ammo2Of(bars) < UNIT_BAR_SKIP ? 1 : 0);
}

// A running barrel flash: its animation file, frame and the muzzle's offset from the turret.
struct BarrelFlash {
    // Valid only after barrelFlash returned true: callers reuse one struct for all barrels, so
    // after a false it can still hold values of an earlier one.
    const AniFile* file = nullptr;
    int32_t frame = 0;
    int32_t dx = 0, dy = 0;
};

// The flash of a barrel for a record's direction and weapon; false while none shows.
bool barrelFlash(const TurretUnit& turret, uint8_t flags, int32_t barrel, BarrelFlash& flash) {
    const TurretDesc& desc = turret.turretDesc();
    // The smaller of the two counts bounds the barrel, because the number also indexes the
    // description's muzzle points below.
    if (barrel < 0 || barrel >= std::min(turret.barrelCount(), desc.barrelCount) ||
        desc.barrelPoints == nullptr)
        return false;
    const int32_t direction = flags & TURRET_FLAGS_DIRECTION_MASK;
    const UnitDescShot& weapon = (flags & TURRET_FLAGS_SECOND_WEAPON) != 0 ? desc.weapon2 : desc.weapon1;
    // Direction and weapon come from the record's flags, but the countdown is read live from the
    // turret.
    if (!HugeDraw::flashFrame(weapon.animation, turret.barrelFlash[static_cast<size_t>(barrel)], direction,
                              flash.file, flash.frame))
        return false;
    // The points lie barrel by barrel, one for each direction: barrel 1 facing 5 is entry
    // UNIT_DIRECTIONS + 5.
    const UnitHotPoint& muzzle = desc.barrelPoints[barrel * UNIT_DIRECTIONS + direction];
    flash.dx = muzzle.x;
    flash.dy = muzzle.y;
    return true;
}

} // namespace

// The huge unit's position is taken by value, so callers may pass the same two variables as input
// and output.
void TurretDraw::drawPoint(const TurretUnit& turret, int32_t hugeX, int32_t hugeY, int32_t& x, int32_t& y) {
    int32_t dx = 0;
    int32_t dy = 0;
    turret.drawOffset(dx, dy);
    x = hugeX + dx;
    y = hugeY + dy;
}

// The record is both input and output: its old bars are unpacked before they are rebuilt. A caller
// must therefore pass the stored record or a copy of it, not an empty one.
void TurretDraw::buildRecord(TurretUnit& turret, const HugeScreenRecord& huge, TurretScreenRecord& record) {
    // The bar bytes that the bar rule leaves alone for an unselected turret keep their old values.
    UnitScreenRecord frame;
    frame.healthBar = healthOf(record.bars);
    frame.skillBar = skillOf(record.bars);
    frame.ammo1Bar = ammo1Of(record.bars);
    frame.ammo2Bar = ammo2Of(record.bars);
    frame.group = static_cast<uint8_t>(groupOf(record.bars));
    frame.moraleBar = record.moraleBar;
    computeStatusBars(turret, frame);
    // The turret is seen where its huge unit is, and drawn where its picture stands on it.
    if (huge.y == UNIT_RECORD_HIDDEN) {
        // A fixed x makes two hidden records equal in place, so changeMask sees no move between
        // them.
        record.x = 0;
        record.y = UNIT_RECORD_HIDDEN;
    } else {
        int32_t x = 0;
        int32_t y = 0;
        drawPoint(turret, huge.x, huge.y, x, y);
        record.x = static_cast<int16_t>(x);
        record.y = static_cast<int16_t>(y);
    }
    record.bars = packBars(frame);
    record.moraleBar = frame.moraleBar;
    // The flags are built from nothing each time, so a bit whose cause has gone does not linger.
    uint8_t flags = turret.direction & TURRET_FLAGS_DIRECTION_MASK;
    if (turret.secondWeaponInUse())
        flags |= TURRET_FLAGS_SECOND_WEAPON;
    if (turret.isDestroyed())
        flags |= TURRET_FLAGS_DESTROYED;
    if ((huge.flags & HUGE_FLAGS_HIGHLIGHT) != 0)
        flags |= TURRET_FLAGS_HIGHLIGHT;
    record.flags = flags;
}

// Starts from everything and clears the bit of each part that stayed the same. A move returns at
// once, since all parts move together; a change of ammunition alone leaves the body's bit cleared.
int32_t TurretDraw::changeMask(const TurretScreenRecord& old, const TurretScreenRecord& now) {
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    if (old.bars == now.bars && old.moraleBar == now.moraleBar)
        mask &= ~TURRET_CHANGE_BARS;
    if (old.flags == now.flags)
        mask &= ~TURRET_CHANGE_BODY;
    return mask;
}

void TurretDraw::markRecord(const TurretUnit& turret, const TurretScreenRecord& record, int32_t mask,
                            uint8_t planes) {
    if (hidden(record))
        return;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    // A health value of UNIT_BAR_NONE means that no bars are shown, so there is no area to mark.
    if ((mask & TURRET_CHANGE_BARS) != 0 && healthOf(record.bars) != UNIT_BAR_NONE) {
        FrameRect bars;
        FrameRect digit;
        statusBarRects(x, y, unitSelector(*turret.desc), ammoRows(record.bars), groupOf(record.bars), bars,
                       digit);
        markFrameRect(bars, planes);
        markFrameRect(digit, planes);
    }
    if ((mask & TURRET_CHANGE_BODY) != 0) {
        const int32_t frame = bodyFrame(record.flags);
        // Body and shadow are separate sprites with their own extents, so both are marked, from
        // the same point.
        markSpriteFrame(turretSprite(turret, frame), x, y, planes);
        markSpriteFrame(turretSprite(turret, frame + TURRET_FRAME_SHADOW), x, y, planes);
    }
}

// Flashes are marked apart from markRecord because their frame follows the barrel countdowns,
// which the record does not hold.
void TurretDraw::markFlashes(const TurretUnit& turret, const TurretScreenRecord& record, uint8_t planes) {
    if (hidden(record))
        return;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    BarrelFlash flash;
    for (int32_t barrel = 0; barrel < turret.barrelCount(); ++barrel)
        if (barrelFlash(turret, record.flags, barrel, flash))
            MapView::markEffectFrame(*flash.file, flash.frame, x + flash.dx, y + flash.dy, planes);
}

// Overwrites the stored record, so it has to run before the draw calls of the same frame. A hidden
// turret still gets its record updated but marks nothing.
void TurretDraw::queue(TurretUnit& turret, const HugeScreenRecord& huge) {
    buildRecord(turret, huge, turret.screenRecord);
    if (hidden(turret.screenRecord))
        return;
    markRecord(turret, turret.screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE);
    markFlashes(turret, turret.screenRecord, PLANES_EFFECT);
}

void TurretDraw::invalidate(TurretUnit& turret, const HugeScreenRecord& huge) {
    // Works on a copy, because the stored record must go on describing what was last queued until
    // queue replaces it.
    TurretScreenRecord now = turret.screenRecord;
    buildRecord(turret, huge, now);
    // The owner is not part of the record, so changeMask would miss a change of owner; drawnOwner
    // is compared instead and everything is marked.
    if (turret.highlight() != 0 || turret.drawnOwner != turret.owner) {
        markRecord(turret, turret.screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE);
        markRecord(turret, now, UNIT_CHANGE_ALL, PLANES_EFFECT);
    } else {
        const int32_t mask = changeMask(turret.screenRecord, now);
        // Both records are marked: the old one covers the area the picture leaves, the new one the
        // area it takes up.
        markRecord(turret, turret.screenRecord, mask, PLANES_RESTORE);
        markRecord(turret, now, mask, PLANES_RESTORE);
    }
    turret.drawnOwner = turret.owner;
}

void TurretDraw::hide(TurretUnit& turret) {
    // The marks must come before the reset, since they need the old place and flags.
    markRecord(turret, turret.screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE);
    markFlashes(turret, turret.screenRecord, PLANES_RESTORE);
    turret.screenRecord = TurretScreenRecord{};
}

void TurretDraw::drawShadow(const TurretUnit& turret, int32_t x, int32_t y) {
    ScreenDesc* screen = Screen::desc();
    // The sprite is looked up before the hidden test; that is harmless, as the lookup only reads a
    // table within its bounds.
    const SpriteFrame* shadow =
        turretSprite(turret, bodyFrame(turret.screenRecord.flags) + TURRET_FRAME_SHADOW);
    if (screen == nullptr || shadow == nullptr || hidden(turret.screenRecord))
        return;
    drawPoint(turret, x, y, x, y);
    screen->draw.drawSpriteShadow(x, y, SHADOW_DEPTH, shadow);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, x, y, shadow);
}

void TurretDraw::drawBody(const TurretUnit& turret, int32_t x, int32_t y, int32_t row) {
    const TurretScreenRecord& record = turret.screenRecord;
    if (hidden(record))
        return;
    drawPoint(turret, x, y, x, y);
    // The palette is chosen at drawing time from the turret's colour block and its blink state,
    // neither of which is in the record.
    const uint16_t* palette =
        HugeDraw::palette(turret, turret.turretDesc().colours.colourBlock, turret.blink());
    drawUnitSprite(turretSprite(turret, bodyFrame(record.flags)), palette, x, y, row,
                   (record.flags & TURRET_FLAGS_HIGHLIGHT) != 0);
    BarrelFlash flash;
    for (int32_t barrel = 0; barrel < turret.barrelCount(); ++barrel) {
        if (!barrelFlash(turret, record.flags, barrel, flash))
            continue;
        // Unlike the body, each flash is also marked right after drawing, with the mark mode its
        // own animation file asks for.
        MapView::drawEffectFrame(*flash.file, flash.frame, x + flash.dx, y + flash.dy, row);
        MapView::markEffectFrame(*flash.file, flash.frame, x + flash.dx, y + flash.dy, flash.file->markMode);
    }
}

void TurretDraw::drawOverlay(TurretUnit& turret, int32_t x, int32_t y) {
    if (!turret.isSelected() || hidden(turret.screenRecord))
        return;
    const TurretScreenRecord& record = turret.screenRecord;
    // The general values are taken first and then replaced by those of the record, so the bars
    // drawn agree with the area markRecord worked out from the same record.
    StatusBars bars = unitStatusBars(turret);
    bars.health = healthOf(record.bars);
    bars.skill = skillOf(record.bars);
    bars.ammo1 = ammo1Of(record.bars);
    bars.ammo2 = ammo2Of(record.bars);
    bars.morale = record.moraleBar;
    bars.group = groupOf(record.bars);
    drawPoint(turret, x, y, x, y);
    drawStatusBars(x, y, bars);
}

// Only clears the state bit; the marking itself is done in TurretDraw::invalidate.
void TurretUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
}

void TurretUnit::queueDraw() {}
