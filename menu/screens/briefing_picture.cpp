/*
 * Turns the raw picture bytes into the sprite of the map. readBriefingPicture validates the header
 * and yields a view into the caller's buffer, scaleBriefingPicture resamples that view to a fixed
 * size inside the diamond, convertBriefingPicture adapts the pixels to the display, and
 * encodeBriefingPicture packs them. The scaler relies on the checks of the reader and does none
 * itself, so it must be given a source that passed them.
 */
#include "menu/screens/briefing_picture.h"

#include "engine/bytes/little_endian.h"
#include "menu/extras/encode_sprite.h"
#include "menu/graphics/pixel_format.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A sampling place along one axis: the two source lines to mix and the weight of the second, in
// parts of the scale's denominator.
struct Sample {
    uint32_t first;
    uint32_t second;
    uint32_t weight;
};

// The places of `count` samples t s (t = 0 ...) on an axis of `size` lines, s = numerator /
// denominator; places past the last line take the last line.
std::vector<Sample> samplePlaces(int32_t count, uint32_t size, uint32_t numerator, uint32_t denominator) {
    std::vector<Sample> places(static_cast<size_t>(count));
    const uint32_t last = size - 1;
    for (int32_t t = 0; t < count; ++t) {
        const uint64_t at = uint64_t{static_cast<uint32_t>(t)} * numerator;
        const uint64_t whole = at / denominator;
        places[static_cast<size_t>(t)] = {static_cast<uint32_t>(std::min<uint64_t>(whole, last)),
                                          static_cast<uint32_t>(std::min<uint64_t>(whole + 1, last)),
                                          static_cast<uint32_t>(at % denominator)};
    }
    return places;
}

uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

} // namespace

bool readBriefingPicture(const std::vector<uint8_t>& bytes, BriefingPictureSource& out) {
    if (bytes.size() < BRIEFING_PICTURE_HEADER_BYTES)
        return false;
    const uint32_t width = loadU32LE(bytes.data());
    const uint32_t height = loadU32LE(bytes.data() + 4);
    const uint32_t rowSize = loadU32LE(bytes.data() + 8);
    // The comparison is made in 64 bits because a large width times 3 would wrap in 32 and let a
    // short row pass.
    if (width == 0 || height == 0 || uint64_t{rowSize} < uint64_t{width} * BRIEFING_PICTURE_PIXEL_BYTES)
        return false;
    // The subtraction cannot wrap, as the size was compared with the header above.
    if (uint64_t{height} * rowSize > bytes.size() - BRIEFING_PICTURE_HEADER_BYTES)
        return false;
    out = {width, height, rowSize, bytes.data() + BRIEFING_PICTURE_HEADER_BYTES};
    return true;
}

bool insideBriefingDiamond(int32_t c, int32_t r) {
    // The strict comparison with 385 leaves one pixel in row 0, at c = 384, while row 192 lies
    // inside over its full width.
    return std::abs(c - BRIEFING_DIAMOND_CENTRE_X) + 2 * std::abs(r - BRIEFING_DIAMOND_CENTRE_Y) <
           BRIEFING_DIAMOND_REACH;
}

std::vector<uint16_t> scaleBriefingPicture(const BriefingPictureSource& source) {
    // The scale as an exact fraction, so that the weights are exact and integer.
    const bool wide = source.width > static_cast<uint32_t>(BRIEFING_MAP_WIDTH);
    const uint32_t numerator = wide ? source.width : 1;
    const uint32_t denominator = wide ? static_cast<uint32_t>(BRIEFING_MAP_WIDTH) : 1;
    const std::vector<Sample> columns =
        samplePlaces(BRIEFING_MAP_WIDTH, source.width, numerator, denominator);
    const std::vector<Sample> rows = samplePlaces(BRIEFING_MAP_HEIGHT, source.height, numerator, denominator);
    // denominator² x 255 stays far inside 32 bits (768² x 255 < 2^28).
    const uint32_t whole = denominator * denominator;
    std::vector<uint16_t> pixels(size_t{BRIEFING_MAP_WIDTH} * BRIEFING_MAP_HEIGHT, BRIEFING_MAP_TRANSPARENT);
    for (int32_t r = 0; r < BRIEFING_MAP_HEIGHT; ++r) {
        const Sample& row = rows[static_cast<size_t>(r)];
        const uint8_t* top = source.pixels + size_t{row.first} * source.rowSize;
        const uint8_t* bottom = source.pixels + size_t{row.second} * source.rowSize;
        const uint32_t below = row.weight;
        const uint32_t above = denominator - below;
        uint16_t* out = pixels.data() + size_t{static_cast<uint32_t>(r)} * BRIEFING_MAP_WIDTH;
        for (int32_t c = 0; c < BRIEFING_MAP_WIDTH; ++c) {
            if (!insideBriefingDiamond(c, r))
                continue;
            const Sample& column = columns[static_cast<size_t>(c)];
            const uint32_t right = column.weight;
            const uint32_t left = denominator - right;
            // The four weights add up to denominator squared, so the division by whole brings each
            // channel back to 0 to 255.
            const uint32_t w00 = left * above, w10 = right * above, w01 = left * below, w11 = right * below;
            const uint8_t* p00 = top + size_t{column.first} * BRIEFING_PICTURE_PIXEL_BYTES;
            const uint8_t* p10 = top + size_t{column.second} * BRIEFING_PICTURE_PIXEL_BYTES;
            const uint8_t* p01 = bottom + size_t{column.first} * BRIEFING_PICTURE_PIXEL_BYTES;
            const uint8_t* p11 = bottom + size_t{column.second} * BRIEFING_PICTURE_PIXEL_BYTES;
            uint32_t channel[3];
            for (int k = 0; k < 3; ++k)
                channel[k] = (p00[k] * w00 + p10[k] * w10 + p01[k] * w01 + p11[k] * w11) / whole;
            // The file stores blue first, so channel 2 is red.
            out[c] = pack565(channel[2], channel[1], channel[0]);
        }
    }
    return pixels;
}

void convertBriefingPicture(std::vector<uint16_t>& pixels, const ScreenDesc& display) {
    if (isDisplay565(display))
        return;
    // The key must keep its exact value, or the area outside the diamond would no longer match it.
    for (uint16_t& pixel : pixels)
        if (pixel != BRIEFING_MAP_TRANSPARENT)
            pixel = toDisplayPixel(display, pixel);
}

std::vector<uint8_t> encodeBriefingPicture(const std::vector<uint16_t>& pixels) {
    // The encoder is told the fixed width and height, so a buffer of another size is refused
    // before it is read.
    if (pixels.size() != size_t{BRIEFING_MAP_WIDTH} * BRIEFING_MAP_HEIGHT)
        return {};
    const int64_t bound = encodedSpriteBound(BRIEFING_MAP_WIDTH, BRIEFING_MAP_HEIGHT);
    std::vector<uint8_t> frame(static_cast<size_t>(bound));
    const int32_t written =
        encodeSprite(pixels.data(), frame.data(), bound, BRIEFING_MAP_WIDTH, BRIEFING_MAP_HEIGHT, 0, 0);
    // The buffer was sized for the bound and is cut to what was written; a negative result becomes
    // an empty frame, which loadMapSprite reports as a failure.
    frame.resize(static_cast<size_t>(std::max(written, 0)));
    frame.shrink_to_fit();
    return frame;
}
