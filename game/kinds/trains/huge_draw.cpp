// The huge unit in the unit drawing frame: its record (position, bars, state, highlight and the two
// track workers), which blocks each change marks, the flashes of its gun mounts, and its items: one for
// the body with the turrets between its lower and upper pictures, and one per visible worker.
#include "game/kinds/trains/huge_draw.h"

#include "draw/sprite_frame.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// SCREEN_ONE_FRAME is the only difference between these two sets. The effect set is used for a
// highlighted unit, for a change of owner and for running mount flashes; every other mark takes
// the restore set.
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
constexpr uint8_t PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;
// A palette is read as 16-bit entries, so 512 bytes hold 256 colours.
constexpr int32_t PALETTE_BYTES = 512;
// Each colour slot has two consecutive palettes, the even one for blink 0 and the odd one for
// blink 1.
constexpr int32_t UNIT_PALETTES = static_cast<int32_t>(PLAYER_COLOUR_VARIANTS_MAX) * 2;
constexpr uint32_t COLOURED_OWNERS = 12; // players 0..11 have colour slots
constexpr int32_t FLASH_TICKS = 32;      // a mount's flash countdown right after it fired
constexpr int32_t PHASE_SHIFT = 8;       // a worker's frame counter runs 0..255 over its animation
constexpr int32_t MORALE_OFFSET = 32767;
constexpr int32_t MORALE_SHIFT = 16;

bool isLocalOwner(uint32_t owner) {
    return owner == Net::localPlayer;
}

// A worker's entry from its fields: the offset turned to the screen and its figure's frame code.
HugeWorkerEntry workerEntry(const HugeUnit& unit, int32_t worker) {
    const bool first = worker == 0;
    const uint8_t animation = first ? unit.worker1Anim : unit.worker2Anim;
    HugeWorkerEntry entry;
    if (animation == HUGE_WORKER_HIDDEN)
        return entry;
    // The stored offsets follow the map axes. On the screen x is their difference and y half their
    // sum, so (10, 4) becomes dx 6, dy 7.
    const int32_t wx = first ? unit.worker1X : unit.worker2X;
    const int32_t wy = first ? unit.worker1Y : unit.worker2Y;
    const int32_t facing = (first ? unit.worker1Sector : unit.worker2Sector) & HUGE_CODE_FACING_MASK;
    const int32_t counter = first ? unit.worker1Frame : unit.worker2Frame;
    // The counter scales to the frame count: with 8 frames, 128 gives frame 4 and 255 gives frame
    // 7, so the result stays below the count. Without worker art the frame stays 0.
    int32_t frame = 0;
    if (const SoldierDesc* art = HugeDraw::workerArt(unit))
        frame = (SoldierDraw::frameCount(*art, animation, facing) * counter) >> PHASE_SHIFT;
    // The offsets are bytes: a worker far off the picture is held at its edge, never wrapped, and
    // never as high as the hidden mark.
    entry.dx = static_cast<int8_t>(std::clamp(wx - wy, -128, 127));
    entry.dy = static_cast<int8_t>(std::clamp((wx + wy) >> 1, HUGE_WORKER_ENTRY_HIDDEN + 1, 127));
    entry.frameCode = hugeWorkerCode(facing, frame, animation);
    return entry;
}

bool sameWorker(const HugeWorkerEntry& a, const HugeWorkerEntry& b) {
    return a.dx == b.dx && a.dy == b.dy && a.frameCode == b.frameCode;
}

bool sameMarks(const FlagSet96& a, const FlagSet96& b) {
    return std::equal(std::begin(a.words), std::end(a.words), b.words);
}

// Bounded by both the mount states held and the descriptor's places, with a negative place count
// taken as 0. An index below this result can therefore be used on gunStates.
int32_t mountCount(const HugeUnit& unit) {
    return std::min(static_cast<int32_t>(unit.gunStates.size()), std::max(unit.hugeDesc().placeCount, 0));
}

// The rectangles of the mounts' running flashes, for an item at the record's position.
void markMountFlashes(const HugeUnit& unit, const HugeScreenRecord& record, uint8_t planes) {
    if (record.y == UNIT_RECORD_HIDDEN)
        return;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    for (int32_t mount = 0; mount < mountCount(unit); ++mount) {
        const AniFile* file = nullptr;
        int32_t frame = 0;
        if (!HugeDraw::mountFlash(unit, mount, file, frame))
            continue;
        // Each mount starts again from the unit's own position, so one mount's hot spot offset
        // does not carry over to the next.
        int32_t fx = x;
        int32_t fy = y;
        unit.addHotSpot(mount, fx, fy);
        MapView::markEffectFrame(*file, frame, fx, fy, planes);
    }
}

template <typename Each> void forEachTurret(const HugeUnit& unit, Each each) {
    for (Unit* entry : unit.turrets)
        if (TurretUnit* turret = asTurret(entry))
            each(*turret);
}

} // namespace

const SpriteFrame* HugeDraw::sprite(const HugeUnit& unit, int32_t index) {
    if (index < 0 || index >= HUGE_SPRITE_COUNT)
        return nullptr;
    return unit.hugeDesc().sprites[index];
}

// The palette number is 2 x slot + blink: slot 5 with blink 1 gives palette 11, at byte 5632 of
// the block. Owners without a colour slot use slot 0, and a number past the last palette falls
// back to palette 0, which also drops the blink.
const uint16_t* HugeDraw::palette(const Unit& unit, const uint8_t* colourBlock, int32_t blink) {
    if (colourBlock == nullptr)
        return nullptr;
    // The player colour slot is 0 while the player colours are off.
    const int64_t slot = unit.owner < COLOURED_OWNERS ? playerColourSlot[unit.owner] : 0;
    int64_t number = (blink & 1) + 2 * slot;
    if (number >= UNIT_PALETTES)
        number = 0;
    return reinterpret_cast<const uint16_t*>(colourBlock + number * PALETTE_BYTES);
}

const SoldierDesc* HugeDraw::workerArt(const HugeUnit& unit) {
    return SoldierDraw::soldierDescOf(unit.hugeDesc().worker);
}

// Unpacks the frame code that workerEntry packed. The result is null for a hidden worker or when
// the unit has no worker art.
const SpriteFrame* HugeDraw::workerFrame(const HugeUnit& unit, const HugeWorkerEntry& entry) {
    const SoldierDesc* art = workerArt(unit);
    if (art == nullptr || entry.dy == HUGE_WORKER_ENTRY_HIDDEN)
        return nullptr;
    return SoldierDraw::frame(*art, hugeCodeAnimation(entry.frameCode), hugeCodeFacing(entry.frameCode),
                              hugeCodeFrame(entry.frameCode));
}

// Sets file and frame only when it returns true, so callers must not use them otherwise. The cast
// also turns away a null descriptor or one of another type.
bool HugeDraw::flashFrame(const Desc* animation, int32_t countdown, int32_t direction, const AniFile*& file,
                          int32_t& frame) {
    const auto* animat = dynamic_cast<const AnimatDesc*>(animation);
    if (animat == nullptr || animat->fileCount < 1 || animat->files[0] == nullptr || countdown <= 0 ||
        countdown > FLASH_TICKS)
        return false;
    const AniFile& ani = *animat->files[0];
    // The countdown runs down from 32, so 24 means 8 ticks have passed. An animation shorter than
    // 32 ticks ends before the countdown does.
    const int32_t elapsed = FLASH_TICKS - countdown;
    if (elapsed >= ani.duration)
        return false;
    file = &ani;
    // Frames are grouped by direction, and speed is in 1/1024 frame per tick. With direction 3, 10
    // frames per variant, speed 512 and 8 ticks elapsed, the frame is 3 x 10 + 4 = 34.
    frame =
        (direction & 31) * ani.framesPerVariant + static_cast<int32_t>((int64_t{ani.speed} * elapsed) >> 10);
    return true;
}

bool HugeDraw::mountFlash(const HugeUnit& unit, int32_t mount, const AniFile*& file, int32_t& frame) {
    if (mount < 0 || mount >= mountCount(unit))
        return false;
    const HugeGunState& state = unit.gunStates[static_cast<size_t>(mount)];
    return flashFrame(unit.hugeDesc().weapon.animation, state.flash, state.lastDirection, file, frame);
}

// Writes into the record it is given and marks nothing, so invalidate can build the new state in a
// local copy while the unit still keeps the drawn one.
void buildHugeRecord(HugeUnit& unit, HugeScreenRecord& record) {
    UnitScreenRecord frame;
    buildScreenRecord(unit, frame);
    const HugeDesc& desc = unit.hugeDesc();
    const bool own = isLocalOwner(unit.owner);
    record.x = frame.x;
    record.y = frame.y;
    // The flags word starts as the health bar value, and the other fields are ORed in above it.
    // The group goes in only for the local player's units that show a bar.
    uint32_t flags = frame.healthBar;
    if (own && frame.healthBar != UNIT_BAR_NONE)
        flags |= (frame.group & HUGE_FLAGS_GROUP_MASK) << HUGE_FLAGS_GROUP_SHIFT;
    if ((frame.flags & UNIT_FLAGS_HIGHLIGHT) != 0)
        flags |= HUGE_FLAGS_HIGHLIGHT;
    // Destroyed wins over damaged, so the two flags are never set together. Damaged means strictly
    // below half: with a maximum of 100, health 49 is damaged and 50 is not. The signed cast makes
    // a health below zero compare as negative.
    if ((unit.state & UNIT_DEAD) != 0)
        flags |= HUGE_FLAGS_DESTROYED;
    else if (static_cast<int16_t>(unit.health) < desc.health / 2)
        flags |= HUGE_FLAGS_DAMAGED;
    record.flags = flags;
    const int32_t selector = unitSelector(desc);
    // Scales morale to the selector's size. With selector 2, morale -32767 gives 0, morale 0 gives
    // 1 and morale 32767 gives 3. Other players' units carry the none mark instead.
    record.moraleByte =
        own ? static_cast<uint16_t>(((unit.morale + MORALE_OFFSET) * 2 * selector) >> MORALE_SHIFT)
            : HUGE_MORALE_NONE;
    for (int32_t worker = 0; worker < HUGE_WORKERS; ++worker)
        record.workers[worker] = workerEntry(unit, worker);
}

int32_t hugeChangeMask(const HugeScreenRecord& old, const FlagSet96& oldMarks, const HugeScreenRecord& now,
                       const FlagSet96& nowMarks) {
    // Starts with every part marked as changed and clears the bits of parts proven equal. A move
    // returns at once, because all parts are placed relative to the record's position.
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    if ((old.flags & HUGE_FLAGS_PICTURE) == (now.flags & HUGE_FLAGS_PICTURE))
        mask &= ~HUGE_CHANGE_BODY;
    if ((old.flags & HUGE_FLAGS_BARS) == (now.flags & HUGE_FLAGS_BARS) && old.moraleByte == now.moraleByte &&
        sameMarks(oldMarks, nowMarks))
        mask &= ~HUGE_CHANGE_BARS;
    // A worker is drawn see-through while the unit is highlighted: a change of highlight redraws it.
    if ((old.flags & HUGE_FLAGS_HIGHLIGHT) == (now.flags & HUGE_FLAGS_HIGHLIGHT))
        for (int32_t worker = 0; worker < HUGE_WORKERS; ++worker)
            if (sameWorker(old.workers[worker], now.workers[worker]))
                mask &= ~hugeChangeWorker(worker);
    return mask;
}

// The owner is a parameter because an old record must be marked as it was drawn: the passenger
// marks belong only to the local player's units, and the unit may have changed hands since.
void markHugeRecord(const HugeUnit& unit, const HugeScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner) {
    if (record.y == UNIT_RECORD_HIDDEN)
        return;
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    if ((mask & HUGE_CHANGE_BODY) != 0) {
        // The pictures are chosen by the record's state, not the unit's current one, so an old
        // record marks the area of the pictures that were really shown.
        const int32_t state = hugeRecordState(record.flags);
        markSpriteFrame(HugeDraw::sprite(unit, HUGE_FRAME_SHADOW), x, y, planes);
        markSpriteFrame(HugeDraw::sprite(unit, hugeLowerFrame(state)), x, y, planes);
        markSpriteFrame(HugeDraw::sprite(unit, hugeUpperFrame(state)), x, y, planes);
    }
    const uint8_t healthBar = hugeRecordHealthBar(record.flags);
    if ((mask & HUGE_CHANGE_BARS) != 0 && healthBar != UNIT_BAR_NONE) {
        const int32_t selector = unitSelector(*unit.desc);
        FrameRect bars;
        FrameRect digit;
        // The huge unit shows no ammunition rows.
        statusBarRects(x, y, selector, 0, hugeRecordGroup(record.flags), bars, digit);
        markFrameRect(bars, planes);
        markFrameRect(digit, planes);
        if (isLocalOwner(owner))
            markFrameRect(passengerMarksRect(x, y, selector, unit.container.passengerCapacity), planes);
    }
    for (int32_t worker = 0; worker < HUGE_WORKERS; ++worker) {
        const HugeWorkerEntry& entry = record.workers[worker];
        if ((mask & hugeChangeWorker(worker)) != 0)
            markSpriteFrame(HugeDraw::workerFrame(unit, entry), x + entry.dx, y + entry.dy, planes);
    }
}

void HugeUnit::hideFromScreen() {
    // The marks are worked out from the old record, so it may be reset only after they are made.
    markHugeRecord(*this, screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, drawnOwner);
    markMountFlashes(*this, screenRecord, PLANES_RESTORE);
    forEachTurret(*this, [](TurretUnit& turret) { TurretDraw::hide(turret); });
    screenRecord = HugeScreenRecord{};
}

// Must run before queueDraw in a frame: it compares the drawn record with a fresh one, and
// queueDraw then overwrites the drawn one. Clearing the drawn-items bit is what lets the unit
// queue again.
void HugeUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    HugeScreenRecord now = screenRecord;
    buildHugeRecord(*this, now);
    // Starts as a copy of the drawn marks, so a unit that is not selected or not local compares
    // equal and its bars are not redrawn for this.
    FlagSet96 marks = passengerMarks;
    if (isSelected() && isLocalOwner(owner))
        fillPassengerMarks(*this, marks);
    // A highlight or a new owner affects the whole unit, so the comparison is skipped and both the
    // old and the new areas are marked in full.
    if (highlight() != 0 || drawnOwner != owner) {
        markHugeRecord(*this, screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, drawnOwner);
        markHugeRecord(*this, now, UNIT_CHANGE_ALL, PLANES_EFFECT, owner);
    } else {
        const int32_t mask = hugeChangeMask(screenRecord, passengerMarks, now, marks);
        markHugeRecord(*this, screenRecord, mask, PLANES_RESTORE, drawnOwner);
        markHugeRecord(*this, now, mask, PLANES_RESTORE, owner);
    }
    // The flashes run in the pictures of the last frame; they are redrawn and restored next frame.
    markMountFlashes(*this, screenRecord, PLANES_EFFECT);
    forEachTurret(*this, [&now](TurretUnit& turret) { TurretDraw::invalidate(turret, now); });
    // Updated last, since the marks of the old record above still need the previous owner.
    drawnOwner = owner;
}

void HugeUnit::queueDraw() {
    // The unit stands in many cells of the view: it queues once a frame.
    if ((state & UNIT_HAS_DRAWN_ITEMS) != 0)
        return;
    // Has to be read before the rebuild on the next line overwrites the record.
    const bool wasHidden = screenRecord.y == UNIT_RECORD_HIDDEN;
    buildHugeRecord(*this, screenRecord);
    if (isSelected() && isLocalOwner(owner))
        fillPassengerMarks(*this, passengerMarks);
    if (screenRecord.y == UNIT_RECORD_HIDDEN)
        return;
    // A unit that was hidden until now has its whole area marked here, in its new place.
    if (wasHidden)
        markHugeRecord(*this, screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, owner);
    state |= UNIT_HAS_DRAWN_ITEMS;
    forEachTurret(*this, [this](TurretUnit& turret) { TurretDraw::queue(turret, screenRecord); });
    const int32_t x = screenRecord.x - MapView::originX();
    const int32_t y = screenRecord.y - MapView::originY();
    // The blink flips every three counts of the highlight: 3 to 5 give 1, 6 to 8 give 0.
    const auto blink = static_cast<uint16_t>((highlight() / 3) & 1u);
    uint16_t layers = HUGE_ITEM_LAYERS;
    if (isSelected())
        layers |= UNIT_LAYER_SELECT;
    FList::addUnitItem(layers, x, y, id, blink);
    for (int32_t worker = 0; worker < HUGE_WORKERS; ++worker) {
        const HugeWorkerEntry& entry = screenRecord.workers[worker];
        if (entry.dy == HUGE_WORKER_ENTRY_HIDDEN)
            continue;
        // The extra value tells the items of one unit id apart: worker 0 takes the first two
        // values from HUGE_WORKER_EXTRA and worker 1 the next two, the second of each pair being
        // the blink.
        FList::addUnitItem(HUGE_WORKER_ITEM_LAYERS, x + entry.dx, y + entry.dy, id,
                           static_cast<uint16_t>(HUGE_WORKER_EXTRA + 2 * worker + blink));
    }
}
