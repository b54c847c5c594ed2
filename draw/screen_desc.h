/*
 * Lays out the one record through which the host, the modules and the drawers share state. The
 * host calls drawing functions through its table; these find the view, clip, pixel masks and
 * buffers in the fields before it. The buffers must be set and the pixel masks stored before
 * anything is blended or converted. Scrolling changes only the ring origin and wrap row, so every
 * ring access has to go through them. The asserts at the end fix the byte offsets that outside
 * readers depend on.
 */
#pragma once
// The draw back-end's screen descriptor and its table of 59 draw functions. The host and both
// modules read this record at fixed offsets, so its field order and the widths of all non-pointer
// fields are an interface; pointers are native (the x86-64 offsets are pinned below).
#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>

struct IDirectDraw;
struct IDirectDrawSurface;
struct SpriteFrame; // run-length coded sprite frame, read in place
struct GlyphFont;   // bitmap font of the back-end's own text slots
struct ImageTarget; // a caller's off-screen picture

// Counts the callable slots only; with slot 0 the block is 60 pointers long, which is why scratch
// is asserted at 8 * 60 past primarySurface.
constexpr int DRAW_SLOT_COUNT = 59;
constexpr int LIGHT_MAP_COLUMNS = 80;
constexpr int LIGHT_MAP_ROWS = 112;

using Colour = uint32_t; // a display-format colour in the low 16 bits

// Slots 1 to 59, in slot order; slot 0 is ScreenDesc::primarySurface right before them.
struct DrawTable {
    // Also puts the ring origin back to 0 without moving any pixels, so what the rings hold after
    // a scroll no longer matches the screen and needs redrawing.
    void (*resetScreenDescriptor)();                                            // 1
    int32_t (*openDirectDraw)(HWND window, int32_t fullscreen);                 // 2
    void (*closeDirectDraw)();                                                  // 3
    int32_t (*setVideoMode)(int32_t width, int32_t height);                     // 4
    // Takes the low 16 bits of each mask and recomputes every derived field together; changing a
    // mask field by hand would leave shifts, low bits and spread masks out of step.
    void (*setPixelFormatMasks)(uint32_t red, uint32_t green, uint32_t blue);   // 5
    void (*releasePrimarySurface)();                                            // 6
    // Nonzero means locked. Slots 49 and 54 lock for themselves only when no lock is held, so a
    // caller can hold one lock around many copies and must then release it with slot 8.
    int32_t (*lockPrimarySurface)();                                            // 7
    void (*unlockPrimarySurface)();                                             // 8
    // Positive dx and dy move the view right and down. Pixels and depth keys of the newly exposed
    // strips are stale afterwards and must be drawn by the caller.
    void (*scrollRing)(int32_t dx, int32_t dy);                                 // 9
    // Leaves 0xF81F unconverted so that it still works as the transparent key. Null pointers or a
    // count of 0 do nothing.
    void (*convertRowKeyed)(const uint16_t* src, uint16_t* dst, int32_t count); // 10
    // Converts the low half of each source entry and keeps the upper half already in dst, not that
    // of src: with 5-5-5 masks, src 0x1234F800 over dst 0xABCD0000 gives 0xABCD7C00.
    void (*convertRow)(const uint32_t* src, uint32_t* dst, int32_t count);      // 11
    int32_t (*drawTextWidth)(const char* text, const GlyphFont* font);          // 12
    void (*drawTextToBackground)(int32_t x, int32_t y, const char* text, const GlyphFont* font,
                                 const uint16_t* palette); // 13
    void (*drawTextPlain)(int32_t x, int32_t y, const char* text, const GlyphFont* font,
                          const uint16_t* palette); // 14
    void (*drawTerrainTileA)(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom,
                             const uint8_t* tile);                                                    // 15
    void (*drawTerrainTileD)(int32_t x, int32_t y, Colour colour);                                    // 16
    void (*drawSpriteRle6)(int32_t x, int32_t y, const SpriteFrame* frame);                           // 17
    void (*drawSpriteRle6B)(int32_t x, int32_t y, const SpriteFrame* frame);                          // 18
    void (*drawSpriteRle6StampShaded)(int32_t x, int32_t y, int32_t depth, const SpriteFrame* frame); // 19
    void (*drawSpriteRle7StampShaded)(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                      const SpriteFrame* frame); // 20
    void (*drawSpriteRle6Stamp)(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                const SpriteFrame* frame);                                             // 21
    void (*drawSpriteRle6C)(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame);  // 22
    void (*drawSpriteShadowBackground)(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame); // 23
    // Copies at the same offset in both rings, and is cut to the whole screen, not to the clip
    // rectangle.
    void (*restoreRectFromBackground)(int32_t x, int32_t y, int32_t w, int32_t h);                     // 24
    void (*putPixelBackground)(int32_t x, int32_t y, Colour colour);                                   // 25
    void (*drawTerrainTileB)(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top,
                             int32_t bottom); // 26
    void (*drawTerrainTileC)(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom,
                             const uint8_t* tile);                                                    // 27
    void (*applyLightMap)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);                            // 28
    void (*drawSpriteRle7)(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame);  // 29
    void (*drawSpriteRle7Direct)(int32_t x, int32_t y, const SpriteFrame* frame);                     // 30
    void (*drawSpriteRle6D)(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame); // 31
    void (*drawSpriteRle7Sorted)(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                 const SpriteFrame* frame); // 32
    void (*drawSpriteRle6Sorted)(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                 const SpriteFrame* frame); // 33
    void (*drawSpriteRle6SortedSeeThrough)(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                           const SpriteFrame* frame); // 34
    void (*drawSpriteRle7SortedAlpha)(int32_t x, int32_t y, int32_t depth, const uint32_t* alphaPalette,
                                      const SpriteFrame* frame);                             // 35
    void (*drawSpriteShadow)(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame); // 36
    void (*drawSpriteRle7Additive)(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                   const SpriteFrame* frame);                                   // 37
    void (*drawSpriteRle7Light)(int32_t x, int32_t y, int32_t depth, const SpriteFrame* frame); // 38
    void (*drawSpriteRle7Blend)(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                                const SpriteFrame* frame);                                       // 39
    void (*putPixel)(int32_t x, int32_t y, Colour colour);                                       // 40
    void (*fillRect)(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);                 // 41
    void (*drawRectOutline)(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);          // 42
    void (*drawHLine)(int32_t x, int32_t y, int32_t length, Colour colour);                      // 43
    void (*drawVLine)(int32_t x, int32_t y, int32_t length, Colour colour);                      // 44
    // Drops each channel's lowest bit before halving so nothing leaks into the channel below. In
    // 5-6-5, white over black gives 0x7BEF, and white over white 0xF7DE, not 0xFFFF.
    void (*blendRect)(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);                // 45
    // Unlike slot 42 it takes signed extents and writes no corner twice: x 10 with w 5 spans 10 to
    // 14, with w -5 it spans 10 down to 6. A zero extent draws nothing.
    void (*drawRectFrame)(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);            // 46
    void (*drawEllipse)(int32_t cx, int32_t cy, int32_t radius, Colour colour, int32_t spacing); // 47
    void (*presentRectLit)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);                      // 48
    void (*presentRect)(int32_t x, int32_t y, int32_t w, int32_t h);                             // 49
    void (*applyLightMapAgain)(int32_t x0, int32_t y0, int32_t x1, int32_t y1); // 50 (= slot 28)
    // dstPitch counts pixels, not bytes. The image's height isn't passed, so the caller must make
    // sure the rows written exist.
    void (*copyRectToImage)(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dstX, int32_t dstY,
                            int32_t dstPitch, uint16_t* dst);           // 51
    // Clears bit 2 of each word and keeps the key and the other flags: 0x0145 becomes 0x0141.
    void (*clearDepthFlag)(int32_t x, int32_t y, int32_t w, int32_t h); // 52
    // Works inside the clip rectangle only, giving each word its screen row times 32: row 10 gets
    // 320.
    void (*resetDepthPlane)();                                          // 53
    void (*copyImageToScreen)(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX, int32_t dstY,
                              int32_t srcPitch, const uint16_t* src); // 54
    // Both pitches are in pixels. Neither height is known here, so only the caller can keep the
    // rows inside the two images.
    void (*copyImageRect)(int32_t srcX, int32_t srcY, int32_t srcPitch, const uint16_t* src, int32_t dstX,
                          int32_t dstY, int32_t dstPitch, uint16_t* dst, int32_t w, int32_t h); // 55
    void (*drawSpriteToImage)(int32_t x, int32_t y, const SpriteFrame* frame, const void* palette,
                              ImageTarget* image); // 56
    void (*drawSpriteRle7WeightedToImage)(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                                          const SpriteFrame* frame, ImageTarget* image); // 57
    void (*drawSpriteSilhouette8)(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value,
                                  ImageTarget* image, uint8_t* pixels); // 58
    void (*dropDirectDraw)();                                           // 59
};

// The nine leading integers end at byte 36, and 4 bytes of padding align the first pointer to 40.
// A field added or widened anywhere moves all that follow.
struct ScreenDesc {
    // Both ends are drawn, so a full-screen clip ends at SCREEN_WIDTH - 1 and SCREEN_HEIGHT - 1.
    int32_t clipLeft; // clip rectangle, inclusive; every drawing slot clips to it
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
    // Kept even and from 0 up to, but not including, RING_SCREEN_BYTES; scrollRing wraps it,
    // adding a full turn when the remainder is negative.
    int32_t ringOrigin; // byte offset of screen pixel (0, 0) inside each ring buffer
    // Derived from ringOrigin and changed together with it: SCREEN_HEIGHT when unscrolled,
    // SCREEN_HEIGHT - 3 after scrolling down three rows from there.
    int32_t wrapRow;    // first screen row that lies at the start of the buffers
    // Copies of the constants for readers of the record; scrollRing and the screen copies use the
    // constants themselves, so storing another size here doesn't resize the rings.
    int32_t width;      // build constants
    int32_t height;
    int32_t pitch;
    uint16_t* workBuffer;       // the work ring: the frame that is presented
    uint16_t* backgroundBuffer; // the background ring: terrain and stamped objects
    // Bits 5 to 15 hold a key, for terrain the screen row, and the low five bits are left for
    // flags. Scrolling by dy subtracts dy * 32 from the kept words, so the flags survive.
    uint16_t* depthBuffer;      // the depth plane: one word per background pixel
    // Doubles as the lock state: ScreenLock takes a lock only while this is null and checks it
    // again before any row is written.
    uint16_t* surfacePixels;    // the locked primary surface; null while unlocked
    uint16_t redMask[2];        // display pixel format; each mask twice
    uint16_t greenMask[2];
    uint16_t blueMask[2];
    // For 5-6-5 the shifts are 0, 5 and 11. A top-aligned channel shifted right by this amount
    // lands under its mask.
    uint16_t redShift; // leading zero bits of the mask in 16 bits
    uint16_t greenShift;
    uint16_t blueShift;
    uint16_t unused70;
    // In 5-6-5, lowBits is 0x0821 and topBits 0x8410; the two fields after them are their
    // complements.
    uint16_t lowBits[2];
    uint16_t topBits[2];
    uint16_t notLowBits[2];
    uint16_t notTopBits[2];
    // The middle channel sits in the upper half and the outer two in the lower, leaving gaps for
    // products: 0x07E0F81F in 5-6-5, with spreadTopBits 0x04008010.
    uint32_t spreadMask;
    uint32_t unused92;
    uint32_t spreadTopBits;
    // Bytes between rows of the locked surface, which may differ from pitch; screenRow steps by
    // it.
    int32_t lockedPitch;
    // Added after halving a pixel: 5 + 128 = 133 in 5-6-5.
    uint16_t shadeTint[2];
    uint8_t lightMap[LIGHT_MAP_ROWS][LIGHT_MAP_COLUMNS];
    uint16_t shadeTable[64][256];
    uint16_t fixedPalette0[256];
    uint16_t fixedPalette1[256];
    uint16_t fixedPalette2[256];
    HWND window;
    int32_t fullscreen;
    IDirectDraw* directDraw;
    IDirectDrawSurface* primarySurface; // slot 0
    DrawTable draw;                     // slots 1 to 59
    int32_t scratch[10];                // working variables of the frame and light routines
};

// x86-64 layout: everything before the first pointer keeps its original offset.
static_assert(offsetof(ScreenDesc, pitch) == 32);
static_assert(offsetof(ScreenDesc, workBuffer) == 40);
static_assert(offsetof(ScreenDesc, surfacePixels) == 64);
static_assert(offsetof(ScreenDesc, redMask) == 72);
static_assert(offsetof(ScreenDesc, redShift) == 84);
static_assert(offsetof(ScreenDesc, lowBits) == 92);
static_assert(offsetof(ScreenDesc, spreadMask) == 108);
static_assert(offsetof(ScreenDesc, spreadTopBits) == 116);
static_assert(offsetof(ScreenDesc, lockedPitch) == 120);
static_assert(offsetof(ScreenDesc, shadeTint) == 124);
static_assert(offsetof(ScreenDesc, lightMap) == 128);
static_assert(offsetof(ScreenDesc, shadeTable) == 128 + 8960);
static_assert(offsetof(ScreenDesc, fixedPalette0) == 128 + 8960 + 32768);
static_assert(offsetof(ScreenDesc, window) == 128 + 8960 + 32768 + 1536);
static_assert(offsetof(ScreenDesc, fullscreen) == 43400);
static_assert(offsetof(ScreenDesc, directDraw) == 43408);
static_assert(offsetof(ScreenDesc, primarySurface) == 43416);
static_assert(offsetof(ScreenDesc, draw) == 43416 + 8);
// Slot n lies 8 * n bytes past primarySurface. This and the size check notice an added or removed
// slot, but not two swapped ones, so the order must be kept by hand.
static_assert(offsetof(ScreenDesc, draw.dropDirectDraw) == 43416 + 8 * DRAW_SLOT_COUNT);
static_assert(sizeof(DrawTable) == 8 * DRAW_SLOT_COUNT);
static_assert(offsetof(ScreenDesc, scratch) == 43416 + 8 * 60);

// The back-end's one export.
extern "C" {
using KZDrawInitFn = ScreenDesc* (*)();
}
