// The rocket lorry in the unit drawing frame: its record (position, bars, flags byte with the deployed
// state), which blocks each change marks, its one item, and its layers: the shadow, the wreck or the
// lower frame set with the launch flash at the next rocket's rail, and the upper set.
#include "game/flow/net.h"
#include "game/kinds/armour/armour_draw.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/transport_desc.h"

#include <algorithm>

namespace {

constexpr int32_t SKILL_ONE = 32768;
constexpr int32_t KATYA_AMMO_ROWS = 1;

// The y field alone marks a record as hidden, so this must be asked before a record's position is
// used for marking or drawing.
bool hidden(const KatyaScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

bool destroyed(uint8_t flags) {
    return transportState(flags) == TRANSPORT_STATE_DESTROYED;
}

// Covers only what the status bars show; position and flags are left to katyaChangeMask, which
// compares them on its own.
bool sameBars(const KatyaScreenRecord& a, const KatyaScreenRecord& b) {
    return a.healthBar == b.healthBar && a.skillBar == b.skillBar && a.ammo1Bar == b.ammo1Bar &&
           a.group == b.group && a.moraleBar == b.moraleBar;
}

} // namespace

// One frame per direction, grouped by state. A wreck has no frame in this set, so markKatyaRecord
// and drawLayer4 test for destruction before they use it.
int32_t katyaFirstSetFrame(uint8_t flags) {
    return KATYA_FRAME_STATE * transportState(flags) + transportDirection(flags);
}

// A wreck is drawn from this function alone, with one frame per direction. Otherwise the frame is
// the first set's index shifted by a fixed distance, so both sets must keep the same order of
// states and directions.
int32_t katyaSecondSetFrame(uint8_t flags) {
    if (destroyed(flags))
        return KATYA_FRAME_WRECK + transportDirection(flags);
    return katyaFirstSetFrame(flags) + KATYA_FRAME_SECOND_SET;
}

// Destruction is no exception here: the wreck's shadow is simply the block of its state. The
// blocks are TRANSPORT_FRAME_BLOCK apart, a step of their own beside KATYA_FRAME_STATE.
int32_t katyaShadowFrame(uint8_t flags) {
    return KATYA_FRAME_SHADOW + TRANSPORT_FRAME_BLOCK * transportState(flags) + transportDirection(flags);
}

// The record is both input and output: the bar values it holds are handed to buildScreenRecord
// before they are overwritten. Callers therefore pass one that carries the last values, either the
// screen record itself or a copy of it.
void buildKatyaRecord(KatyaUnit& lorry, KatyaScreenRecord& record) {
    UnitScreenRecord bars;
    bars.healthBar = record.healthBar;
    bars.skillBar = record.skillBar;
    bars.ammo1Bar = record.ammo1Bar;
    bars.group = record.group;
    bars.moraleBar = record.moraleBar;
    // State 1 of the rocket lorry is its raised launcher, not the vehicle's immobile flag.
    buildScreenRecord(lorry, bars, unitKindFlags(0, lorry.body, lorry.deployed != 0 ? 1 : 0));
    record.x = bars.x;
    record.y = bars.y;
    record.healthBar = bars.healthBar;
    record.skillBar = bars.skillBar;
    record.ammo1Bar = bars.ammo1Bar;
    record.group = bars.group;
    record.moraleBar = bars.moraleBar;
    // The flags are repacked from the general unit layout into the transport one, because the
    // frame functions and the destroyed test read only the transport layout.
    record.flags = transportFlags(unitFlagsBody(bars.flags), static_cast<uint8_t>(unitFlagsState(bars.flags)),
                                  (bars.flags & UNIT_FLAGS_HIGHLIGHT) != 0);
}

// A changed position returns at once with everything marked. At the same position each part drops
// out if it is equal: a lorry that only turns keeps the body bit and loses the bars bit, and one
// that has not changed loses both, so markKatyaRecord marks nothing.
int32_t katyaChangeMask(const KatyaScreenRecord& old, const KatyaScreenRecord& now) {
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    if (sameBars(old, now))
        mask &= ~KATYA_CHANGE_BARS;
    if (old.flags == now.flags)
        mask &= ~KATYA_CHANGE_BODY;
    return mask;
}

// Record positions are map-wide, so the view's origin is taken off here. The same record marks
// other blocks once the view has scrolled.
void markKatyaRecord(const KatyaUnit& lorry, const KatyaScreenRecord& record, int32_t mask, uint8_t planes) {
    if (hidden(record))
        return;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & KATYA_CHANGE_BARS) != 0 && record.healthBar != UNIT_BAR_NONE) {
        FrameRect bars;
        FrameRect digit;
        statusBarRects(x, y, unitSelector(*lorry.desc), KATYA_AMMO_ROWS, record.group, bars, digit);
        markFrameRect(bars, planes);
        markFrameRect(digit, planes);
    }
    if ((mask & KATYA_CHANGE_BODY) == 0)
        return;
    const UnitGraphics& graphics = lorry.katyaDesc().graphics;
    // Shadow and second set exist in every state; the first set is left out for a wreck, just as
    // drawLayer4 leaves it out.
    TransportDraw::markFrame(graphics, katyaShadowFrame(record.flags), x, y, planes);
    TransportDraw::markFrame(graphics, katyaSecondSetFrame(record.flags), x, y, planes);
    if (!destroyed(record.flags))
        TransportDraw::markFrame(graphics, katyaFirstSetFrame(record.flags), x, y, planes);
}

void hideKatyaFromScreen(KatyaUnit& lorry) {
    // The marks need the old position, so they come before the reset that wipes it.
    markKatyaRecord(lorry, lorry.screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE);
    lorry.screenRecord = KatyaScreenRecord{};
}

// The flash is filled in only when this returns true. The direction comes from the screen record,
// but the offset comes from the live body and ammunition count, so queueDraw and drawLayer3 agree
// only while neither changes between them.
bool katyaLaunchFlash(KatyaUnit& lorry, KatyaFlash& flash) {
    if (lorry.flashCountdown == 0 || destroyed(lorry.screenRecord.flags))
        return false;
    const int32_t direction = transportDirection(lorry.screenRecord.flags);
    if (!flashFrame(lorry.weapon().animation, lorry.flashCountdown, direction, flash.file, flash.frame))
        return false;
    lorry.riderOffset(0, flash.dx, flash.dy);
    return true;
}

void KatyaUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    // The new state is built in a copy, so that the blocks the lorry leaves and those it enters
    // can both be marked. The screen record itself is brought up to date by queueDraw.
    KatyaScreenRecord now = screenRecord;
    buildKatyaRecord(*this, now);
    // The owner is passed to the drawing but is no field of the record, so comparing records would
    // miss a change of owner. Here both outlines are marked whole.
    if (highlight() != 0 || drawnOwner != owner) {
        markKatyaRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE);
        markKatyaRecord(*this, now, UNIT_CHANGE_ALL, TRANSPORT_PLANES_EFFECT);
    } else {
        const int32_t mask = katyaChangeMask(screenRecord, now);
        markKatyaRecord(*this, screenRecord, mask, TRANSPORT_PLANES_RESTORE);
        markKatyaRecord(*this, now, mask, TRANSPORT_PLANES_RESTORE);
    }
    drawnOwner = owner;
}

void KatyaUnit::queueDraw() {
    // Must be read before the next line, which overwrites the screen record in place.
    const bool wasHidden = hidden(screenRecord);
    buildKatyaRecord(*this, screenRecord);
    if (hidden(screenRecord))
        return;
    // A lorry that was hidden has no earlier outline on the screen, so its whole new one is marked
    // here.
    if (wasHidden)
        markKatyaRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE);
    const int32_t x = screenRecord.x - MapView::originX();
    const int32_t y = screenRecord.y - MapView::originY();
    // The flash's blocks are restored in this frame and again in the next.
    KatyaFlash flash;
    if (katyaLaunchFlash(*this, flash))
        MapView::markEffectFrame(*flash.file, flash.frame, x + flash.dx, y + flash.dy,
                                 TRANSPORT_PLANES_EFFECT);
    // Set only once an item is really queued, since a hidden lorry has returned above; invalidate
    // clears it again.
    state |= UNIT_HAS_DRAWN_ITEMS;
    const uint16_t layers = destroyed(screenRecord.flags) ? KATYA_WRECK_ITEM_LAYERS : KATYA_ITEM_LAYERS;
    FList::add(TransportDraw::item(*this, layers, x, y), FLIST_UNIT_ITEM);
}

void KatyaUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    TransportDraw::drawShadow(katyaDesc().graphics, katyaShadowFrame(screenRecord.flags), *item);
}

void KatyaUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const bool highlighted = (screenRecord.flags & TRANSPORT_FLAGS_HIGHLIGHT) != 0;
    TransportDraw::drawFrame(katyaDesc().graphics, owner, katyaSecondSetFrame(screenRecord.flags), *item,
                             highlighted);
    KatyaFlash flash;
    // The flash goes on after the lower set, so it lies over that set's pixels.
    if (!katyaLaunchFlash(*this, flash))
        return;
    const int32_t x = item->x + flash.dx;
    const int32_t y = item->y + flash.dy;
    MapView::drawEffectFrame(*flash.file, flash.frame, x, y, item->row);
    // queueDraw has marked these blocks for the present frame; this mark, in the file's own mode,
    // serves the next one.
    MapView::markEffectFrame(*flash.file, flash.frame, x, y, flash.file->markMode);
}

void KatyaUnit::drawLayer4() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || destroyed(screenRecord.flags))
        return;
    const bool highlighted = (screenRecord.flags & TRANSPORT_FLAGS_HIGHLIGHT) != 0;
    TransportDraw::drawFrame(katyaDesc().graphics, owner, katyaFirstSetFrame(screenRecord.flags), *item,
                             highlighted);
}

void KatyaUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    // The bars come from the record queueDraw built, so they match the body drawn in the same
    // frame.
    if (item == nullptr || !isSelected())
        return;
    drawStatusBars(item->x, item->y, recordStatusBars(*this, screenRecord));
}
