/*
 * Fills a caller's table of function pointers with the drawing back-end's routines, by plain
 * assignment with no checks or calls into them. Most entries are independent, but the last copies
 * one stored earlier in the same run. Other routines can then be reached through such a table, as
 * drawEllipse reaches putPixel.
 */
#include "draw/draw_local.h"

void storeDrawTable(DrawTable& table) {
    table.resetScreenDescriptor = resetScreenDescriptor;
    table.openDirectDraw = openDirectDraw;
    table.closeDirectDraw = closeDirectDraw;
    table.setVideoMode = setVideoMode;
    table.setPixelFormatMasks = setPixelFormatMasks;
    table.releasePrimarySurface = releasePrimarySurface;
    table.lockPrimarySurface = lockPrimarySurface;
    table.unlockPrimarySurface = unlockPrimarySurface;
    table.convertRowKeyed = convertRowKeyed;
    table.convertRow = convertRow;
    table.presentRect = presentRect;
    table.copyImageToScreen = copyImageToScreen;
    table.copyImageRect = copyImageRect;
    table.dropDirectDraw = dropDirectDraw;

    table.scrollRing = scrollRing;
    table.restoreRectFromBackground = restoreRectFromBackground;
    table.copyRectToImage = copyRectToImage;
    table.clearDepthFlag = clearDepthFlag;
    table.resetDepthPlane = resetDepthPlane;

    table.drawTextWidth = drawTextWidth;
    // Text drawing calls the 7-bit sprite drawers directly, so putting another function in a
    // sprite slot leaves text unchanged.
    table.drawTextToBackground = drawTextToBackground;
    table.drawTextPlain = drawTextPlain;

    table.drawSpriteRle6 = drawSpriteRle6;
    table.drawSpriteRle6B = drawSpriteRle6B;
    table.drawSpriteRle6StampShaded = drawSpriteRle6StampShaded;
    table.drawSpriteRle7StampShaded = drawSpriteRle7StampShaded;
    table.drawSpriteRle6Stamp = drawSpriteRle6Stamp;
    table.drawSpriteRle6C = drawSpriteRle6C;
    table.drawSpriteRle7 = drawSpriteRle7;
    table.drawSpriteRle7Direct = drawSpriteRle7Direct;
    table.drawSpriteRle6D = drawSpriteRle6D;
    table.drawSpriteRle7Sorted = drawSpriteRle7Sorted;
    table.drawSpriteRle6Sorted = drawSpriteRle6Sorted;
    table.drawSpriteRle6SortedSeeThrough = drawSpriteRle6SortedSeeThrough;
    table.drawSpriteRle7SortedAlpha = drawSpriteRle7SortedAlpha;
    table.drawSpriteRle7Blend = drawSpriteRle7Blend;

    table.drawTerrainTileA = drawTerrainTileA;
    table.drawTerrainTileD = drawTerrainTileD;
    table.drawTerrainTileB = drawTerrainTileB;
    table.drawTerrainTileC = drawTerrainTileC;

    // Works in place, so each further call darkens again: with all four corner values 0, two calls
    // leave about a quarter. presentRectLit leaves the work ring as it was.
    table.applyLightMap = applyLightMap;
    table.presentRectLit = presentRectLit;

    table.drawSpriteShadowBackground = drawSpriteShadowBackground;
    table.drawSpriteShadow = drawSpriteShadow;
    table.drawSpriteRle7Additive = drawSpriteRle7Additive;
    // Factor 16 keeps a pixel, since channel * 16 >> 4 is the channel; 8 halves it, and 31 nearly
    // doubles it up to the channel's maximum.
    table.drawSpriteRle7Light = drawSpriteRle7Light;

    table.drawSpriteToImage = drawSpriteToImage;
    table.drawSpriteRle7WeightedToImage = drawSpriteRle7WeightedToImage;
    table.drawSpriteSilhouette8 = drawSpriteSilhouette8;

    table.putPixelBackground = putPixelBackground;
    table.putPixel = putPixel;
    table.fillRect = fillRect;
    table.drawRectOutline = drawRectOutline;
    table.drawHLine = drawHLine;
    table.drawVLine = drawVLine;
    table.blendRect = blendRect;
    table.drawRectFrame = drawRectFrame;
    // Plots through the putPixel slot of the screen descriptor's table and draws nothing while
    // that slot is null.
    table.drawEllipse = drawEllipse;
    // Must follow the applyLightMap assignment, because it copies the pointer's value; replacing
    // applyLightMap later does not change this entry.
    table.applyLightMapAgain = table.applyLightMap; // slot 50 is slot 28 under a second number
}
