// The plane unit in the unit drawing frame: its record (one packed word with the bars, the frame set and
// the body direction), which blocks each change marks, its one item, and its layers: the shadow, then
// the base under the body and the body, with the sprites and palettes of its flying form.
#include "game/kinds/airfield/plane_draw.h"
#include "draw/screen_desc.h"
#include "game/flow/net.h"
#include "game/kinds/airfield/plane_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <iterator>

namespace {

// Layer n is bit n - 1, so 0x0A (bits 1 and 3) gets the item called for layers 2 and 4.
constexpr uint16_t PLANE_ITEM_LAYERS = 0x0A; // shadow (layer 2) and body (layer 4)
constexpr uint8_t PLANES_RESTORE = 0x18;
constexpr uint8_t PLANES_EFFECT = 0x58;
constexpr int32_t SHADOW_DEPTH = 4;
constexpr int32_t PALETTE_ENTRIES = 256; // one palette; the blink one follows it
constexpr int32_t SKILL_ONE = 32768;

// The y coordinate doubles as the hidden mark, so no separate flag has to be kept in step with the
// record.
bool hidden(const PlaneScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

// The palette of the flying form, the blink one when the phase is odd; null without a form.
const uint16_t* formPalette(const AviaDesc* form, int32_t blink) {
    return form != nullptr ? form->palette + (blink & 1) * PALETTE_ENTRIES : nullptr;
}

} // namespace

// The index comes from packed bits: frame set 3 with body 31 would give shadow frame 192 + 192 +
// 31 = 415, so the range is checked here before the table is read.
const SpriteFrame* planeSprite(const AviaDesc* form, int32_t index) {
    if (form == nullptr || !form->spritesLoaded || index < 0 || index >= AVIA_SPRITE_COUNT)
        return nullptr;
    return form->sprites[index];
}

void buildPlaneRecord(PlaneUnit& plane, PlaneScreenRecord& record) {
    UnitScreenRecord frame;
    buildScreenRecord(plane, frame, unitKindFlags(0, plane.body, 0));
    uint32_t frameSet = PLANE_FRAMES_STANDING;
    // Death is tested before movement, so a plane that dies while still flagged as moving shows
    // the wreck.
    if ((plane.state & UNIT_DEAD) != 0)
        frameSet = PLANE_FRAMES_WRECKED;
    else if ((plane.state & UNIT_MOVING) != 0)
        frameSet = PLANE_FRAMES_MOVING;
    const bool highlighted = (frame.flags & UNIT_FLAGS_HIGHLIGHT) != 0;
    const bool own = plane.owner == Net::localPlayer;
    const int32_t selector = unitSelector(*plane.desc);
    record.x = frame.x;
    record.y = frame.y;
    // Another player's plane packs group 0, so its group number never reaches the local screen.
    // Health 100, group 3, highlight on, set 1 and body 5 pack to 100 + 768 + 4096 + 8192 + 163840
    // = 176996.
    record.packed = planePacked(frame.healthBar, own ? frame.group : 0, highlighted, frameSet, plane.body);
    // Skill 32768 fills the bar to twice the selector: selector 20 with skill 16384 gives 20 * 2 *
    // 16384 / 32768 = 20.
    record.skillBar = static_cast<uint8_t>(selector * 2 * plane.effectiveSkill() / SKILL_ONE);
    // Morale is signed, so it is shifted up by 32767 before scaling: with selector 20, morale 0
    // gives 19, 32767 gives 39 and -32767 gives 0. The sum is widened to 64 bits before the
    // multiplications.
    record.moraleBar =
        own ? static_cast<uint8_t>((int64_t{plane.morale} + 32767) * selector * 2 / 65536) : UNIT_BAR_NONE;
    record.spare = 0;
}

// Starts from a full change and takes off the parts proved equal. A moved record keeps the full
// mask, since even an unchanged picture must be erased in one place and drawn in another.
int32_t planeChangeMask(const PlaneScreenRecord& old, const FlagSet96& oldMarks, const PlaneScreenRecord& now,
                        const FlagSet96& nowMarks) {
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    // The picture mask skips the low 12 bits, so a new health bar or group number alone does not
    // redraw the sprites.
    if ((old.packed & PLANE_PACKED_PICTURE) == (now.packed & PLANE_PACKED_PICTURE))
        mask &= ~PLANE_CHANGE_SPRITES;
    const bool barsSame = planeHealthBar(old.packed) == planeHealthBar(now.packed) &&
                          planeGroup(old.packed) == planeGroup(now.packed) && old.spare == now.spare &&
                          TransportDraw::sameMarks(oldMarks, nowMarks);
    if (barsSame)
        mask &= ~PLANE_CHANGE_BARS;
    return mask;
}

// Works from the record passed in, not from the plane's present state, so an old picture is marked
// with the direction, frame set and owner it was drawn with.
void PlaneUnit::invalidateScreenRects(const PlaneScreenRecord& record, int32_t mask, uint8_t planes,
                                      const PlaneDesc& planeDescription, uint32_t recordOwner) const {
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & PLANE_CHANGE_SPRITES) != 0 && !hidden(record)) {
        const AviaDesc* form = static_cast<const AviaDesc*>(planeDescription.aircraft);
        const int32_t d = planeBody(record.packed);
        const int32_t s = planeFrameSet(record.packed);
        markSpriteFrame(planeSprite(form, PLANE_FRAME_BASE + d), x, y, planes);
        markSpriteFrame(planeSprite(form, planeBodyFrame(s, d)), x, y, planes);
        markSpriteFrame(planeSprite(form, planeShadowFrame(s, d)), x, y, planes);
    }
    if ((mask & PLANE_CHANGE_BARS) != 0)
        TransportDraw::markBars(*this, x, y, planeHealthBar(record.packed), planeGroup(record.packed), planes,
                                recordOwner);
}

void PlaneUnit::hideFromScreen() {
    // Marking comes first, because the reset below discards the position and frames that tell what
    // to erase.
    invalidateScreenRects(screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, planeDesc(), drawnOwner);
    screenRecord = PlaneScreenRecord{};
}

// Compares the record last queued with a trial one built from the present state. The trial record
// and marks are local copies; queueDraw() is what stores the new ones.
void PlaneUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    UnitFrameState& frame = UnitFrame::state(*this);
    PlaneScreenRecord now = screenRecord;
    buildPlaneRecord(*this, now);
    FlagSet96 marks = frame.passengerMarks;
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, marks);
    // A highlighted plane is marked in full even when nothing changed, its new place with the
    // effect planes.
    if (highlight() != 0) {
        invalidateScreenRects(screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, planeDesc(), drawnOwner);
        invalidateScreenRects(now, UNIT_CHANGE_ALL, PLANES_EFFECT, planeDesc(), owner);
    } else {
        const int32_t mask = planeChangeMask(screenRecord, frame.passengerMarks, now, marks);
        // Both places get the same mask: the old one to be erased, the new one to be drawn.
        invalidateScreenRects(screenRecord, mask, PLANES_RESTORE, planeDesc(), drawnOwner);
        invalidateScreenRects(now, mask, PLANES_RESTORE, planeDesc(), owner);
    }
    // Updated last, since the calls above still need the previous owner to mark the old record.
    drawnOwner = owner;
}

void PlaneUnit::queueDraw() {
    UnitFrameState& frame = UnitFrame::state(*this);
    // Read before the record is rebuilt in place, which overwrites the old y.
    const bool wasHidden = hidden(screenRecord);
    buildPlaneRecord(*this, screenRecord);
    if (isSelected() && owner == Net::localPlayer)
        fillPassengerMarks(*this, frame.passengerMarks);
    if (hidden(screenRecord))
        return;
    // A plane just come into view has no earlier picture, so all of its new one is marked.
    if (wasHidden)
        invalidateScreenRects(screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, planeDesc(), owner);
    const int32_t x = screenRecord.x - MapView::originX();
    const int32_t y = screenRecord.y - MapView::originY();
    state |= UNIT_HAS_DRAWN_ITEMS;
    FList::add(TransportDraw::item(*this, PLANE_ITEM_LAYERS, x, y), FLIST_UNIT_ITEM);
}

void PlaneUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    ScreenDesc* screen = Screen::desc();
    if (item == nullptr || screen == nullptr)
        return;
    const int32_t d = planeBody(screenRecord.packed);
    // Direction and set come from the queued record, so the frame drawn is the one marked. Set 1
    // with body 5 picks shadow frame 192 + 64 + 5 = 261.
    const SpriteFrame* shadow =
        planeSprite(aviaForm(), planeShadowFrame(planeFrameSet(screenRecord.packed), d));
    if (shadow == nullptr)
        return;
    screen->draw.drawSpriteShadow(item->x, item->y, SHADOW_DEPTH, shadow);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, item->x, item->y, shadow);
}

void PlaneUnit::drawLayer4() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const AviaDesc* form = aviaForm();
    const int32_t d = planeBody(screenRecord.packed);
    const int32_t s = planeFrameSet(screenRecord.packed);
    const bool highlighted = (screenRecord.packed & PLANE_PACKED_HIGHLIGHT) != 0;
    // An odd extra value in the item selects the blink palette, 256 entries further on.
    const uint16_t* palette = formPalette(form, item->extra);
    // A wreck has lost its base.
    if (s != static_cast<int32_t>(PLANE_FRAMES_WRECKED))
        drawUnitSprite(planeSprite(form, PLANE_FRAME_BASE + d), palette, item->x, item->y, item->row,
                       highlighted);
    // Drawn after the base so that it lies over it.
    drawUnitSprite(planeSprite(form, planeBodyFrame(s, d)), palette, item->x, item->y, item->row,
                   highlighted);
}

void PlaneUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !isSelected())
        return;
    // The bars come from the queued record, so they agree with the sprites of the same frame.
    const uint32_t packed = screenRecord.packed;
    TransportDraw::drawOverlay(*this, *item, planeHealthBar(packed), screenRecord.skillBar,
                               screenRecord.moraleBar, planeGroup(packed));
}
