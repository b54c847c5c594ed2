#include "tools/sprite/rhombs_writer.h"

#include "engine/bytes/byte_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <cmath>

namespace {
constexpr int32_t HALF_ROWS = 16;
constexpr size_t TOP_HALF_BYTES = 528;
constexpr int32_t LIGHT_STEPS = 63; // the light steps of level 63: the palette itself
constexpr int32_t LEVEL_MASK = 31;
constexpr int32_t DITHER_SHIFT = 5;
// The track in map pixels across a cell of 32: its middle, the ballast's and the sleepers' half widths,
// the rails' distance from the middle and half thickness, and the sleepers' spacing and thickness.
constexpr double TRACK_MIDDLE = 16.0;
constexpr double BALLAST_HALF = 10.0;
constexpr double SLEEPER_HALF = 8.5;
constexpr double RAIL_OFFSET = 5.5;
constexpr double RAIL_HALF = 0.9;
constexpr int32_t SLEEPER_SPACING = 8;
constexpr int32_t SLEEPER_THICKNESS = 3;

// What of a track lies at `across` from its middle and `along` it: 0 nothing, else a palette index.
uint8_t trackAt(double along, double across, const RailColours& colours) {
    const double off = std::abs(across - TRACK_MIDDLE);
    if (std::abs(off - RAIL_OFFSET) <= RAIL_HALF)
        return colours.rail;
    const int32_t step = static_cast<int32_t>(std::floor(along)) % SLEEPER_SPACING;
    if (off <= SLEEPER_HALF && step >= 1 && step < 1 + SLEEPER_THICKNESS)
        return colours.sleeper;
    if (off <= BALLAST_HALF)
        return colours.ballast;
    return 0;
}

// The 5-6-5 channel at bit `shift` of `bits` bits, scaled by steps / LIGHT_STEPS.
uint16_t scaledChannel(uint16_t colour, int32_t shift, int32_t bits, int32_t steps) {
    const int32_t value = (colour >> shift) & ((1 << bits) - 1);
    return static_cast<uint16_t>((value * steps / LIGHT_STEPS) << shift);
}
} // namespace

RhombPixel rhombPixelOf(size_t byte) {
    if (byte < TOP_HALF_BYTES) {
        // Row k starts at 2k^2 + k and covers 3 + 4k pixels from x - 1 - 2k.
        int32_t k = 0;
        while (static_cast<size_t>(2 * (k + 1) * (k + 1) + (k + 1)) <= byte)
            ++k;
        const auto start = static_cast<size_t>(2 * k * k + k);
        return {static_cast<int32_t>(byte - start) - 1 - 2 * k, k};
    }
    // Row j of the bottom half starts at 528 + 61j - 2j(j - 1) and covers 61 - 4j pixels from x - 30 + 2j.
    const size_t rest = byte - TOP_HALF_BYTES;
    int32_t j = 0;
    while (static_cast<size_t>(61 * (j + 1) - 2 * (j + 1) * j) <= rest)
        ++j;
    const auto start = static_cast<size_t>(61 * j - 2 * j * (j - 1));
    return {static_cast<int32_t>(rest - start) - 30 + 2 * j, HALF_ROWS + j};
}

RhombTile flatRhomb(uint8_t colour) {
    RhombTile tile;
    tile.fill(colour);
    return tile;
}

RhombTile checkerRhomb(uint8_t first, uint8_t second, int32_t squarePixels) {
    RhombTile tile;
    const int32_t side = squarePixels > 0 ? squarePixels : 1;
    for (size_t byte = 0; byte < tile.size(); ++byte) {
        const RhombPixel at = rhombPixelOf(byte);
        // Shifted so that both coordinates are positive before dividing.
        const int32_t square = (at.dx + 64) / side + at.dy / side;
        tile[byte] = (square & 1) == 0 ? first : second;
    }
    return tile;
}

RhombTile railRhomb(const RhombTile& ground, RailColours colours, RailAxis axis) {
    RhombTile tile = ground;
    for (size_t byte = 0; byte < tile.size(); ++byte) {
        const RhombPixel at = rhombPixelOf(byte);
        // The pixel's middle on the map plane of the cell, from its top corner.
        const double sx = at.dx + 0.5;
        const double sy = at.dy + 0.5;
        const double u = sy + sx / 2;
        const double v = sy - sx / 2;
        uint8_t drawn = 0;
        if (axis != RailAxis::Y)
            drawn = trackAt(u, v, colours);
        if (axis != RailAxis::X) {
            const uint8_t other = trackAt(v, u, colours);
            // At a crossing the rails of both lines show over the other's sleepers and bed.
            if (other != 0 && (drawn == 0 || drawn == colours.ballast || other == colours.rail))
                drawn = other;
        }
        if (drawn != 0)
            tile[byte] = drawn;
    }
    return tile;
}

RhombTile runwayRhomb(uint8_t tarmac, uint8_t mark) {
    constexpr double MIDDLE = 16.0;
    constexpr double HALF_WIDTH = 1.5;
    constexpr int32_t DASH = 8; // a dash and a gap along the cell, twice
    RhombTile tile = flatRhomb(tarmac);
    if (mark == 0)
        return tile;
    for (size_t byte = 0; byte < tile.size(); ++byte) {
        const RhombPixel at = rhombPixelOf(byte);
        const double sx = at.dx + 0.5;
        const double sy = at.dy + 0.5;
        const double u = sy + sx / 2; // along map x
        const double v = sy - sx / 2; // along map y
        const bool onLine = v >= MIDDLE - HALF_WIDTH && v < MIDDLE + HALF_WIDTH;
        const bool inDash = (static_cast<int32_t>(u + 4.0) / DASH) % 2 == 0;
        if (onLine && inDash)
            tile[byte] = mark;
    }
    return tile;
}

std::vector<uint8_t> writeRhombsRes(const std::vector<RhombTile>& tiles) {
    ByteWriter writer;
    for (const RhombTile& tile : tiles)
        writer.writeBytes(tile.data(), tile.size());
    return writer.take();
}

uint16_t rhombShade(uint16_t colour, int32_t level) {
    const int32_t steps = (level & LEVEL_MASK) * 2 + ((level >> DITHER_SHIFT) & 1);
    return static_cast<uint16_t>(scaledChannel(colour, 11, 5, steps) | scaledChannel(colour, 5, 6, steps) |
                                 scaledChannel(colour, 0, 5, steps));
}

std::vector<uint8_t> writeRhombsPalette(const RhombColours& colours) {
    ByteWriter writer;
    for (int32_t level = 0; level < RHOMB_SHADE_LEVELS; ++level)
        for (uint16_t colour : colours)
            writer.writeU16(rhombShade(colour, level));
    return writer.take();
}

bool writeRhombsFiles(const std::string& folder, const std::vector<RhombTile>& tiles,
                      const RhombColours& colours) {
    return writeBytesFile(folder + "/" + RHOMBS_TILE_FILE, writeRhombsRes(tiles)) &&
           writeBytesFile(folder + "/" + RHOMBS_PALETTE_FILE, writeRhombsPalette(colours));
}
