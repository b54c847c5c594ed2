// The image sprite drawers: a frame into a picture the caller owns, described by an ImageTarget,
// instead of into the rings. Rows are addressed from the picture's start (no ring, no depth plane);
// the run walk and the pixel operations are those of the ring drawers.
//
// The record's clip rectangle is cut to the picture: columns 0 to pitch - 1 and rows 0 to the
// screen's last row (pictures are never taller than the build's screen), so no drawer writes outside
// the picture whatever the record's clip says.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/image_target.h"
#include "draw/pixel_copy.h"
#include "draw/pixel_ops.h"
#include "draw/sprite_walk.h"

#include <algorithm>
#include <cstdint>

namespace {

// The record's clip cut to the picture; false when nothing is left.
bool imageClip(const ImageTarget& image, ClipBox& box) {
    if (image.pitch <= 0)
        return false;
    box.left = std::max(image.clipLeft, 0);
    box.top = std::max(image.clipTop, 0);
    box.right = std::min(image.clipRight, image.pitch - 1);
    box.bottom = std::min(image.clipBottom, SCREEN_HEIGHT - 1);
    return box.left <= box.right && box.top <= box.bottom;
}

// Walks the frame at (x, y) into the picture: rows above the clip passed over by their counts, rows
// below it cut, and each row's runs drawn between the clip's columns. rowPixels(y) gives the
// SpriteRow::pixels of picture row y.
template <typename Runs, typename Drawer, typename RowPixels>
void walkImage(const ImageTarget& image, int32_t x, int32_t y, const SpriteFrame* frame, RowPixels rowPixels,
               Drawer& drawer) {
    ClipBox clip;
    if (frame == nullptr || !imageClip(image, clip))
        return;
    const uint8_t* bytes = spriteBytes(frame);
    const int64_t left = int64_t{x} + spriteOffsetX(frame);
    const int64_t top = int64_t{y} + spriteOffsetY(frame);
    const int64_t height = spriteHeight(frame);
    if (height == 0 || top > clip.bottom || top + height - 1 < clip.top || left > clip.right ||
        left < -sprite_walk::FARTHEST_RUN_END)
        return;
    const uint8_t* rowCount = bytes + SPRITE_HEADER_BYTES;
    int32_t imageY = static_cast<int32_t>(top);
    for (; imageY < clip.top; ++imageY)
        rowCount += SPRITE_ROW_COUNT_BYTES + spriteReadU16(rowCount);
    const int32_t lastY = static_cast<int32_t>(std::min<int64_t>(top + height - 1, clip.bottom));
    for (; imageY <= lastY; ++imageY) {
        const uint8_t* runs = rowCount + SPRITE_ROW_COUNT_BYTES;
        const uint8_t* end = runs + spriteReadU16(rowCount);
        rowCount = end;
        const SpriteRow row{rowPixels(imageY), nullptr, imageY};
        sprite_walk::drawRow<Runs>(runs, end, static_cast<int32_t>(left), clip.left, clip.right + 1, row,
                                   drawer);
    }
}

template <typename Runs, typename Drawer>
void walkImage16(const ImageTarget& image, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    if (image.pixels == nullptr)
        return;
    auto rowPixels = [&](int32_t row) { return image.pixels + static_cast<ptrdiff_t>(row) * image.pitch; };
    walkImage<Runs>(image, x, y, frame, rowPixels, drawer);
}

// Palette runs copied (and the 6-bit blended runs meant with the picture).
struct ImageCopy {
    const uint16_t* palette;
    PixelMasks masks;
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            row.pixels[c + i] = palette[items[i]];
    }
    void blended(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            row.pixels[c + i] = meanPixel(palette[items[i]], row.pixels[c + i], masks);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        fillPixels(row.pixels + c, palette[*item], n);
    }
};

// Shadow runs: a picture has no depth plane, so every shadow pixel is shaded.
struct ImageShadow {
    PixelMasks masks;
    void literal(const SpriteRow& row, int32_t c, const uint8_t*, int32_t n) const {
        for (int32_t i = c; i < c + n; ++i)
            row.pixels[i] = shadePixel(row.pixels[i], masks);
    }
    void fill(const SpriteRow&, int32_t, const uint8_t*, int32_t) const {}
};

// 7-bit runs through an alpha palette: weight 31 leaves the pixel alone.
struct ImageAlpha {
    const uint32_t* palette;
    PixelMasks masks;
    void put(const SpriteRow& row, int32_t c, uint32_t entry) const {
        if (alphaWeight(entry) != 31)
            row.pixels[c] = alphaPixel(row.pixels[c], entry, masks);
    }
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, palette[items[i]]);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, palette[*item]);
    }
};

// 7-bit palette runs weighted with the picture: factor for the picture, 31 - factor for the colour.
struct ImageWeighted {
    const uint16_t* palette;
    PixelMasks masks;
    uint32_t factor;
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            row.pixels[c + i] = weightedPixel(row.pixels[c + i], palette[items[i]], factor, masks);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        const uint16_t colour = palette[*item];
        for (int32_t i = c; i < c + n; ++i)
            row.pixels[i] = weightedPixel(row.pixels[i], colour, factor, masks);
    }
};

// One byte value for every opaque pixel, into an 8-bit buffer of pitch bytes per row.
struct Silhouette {
    uint8_t* pixels;
    int32_t pitch;
    uint8_t value;
    uint8_t* at(const SpriteRow& row, int32_t c) const {
        return pixels + static_cast<ptrdiff_t>(row.y) * pitch + c;
    }
    void literal(const SpriteRow& row, int32_t c, const uint8_t*, int32_t n) const {
        std::fill(at(row, c), at(row, c) + n, value);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t*, int32_t n) const {
        std::fill(at(row, c), at(row, c) + n, value);
    }
};

} // namespace

void drawSpriteToImage(int32_t x, int32_t y, const SpriteFrame* frame, const void* palette,
                       ImageTarget* image) {
    if (frame == nullptr || image == nullptr)
        return;
    const PixelMasks masks = PixelMasks::current();
    switch (static_cast<SpriteEncoding>(spriteEncodingTag(frame))) {
    case SpriteEncoding::SHADOW: {
        ImageShadow drawer{masks};
        walkImage16<sprite_walk::ShadowRuns>(*image, x, y, frame, drawer);
        return;
    }
    case SpriteEncoding::RLE6: {
        if (palette == nullptr)
            return;
        ImageCopy drawer{static_cast<const uint16_t*>(palette), masks};
        walkImage16<sprite_walk::Rle6Runs>(*image, x, y, frame, drawer);
        return;
    }
    case SpriteEncoding::ALPHA: {
        if (palette == nullptr)
            return;
        ImageAlpha drawer{static_cast<const uint32_t*>(palette), masks};
        walkImage16<sprite_walk::Rle7Runs<1>>(*image, x, y, frame, drawer);
        return;
    }
    default: {
        if (palette == nullptr)
            return;
        ImageCopy drawer{static_cast<const uint16_t*>(palette), masks};
        walkImage16<sprite_walk::Rle7Runs<1>>(*image, x, y, frame, drawer);
        return;
    }
    }
}

void drawSpriteRle7WeightedToImage(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                                   const SpriteFrame* frame, ImageTarget* image) {
    if (palette == nullptr || image == nullptr)
        return;
    // Factors outside 0 to 31 would weigh the colour negatively; they are held to the range.
    ImageWeighted drawer{palette, PixelMasks::current(), static_cast<uint32_t>(std::clamp(factor, 0, 31))};
    walkImage16<sprite_walk::Rle7Runs<1>>(*image, x, y, frame, drawer);
}

void drawSpriteSilhouette8(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value, ImageTarget* image,
                           uint8_t* pixels) {
    if (image == nullptr || pixels == nullptr)
        return;
    Silhouette drawer{pixels, image->pitch, static_cast<uint8_t>(value)};
    auto noPixels = [](int32_t) -> uint16_t* { return nullptr; };
    walkImage<sprite_walk::Rle7Runs<1>>(*image, x, y, frame, noPixels, drawer);
}
