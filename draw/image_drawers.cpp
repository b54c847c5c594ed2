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
#include "draw/pixel_ops.h"
#include "draw/run_drawers.h"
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

// Walks the frame at (x, y) into a picture of the record's pitch whose row 0 is at pixels.
template <typename Runs, typename Pixel, typename Drawer>
void walkPicture(const ImageTarget& image, Pixel* pixels, int32_t x, int32_t y, const SpriteFrame* frame,
                 Drawer& drawer) {
    ClipBox clip;
    if (frame == nullptr || pixels == nullptr || !imageClip(image, clip))
        return;
    sprite_walk::walkFrame<Runs>(frame, x, y, clip, PictureRows<Pixel>{pixels, image.pitch}, drawer);
}

// Shadow runs: a picture has no depth plane, so every shadow pixel is shaded.
struct ShadeOp {
    PixelMasks masks;
    void put(const SpriteRow& row, int32_t c) const { row.pixels[c] = shadePixel(row.pixels[c], masks); }
};

// An alpha palette entry over the pixel: weight 31 leaves the pixel alone.
struct AlphaOp {
    PixelMasks masks;
    void put(const SpriteRow& row, int32_t c, uint32_t entry) const {
        if (alphaWeight(entry) != 31)
            row.pixels[c] = alphaPixel(row.pixels[c], entry, masks);
    }
};

// One byte value for every opaque pixel, into an 8-bit picture.
struct Silhouette {
    uint8_t value;
    void literal(const TargetRow<uint8_t>& row, int32_t c, const uint8_t*, int32_t n) const {
        std::fill(row.pixels + c, row.pixels + c + n, value);
    }
    void fill(const TargetRow<uint8_t>& row, int32_t c, const uint8_t*, int32_t n) const {
        std::fill(row.pixels + c, row.pixels + c + n, value);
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
        auto drawer = pixelDrawer(NoItems{}, ShadeOp{masks});
        walkPicture<sprite_runs::ShadowRuns>(*image, image->pixels, x, y, frame, drawer);
        return;
    }
    case SpriteEncoding::RLE6: {
        if (palette == nullptr)
            return;
        PaletteCopy drawer{static_cast<const uint16_t*>(palette), masks};
        walkPicture<sprite_runs::Rle6Runs>(*image, image->pixels, x, y, frame, drawer);
        return;
    }
    case SpriteEncoding::ALPHA: {
        if (palette == nullptr)
            return;
        auto drawer =
            pixelDrawer(PaletteItems<uint32_t>{static_cast<const uint32_t*>(palette)}, AlphaOp{masks});
        walkPicture<sprite_runs::Rle7PaletteRuns>(*image, image->pixels, x, y, frame, drawer);
        return;
    }
    default: {
        if (palette == nullptr)
            return;
        PaletteCopy drawer{static_cast<const uint16_t*>(palette), masks};
        walkPicture<sprite_runs::Rle7PaletteRuns>(*image, image->pixels, x, y, frame, drawer);
        return;
    }
    }
}

void drawSpriteRle7WeightedToImage(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                                   const SpriteFrame* frame, ImageTarget* image) {
    if (palette == nullptr || image == nullptr)
        return;
    // Factors outside 0 to 31 would weigh the colour negatively; they are held to the range.
    const uint32_t weight = static_cast<uint32_t>(std::clamp(factor, 0, 31));
    auto drawer = pixelDrawer(PaletteItems<uint16_t>{palette}, WeightedOp{PixelMasks::current(), weight});
    walkPicture<sprite_runs::Rle7PaletteRuns>(*image, image->pixels, x, y, frame, drawer);
}

void drawSpriteSilhouette8(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value, ImageTarget* image,
                           uint8_t* pixels) {
    if (image == nullptr || pixels == nullptr)
        return;
    Silhouette drawer{static_cast<uint8_t>(value)};
    walkPicture<sprite_runs::Rle7PaletteRuns>(*image, pixels, x, y, frame, drawer);
}
