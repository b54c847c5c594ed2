// The lorry in the unit drawing frame: its record (bars word, flags byte and the two workers' entries),
// which blocks each change marks, its items (the body and a figure per working worker), its layers and
// its overlay with both stock bars.
#include "game/kinds/transport/gruz_draw.h"

#include "game/kinds/soldiers/soldier_draw.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/transport_desc.h"

#include <algorithm>

namespace {

constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t GROUP_MASK = 0xF;
constexpr int32_t PROGRESS_SHIFT = 8; // progress 0..255 is a fraction of the animation
constexpr int32_t SKILL_ONE = 32768;

// Only y carries the hidden mark; x, the bars and the worker entries of a hidden record may still
// hold values, so callers test this before using them.
bool hidden(const GruzScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

bool shown(const GruzWorkerEntry& entry) {
    return entry.dy != GRUZ_WORKER_HIDDEN;
}

// Compares what is drawn, not the worker itself: progress that stays within the same frame gives
// an equal entry and needs no new drawing.
bool sameEntry(const GruzWorkerEntry& a, const GruzWorkerEntry& b) {
    return a.dx == b.dx && a.dy == b.dy && a.frameCode == b.frameCode;
}

// Health takes bits 0-7, skill 8-15, the stocks 16-21 and 22-27, the group 28-31. The stock bars
// are capped at 63 rather than masked, so a value of 70 shows as a full 63 and not as 6.
uint32_t packBars(const UnitScreenRecord& bars) {
    const auto six = [](uint8_t value) { return std::min<uint32_t>(value, GRUZ_BARS_AMMO_MASK); };
    return uint32_t{bars.healthBar} | uint32_t{bars.skillBar} << GRUZ_BARS_SKILL_SHIFT |
           six(bars.ammo1Bar) << GRUZ_BARS_AMMO1_SHIFT | six(bars.ammo2Bar) << GRUZ_BARS_AMMO2_SHIFT |
           (bars.group & GROUP_MASK) << GRUZ_BARS_GROUP_SHIFT;
}

// Counts the stocks that the description gives a maximum, 0 to 2, so the marked bar rectangle has
// room for just those.
int32_t ammoBarCount(const UnitDesc& desc) {
    return (desc.ammo1 != 0 ? 1 : 0) + (desc.ammo2 != 0 ? 1 : 0);
}

const SoldierDesc* workerDesc(const GruzUnit& lorry) {
    return SoldierDraw::soldierDescOf(lorry.gruzDesc().worker);
}

void markRect(const FrameRect& rect, uint8_t planes) {
    if (!rect.empty())
        Screen::screenGrid().markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace

// The reverse of packBars. Health 100, skill 50, stocks 10 and 3 and group 2 pack to 0x20CA3264;
// shifting that right by 16 and masking with 0x3F gives 10 again.
GruzBars gruzBarsOf(const GruzScreenRecord& record) {
    GruzBars bars;
    bars.health = static_cast<uint8_t>(record.bars & BYTE_MASK);
    bars.skill = static_cast<uint8_t>(record.bars >> GRUZ_BARS_SKILL_SHIFT & BYTE_MASK);
    bars.ammo1 = static_cast<uint8_t>(record.bars >> GRUZ_BARS_AMMO1_SHIFT & GRUZ_BARS_AMMO_MASK);
    bars.ammo2 = static_cast<uint8_t>(record.bars >> GRUZ_BARS_AMMO2_SHIFT & GRUZ_BARS_AMMO_MASK);
    bars.group = static_cast<int32_t>(record.bars >> GRUZ_BARS_GROUP_SHIFT & GROUP_MASK);
    return bars;
}

int32_t gruzBodyFrame(uint8_t flags) {
    return TRANSPORT_FRAME_BLOCK * transportState(flags) + transportDirection(flags);
}

// A wreck has its own set of shadows and the other states share one: direction 5 gives frame 133
// for a wreck and 101 otherwise.
int32_t gruzShadowFrame(uint8_t flags) {
    const bool destroyed = transportState(flags) == TRANSPORT_STATE_DESTROYED;
    return (destroyed ? GRUZ_FRAME_WRECK_SHADOW : GRUZ_FRAME_SHADOW) + transportDirection(flags);
}

// A worker that is not shown yields the default entry. The index k is not checked here, so callers
// must keep it below GRUZ_WORKERS.
GruzWorkerEntry gruzWorkerEntry(const GruzUnit& lorry, int32_t k) {
    GruzWorkerEntry entry;
    const GruzWorker& worker = lorry.workers[k];
    if (worker.animation == GRUZ_WORKER_NOT_SHOWN)
        return entry;
    // The map offset seen on the screen, truncated to the entry's bytes.
    entry.dx = static_cast<int8_t>(worker.x - worker.y);
    // A worker at map offset (10, 4) gets dx 6 and dy 7.
    entry.dy = static_cast<int8_t>((worker.x + worker.y) >> 1);
    const int32_t sector = worker.sector & GRUZ_CODE_SECTOR_MASK;
    const int32_t animation = worker.animation & GRUZ_CODE_ANIMATION_MASK;
    int32_t frame = 0;
    // With progress at most 255 the result stays below the frame count: of 8 frames, progress 200
    // gives 1600 >> 8 = 6 and 255 gives 7. Without a description the frame stays 0, and
    // gruzWorkerFrame later returns null for the entry.
    if (const SoldierDesc* art = workerDesc(lorry))
        frame = SoldierDraw::frameCount(*art, animation, sector) * worker.progress >> PROGRESS_SHIFT;
    // Sector 3, frame 6 and animation 5 give 3 + 48 + 2560 = 2611. gruzWorkerFrame takes the code
    // apart with the same shifts and masks, so both must change together.
    entry.frameCode = static_cast<uint16_t>(sector | (frame & GRUZ_CODE_FRAME_MASK) << GRUZ_CODE_FRAME_SHIFT |
                                            animation << GRUZ_CODE_ANIMATION_SHIFT);
    return entry;
}

// Updates the record in place. The caller must pass one that holds the last bars, since they are
// unpacked first and handed to the shared transport rule as its starting values.
void buildGruzRecord(GruzUnit& lorry, GruzScreenRecord& record) {
    // The frame's position, highlight and bar rules work on its own record; the bars the rule leaves
    // alone keep their stored values.
    const GruzBars stored = gruzBarsOf(record);
    UnitScreenRecord bars;
    bars.healthBar = stored.health;
    bars.skillBar = stored.skill;
    bars.ammo1Bar = stored.ammo1;
    bars.ammo2Bar = stored.ammo2;
    bars.group = static_cast<uint8_t>(stored.group);
    bars.moraleBar = record.moraleBar;
    const uint8_t flags = TransportDraw::buildRecord(lorry, bars);
    record.x = bars.x;
    record.y = bars.y;
    record.flags = flags;
    record.bars = packBars(bars);
    record.moraleBar = bars.moraleBar;
    // The entries are filled even when y says hidden, so users of the record must test that first.
    for (int32_t k = 0; k < GRUZ_WORKERS; ++k)
        record.workers[k] = gruzWorkerEntry(lorry, k);
}

// Starts with every part marked as changed and clears the bits of parts proven equal, so a part
// without a comparison here is drawn again rather than missed.
int32_t gruzChangeMask(const GruzScreenRecord& old, const GruzScreenRecord& now) {
    int32_t mask = UNIT_CHANGE_ALL;
    // All parts are placed relative to the record's position, so a move, or a change between
    // hidden and shown, touches all of them.
    if (old.x != now.x || old.y != now.y)
        return mask;
    // The morale bar does not fit in the packed word and has to be compared separately.
    if (old.bars == now.bars && old.moraleBar == now.moraleBar)
        mask &= ~GRUZ_CHANGE_BARS;
    if (old.flags == now.flags)
        mask &= ~GRUZ_CHANGE_BODY;
    // A figure drawn see-through must be drawn again when the highlight goes, and the other way round.
    if ((old.flags & TRANSPORT_FLAGS_HIGHLIGHT) == (now.flags & TRANSPORT_FLAGS_HIGHLIGHT))
        for (int32_t k = 0; k < GRUZ_WORKERS; ++k)
            if (sameEntry(old.workers[k], now.workers[k]))
                mask &= ~(GRUZ_CHANGE_WORKER << k);
    return mask;
}

// Looks the figure up from the packed code alone, so marking and drawing the same entry use the
// same frame. Code 2611 asks for animation 5, sector 3, frame 6.
const SpriteFrame* gruzWorkerFrame(const GruzUnit& lorry, const GruzWorkerEntry& entry) {
    const SoldierDesc* art = workerDesc(lorry);
    if (art == nullptr || !shown(entry))
        return nullptr;
    const uint16_t code = entry.frameCode;
    return SoldierDraw::frame(*art, code >> GRUZ_CODE_ANIMATION_SHIFT & GRUZ_CODE_ANIMATION_MASK,
                              code & GRUZ_CODE_SECTOR_MASK,
                              code >> GRUZ_CODE_FRAME_SHIFT & GRUZ_CODE_FRAME_MASK);
}

// Takes the record rather than the lorry's present state, so it can mark the old place as well as
// the new one. Positions are turned from map to screen by subtracting the view origin.
void markGruzRecord(const GruzUnit& lorry, const GruzScreenRecord& record, int32_t mask, uint8_t planes) {
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    const GruzBars bars = gruzBarsOf(record);
    // The bars go by their own health value; the hidden test below holds back only the body and
    // the figures.
    if ((mask & GRUZ_CHANGE_BARS) != 0 && bars.health != UNIT_BAR_NONE) {
        FrameRect rect;
        FrameRect digit;
        statusBarRects(x, y, unitSelector(*lorry.desc), ammoBarCount(*lorry.desc), bars.group, rect, digit);
        markRect(rect, planes);
        markRect(digit, planes);
    }
    if (hidden(record))
        return;
    const UnitGraphics& graphics = lorry.gruzDesc().graphics;
    if ((mask & GRUZ_CHANGE_BODY) != 0) {
        TransportDraw::markFrame(graphics, gruzShadowFrame(record.flags), x, y, planes);
        TransportDraw::markFrame(graphics, gruzBodyFrame(record.flags), x, y, planes);
    }
    for (int32_t k = 0; k < GRUZ_WORKERS; ++k) {
        const GruzWorkerEntry& entry = record.workers[k];
        // The shift binds tighter than the mask test: worker 0 is bit 0x4 and worker 1 is bit 0x8.
        if ((mask & GRUZ_CHANGE_WORKER << k) == 0)
            continue;
        if (const SpriteFrame* figure = gruzWorkerFrame(lorry, entry))
            Screen::screenGrid().markSpriteRect(planes, x + entry.dx, y + entry.dy, figure);
    }
}

void hideGruzFromScreen(GruzUnit& lorry) {
    // Marking must come before the reset, because the old record is what tells where the lorry was
    // drawn.
    markGruzRecord(lorry, lorry.screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE);
    lorry.screenRecord = GruzScreenRecord{};
}

// Compares the last queued record with a fresh one and marks the difference. The stored record is
// left alone here; queueDraw replaces it.
void GruzUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    // Works on a copy so that the old place is still known when both are marked.
    GruzScreenRecord now = screenRecord;
    buildGruzRecord(*this, now);
    // The owner is not part of the record, so gruzChangeMask could not notice a change of it; this
    // branch marks everything instead.
    if (highlight() != 0 || drawnOwner != owner) {
        markGruzRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE);
        markGruzRecord(*this, now, UNIT_CHANGE_ALL, TRANSPORT_PLANES_EFFECT);
    } else {
        // One mask serves both records: the old place has to be restored and the new one painted
        // for the same parts.
        const int32_t mask = gruzChangeMask(screenRecord, now);
        markGruzRecord(*this, screenRecord, mask, TRANSPORT_PLANES_RESTORE);
        markGruzRecord(*this, now, mask, TRANSPORT_PLANES_RESTORE);
    }
    drawnOwner = owner;
}

// Stores the new record and adds one item for the body and one for each shown worker. The layer
// and overlay methods later draw from this stored record, guided by the item's extra value.
void GruzUnit::queueDraw() {
    // Must be read before the next line overwrites the record.
    const bool wasHidden = hidden(screenRecord);
    buildGruzRecord(*this, screenRecord);
    if (hidden(screenRecord))
        return;
    if (wasHidden)
        markGruzRecord(*this, screenRecord, UNIT_CHANGE_ALL, TRANSPORT_PLANES_RESTORE);
    const int32_t x = screenRecord.x - MapView::originX();
    const int32_t y = screenRecord.y - MapView::originY();
    FListItem body = TransportDraw::item(*this, GRUZ_ITEM_LAYERS, x, y);
    // Kept so that the figures get the same blink bit as the body.
    const uint16_t blink = body.extra;
    body.extra = static_cast<uint16_t>(GRUZ_ITEM_EXTRA + blink);
    state |= UNIT_HAS_DRAWN_ITEMS;
    FList::add(body, FLIST_UNIT_ITEM);
    for (int32_t k = 0; k < GRUZ_WORKERS; ++k) {
        const GruzWorkerEntry& entry = screenRecord.workers[k];
        if (!shown(entry))
            continue;
        state |= UNIT_HAS_DRAWN_ITEMS;
        // Worker 1 with blink 1 gets 3. Worker values stay below GRUZ_ITEM_EXTRA, which is how the
        // layers tell a figure from the body.
        FList::addUnitItem(GRUZ_WORKER_ITEM_LAYERS, x + entry.dx, y + entry.dy, id,
                           static_cast<uint16_t>(2 * k + blink));
    }
}

void GruzUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    // Only the body item casts a shadow here; figure items are passed over.
    if (item == nullptr || item->extra < GRUZ_ITEM_EXTRA)
        return;
    TransportDraw::drawShadow(gruzDesc().graphics, gruzShadowFrame(screenRecord.flags), *item);
}

void GruzUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const bool highlighted = (screenRecord.flags & TRANSPORT_FLAGS_HIGHLIGHT) != 0;
    if (item->extra >= GRUZ_ITEM_EXTRA) {
        TransportDraw::drawFrame(gruzDesc().graphics, owner, gruzBodyFrame(screenRecord.flags), *item,
                                 highlighted);
        return;
    }
    // Extra 3 means worker 1 with the blink bit set. The check below keeps values 4 to 7 from
    // reading past the two entries.
    const int32_t k = item->extra / 2;
    if (k >= GRUZ_WORKERS)
        return;
    // The workers wear the lorry's camouflage, not the worker description's.
    const uint16_t* palette = SoldierDraw::palette(gruzDesc().camouflage, item->extra & 1);
    drawUnitSprite(gruzWorkerFrame(*this, screenRecord.workers[k]), palette, item->x, item->y, item->row,
                   highlighted);
}

void GruzUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    // Figure items are skipped, so the bars are drawn once, with the body.
    if (item == nullptr || item->extra < GRUZ_ITEM_EXTRA || !isSelected())
        return;
    const GruzBars stored = gruzBarsOf(screenRecord);
    // The live values are replaced by the recorded ones, so the bars drawn match the record that
    // was compared and marked.
    StatusBars bars = unitStatusBars(*this);
    bars.health = stored.health;
    bars.skill = stored.skill;
    bars.morale = screenRecord.moraleBar;
    bars.ammo1 = stored.ammo1;
    bars.ammo2 = stored.ammo2;
    bars.group = stored.group;
    drawStatusBars(item->x, item->y, bars);
}
