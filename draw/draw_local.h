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

// The rings in the order they follow the record.
constexpr int32_t WORK_RING = 0;
constexpr int32_t BACKGROUND_RING = 1;
constexpr int32_t DEPTH_RING = 2;

// The record and the three rings, in this order, zeroed at load. The rings are one array so that
// the depth test's look at the word before a pixel stays inside it even at the depth plane's start
// (that word is the background ring's last spare word).
struct DrawStore {
    ScreenDesc desc;
    uint16_t rings[3 * RING_BUFFER_WORDS];
};

extern DrawStore drawStore;

inline ScreenDesc& screenDesc() {
    return drawStore.desc;
}

inline uint16_t* ringBuffer(int32_t ring) {
    return drawStore.rings + ring * RING_BUFFER_WORDS;
}

// Word offset of screen pixel (0, y) inside every ring: the rows from wrapRow on lie one screen
// earlier in memory.
inline int32_t ringRowOffset(int32_t y) {
    const ScreenDesc& desc = screenDesc();
    return (desc.ringOrigin + y * SCREEN_PITCH - (y >= desc.wrapRow ? RING_SCREEN_BYTES : 0)) / 2;
}

// Screen row y of a ring buffer.
inline uint16_t* ringRow(uint16_t* buffer, int32_t y) {
    return buffer + ringRowOffset(y);
}

// Stores all 59 slots.
void storeDrawTable(DrawTable& table);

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

// Ring buffers, depth plane and scrolling.
void scrollRing(int32_t dx, int32_t dy);                                    // 9
void restoreRectFromBackground(int32_t x, int32_t y, int32_t w, int32_t h); // 24
void copyRectToImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dstX, int32_t dstY, int32_t dstPitch,
                     uint16_t* dst);                             // 51
void clearDepthFlag(int32_t x, int32_t y, int32_t w, int32_t h); // 52
void resetDepthPlane();                                          // 53
// Adds delta rows to the key of every depth word of a screen rectangle (modulo 65536, flags kept).
void shiftDepthKeys(int32_t x, int32_t y, int32_t w, int32_t h, int32_t delta);

// Bitmap-font text.
int32_t drawTextWidth(const char* text, const GlyphFont* font); // 12
void drawTextToBackground(int32_t x, int32_t y, const char* text, const GlyphFont* font,
                          const uint16_t* palette); // 13
void drawTextPlain(int32_t x, int32_t y, const char* text, const GlyphFont* font,
                   const uint16_t* palette); // 14

// Sprite drawers, first group.
void drawSpriteRle6(int32_t x, int32_t y, const SpriteFrame* frame);                           // 17
void drawSpriteRle6B(int32_t x, int32_t y, const SpriteFrame* frame);                          // 18
void drawSpriteRle6StampShaded(int32_t x, int32_t y, int32_t depth, const SpriteFrame* frame); // 19
void drawSpriteRle7StampShaded(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                               const SpriteFrame* frame); // 20
void drawSpriteRle6Stamp(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                         const SpriteFrame* frame);                                            // 21
void drawSpriteRle6C(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame); // 22
void drawSpriteRle7(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame);  // 29
void drawSpriteRle7Direct(int32_t x, int32_t y, const SpriteFrame* frame);                     // 30
void drawSpriteRle6D(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame); // 31
void drawSpriteRle7Sorted(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                          const SpriteFrame* frame); // 32
void drawSpriteRle6Sorted(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                          const SpriteFrame* frame); // 33
void drawSpriteRle6SortedSeeThrough(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                    const SpriteFrame* frame); // 34
void drawSpriteRle7SortedAlpha(int32_t x, int32_t y, int32_t depth, const uint32_t* alphaPalette,
                               const SpriteFrame* frame); // 35
void drawSpriteRle7Blend(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                         const SpriteFrame* frame); // 39

// Terrain tiles.
void drawTerrainTileA(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom,
                      const uint8_t* tile);                                                            // 15
void drawTerrainTileD(int32_t x, int32_t y, Colour colour);                                            // 16
void drawTerrainTileB(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom); // 26
void drawTerrainTileC(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom,
                      const uint8_t* tile); // 27

// Light map and lit presentation.
void applyLightMap(int32_t x0, int32_t y0, int32_t x1, int32_t y1);  // 28 and 50
void presentRectLit(int32_t x0, int32_t y0, int32_t x1, int32_t y1); // 48

// Effect sprite drawers.
void drawSpriteShadowBackground(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame); // 23
void drawSpriteShadow(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame);           // 36
void drawSpriteRle7Additive(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                            const SpriteFrame* frame);                                   // 37
void drawSpriteRle7Light(int32_t x, int32_t y, int32_t depth, const SpriteFrame* frame); // 38

// Image sprite drawers.
void drawSpriteToImage(int32_t x, int32_t y, const SpriteFrame* frame, const void* palette,
                       ImageTarget* image); // 56
void drawSpriteRle7WeightedToImage(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                                   const SpriteFrame* frame, ImageTarget* image); // 57
void drawSpriteSilhouette8(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value, ImageTarget* image,
                           uint8_t* pixels); // 58

// Primitives.
void putPixelBackground(int32_t x, int32_t y, Colour colour);                             // 25
void putPixel(int32_t x, int32_t y, Colour colour);                                       // 40
void fillRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);                 // 41
void drawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);          // 42
void drawHLine(int32_t x, int32_t y, int32_t length, Colour colour);                      // 43
void drawVLine(int32_t x, int32_t y, int32_t length, Colour colour);                      // 44
void blendRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);                // 45
void drawRectFrame(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);            // 46
void drawEllipse(int32_t cx, int32_t cy, int32_t radius, Colour colour, int32_t spacing); // 47
