// The huge unit's layer passes: the shadows of the body and the turrets, then the lower picture (or a
// track worker standing on it), then the mounts' flashes around the upper picture and the turrets on
// top, and the overlay with the unit's bars, its passenger marks and the turrets' bars.
#include "game/kinds/trains/huge_draw.h"

#include "draw/screen_desc.h"
#include "game/flow/net.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/soldier_desc.h"

#include <algorithm>

namespace {

constexpr int32_t SHADOW_DEPTH = 4;

bool highlighted(const HugeUnit& unit) {
    return (unit.screenRecord.flags & HUGE_FLAGS_HIGHLIGHT) != 0;
}

bool isWorkerItem(const FListItem& item) {
    return item.extra >= HUGE_WORKER_EXTRA;
}

const uint16_t* unitPalette(const HugeUnit& unit, const FListItem& item) {
    return HugeDraw::palette(unit, unit.hugeDesc().colours.colourBlock, item.extra & 1);
}

void drawMountFlash(const HugeUnit& unit, int32_t mount, const FListItem& item) {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    if (!HugeDraw::mountFlash(unit, mount, file, frame))
        return;
    int32_t x = item.x;
    int32_t y = item.y;
    unit.addHotSpot(mount, x, y);
    MapView::drawEffectFrame(*file, frame, x, y, item.row);
    MapView::markEffectFrame(*file, frame, x, y, file->markMode);
}

template <typename Each> void forEachTurret(const HugeUnit& unit, Each each) {
    for (Unit* entry : unit.turrets)
        if (TurretUnit* turret = asTurret(entry))
            each(*turret);
}

void drawWorker(const HugeUnit& unit, const FListItem& item) {
    const int32_t worker = (item.extra - HUGE_WORKER_EXTRA) / 2;
    const SoldierDesc* art = HugeDraw::workerArt(unit);
    if (worker >= HUGE_WORKERS || art == nullptr)
        return;
    const SpriteFrame* frame = HugeDraw::workerFrame(unit, unit.screenRecord.workers[worker]);
    const uint16_t* palette = SoldierDraw::palette(art->camouflage, item.extra & 1);
    drawUnitSprite(frame, palette, item.x, item.y, item.row, highlighted(unit));
}

} // namespace

void HugeUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    ScreenDesc* screen = Screen::desc();
    if (item == nullptr || screen == nullptr || isWorkerItem(*item))
        return;
    if (const SpriteFrame* shadow = HugeDraw::sprite(*this, HUGE_FRAME_SHADOW)) {
        screen->draw.drawSpriteShadow(item->x, item->y, SHADOW_DEPTH, shadow);
        Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, item->x, item->y, shadow);
    }
    forEachTurret(*this,
                  [item](const TurretUnit& turret) { TurretDraw::drawShadow(turret, item->x, item->y); });
}

void HugeUnit::drawLayer3() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    if (isWorkerItem(*item)) {
        drawWorker(*this, *item);
        return;
    }
    const int32_t state = hugeRecordState(screenRecord.flags);
    drawUnitSprite(HugeDraw::sprite(*this, hugeLowerFrame(state)), unitPalette(*this, *item), item->x,
                   item->y, item->row, highlighted(*this));
}

void HugeUnit::drawLayer4() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || isWorkerItem(*item))
        return;
    // The mounts of the first group stand on the side nearer the viewer: their flashes show over the
    // upper picture, the others' behind it.
    const int32_t mounts = static_cast<int32_t>(gunStates.size());
    const int32_t firstGroup = std::clamp(hugeDesc().crewPlaceCount, 0, mounts);
    for (int32_t mount = firstGroup; mount < mounts; ++mount)
        drawMountFlash(*this, mount, *item);
    const int32_t state = hugeRecordState(screenRecord.flags);
    drawUnitSprite(HugeDraw::sprite(*this, hugeUpperFrame(state)), unitPalette(*this, *item), item->x,
                   item->y, item->row, highlighted(*this));
    for (int32_t mount = 0; mount < firstGroup; ++mount)
        drawMountFlash(*this, mount, *item);
    forEachTurret(*this, [item](const TurretUnit& turret) {
        TurretDraw::drawBody(turret, item->x, item->y, item->row);
    });
}

void HugeUnit::drawOverlay() {
    const FListItem* item = FList::currentItem();
    if (item == nullptr || isWorkerItem(*item) || !isSelected())
        return;
    StatusBars bars = unitStatusBars(*this);
    bars.health = hugeRecordHealthBar(screenRecord.flags);
    // One morale byte fills both the skill and the morale rows; another player's 255 shows neither.
    bars.skill = static_cast<uint8_t>(screenRecord.moraleByte & 0xFF);
    bars.morale = bars.skill;
    bars.ammo1 = UNIT_BAR_NONE;
    bars.ammo2 = UNIT_BAR_NONE;
    bars.group = hugeRecordGroup(screenRecord.flags);
    drawStatusBars(item->x, item->y, bars);
    if (owner == Net::localPlayer)
        drawPassengerMarks(item->x, item->y, bars.selector, container.passengerCapacity, passengerMarks);
    forEachTurret(*this, [item](TurretUnit& turret) { TurretDraw::drawOverlay(turret, item->x, item->y); });
}
