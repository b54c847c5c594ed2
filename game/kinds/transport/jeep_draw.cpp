// The jeep in the unit drawing frame: its record (the flags byte and one word of bars), which blocks
// each change marks, its one item, and its layers: the shadow, then the body with the muzzle flashes
// of the passengers firing from their seats.
#include "game/flow/net.h"
#include "game/kinds/armour/armour_draw.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/transport_desc.h"

namespace {

constexpr uint32_t BYTE_MASK = 0xFF;

uint8_t healthOf(const JeepScreenRecord& record) {
    // Health sits in the lowest byte of the word, so no shift is needed: bars of 0x1234 give 0x34,
    // or 52.
    return static_cast<uint8_t>(record.bars & BYTE_MASK);
}
uint8_t skillOf(const JeepScreenRecord& record) {
    // The shift binds tighter than the mask, so the field is brought down first and the bits above
    // it are then cut off.
    return static_cast<uint8_t>(record.bars >> JEEP_BARS_SKILL_SHIFT & BYTE_MASK);
}
int32_t groupOf(const JeepScreenRecord& record) {
    return static_cast<int32_t>(record.bars >> JEEP_BARS_GROUP_SHIFT & TRANSPORT_GROUP_MASK);
}
uint8_t moraleOf(const JeepScreenRecord& record) {
    return static_cast<uint8_t>(record.bars >> JEEP_BARS_MORALE_SHIFT & BYTE_MASK);
}

bool hidden(const JeepScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

// Frames lie in blocks, one per state, with the directions in order inside each: state 2,
// direction 3 is two blocks plus 3.
int32_t bodyFrame(uint8_t flags) {
    return TRANSPORT_FRAME_BLOCK * transportState(flags) + transportDirection(flags);
}

// Only a wreck has shadow frames of its own; every other state shares one set, so the state picks
// the base and the direction the frame in it.
int32_t shadowFrame(uint8_t flags) {
    const bool destroyed = transportState(flags) == TRANSPORT_STATE_DESTROYED;
    return (destroyed ? JEEP_FRAME_WRECK_SHADOW : JEEP_FRAME_SHADOW) + transportDirection(flags);
}

} // namespace

// The record is both input and output: its old bars seed the working copy, and the JEEP_BARS_KEPT
// bits pass through unchanged. Callers must therefore hand in the previous record, not a blank
// one.
void buildJeepRecord(JeepUnit& jeep, JeepScreenRecord& record) {
    UnitScreenRecord bars;
    bars.healthBar = healthOf(record);
    bars.skillBar = skillOf(record);
    bars.group = static_cast<uint8_t>(groupOf(record));
    bars.moraleBar = moraleOf(record);
    const uint8_t flags = TransportDraw::buildRecord(jeep, bars);
    record.x = bars.x;
    record.y = bars.y;
    record.flags = flags;
    // The group is masked before its shift so that a larger number cannot spill into the
    // neighbouring fields.
    record.bars = (record.bars & JEEP_BARS_KEPT) | bars.healthBar |
                  uint32_t{bars.skillBar} << JEEP_BARS_SKILL_SHIFT |
                  (bars.group & TRANSPORT_GROUP_MASK) << JEEP_BARS_GROUP_SHIFT |
                  uint32_t{bars.moraleBar} << JEEP_BARS_MORALE_SHIFT;
}

// Returns which parts need their blocks marked between two records. With equal flags but different
// bars the body bit is dropped and the bars bit stays.
int32_t jeepChangeMask(const JeepScreenRecord& old, const FlagSet96& oldMarks, const JeepScreenRecord& now,
                       const FlagSet96& nowMarks) {
    int32_t mask = UNIT_CHANGE_ALL;
    // After a move the old and the new place both need everything marked, so no part is compared.
    if (old.x != now.x || old.y != now.y)
        return mask;
    if (old.flags == now.flags)
        mask &= ~JEEP_CHANGE_BODY;
    if (old.bars == now.bars && TransportDraw::sameMarks(oldMarks, nowMarks))
        mask &= ~JEEP_CHANGE_BARS;
    return mask;
}

// Marks the blocks one record covers, at its own position. A change takes two calls, one with the
// old record and one with the new.
void markJeepRecord(const JeepUnit& jeep, const JeepScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner) {
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & JEEP_CHANGE_BARS) != 0)
        TransportDraw::markBars(jeep, x, y, healthOf(record), groupOf(record), planes, owner);
    // The hidden test guards only the shadow and body frames; the bars have been handled above it.
    if (hidden(record) || (mask & JEEP_CHANGE_BODY) == 0)
        return;
    const UnitGraphics& graphics = jeep.jeepDesc().graphics;
    TransportDraw::markFrame(graphics, shadowFrame(record.flags), x, y, planes);
    TransportDraw::markFrame(graphics, bodyFrame(record.flags), x, y, planes);
}

void hideJeepFromScreen(JeepUnit& jeep) {
    // Marking must come before the reset, because it reads the position, flags and bars that the
    // reset wipes.
    markJeepRecord(jeep, jeep.screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE, jeep.drawnOwner);
    jeep.screenRecord = JeepScreenRecord{};
}

// Finds the muzzle flash passenger i shows now, if there is one. queueDraw and drawLayer3 both ask
// here, so they mark and draw by the same conditions. The offsets in flash are set only when the
// answer is true.
bool jeepPassengerFlash(JeepUnit& jeep, int32_t i, JeepFlash& flash) {
    const UnitContainer& container = jeep.container;
    if (container.passengers == nullptr || container.animShots == nullptr || i < 0 ||
        i >= container.passengerCount)
        return false;
    const uint8_t countdown = container.animShots[i];
    const UnitDesc* desc = container.passengers[i].desc;
    if (countdown == 0 || desc == nullptr || !desc->hasFlag(UDF_GUNER) || desc->soldierWeapon1 == nullptr ||
        desc->soldierWeapon1->animation == nullptr)
        return false;
    int32_t dx = 0;
    int32_t dy = 0;
    jeep.riderOffset(i, dx, dy);
    // riderOffset gives JEEP_NO_SEAT for passengers beyond the seat table, such as index 4 with
    // four seats. Adding that value to a screen position would overflow.
    if (dx == JEEP_NO_SEAT || dy == JEEP_NO_SEAT)
        return false;
    const int32_t direction = container.animDirs != nullptr ? container.animDirs[i] : 0;
    if (!flashFrame(desc->soldierWeapon1->animation, countdown, direction, flash.file, flash.frame))
        return false;
    flash.dx = dx;
    flash.dy = dy;
    return true;
}

// Compares what was last drawn with the present state and marks the difference. It works on copies
// of the record and the marks; queueDraw stores the new ones.
void JeepUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    UnitFrameState& frame = UnitFrame::state(*this);
    JeepScreenRecord now = screenRecord;
    buildJeepRecord(*this, now);
    FlagSet96 marks = frame.passengerMarks;
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, marks);
    // A highlighted jeep or one that changed owner is marked whole without comparing, the old
    // picture under the owner it was drawn with and the new under the present one.
    if (highlight() != 0 || drawnOwner != owner) {
        markJeepRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE, drawnOwner);
        markJeepRecord(*this, now, UNIT_CHANGE_ALL, TRANSPORT_PLANES_EFFECT, owner);
    } else {
        const int32_t mask = jeepChangeMask(screenRecord, frame.passengerMarks, now, marks);
        markJeepRecord(*this, screenRecord, mask, TRANSPORT_PLANES_RESTORE, drawnOwner);
        markJeepRecord(*this, now, mask, TRANSPORT_PLANES_RESTORE, owner);
    }
    // Updated last, since the marking of the old record above still needs the previous owner.
    drawnOwner = owner;
}

void JeepUnit::queueDraw() {
    UnitFrameState& frame = UnitFrame::state(*this);
    // Must be read before buildJeepRecord overwrites the record in place.
    const bool wasHidden = hidden(screenRecord);
    buildJeepRecord(*this, screenRecord);
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, frame.passengerMarks);
    if (hidden(screenRecord))
        return;
    // A jeep coming out of hiding has all its blocks marked here, whatever changed in its flags or
    // bars.
    if (wasHidden)
        markJeepRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE, owner);
    const int32_t x = screenRecord.x - MapView::originX();
    const int32_t y = screenRecord.y - MapView::originY();
    // A flash's blocks are restored in this frame and again in the next.
    for (int32_t i = 0; i < container.passengerCount; ++i) {
        JeepFlash flash;
        if (jeepPassengerFlash(*this, i, flash))
            MapView::markEffectFrame(*flash.file, flash.frame, x + flash.dx, y + flash.dy,
                                     TRANSPORT_PLANES_EFFECT);
    }
    state |= UNIT_HAS_DRAWN_ITEMS;
    // The item carries the position relative to the view, and the layer methods draw from it.
    FList::add(TransportDraw::item(*this, JEEP_ITEM_LAYERS, x, y), FLIST_UNIT_ITEM);
}

void JeepUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    TransportDraw::drawShadow(jeepDesc().graphics, shadowFrame(screenRecord.flags), *item);
}

// The body goes first so that the flashes lie over it. The flags come from the record queueDraw
// stored, while the flashes are worked out afresh from the passengers.
void JeepUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const bool highlighted = (screenRecord.flags & TRANSPORT_FLAGS_HIGHLIGHT) != 0;
    TransportDraw::drawFrame(jeepDesc().graphics, owner, bodyFrame(screenRecord.flags), *item, highlighted);
    for (int32_t i = 0; i < container.passengerCount; ++i) {
        JeepFlash flash;
        if (!jeepPassengerFlash(*this, i, flash))
            continue;
        const int32_t x = item->x + flash.dx;
        const int32_t y = item->y + flash.dy;
        MapView::drawEffectFrame(*flash.file, flash.frame, x, y, item->row);
        // Marks the blocks once more at the place drawn, this time with the flash file's own mark
        // mode.
        MapView::markEffectFrame(*flash.file, flash.frame, x, y, flash.file->markMode);
    }
}

void JeepUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    // Bars and group number are drawn for a selected jeep only, from the stored record.
    if (item == nullptr || !isSelected())
        return;
    TransportDraw::drawOverlay(*this, *item, healthOf(screenRecord), skillOf(screenRecord),
                               moraleOf(screenRecord), groupOf(screenRecord));
}
