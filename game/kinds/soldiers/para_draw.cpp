// The paratrooper in the unit drawing frame: no screen record, its three pictures (the canopy's
// shadow on the ground, the hanging figure and the canopy above it) are restored every frame; near
// the ground it is drawn in the body layer, higher up over everything in the smoke layer.
#include "game/kinds/soldiers/para_unit.h"

#include "draw/screen_desc.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

namespace {

constexpr uint16_t PARA_LAYERS_LOW = 0x06;  // shadow and body
constexpr uint16_t PARA_LAYERS_HIGH = 0x42; // shadow and smoke
constexpr int32_t CANOPY_ABOVE_FIGURE = 10;
constexpr int32_t SHADOW_DEPTH = 4;
constexpr uint8_t PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;

// The three pictures of a paratrooper this frame and where they go relative to its screen position.
struct ParaPictures {
    const SpriteFrame* shadow = nullptr;
    const SpriteFrame* figure = nullptr;
    const SpriteFrame* canopy = nullptr;
    int32_t height = 0; // whole pixels
};

const SpriteFrame* paraSprite(const ParaDesc& desc, int64_t index) {
    if (desc.sprites == nullptr || index < 0 || index >= int64_t{desc.frameCount} * PARA_SPRITES_PER_FRAME)
        return nullptr;
    return desc.sprites[index];
}

// The hanging figure's description is the "art" soldier; its animation the carried soldier's.
int32_t hangingAnimation(const ParaUnit& para) {
    return para.soldier.desc != nullptr ? para.soldier.desc->paraAni : 0;
}

ParaPictures pictures(const ParaUnit& para) {
    const ParaDesc& desc = para.paraDesc();
    ParaPictures out;
    out.height = static_cast<int32_t>(para.height >> SUB_PIXEL_SHIFT);
    // A canopy frame past the last one (folded away) has neither canopy nor shadow.
    if (para.canopyFrame < desc.frameCount) {
        out.canopy = paraSprite(desc, para.canopyFrame);
        out.shadow = paraSprite(desc, int64_t{desc.frameCount} + para.canopyFrame);
    }
    if (const SoldierDesc* art = SoldierDraw::soldierDescOf(desc.soldier)) {
        const int32_t animation = hangingAnimation(para);
        const int32_t direction = para.paraDirection & (SOLDIER_DIRECTIONS - 1);
        out.figure =
            SoldierDraw::frame(*art, animation, direction,
                               SoldierDraw::frameAtPhase(*art, animation, direction, para.swingPhase));
    }
    return out;
}

int32_t camouflage(const ParaUnit& para) {
    return para.soldier.desc != nullptr ? para.soldier.desc->camouflage : 0;
}

// The item position: the paratrooper's screen position minus the camera.
void screenPosition(const ParaUnit& para, int32_t& x, int32_t& y) {
    const int32_t px = para.pixelX();
    const int32_t py = para.pixelY();
    x = static_cast<int16_t>(px - py) - MapView::originX();
    y = static_cast<int16_t>((px + py) >> 1) - MapView::originY();
}

void drawFigureAndCanopy(ParaUnit& para) {
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const ParaPictures now = pictures(para);
    const bool highlighted = item->extra != 0;
    const int32_t top = item->y - now.height;
    SoldierDraw::drawFigure(now.figure, SoldierDraw::palette(camouflage(para), 0), item->x, top, item->row,
                            highlighted);
    SoldierDraw::drawFigure(now.canopy, para.paraDesc().colours, item->x, top - CANOPY_ABOVE_FIGURE,
                            item->row, highlighted);
}

} // namespace

void ParaUnit::invalidate() {
    // Its pictures are restored every frame by queueDraw: only the queued bit goes.
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
}

void ParaUnit::queueDraw() {
    if (!isInsideMap(cellX, cellY) ||
        (mapGrid.cellVisibility[cellIndex(cellX, cellY)] & localSideMask()) == 0)
        return;
    int32_t x = 0;
    int32_t y = 0;
    screenPosition(*this, x, y);
    const bool highlighted = isHighlightedAt(x, y, isSelected());
    state |= UNIT_HAS_DRAWN_ITEMS;
    const ParaPictures now = pictures(*this);
    BlockGrid& grid = Screen::screenGrid();
    if (now.shadow != nullptr)
        grid.markSpriteRect(PLANES_EFFECT, x + now.height, y + now.height / 2, now.shadow);
    if (now.figure != nullptr)
        grid.markSpriteRect(PLANES_EFFECT, x, y - now.height, now.figure);
    if (now.canopy != nullptr)
        grid.markSpriteRect(PLANES_EFFECT, x, y - now.height - CANOPY_ABOVE_FIGURE, now.canopy);
    FList::addUnitItem(height < PARA_LOW_HEIGHT ? PARA_LAYERS_LOW : PARA_LAYERS_HIGH, x, y, id,
                       highlighted ? 1 : 0);
}

void ParaUnit::drawLayer2() {
    const FListItem* item = FList::currentItem();
    ScreenDesc* screen = Screen::desc();
    if (item == nullptr || screen == nullptr)
        return;
    const ParaPictures now = pictures(*this);
    if (now.shadow == nullptr)
        return;
    const int32_t x = item->x + now.height;
    const int32_t y = item->y + now.height / 2;
    screen->draw.drawSpriteShadow(x, y, SHADOW_DEPTH, now.shadow);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, x, y, now.shadow);
}

void ParaUnit::drawLayer3() {
    drawFigureAndCanopy(*this);
}

void ParaUnit::drawSpecial() {
    drawFigureAndCanopy(*this);
}
