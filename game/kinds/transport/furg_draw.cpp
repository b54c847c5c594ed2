// The van in the unit drawing frame: its record (health and group in one word, morale, the flags
// byte), which blocks each change marks, its one item, and its layers: the shadow, the second and the
// first frame set, all with the ladder's pictures while the ladder shows.
#include "game/flow/net.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/transport_desc.h"

namespace {

uint8_t healthOf(const FurgScreenRecord& record) {
    return static_cast<uint8_t>(record.healthGroup >> FURG_WORD_HEALTH_SHIFT);
}

int32_t groupOf(const FurgScreenRecord& record) {
    return static_cast<int32_t>(record.healthGroup >> FURG_WORD_GROUP_SHIFT & TRANSPORT_GROUP_MASK);
}

bool hidden(const FurgScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

// The frames of a flags byte before the ladder's offset: the first set (drawn over the second) and the
// second, and the shadow.
struct FurgFrames {
    int32_t first;
    int32_t second;
    int32_t shadow;
};

FurgFrames framesOf(uint8_t flags) {
    const int32_t direction = transportDirection(flags);
    const int32_t state = transportState(flags);
    const bool destroyed = state == TRANSPORT_STATE_DESTROYED;
    return {FURG_FRAME_STATE * state + direction,
            FURG_FRAME_SECOND_SET + FURG_FRAME_STATE * state + direction,
            (destroyed ? FURG_FRAME_WRECK_SHADOW : FURG_FRAME_SHADOW) + direction};
}

void markFrames(const FurgUnit& van, uint8_t flags, int32_t offset, int32_t x, int32_t y, uint8_t planes) {
    const FurgFrames frames = framesOf(flags);
    const UnitGraphics& graphics = van.furgDesc().graphics;
    for (int32_t index : {frames.shadow, frames.second, frames.first})
        TransportDraw::markFrame(graphics, index + offset, x, y, planes);
}

// The ladder's offset into the table for what is drawn now.
int32_t ladderOffset(const FurgUnit& van) {
    return furgLadderShown(van) ? FURG_FRAME_LADDER : 0;
}

bool highlighted(const FurgScreenRecord& record) {
    return (record.flags & TRANSPORT_FLAGS_HIGHLIGHT) != 0;
}

} // namespace

bool furgLadderShown(const FurgUnit& van) {
    return van.furgDesc().haveLadder != 0 && van.ladderTimer > 0;
}

void buildFurgRecord(FurgUnit& van, FurgScreenRecord& record) {
    UnitScreenRecord bars;
    bars.healthBar = healthOf(record);
    bars.group = static_cast<uint8_t>(groupOf(record));
    bars.moraleBar = record.moraleBar;
    const uint8_t flags = TransportDraw::buildRecord(van, bars);
    record.x = bars.x;
    record.y = bars.y;
    record.healthGroup = uint32_t{bars.healthBar} << FURG_WORD_HEALTH_SHIFT |
                         (bars.group & TRANSPORT_GROUP_MASK) << FURG_WORD_GROUP_SHIFT;
    record.moraleBar = bars.moraleBar;
    record.flags = flags;
}

int32_t furgChangeMask(const FurgUnit& van, const FurgScreenRecord& old, const FlagSet96& oldMarks,
                       const FurgScreenRecord& now, const FlagSet96& nowMarks) {
    // The ladder is marked only while it shows; the one-frame plane of the new record restores it in
    // the frame after it was last drawn.
    int32_t mask = UNIT_CHANGE_ALL & ~FURG_CHANGE_LADDER;
    if (old.x == now.x && old.y == now.y) {
        if (old.flags == now.flags && van.ladderTimer == 0)
            mask &= ~FURG_CHANGE_BODY;
        if (old.healthGroup == now.healthGroup && old.moraleBar == now.moraleBar &&
            TransportDraw::sameMarks(oldMarks, nowMarks))
            mask &= ~FURG_CHANGE_BARS;
    }
    if (van.ladderTimer > 0)
        mask |= FURG_CHANGE_LADDER;
    return mask;
}

void markFurgRecord(const FurgUnit& van, const FurgScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner) {
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & FURG_CHANGE_BARS) != 0)
        TransportDraw::markBars(van, x, y, healthOf(record), groupOf(record), planes, owner);
    if (hidden(record))
        return;
    if ((mask & FURG_CHANGE_BODY) != 0)
        markFrames(van, record.flags, 0, x, y, planes);
    if ((mask & FURG_CHANGE_LADDER) != 0 && van.furgDesc().haveLadder != 0)
        markFrames(van, record.flags, FURG_FRAME_LADDER, x, y, planes);
}

void hideFurgFromScreen(FurgUnit& van) {
    markFurgRecord(van, van.screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE, van.drawnOwner);
    van.screenRecord = FurgScreenRecord{};
}

void FurgUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    UnitFrameState& frame = UnitFrame::state(*this);
    FurgScreenRecord now = screenRecord;
    buildFurgRecord(*this, now);
    FlagSet96 marks = frame.passengerMarks;
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, marks);
    const int32_t mask = highlight() != 0 || drawnOwner != owner
                             ? UNIT_CHANGE_ALL
                             : furgChangeMask(*this, screenRecord, frame.passengerMarks, now, marks);
    // The van restores its new place in the next frame too, whatever changed.
    markFurgRecord(*this, screenRecord, mask, TRANSPORT_PLANES_RESTORE, drawnOwner);
    markFurgRecord(*this, now, mask, TRANSPORT_PLANES_EFFECT, owner);
    drawnOwner = owner;
}

void FurgUnit::queueDraw() {
    UnitFrameState& frame = UnitFrame::state(*this);
    const bool wasHidden = hidden(screenRecord);
    buildFurgRecord(*this, screenRecord);
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, frame.passengerMarks);
    if (hidden(screenRecord))
        return;
    if (wasHidden)
        markFurgRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE, owner);
    state |= UNIT_HAS_DRAWN_ITEMS;
    const FListItem item = TransportDraw::item(*this, FURG_ITEM_LAYERS, screenRecord.x - MapView::originX(),
                                               screenRecord.y - MapView::originY());
    FList::add(item, FLIST_UNIT_ITEM);
}

void FurgUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    TransportDraw::drawShadow(furgDesc().graphics, framesOf(screenRecord.flags).shadow + ladderOffset(*this),
                              *item);
}

void FurgUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    TransportDraw::drawFrame(furgDesc().graphics, owner,
                             framesOf(screenRecord.flags).second + ladderOffset(*this), *item,
                             highlighted(screenRecord));
}

void FurgUnit::drawLayer4() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    TransportDraw::drawFrame(furgDesc().graphics, owner,
                             framesOf(screenRecord.flags).first + ladderOffset(*this), *item,
                             highlighted(screenRecord));
}

void FurgUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !isSelected())
        return;
    // The van keeps no skill bar: its morale fills the skill row as well.
    TransportDraw::drawOverlay(*this, *item, healthOf(screenRecord), screenRecord.moraleBar,
                               screenRecord.moraleBar, groupOf(screenRecord));
}
