// The image drawers (slots 56 to 58) against the plain frame model: every encoding tag, weighting
// factor and byte value, over placements and clip rectangles that reach past the picture. The
// pictures are allocations of exactly their size, so a write outside one is caught as well.
#include "draw/image_target.h"
#include "tests/draw/ring_fixture.h"
#include "tests/draw/sprite_reference.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t PITCH = 120;          // pixels (or bytes) per picture row
constexpr int32_t ROWS = SCREEN_HEIGHT; // pictures are never taller than the screen

// How one drawer call is made and what it does to one pixel.
enum class ImageSlot { TO_IMAGE, WEIGHTED, SILHOUETTE };

// runs tells the frame maker and the model how the bytes are packed, while tag is what the drawer
// reads from the frame. They are kept apart so that a case can pair ordinary 7-bit runs with
// another tag.
struct ImageCase {
    const char* name;
    ImageSlot slot;
    Runs runs;
    uint8_t tag;
    int32_t factor; // slot 57's factor, slot 58's value
};

// The factor is 0 where the slot takes none. Tags 0xA5 and 0x00 sit on 7-bit runs and must give
// the same pixels as 0xA1, and factor 99 must give the same as 31.
const ImageCase CASES[] = {
    {"7-bit copy", ImageSlot::TO_IMAGE, Runs::RLE7, 0xA1, 0},
    {"6-bit copy and mean", ImageSlot::TO_IMAGE, Runs::RLE6, 0xA2, 0},
    {"shadow shades every pixel", ImageSlot::TO_IMAGE, Runs::SHADOW, 0xA3, 0},
    {"tag 0xA5 drawn as 7-bit copy", ImageSlot::TO_IMAGE, Runs::RLE7, 0xA5, 0},
    {"unknown tag drawn as 7-bit copy", ImageSlot::TO_IMAGE, Runs::RLE7, 0x00, 0},
    {"alpha", ImageSlot::TO_IMAGE, Runs::RLE7, 0xA9, 0},
    {"weighted 0", ImageSlot::WEIGHTED, Runs::RLE7, 0xA1, 0},
    {"weighted 13", ImageSlot::WEIGHTED, Runs::RLE7, 0xA1, 13},
    {"weighted 31", ImageSlot::WEIGHTED, Runs::RLE7, 0xA1, 31},
    {"weighted above 31 held to 31", ImageSlot::WEIGHTED, Runs::RLE7, 0xA1, 99},
    {"silhouette", ImageSlot::SILHOUETTE, Runs::RLE7, 0xA1, 0xC5},
};

// All four clip edges are inclusive, and they may lie outside the picture or cross each other.
struct Place {
    const char* name;
    int32_t x, y;
    int32_t clipLeft, clipTop, clipRight, clipBottom;
};

// The extreme position is there for the arithmetic: adding a frame's negative offset to INT32_MIN
// does not fit in 32 bits, and a wrapped sum could land inside the picture.
const Place PLACES[] = {
    {"inside", 30, 40, 0, 0, PITCH - 1, ROWS - 1},
    {"small clip", 20, 30, 25, 33, 50, 45},
    {"across the left and top edges", -10, -5, 0, 0, PITCH - 1, ROWS - 1},
    {"clip past the picture", PITCH - 15, ROWS - 8, -50, -50, PITCH + 500, ROWS + 500},
    {"empty clip", 30, 40, 60, 40, 50, 80},
    {"far away", INT32_MIN, INT32_MAX, 0, 0, PITCH - 1, ROWS - 1},
};

class ImageDrawers : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        // Fixed seeds make each run draw the same tables and frames, so a failure can be repeated.
        std::mt19937 random(77);
        for (uint16_t& colour : palette)
            colour = static_cast<uint16_t>(random());
        for (uint32_t& entry : alpha) {
            // A quarter of the entries get weight 31 outright, and the rest draw evenly from 0 to
            // 31, so the weight that leaves the pixel alone turns up often.
            const uint32_t weight = random() % 4 == 0 ? 31 : random() % 32;
            // The weight sits in bits 19 to 23 and the colour in the low 16 bits; bits 16 to 18
            // stay zero.
            entry = (weight << 19) | (random() & 0xFFFF);
        }
        // These two entries are set after the random fill, which would otherwise overwrite them.
        // The known-pixel test draws with indices 5 and 6 and relies on them.
        alpha[5] = (31u << 19) | 0x1234; // weight 31 leaves the pixel whatever the colour
        alpha[6] = 0xABCD;               // weight 0 writes the colour
    }

    std::array<uint16_t, 256> palette{};
    std::array<uint32_t, 256> alpha{};
};

TEST_F(ImageDrawers, EveryImageDrawerMatchesTheModelAndStaysInsideThePicture) {
    std::mt19937 random(5);
    for (const ImageCase& c : CASES) {
        // The second frame, 200 by 6, has a side longer than the 120 pixels of a picture row, so
        // it has to be cut even when its position lies inside.
        std::vector<std::vector<uint8_t>> frames = {randomFrame(random, c.runs, 40, 30, -3, -2),
                                                    randomFrame(random, c.runs, 200, 6, 0, 0)};
        // Byte 8 of a frame holds its encoding tag. Replacing it after the frame is made changes
        // which drawing is chosen but leaves the run bytes as they were packed.
        for (std::vector<uint8_t>& frame : frames)
            frame[8] = c.tag;
        for (const Place& place : PLACES) {
            for (const std::vector<uint8_t>& frame : frames) {
                SCOPED_TRACE(testing::Message() << c.name << " / " << place.name << " / " << frame.size());
                const size_t size = static_cast<size_t>(PITCH) * ROWS;
                std::unique_ptr<uint16_t[]> image(new uint16_t[size]);
                std::unique_ptr<uint8_t[]> mask(new uint8_t[size]);
                // The buffers get random contents because the shading, mean, weighted and alpha
                // results depend on the pixel already there; a plain background could hide a wrong
                // source pixel.
                for (size_t i = 0; i < size; ++i) {
                    image[i] = static_cast<uint16_t>(random());
                    mask[i] = static_cast<uint8_t>(random());
                }
                std::vector<uint16_t> expectedImage(image.get(), image.get() + size);
                std::vector<uint8_t> expectedMask(mask.get(), mask.get() + size);
                // The clip goes to the drawer exactly as the placement gives it, even past the
                // picture, so the cutting has to happen inside the drawer.
                ImageTarget target{image.get(),   PITCH,           place.clipLeft,
                                   place.clipTop, place.clipRight, place.clipBottom};
                const SpriteFrame* f = reinterpret_cast<const SpriteFrame*>(frame.data());
                switch (c.slot) {
                case ImageSlot::TO_IMAGE:
                    // The same pointer argument carries two kinds of table: 32-bit weight and
                    // colour entries for tag 0xA9, 16-bit palette colours for other tags.
                    desc->draw.drawSpriteToImage(place.x, place.y, f,
                                                 c.tag == 0xA9 ? static_cast<const void*>(alpha.data())
                                                               : static_cast<const void*>(palette.data()),
                                                 &target);
                    break;
                case ImageSlot::WEIGHTED:
                    desc->draw.drawSpriteRle7WeightedToImage(place.x, place.y, c.factor, palette.data(), f,
                                                             &target);
                    break;
                case ImageSlot::SILHOUETTE:
                    desc->draw.drawSpriteSilhouette8(place.x, place.y, f, c.factor, &target, mask.get());
                    break;
                }
                // The model cuts the clip to the picture itself: "clip past the picture" goes from
                // -50 and 620 to columns 0 and 119. The results are 64-bit to match the sums
                // below.
                const int64_t left = std::max(place.clipLeft, 0);
                const int64_t top = std::max(place.clipTop, 0);
                const int64_t right = std::min(place.clipRight, PITCH - 1);
                const int64_t bottom = std::min(place.clipBottom, ROWS - 1);
                for (const FramePixel& pixel : decodeFrame(frame, c.runs)) {
                    // Widening comes before the addition, so INT32_MIN plus a negative offset
                    // stays a true far-away position.
                    const int64_t x = int64_t{place.x} + pixel.x;
                    const int64_t y = int64_t{place.y} + pixel.y;
                    // An empty clip needs no case of its own: with left 60 and right 50, each
                    // column is either below 60 or above 50, so all pixels are skipped.
                    if (x < left || x > right || y < top || y > bottom)
                        continue;
                    const size_t i = static_cast<size_t>(y * PITCH + x);
                    uint16_t& p = expectedImage[i];
                    if (c.slot == ImageSlot::SILHOUETTE) {
                        // Only the byte mask changes for a silhouette. Since both buffers are
                        // compared after each call, this also checks that it leaves the image
                        // alone and that the other slots leave the mask alone.
                        expectedMask[i] = static_cast<uint8_t>(c.factor);
                    } else if (c.slot == ImageSlot::WEIGHTED) {
                        p = modelWeighted(p, palette[pixel.item], std::min(c.factor, 31), *desc);
                    } else if (c.runs == Runs::SHADOW) {
                        // Shadow frames are matched by their runs before the tag is looked at, and
                        // each covered pixel is shaded; an image has no depth words that could
                        // hold a shadow back.
                        p = modelShade(p, *desc);
                    } else if (c.tag == 0xA9) {
                        p = modelAlpha(p, alpha[pixel.item], *desc);
                    } else {
                        p = pixel.blended ? modelMean(palette[pixel.item], p, *desc) : palette[pixel.item];
                    }
                }
                // The assertion stops at the first combination that differs, and std::equal keeps
                // the message from printing whole pictures.
                ASSERT_TRUE(std::equal(expectedImage.begin(), expectedImage.end(), image.get()));
                ASSERT_TRUE(std::equal(expectedMask.begin(), expectedMask.end(), mask.get()));
            }
        }
    }
}

TEST_F(ImageDrawers, KnownPixelsOfTheEdgeCases) {
    std::vector<uint16_t> image(PITCH * 4, 0xFFFF);
    std::vector<uint8_t> mask(PITCH * 4, 0x11);
    ImageTarget target{image.data(), PITCH, 0, 0, PITCH - 1, 3};
    auto frame = [](const std::vector<uint8_t>& bytes) {
        return reinterpret_cast<const SpriteFrame*>(bytes.data());
    };

    // Alpha weight 31 leaves the pixel, weight 0 writes the entry's colour.
    const std::vector<uint8_t> alphaFrame = makeFrame(0, 0, 2, SpriteEncoding::ALPHA, {{0x02, 5, 6}});
    desc->draw.drawSpriteToImage(0, 0, frame(alphaFrame), alpha.data(), &target);
    EXPECT_EQ(image[0], 0xFFFF);
    EXPECT_EQ(image[1], 0xABCD);

    // Factor 31 with black darkens by one thirty-second.
    std::array<uint16_t, 256> black{};
    const std::vector<uint8_t> one = makeFrame(0, 0, 1, SpriteEncoding::RLE7, {{0x01, 0}});
    desc->draw.drawSpriteRle7WeightedToImage(5, 1, 31, black.data(), frame(one), &target);
    // The pixel is row 1, column 5. From white, 31 * 31 / 32 gives 30 for red and blue, and 63 *
    // 31 / 32 gives 61 for green.
    EXPECT_EQ(image[PITCH + 5], (30 << 11) | (61 << 5) | 30);

    // A silhouette leaves transparent runs and the byte after a literal run alone.
    const std::vector<uint8_t> silhouette =
        makeFrame(0, 0, 8, SpriteEncoding::RLE7, {{0x82, 0, 0x02, 0, 7, 0x81, 3}});
    target.clipTop = 2;
    // The low byte of the value is what gets written, so 0x309 stores 9. The runs skip columns 0
    // and 1, fill 2 and 3 even though the first literal byte is 0, and fill 4; column 5 keeps
    // 0x11.
    desc->draw.drawSpriteSilhouette8(0, 2, frame(silhouette), 0x300 + 9, &target, mask.data());
    const uint8_t* row = mask.data() + 2 * PITCH;
    EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{0x11, 0x11, 9, 9, 9, 0x11}));

    // Nothing without a picture, a frame, a palette or the byte buffer.
    const std::vector<uint16_t> before = image;
    desc->draw.drawSpriteToImage(0, 0, frame(one), palette.data(), nullptr);
    desc->draw.drawSpriteToImage(0, 0, nullptr, palette.data(), &target);
    desc->draw.drawSpriteToImage(0, 0, frame(one), nullptr, &target);
    desc->draw.drawSpriteRle7WeightedToImage(0, 0, 3, nullptr, frame(one), &target);
    desc->draw.drawSpriteSilhouette8(0, 0, frame(one), 1, &target, nullptr);
    // Each of these targets is valid except for one field, so the early return can be put down to
    // the null pixels or the zero pitch alone.
    ImageTarget noPixels{nullptr, PITCH, 0, 0, PITCH - 1, 3};
    desc->draw.drawSpriteToImage(0, 0, frame(one), palette.data(), &noPixels);
    ImageTarget noPitch{image.data(), 0, 0, 0, PITCH - 1, 3};
    desc->draw.drawSpriteToImage(0, 0, frame(one), palette.data(), &noPitch);
    EXPECT_EQ(image, before);
}

} // namespace
