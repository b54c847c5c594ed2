#include "draw/draw_local.h"

void storeDrawTable(DrawTable& table) {
    storePendingSlots(table);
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
    table.applyLightMapAgain = table.applyLightMap; // slot 50 is slot 28 under a second number
}
