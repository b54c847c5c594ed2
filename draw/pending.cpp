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
    pend(table.scrollRing);                     // 9
    pend(table.drawTextWidth);                  // 12
    pend(table.drawTextToBackground);           // 13
    pend(table.drawTextPlain);                  // 14
    pend(table.drawTerrainTileA);               // 15
    pend(table.drawTerrainTileD);               // 16
    pend(table.drawSpriteRle6);                 // 17
    pend(table.drawSpriteRle6B);                // 18
    pend(table.drawSpriteRle6StampShaded);      // 19
    pend(table.drawSpriteRle7StampShaded);      // 20
    pend(table.drawSpriteRle6Stamp);            // 21
    pend(table.drawSpriteRle6C);                // 22
    pend(table.drawSpriteShadowBackground);     // 23
    pend(table.restoreRectFromBackground);      // 24
    pend(table.putPixelBackground);             // 25
    pend(table.drawTerrainTileB);               // 26
    pend(table.drawTerrainTileC);               // 27
    pend(table.applyLightMap);                  // 28
    pend(table.drawSpriteRle7);                 // 29
    pend(table.drawSpriteRle7Direct);           // 30
    pend(table.drawSpriteRle6D);                // 31
    pend(table.drawSpriteRle7Sorted);           // 32
    pend(table.drawSpriteRle6Sorted);           // 33
    pend(table.drawSpriteRle6SortedSeeThrough); // 34
    pend(table.drawSpriteRle7SortedAlpha);      // 35
    pend(table.drawSpriteShadow);               // 36
    pend(table.drawSpriteRle7Additive);         // 37
    pend(table.drawSpriteRle7Light);            // 38
    pend(table.drawSpriteRle7Blend);            // 39
    pend(table.putPixel);                       // 40
    pend(table.fillRect);                       // 41
    pend(table.drawRectOutline);                // 42
    pend(table.drawHLine);                      // 43
    pend(table.drawVLine);                      // 44
    pend(table.blendRect);                      // 45
    pend(table.drawRectFrame);                  // 46
    pend(table.drawEllipse);                    // 47
    pend(table.presentRectLit);                 // 48
    pend(table.copyRectToImage);                // 51
    pend(table.clearDepthFlag);                 // 52
    pend(table.resetDepthPlane);                // 53
    pend(table.drawSpriteToImage);              // 56
    pend(table.drawSpriteRle7WeightedToImage);  // 57
    pend(table.drawSpriteSilhouette8);          // 58
}
