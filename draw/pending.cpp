// Slots whose drawing is not built yet. Each answers through one placeholder that draws nothing
// and returns zero where the slot returns a value; a slot leaves this list when its drawing exists.
#include "draw/draw_local.h"

namespace {

template <typename Slot> struct Pending;

template <typename Result, typename... Args> struct Pending<Result (*)(Args...)> {
    static Result slot(Args...) { return Result(); }
};

template <typename Slot> void pend(Slot& slot) {
    slot = &Pending<Slot>::slot;
}

} // namespace

void storePendingSlots(DrawTable& table) {
    pend(table.drawTerrainTileA);              // 15
    pend(table.drawTerrainTileD);              // 16
    pend(table.drawSpriteShadowBackground);    // 23
    pend(table.drawTerrainTileB);              // 26
    pend(table.drawTerrainTileC);              // 27
    pend(table.applyLightMap);                 // 28
    pend(table.drawSpriteShadow);              // 36
    pend(table.drawSpriteRle7Additive);        // 37
    pend(table.drawSpriteRle7Light);           // 38
    pend(table.presentRectLit);                // 48
    pend(table.drawSpriteToImage);             // 56
    pend(table.drawSpriteRle7WeightedToImage); // 57
    pend(table.drawSpriteSilhouette8);         // 58
}
