// The soldiers in the unit drawing frame: their 14-byte record (the quarter's centre, the offset of the
// exact position, the bars and the animation frame), which blocks each change marks, the items they
// queue in the lying or standing layer, the body and the status bars.
#include "game/kinds/soldiers/soldier_draw.h"

#include "draw/screen_desc.h"
#include "game/flow/net.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>

namespace {

// One palette is 256 colours of 16 bits, so 512 bytes; the size of the colour block divided by
// this bounds the palette numbers that palette() accepts.
constexpr int32_t PALETTE_BYTES = 512;
constexpr int32_t SOLDIER_PALETTES = SOLDIER_COLOUR_BLOCK_BYTES / PALETTE_BYTES;
constexpr int32_t PHASE_STEPS = 256;
constexpr int32_t SKILL_ONE = 32768;
// The frame has four bits in the frame code, so a number above 15 must be masked before it is
// packed.
constexpr int32_t FRAME_CODE_FRAMES = 16;
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
constexpr uint8_t PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;
constexpr int32_t CELL_SCREEN_X = 32; // a cell step in x or y moves the screen by (±32, 16)
constexpr int32_t CELL_SCREEN_Y = 16;

bool isDead(const SoldierUnit& soldier) {
    return (soldier.state & UNIT_DEAD) != 0;
}

// The animation of the sprites that an animation state shows (idle, fire, walk, action and death
// are stop, fire, run, throw and die).
int32_t animationOf(const SoldierUnit& soldier) {
    // A state beyond the sprite animations shows the stop animation, so the index stays inside the
    // sprite blocks.
    const int32_t animation =
        soldier.animState < SOLDIER_ANIMATION_COUNT ? soldier.animState : int32_t{SOLDIER_ANIM_STOP};
    // Each animation has two neighbouring entries, upright then lying: animation 3 gives 6 upright
    // and 7 lying. A posture other than lying counts as upright.
    return animation * SOLDIER_POSTURES + (soldier.posture == POSTURE_LYING ? 1 : 0);
}

// The frame code packs the animation in bits 0-3, the frame in 4-7, the facing from bit 8 and the
// highlight in bit 11. Animation 5, frame 3, facing 6 give 0x635, which these three readers take
// apart again.
int32_t codeAnimation(uint16_t code) {
    return code & SOLDIER_CODE_ANIMATION_MASK;
}
int32_t codeFrame(uint16_t code) {
    return code >> SOLDIER_CODE_FRAME_SHIFT & (FRAME_CODE_FRAMES - 1);
}
// The mask also drops the highlight bit above the facing: 0xE35 still gives facing 6.
int32_t codeFacing(uint16_t code) {
    return code >> SOLDIER_CODE_FACING_SHIFT & (SOLDIER_DIRECTIONS - 1);
}

// Counts the ammunition kinds of the description, not what is left, so a soldier that has fired
// everything keeps the same bar area.
int32_t ammoBarCount(const UnitDesc& desc) {
    return (desc.ammo1 != 0 ? 1 : 0) + (desc.ammo2 != 0 ? 1 : 0);
}

// The offset counts as part of the bars because they are drawn at the exact position. The record's
// x and y are left out: invalidate compares those first.
bool barsEqual(const SoldierScreenRecord& a, const SoldierScreenRecord& b) {
    return a.healthBar == b.healthBar && a.skillBar == b.skillBar && a.ammo1Bar == b.ammo1Bar &&
           a.ammo2Bar == b.ammo2Bar && a.group == b.group && a.dx == b.dx && a.dy == b.dy &&
           a.zero == b.zero && a.moraleBar == b.moraleBar;
}

// The record's position: the centre of the quarter the soldier stands in, and the offset of its
// exact position; a dead soldier lies at its exact position.
void placeRecord(const SoldierUnit& soldier, SoldierScreenRecord& record) {
    const int32_t px = soldier.pixelX();
    const int32_t py = soldier.pixelY();
    if (isDead(soldier)) {
        // The map's diamond projection: map pixel (100, 40) lands at (60, 70). The offsets are
        // zero since the position is already exact.
        record.x = static_cast<int16_t>(px - py);
        record.y = static_cast<int16_t>((px + py) >> 1);
        record.dx = 0;
        record.dy = 0;
        return;
    }
    // The mask keeps the index inside the four-entry table whatever the quarter byte holds.
    const QuarterCentre centre = SOLDIER_QUARTER_CENTRES[soldier.quarter & 3];
    // Cell (5, 3) in quarter 1 gives x = 32 * 2 + 16 = 80 and y = 16 * 8 + 16 = 144. The position
    // is still relative to the map; the view origin comes off when marking and queueing.
    record.x = static_cast<int16_t>(CELL_SCREEN_X * (soldier.cellX - soldier.cellY) + centre.x);
    record.y = static_cast<int16_t>(CELL_SCREEN_Y * (soldier.cellX + soldier.cellY) + centre.y);
    const int32_t sx = soldier.subX >> SUB_PIXEL_SHIFT;
    const int32_t sy = soldier.subY >> SUB_PIXEL_SHIFT;
    // What the exact position adds to the quarter's centre. With sx 20, sy 6 and centre (16, 16)
    // the offset is (14 - 16, 13 - 16) = (-2, -3).
    record.dx = static_cast<int8_t>((sx - sy) - centre.x);
    record.dy = static_cast<int8_t>(((sx + sy) >> 1) - centre.y);
}

bool seenByLocalSide(const SoldierUnit& soldier) {
    // The map test must come first, as it guards the index into the visibility grid.
    return isInsideMap(soldier.cellX, soldier.cellY) &&
           (mapGrid.cellVisibility[cellIndex(soldier.cellX, soldier.cellY)] & localSideMask()) != 0;
}

// The layer a soldier's body is drawn in: lying on the ground, standing with the vehicles; a soldier
// that fell standing stays up until its fall is well under way.
uint16_t bodyLayer(const SoldierUnit& soldier) {
    if (isDead(soldier)) {
        const bool down = soldier.posture == POSTURE_LYING || soldier.animPhase > SOLDIER_FALLEN_PHASE;
        return down ? SOLDIER_LAYER_LYING : SOLDIER_LAYER_STANDING;
    }
    return soldier.posture == POSTURE_LYING ? SOLDIER_LAYER_LYING : SOLDIER_LAYER_STANDING;
}

} // namespace

int32_t SoldierDraw::frameCount(const SoldierDesc& desc, int32_t animation, int32_t direction) {
    if (animation < 0 || animation >= SOLDIER_ANIMATION_COUNT * SOLDIER_POSTURES || direction < 0 ||
        direction >= SOLDIER_DIRECTIONS)
        return 0;
    const int32_t block = animation * SOLDIER_DIRECTIONS + direction;
    // A missing sprite table or a negative count becomes 0 frames, so callers need no check of
    // their own.
    return desc.graphics.sprites[block] != nullptr ? std::max(desc.graphics.counts[block], 0) : 0;
}

const SpriteFrame* SoldierDraw::frame(const SoldierDesc& desc, int32_t animation, int32_t direction,
                                      int32_t frame) {
    // This also catches a bad animation or direction: their frame count is 0, so no frame number
    // passes.
    if (frame < 0 || frame >= frameCount(desc, animation, direction))
        return nullptr;
    return desc.graphics.sprites[animation * SOLDIER_DIRECTIONS + direction][frame];
}

int32_t SoldierDraw::frameAtPhase(const SoldierDesc& desc, int32_t animation, int32_t direction,
                                  int32_t phase) {
    // With 12 frames, phase 128 shows frame 6 and phase 255 frame 11; the result stays below the
    // count. Without frames it is 0, which frame() then answers with null.
    return frameCount(desc, animation, direction) * (phase & (PHASE_STEPS - 1)) / PHASE_STEPS;
}

const uint16_t* SoldierDraw::palette(int32_t camouflage, int32_t blink) {
    const uint8_t* block = soldierColourBlock();
    if (block == nullptr)
        return nullptr;
    // Each colour scheme has two palettes side by side, plain and blinking: scheme 3 while
    // blinking is number 7. The 64-bit type keeps the doubling from overflowing before the range
    // check.
    int64_t number = int64_t{2} * camouflage + (blink & 1);
    if (number < 0 || number >= SOLDIER_PALETTES)
        number = 0;
    return reinterpret_cast<const uint16_t*>(block + number * PALETTE_BYTES);
}

void SoldierDraw::drawFigure(const SpriteFrame* frame, const uint16_t* palette, int32_t x, int32_t y,
                             int32_t row, bool highlighted) {
    drawUnitSprite(frame, palette, x, y, row, highlighted);
}

const SoldierDesc* SoldierDraw::soldierDescOf(const UnitDesc* desc) {
    if (desc == nullptr || !desc->hasFlag(UDF_SOLDIER))
        return nullptr;
    return dynamic_cast<const SoldierDesc*>(desc);
}

void buildSoldierRecord(SoldierUnit& soldier, SoldierScreenRecord& record) {
    placeRecord(soldier, record);
    // This has to follow placeRecord, which would otherwise overwrite the hidden mark with a real
    // y.
    if (!seenByLocalSide(soldier))
        record.y = UNIT_RECORD_HIDDEN;
    const int32_t animation = animationOf(soldier);
    const int32_t facing = soldier.facing & (SOLDIER_DIRECTIONS - 1);
    const int32_t frame =
        SoldierDraw::frameAtPhase(soldier.soldierDesc(), animation, facing, soldier.animPhase) &
        (FRAME_CODE_FRAMES - 1);
    auto code = static_cast<uint16_t>(animation | frame << SOLDIER_CODE_FRAME_SHIFT |
                                      facing << SOLDIER_CODE_FACING_SHIFT);
    // A hidden record's y is a marker and no position, so it is not tested for the highlight.
    if (!record.hidden() &&
        isHighlightedAt(record.x - MapView::originX(), record.y - MapView::originY(), soldier.isSelected()))
        code |= SOLDIER_CODE_HIGHLIGHT;
    record.frameCode = code;
    // The frame's bar rule works on its own record: the bytes it leaves alone keep their old values.
    UnitScreenRecord bars;
    bars.healthBar = record.healthBar;
    bars.skillBar = record.skillBar;
    bars.ammo1Bar = record.ammo1Bar;
    bars.ammo2Bar = record.ammo2Bar;
    bars.group = record.group;
    bars.moraleBar = record.moraleBar;
    computeStatusBars(soldier, bars);
    record.healthBar = bars.healthBar;
    record.skillBar = bars.skillBar;
    record.ammo1Bar = bars.ammo1Bar;
    record.ammo2Bar = bars.ammo2Bar;
    record.group = bars.group;
    record.moraleBar = bars.moraleBar;
    // A constant value here keeps this byte from making two built records differ in barsEqual.
    record.zero = 0;
}

void markSoldierRecord(const SoldierUnit& soldier, const SoldierScreenRecord& record, int32_t mask,
                       uint8_t planes) {
    if (record.hidden())
        return;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & SOLDIER_CHANGE_BODY) != 0) {
        // The picture comes from the record's code, not from the soldier's present state, so an
        // old record marks the area of the figure it described.
        const SpriteFrame* body =
            SoldierDraw::frame(soldier.soldierDesc(), codeAnimation(record.frameCode),
                               codeFacing(record.frameCode), codeFrame(record.frameCode));
        if (body != nullptr)
            Screen::screenGrid().markSpriteRect(planes, x, y, body);
    }
    if ((mask & SOLDIER_CHANGE_BARS) != 0 && record.healthBar != UNIT_BAR_NONE) {
        const UnitDesc& desc = *soldier.desc;
        FrameRect bars;
        FrameRect digit;
        statusBarRects(x + record.dx, y + record.dy, unitSelector(desc), ammoBarCount(desc), record.group,
                       bars, digit);
        for (const FrameRect& rect : {bars, digit})
            if (!rect.empty())
                Screen::screenGrid().markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
    }
}

void hideSoldierFromScreen(SoldierUnit& soldier) {
    // Marking comes first: once the record is hidden, markSoldierRecord returns without marking
    // anything.
    markSoldierRecord(soldier, soldier.screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE);
    soldier.screenRecord.y = UNIT_RECORD_HIDDEN;
}

void SoldierUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    // Built on a copy, because the stored record is still needed to find the area to restore. Only
    // queueDraw moves the new values into it.
    SoldierScreenRecord now = screenRecord;
    buildSoldierRecord(*this, now);
    // The blink is not part of the frame code, so a comparison of records would miss it; while the
    // highlight runs, everything is marked without comparing.
    if (highlight() != 0) {
        markSoldierRecord(*this, screenRecord, SOLDIER_CHANGE_BODY | SOLDIER_CHANGE_BARS, PLANES_RESTORE);
        markSoldierRecord(*this, now, UNIT_CHANGE_ALL, PLANES_EFFECT);
        return;
    }
    int32_t mask = UNIT_CHANGE_ALL;
    // A part may be skipped only if the soldier has not moved on the screen; after a move both
    // body and bars are marked even if they look the same.
    if (screenRecord.x == now.x && screenRecord.y == now.y) {
        if (screenRecord.frameCode == now.frameCode)
            mask &= ~SOLDIER_CHANGE_BODY;
        if (barsEqual(screenRecord, now))
            mask &= ~SOLDIER_CHANGE_BARS;
    }
    // The old area is marked to clear the former picture, the new one to show the present picture.
    markSoldierRecord(*this, screenRecord, mask, PLANES_RESTORE);
    markSoldierRecord(*this, now, mask, PLANES_RESTORE);
}

void SoldierUnit::queueDraw() {
    // Must be read before the rebuild, which overwrites the stored record.
    const bool wasHidden = screenRecord.hidden();
    buildSoldierRecord(*this, screenRecord);
    if (screenRecord.hidden())
        return;
    // A soldier coming into view has no earlier area on the screen, so its whole record is marked
    // here.
    if (wasHidden)
        markSoldierRecord(*this, screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE);
    state |= UNIT_HAS_DRAWN_ITEMS;
    const int32_t x = screenRecord.x - MapView::originX();
    const int32_t y = screenRecord.y - MapView::originY();
    FListItem item;
    item.flags = bodyLayer(*this);
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.row = item.y;
    item.id = id;
    // The blink bit changes with every third highlight value: 1 and 2 give 0, 3 to 5 give 1, 6
    // gives 0 again. drawLayer3 reads it to choose the palette.
    item.extra = static_cast<uint16_t>((highlight() / 3) & 1u);
    FList::add(item, FLIST_UNIT_ITEM);
    if (isDead(*this) || !isSelected())
        return;
    // The bars follow the exact position, not the quarter's centre.
    FListItem bars = item;
    bars.flags = SOLDIER_LAYER_SELECT;
    bars.x = static_cast<int16_t>(x + screenRecord.dx);
    bars.y = static_cast<int16_t>(y + screenRecord.dy);
    FList::add(bars, FLIST_UNIT_ITEM);
}

void SoldierUnit::drawLayer1() {
    // The frame code already holds the posture, so lying and standing bodies are drawn the same
    // way.
    drawLayer3();
}

void SoldierUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const uint16_t code = screenRecord.frameCode;
    const SpriteFrame* body =
        SoldierDraw::frame(soldierDesc(), codeAnimation(code), codeFacing(code), codeFrame(code));
    SoldierDraw::drawFigure(body, SoldierDraw::palette(desc->camouflage, item->extra & 1), item->x, item->y,
                            item->row, (code & SOLDIER_CODE_HIGHLIGHT) != 0);
}

void SoldierUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !isSelected())
        return;
    // The item's position already includes the offset that queueDraw added, so it must not be
    // added again.
    drawStatusBars(item->x, item->y, recordStatusBars(*this, screenRecord));
}
