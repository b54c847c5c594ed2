// The supply crate in the unit drawing frame: one animated picture, and for whoever selects it the two
// stock rows and the health rows in the colours of an own unit.
//
// Trust: the picture's list and frame come from the crate's description and are checked by the figure
// look-up before use; a bar is worked out only against a maximum above 0.
#include "game/kinds/emplacements/crate_unit.h"

#include "game/kinds/emplacements/emplacement_draw.h"

#include "game/flow/net.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/view/draw_queue/flist.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/static_kind_desc.h"

#include <algorithm>

namespace {

constexpr uint8_t PLANES_RESTORE = EMPLACEMENT_PLANES_RESTORE;
constexpr uint8_t PLANES_EFFECT = EMPLACEMENT_PLANES_EFFECT;

// The record's frame byte: the picture frame and the highlight.
constexpr uint8_t CRATE_FRAME_MASK = 0x7F, CRATE_FRAME_HIGHLIGHT = 0x80;
constexpr int32_t CRATE_FACING_MASK = 7;
// Both stock rows are always laid out, whatever the description holds.
constexpr int32_t CRATE_AMMO_ROWS = 2;
// Change mask bits: the status bars, the picture.
enum CrateChange : int32_t { CRATE_CHANGE_BARS = 0x01, CRATE_CHANGE_PICTURE = 0x02 };
constexpr uint16_t CRATE_ITEM_LAYERS = 0x04;

bool hidden(const CrateScreenRecord& record) {
    return record.y == UNIT_RECORD_HIDDEN;
}

const CrateDesc& crateDesc(const CrateUnit& crate) {
    return static_cast<const CrateDesc&>(*crate.desc);
}

const SoldierDesc* pictureArt(const CrateUnit& crate) {
    return SoldierDraw::soldierDescOf(crateDesc(crate).picture);
}

// A bar of 2 x value x L / maximum, clamped to the bar's 2L pixels; none for a maximum of 0 or less.
uint8_t stockBar(int32_t value, int32_t maximum, int32_t selector) {
    if (maximum <= 0)
        return UNIT_BAR_NONE;
    const int64_t bar = int64_t{2} * value * selector / maximum;
    return static_cast<uint8_t>(std::clamp<int64_t>(bar, 0, int64_t{2} * selector));
}

// The picture frame at the crate's clock in its facing; its list is facing + 8 x "ani".
const SpriteFrame* pictureFrame(const CrateUnit& crate, int32_t frame) {
    const SoldierDesc* art = pictureArt(crate);
    if (art == nullptr)
        return nullptr;
    return SoldierDraw::frame(*art, crateDesc(crate).pictureNumber, crate.facing & CRATE_FACING_MASK, frame);
}

void buildCrateRecord(CrateUnit& crate, CrateScreenRecord& record) {
    UnitScreenRecord frame;
    buildScreenRecord(crate, frame, 0);
    record.x = frame.x;
    record.y = (crate.state & UNIT_DEAD) != 0 ? UNIT_RECORD_HIDDEN : frame.y;
    const CrateDesc& desc = crateDesc(crate);
    if (crate.isSelected()) {
        // Every player sees a crate's stocks and health: it belongs to nobody.
        const int32_t selector = unitSelector(desc);
        record.healthBar = stockBar(static_cast<int16_t>(crate.health), desc.health, selector);
        record.ammo1Bar = stockBar(crate.ammo1, desc.ammo1, selector);
        record.ammo2Bar = stockBar(crate.ammo2, desc.ammo2, selector);
    } else {
        record.healthBar = UNIT_BAR_NONE;
    }
    int32_t picture = 0;
    if (const SoldierDesc* art = pictureArt(crate))
        picture = SoldierDraw::frameAtPhase(*art, desc.pictureNumber, crate.facing & CRATE_FACING_MASK,
                                            crate.frameCounter);
    record.frame = static_cast<uint8_t>(picture & CRATE_FRAME_MASK);
    if ((frame.flags & UNIT_FLAGS_HIGHLIGHT) != 0 && !hidden(record))
        record.frame |= CRATE_FRAME_HIGHLIGHT;
}

int32_t crateChangeMask(const CrateScreenRecord& old, const CrateScreenRecord& now) {
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    if (old.healthBar == now.healthBar && old.ammo1Bar == now.ammo1Bar && old.ammo2Bar == now.ammo2Bar)
        mask &= ~CRATE_CHANGE_BARS;
    if (old.frame == now.frame)
        mask &= ~CRATE_CHANGE_PICTURE;
    return mask;
}

} // namespace

void CrateUnit::invalidateScreenRects(const CrateScreenRecord& record, int32_t mask, uint8_t planes,
                                      const CrateUnit& unit) {
    BlockGrid& grid = Screen::screenGrid();
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    // Always two ammunition rows and no group digit.
    if ((mask & CRATE_CHANGE_BARS) != 0 && record.healthBar != UNIT_BAR_NONE)
        markStatusBarRects(x, y, unitSelector(*unit.desc), CRATE_AMMO_ROWS, 0, planes);
    if ((mask & CRATE_CHANGE_PICTURE) != 0 && !hidden(record))
        if (const SpriteFrame* picture = pictureFrame(unit, record.frame & CRATE_FRAME_MASK))
            grid.markSpriteRect(planes, x, y, picture);
}

void CrateUnit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    CrateScreenRecord now = screenRecord;
    buildCrateRecord(*this, now);
    // The owner takes no part: a crate belongs to nobody.
    if (highlight() != 0) {
        invalidateScreenRects(screenRecord, UNIT_CHANGE_ALL, PLANES_RESTORE, *this);
        invalidateScreenRects(now, UNIT_CHANGE_ALL, PLANES_EFFECT, *this);
        return;
    }
    const int32_t mask = crateChangeMask(screenRecord, now);
    invalidateScreenRects(now, mask, PLANES_RESTORE, *this);
    invalidateScreenRects(screenRecord, mask, PLANES_RESTORE, *this);
}

void CrateUnit::queueDraw() {
    const auto build = [this](CrateScreenRecord& stored) { buildCrateRecord(*this, stored); };
    const auto markWhole = [this](const CrateScreenRecord& stored) {
        invalidateScreenRects(stored, UNIT_CHANGE_ALL, PLANES_RESTORE, *this);
    };
    if (!refreshScreenRecord(screenRecord, build, markWhole))
        return;
    const CrateScreenRecord& record = screenRecord;
    state |= UNIT_HAS_DRAWN_ITEMS;
    uint16_t layers = CRATE_ITEM_LAYERS;
    if (isSelected())
        layers |= UNIT_LAYER_SELECT;
    FList::addUnitItem(layers, record.x - MapView::originX(), record.y - MapView::originY(), id,
                       static_cast<uint16_t>((highlight() / 3) & 1u));
}

void CrateUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const CrateScreenRecord& record = screenRecord;
    drawUnitSprite(pictureFrame(*this, record.frame & CRATE_FRAME_MASK),
                   SoldierDraw::palette(desc->camouflage, item->extra & 1), item->x, item->y, item->row,
                   (record.frame & CRATE_FRAME_HIGHLIGHT) != 0);
}

void CrateUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || !isSelected())
        return;
    const CrateScreenRecord& record = screenRecord;
    // Two stock rows and the health rows, coloured as an own unit's; no skill, morale or group.
    const StatusBars bars{.selector = unitSelector(*desc),
                          .health = record.healthBar,
                          .skill = UNIT_BAR_NONE,
                          .morale = UNIT_BAR_NONE,
                          .ammo1 = record.ammo1Bar,
                          .ammo2 = record.ammo2Bar,
                          .healthColour =
                              healthBarColour(*desc, static_cast<int16_t>(health), Net::localPlayer),
                          .moraleColour = USER_BAR_EMPTY,
                          .group = 0,
                          .experience = unitStatusBars(*this).experience};
    drawStatusBars(item->x, item->y, bars);
}
