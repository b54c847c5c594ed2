#include "draw/screen_desc.h"
#include "engine/file/stream.h"
#include "engine/screenshot/screenshot.h"

#include <cstdint>
#include <vector>

namespace {
constexpr uint8_t TGA_TRUE_COLOUR = 2;
constexpr uint8_t TGA_BITS_PER_PIXEL = 24;
constexpr uint32_t BYTES_PER_PIXEL = 3;

bool writeAll(Stream& out, const void* data, uint32_t count) {
    return out.write(data, count) == static_cast<int32_t>(count);
}

void putWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// One 8-bit channel of a display pixel: its bits moved to the top of 16 and the high byte kept,
// so the display's precision stays (the low bits are zero).
uint8_t channel(uint16_t pixel, uint16_t mask, uint16_t shift) {
    return static_cast<uint8_t>(((static_cast<uint32_t>(pixel & mask) << shift) & 0xFFFFu) >> 8);
}

// The 18-byte header, written in six pieces of 2, 2, 8, 2, 2 and 2 bytes.
bool writeHeader(Stream& out, uint16_t width, uint16_t height) {
    uint8_t header[18] = {};
    header[2] = TGA_TRUE_COLOUR; // no id field, no colour map, origin (0, 0)
    putWord(header + 12, width);
    putWord(header + 14, height);
    header[16] = TGA_BITS_PER_PIXEL;
    header[17] = 0; // no alpha bits, origin at the lower left
    constexpr uint32_t PIECES[] = {2, 2, 8, 2, 2, 2};
    uint32_t offset = 0;
    for (uint32_t piece : PIECES) {
        if (!writeAll(out, header + offset, piece))
            return false;
        offset += piece;
    }
    return true;
}
} // namespace

bool saveScreenshotTga(ScreenDesc& screen, Stream& out) {
    int32_t width = screen.width;
    int32_t height = screen.height;
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    if (!writeHeader(out, static_cast<uint16_t>(width), static_cast<uint16_t>(height)))
        return false;
    bool lockedHere = false;
    if (screen.surfacePixels == nullptr) {
        if (screen.draw.lockPrimarySurface == nullptr || !screen.draw.lockPrimarySurface() ||
            screen.surfacePixels == nullptr)
            return false;
        lockedHere = true;
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * BYTES_PER_PIXEL);
    const auto* base = reinterpret_cast<const uint8_t*>(screen.surfacePixels);
    bool written = true;
    for (int32_t y = height - 1; y >= 0 && written; y--) {
        const auto* pixels =
            reinterpret_cast<const uint16_t*>(base + static_cast<ptrdiff_t>(y) * screen.lockedPitch);
        uint8_t* at = row.data();
        for (int32_t x = 0; x < width; x++) {
            uint16_t p = pixels[x];
            *at++ = channel(p, screen.blueMask[0], screen.blueShift);
            *at++ = channel(p, screen.greenMask[0], screen.greenShift);
            *at++ = channel(p, screen.redMask[0], screen.redShift);
        }
        written = writeAll(out, row.data(), static_cast<uint32_t>(row.size()));
    }
    if (lockedHere && screen.draw.unlockPrimarySurface != nullptr)
        screen.draw.unlockPrimarySurface();
    return written;
}
