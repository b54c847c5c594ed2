/*
 * Prepares the one descriptor that the host and the drawers share: the export points it at the
 * three rings, resets the view to an unscrolled, full-screen clip, fills the function table and
 * returns the record's address.
 */
#include "draw/draw.h"
#include "draw/draw_local.h"

DrawStore drawStore;

void resetScreenDescriptor() {
    ScreenDesc& desc = screenDesc();
    desc.width = SCREEN_WIDTH;
    desc.height = SCREEN_HEIGHT;
    desc.pitch = SCREEN_PITCH;
    desc.ringOrigin = 0;
    desc.wrapRow = SCREEN_HEIGHT;
    desc.clipLeft = 0;
    desc.clipTop = 0;
    desc.clipRight = SCREEN_WIDTH - 1;
    desc.clipBottom = SCREEN_HEIGHT - 1;
}

extern "C" ScreenDesc* KZDraw_Init() {
    ScreenDesc& desc = screenDesc();
    desc.workBuffer = ringBuffer(WORK_RING);
    desc.backgroundBuffer = ringBuffer(BACKGROUND_RING);
    desc.depthBuffer = ringBuffer(DEPTH_RING);
    resetScreenDescriptor();
    storeDrawTable(desc.draw);
    return &desc;
}
