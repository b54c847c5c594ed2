#pragma once
// Internals of the draw back-end shared by its files: the build's screen constants, the library's
// record and ring buffers, ring addressing, and the slots that other slots call.
#include "draw/screen_desc.h"

#include <cstddef>
#include <cstdint>

#if !defined(ZQ_SCREEN_WIDTH) || !defined(ZQ_SCREEN_HEIGHT)
#error "the draw back-end is built with ZQ_SCREEN_WIDTH and ZQ_SCREEN_HEIGHT"
#endif

// The build's screen; nothing else differs between the builds.
constexpr int32_t SCREEN_WIDTH = ZQ_SCREEN_WIDTH;
constexpr int32_t SCREEN_HEIGHT = ZQ_SCREEN_HEIGHT;
constexpr int32_t SCREEN_PITCH = SCREEN_WIDTH * 2; // bytes per ring row
constexpr int32_t RING_SCREEN_BYTES = SCREEN_HEIGHT * SCREEN_PITCH;
// One screen, the spare row that scrolling uses, and 36 bytes more.
constexpr int32_t RING_BUFFER_BYTES = RING_SCREEN_BYTES + SCREEN_PITCH + 36;
constexpr int32_t RING_BUFFER_WORDS = RING_BUFFER_BYTES / 2;

static_assert(SCREEN_WIDTH > 0 && SCREEN_HEIGHT > 0 && SCREEN_WIDTH <= 4096 && SCREEN_HEIGHT <= 4096);

// Lock answers (busy or lost) that lockPrimarySurface takes before it gives up.
constexpr int LOCK_ATTEMPTS = 1000;

// The record and the three rings, in this order, zeroed at load.
struct DrawStore {
    ScreenDesc desc;
    uint16_t work[RING_BUFFER_WORDS];
    uint16_t background[RING_BUFFER_WORDS];
    uint16_t depth[RING_BUFFER_WORDS];
};

extern DrawStore drawStore;

inline ScreenDesc& screenDesc() {
    return drawStore.desc;
}

// Screen row y of a ring buffer: the rows from wrapRow on lie one screen earlier in memory.
inline uint16_t* ringRow(uint16_t* buffer, int32_t y) {
    const ScreenDesc& desc = screenDesc();
    const int32_t offset = desc.ringOrigin + y * SCREEN_PITCH - (y >= desc.wrapRow ? RING_SCREEN_BYTES : 0);
    return buffer + offset / 2;
}

// Stores all 59 slots: the placeholders of the slots still pending, then the built ones.
void storeDrawTable(DrawTable& table);
// Points every slot whose drawing is not built yet at the placeholder.
void storePendingSlots(DrawTable& table);

// Slots built so far, by number.
void resetScreenDescriptor();                                            // 1
int32_t openDirectDraw(HWND window, int32_t fullscreen);                 // 2
void closeDirectDraw();                                                  // 3
int32_t setVideoMode(int32_t width, int32_t height);                     // 4
void setPixelFormatMasks(uint32_t red, uint32_t green, uint32_t blue);   // 5
void releasePrimarySurface();                                            // 6
int32_t lockPrimarySurface();                                            // 7
void unlockPrimarySurface();                                             // 8
void convertRowKeyed(const uint16_t* src, uint16_t* dst, int32_t count); // 10
void convertRow(const uint32_t* src, uint32_t* dst, int32_t count);      // 11
void presentRect(int32_t x, int32_t y, int32_t w, int32_t h);            // 49
void copyImageToScreen(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX, int32_t dstY,
                       int32_t srcPitch, const uint16_t* src); // 54
void copyImageRect(int32_t srcX, int32_t srcY, int32_t srcPitch, const uint16_t* src, int32_t dstX,
                   int32_t dstY, int32_t dstPitch, uint16_t* dst, int32_t w, int32_t h); // 55
void dropDirectDraw();                                                                   // 59
