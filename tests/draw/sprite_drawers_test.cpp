// Every sprite drawer of the ring (the first group and the effect drawers) against a plain model of
// what it must do, over one table
// of frames, placements, clip rectangles, ring origins and depth planes. The whole of all three rings
// is compared after each draw, so a pixel written anywhere it should not be is caught too.
#include "draw/clip.h"
#include "draw/sprite_depth.h"
#include "tests/draw/drawer_table.h"
#include "tests/draw/ring_fixture.h"
#include "tests/draw/sprite_reference.h"

#include <array>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Where and how a frame is drawn.
struct Placement {
    const char* name;
    // Byte offset, so tables write it as 2 * (row * SCREEN_WIDTH + column). Values above 0 are
    // handed to setOrigin; 0 keeps the origin that resetScreenDescriptor leaves.
    int32_t origin; // ring origin in bytes; -1 puts wrapRow 8 rows below y
    ClipBox clip;
    int32_t x;
    int32_t y;
};

// Clip edges are inclusive, hence the - 1 on the right and bottom.
constexpr ClipBox WHOLE{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};

// The order matters: a format may run just the first rows of this table, see FORMATS. Placements
// outside the clip keep a margin larger than the frames' offsets: y = 181 + 40 = 221 moved up by
// 20 rows, the largest offset in framesFor, is 201 and still below the clip's last row, 180.
const Placement PLACEMENTS[] = {
    {"inside", 0, WHOLE, 100, 80},
    {"small clip cuts top rows and runs across clipLeft", 0, {150, 100, 260, 180}, 140, 90},
    {"small clip cuts the right and bottom", 0, {150, 100, 260, 180}, 240, 170},
    {"across the screen's left edge", 0, WHOLE, -9, 30},
    {"across the screen's right and bottom edges", 0, WHOLE, SCREEN_WIDTH - 20, SCREEN_HEIGHT - 10},
    {"right of the clip", 0, {150, 100, 260, 180}, 261 + 40, 120},
    {"left of the clip", 0, {150, 100, 260, 180}, -2000, 120},
    {"above the clip", 0, {150, 100, 260, 180}, 160, 40},
    {"below the clip", 0, {150, 100, 260, 180}, 160, 181 + 40},
    {"across wrapRow with the origin inside a row", 2 * (300 * SCREEN_WIDTH + 123), WHOLE, 60, -1},
    {"across wrapRow at the ring's last column", 2 * (300 * SCREEN_WIDTH + SCREEN_WIDTH - 1), WHOLE,
     SCREEN_WIDTH - 30, -1},
    {"across wrapRow and a small clip", 2 * (100 * SCREEN_WIDTH + 7), {20, 480, 90, 520}, 10, -1},
    {"clip fields past the screen",
     0,
     {-100, -100, SCREEN_WIDTH + 100, SCREEN_HEIGHT + 100},
     -5,
     SCREEN_HEIGHT - 5},
    {"far coordinates", 0, WHOLE, INT32_MAX, INT32_MIN},
    {"far negative coordinates", 0, WHOLE, INT32_MIN, INT32_MAX},
};

// The frames of one run layout: random ones of several sizes, one made for the format's corners,
// and one of no rows.
std::vector<std::vector<uint8_t>> framesFor(Runs runs) {
    // A seed fixed per layout gives the same frames on each run, so a failure can be repeated.
    std::mt19937 random(static_cast<uint32_t>(runs) * 977 + 1);
    std::vector<std::vector<uint8_t>> frames;
    frames.push_back(randomFrame(random, runs, 40, 30, -3, -2));
    // 300 pixels is wider than the small clip, whose columns 150 to 260 are 111 pixels, so a
    // single row can cross both of its edges.
    frames.push_back(randomFrame(random, runs, 300, 12, 0, 0));
    frames.push_back(randomFrame(random, runs, 7, 50, 5, -20));
    switch (runs) {
    case Runs::RLE7:
        // index 0 drawn by a literal run, never by a one-colour run
        frames.push_back(makeFrame(0, 0, 20, SpriteEncoding::RLE7,
                                   {{3, 0, 5, 0, 0x84, 0, 0x85, 7, 2, 1, 2}, {}, {0x90, 0, 0x02, 9, 0}}));
        break;
    case Runs::RLE6:
        // a blended run that starts left of the small clip, one-colour index 0, a skip
        frames.push_back(makeFrame(
            0, 0, 20, SpriteEncoding::RLE6,
            {{0x4C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x83, 0, 0xC2, 0x02, 200, 201}, {0x03, 0, 0, 0}}));
        break;
    case Runs::SHADOW:
        // shadow runs around transparent ones, a row of one long run
        frames.push_back(
            makeFrame(0, 0, 130, SpriteEncoding::SHADOW, {{0x03, 0x82, 0x05}, {}, {0x7F, 0x03}}));
        break;
    case Runs::DIRECT:
        // 0xF81F drawn by a literal run, never by a one-colour run
        frames.push_back(
            makeFrame(0, 0, 20, SpriteEncoding::DIRECT,
                      {{3, 0x34, 0x12, 0x1F, 0xF8, 0x01, 0x00, 0x84, 0x1F, 0xF8, 0x83, 0xCD, 0xAB}}));
        break;
    }
    // With no rows there are no run bytes to tell the layouts apart, so one encoding serves all
    // four.
    frames.push_back(makeFrame(0, 0, 0, SpriteEncoding::RLE7, {}));
    return frames;
}

// Holds the palettes that both the drawer and the model read, so a change to them between the draw
// and model() would make the two disagree. The expected rings start as a copy of the rings before
// the draw, and model() then edits them in place.
class SpriteDrawers : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        std::mt19937 random(2024);
        for (uint16_t& colour : palette)
            colour = static_cast<uint16_t>(random());
        for (uint16_t* fixed : {desc->fixedPalette0, desc->fixedPalette1, desc->fixedPalette2}) {
            for (int i = 0; i < 256; ++i)
                fixed[i] = static_cast<uint16_t>(random());
        }
        // Weight in bits 19 to 23, colour in the low 16 bits. A quarter of the entries are forced
        // to 31, the top of the range (0xF80000 once shifted), which an even spread would give to
        // just one entry in 32.
        for (uint32_t& entry : alphaPalette) {
            const uint32_t weight = random() % 4 == 0 ? 31 : random() % 32;
            entry = (weight << 19) | (random() & 0xFFFF);
        }
    }

    void TearDown() override {
        // These palettes belong to desc and not to the fixture, so they do not go away with it and
        // are put back to zero here.
        for (uint16_t* fixed : {desc->fixedPalette0, desc->fixedPalette1, desc->fixedPalette2})
            std::fill(fixed, fixed + 256, uint16_t{0});
        RingTest::TearDown();
    }

    // Depth words near the key so that every branch of the test is taken, with all flag mixes.
    void fillDepthNear(uint16_t key, uint32_t seed) {
        std::mt19937 random(seed);
        uint16_t* words = ring(DEPTH_RING);
        for (int32_t i = 0; i < RING_BUFFER_WORDS; ++i) {
            // One depth step is 32, since the low five bits lie below the depth. For depth 100 the
            // key is 0x9480 and its neighbours are 0x9460 and 0x94A0. All three have bit 15 set,
            // which the shadow drawers refuse, so those drawers depend on the fourth choice: a row
            // number times 32, which has bit 15 clear for rows below 1024.
            const uint16_t keys[] = {static_cast<uint16_t>(key - 32), key, static_cast<uint16_t>(key + 32),
                                     static_cast<uint16_t>((random() % SCREEN_HEIGHT) * 32)};
            words[i] = static_cast<uint16_t>(keys[random() % 4] | (random() % 8));
        }
    }

    // Serves the operations that model() has not already finished with a continue. For DIRECT the
    // item is the colour itself; otherwise it is an index into 256 entries.
    uint16_t colourOf(const RingDrawer& drawer, uint16_t item) const {
        switch (drawer.colours) {
        case Colours::FIXED0:
            return desc->fixedPalette0[item];
        case Colours::FIXED1:
            return desc->fixedPalette1[item];
        case Colours::FIXED2:
            return desc->fixedPalette2[item];
        case Colours::DIRECT:
            return item;
        default:
            return palette[item];
        }
    }

    // What the drawer must leave in the rings, worked out pixel by pixel.
    void model(const RingDrawer& drawer, RingSnapshot& rings, int32_t x, int32_t y, const DrawArgs& args,
               const std::vector<uint8_t>& frame) const {
        // The clip fields may lie past the screen, as with the placement at -100, so they are cut
        // to it before use.
        const int64_t left = std::max(desc->clipLeft, 0);
        const int64_t top = std::max(desc->clipTop, 0);
        const int64_t right = std::min(desc->clipRight, SCREEN_WIDTH - 1);
        const int64_t bottom = std::min(desc->clipBottom, SCREEN_HEIGHT - 1);
        // Worked out here and not through depthKey, which the test uses to fill the depth ring.
        // Depth 100 gives (100 + 1088) * 32 = 38016, or 0x9480, with the flag bits zero.
        const uint16_t key = static_cast<uint16_t>((args.depth + 1088) * 32);
        std::vector<uint16_t>& target = drawer.target == Target::WORK ? rings.work : rings.background;
        for (const FramePixel& pixel : decodeFrame(frame, drawer.runs)) {
            // 64-bit sums, because the far placements add pixel offsets to INT32_MAX and
            // INT32_MIN, which would overflow in 32 bits.
            const int64_t sx = int64_t{x} + pixel.x;
            const int64_t sy = int64_t{y} + pixel.y;
            if (sx < left || sx > right || sy < top || sy > bottom)
                continue;
            const int32_t i = screenIndex(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            uint16_t& p = target[i];
            uint16_t& word = rings.depth[i];
            // The test looks at two neighbouring depth words. In column 0 the left one is whatever
            // word comes before it in the ring, and before word 0 it is the background ring's last
            // word.
            const uint16_t leftWord = i > 0 ? rings.depth[i - 1] : rings.background.back();
            // The pixel's own word decides unless it equals the key; then the left word does. With
            // key 0x9480, a word of 0x9460 passes, 0x9481 fails, and 0x9480 passes beside 0x9460
            // but fails beside 0x9480.
            const bool passes = ((uint32_t{word} << 16) | leftWord) < ((uint32_t{key} << 16) | key);
            if (drawer.operation == Operation::ALPHA) {
                if (passes)
                    p = modelAlpha(p, alphaPalette[pixel.item], *desc);
                continue;
            }
            if (drawer.operation == Operation::SHADE) {
                // Ground words without flags only; just the flag bits of the argument are marked.
                if ((word & 0x8007) == 0) {
                    // A flag set here makes the check above refuse the same pixel next time, so
                    // overlapping shadows darken it once. Factor 0x7FFF marks 7, factor 4 marks 4,
                    // and factor 0 shades without marking.
                    word = static_cast<uint16_t>(word | (args.factor & 7));
                    p = modelShade(p, *desc);
                }
                continue;
            }
            if (drawer.operation == Operation::LIGHT || drawer.operation == Operation::ADD) {
                if (passes)
                    p = drawer.operation == Operation::LIGHT ? modelLight(p, pixel.item & 31, *desc)
                                                             : modelAdd(p, palette[pixel.item], *desc);
                continue;
            }
            uint16_t s = colourOf(drawer, pixel.item);
            // The mean is taken with the ring's pixel before the depth rule is applied, so STAMP
            // shades the mean and not the sprite's own colour.
            if (pixel.blended)
                s = modelMean(s, p, *desc);
            switch (drawer.depth) {
            case DepthRule::NONE:
                break;
            case DepthRule::STAMP:
                if ((word & 2) != 0)
                    s = modelShade(s, *desc);
                // The two low flags survive, the third is dropped and the depth is replaced:
                // 0x9467 becomes 0x9483, and its set bit 2 has also shaded the colour.
                word = static_cast<uint16_t>((word & 3) | key);
                break;
            case DepthRule::SET:
                // Unlike STAMP, this clears all the flags and does not look at the old word.
                word = key;
                break;
            case DepthRule::TEST:
                if (!passes)
                    continue;
                break;
            case DepthRule::SEE_THROUGH:
                // A checkerboard: even sums are drawn whatever the depth, odd ones just where the
                // test passes. At origin 0 the pixel (100, 80) is always drawn and (101, 80) is
                // tested. Half the origin is its distance in words, so the pattern is tied to the
                // ring and not to the screen.
                if (((sx + sy + desc->ringOrigin / 2) & 1) != 0 && !passes)
                    continue;
                break;
            case DepthRule::SHADOW: // worked out above
                break;
            }
            p = drawer.operation == Operation::WEIGHTED
                    ? modelWeighted(p, s, static_cast<uint32_t>(args.factor), *desc)
                    : s;
        }
    }

    // Bits cleared here stay cleared for the later formats, as the palettes are not filled again
    // within a test. The upper half of an alpha entry is kept because the weight is there.
    void keepPixelBits(uint16_t bits) {
        for (uint16_t& colour : palette)
            colour &= bits;
        for (uint16_t* fixed : {desc->fixedPalette0, desc->fixedPalette1, desc->fixedPalette2}) {
            for (int i = 0; i < 256; ++i)
                fixed[i] &= bits;
        }
        for (uint32_t& entry : alphaPalette)
            entry &= 0xFFFF0000u | bits;
    }

    // All three rings are put back, since some drawers write depth words as well as pixels. The
    // clip and the origin are left alone.
    void restore(const RingSnapshot& rings) {
        std::copy(rings.work.begin(), rings.work.end(), ring(WORK_RING));
        std::copy(rings.background.begin(), rings.background.end(), ring(BACKGROUND_RING));
        std::copy(rings.depth.begin(), rings.depth.end(), ring(DEPTH_RING));
    }

    std::array<uint16_t, 256> palette{};
    std::array<uint32_t, 256> alphaPalette{};
    RingSnapshot expected;
};

// Display formats the drawers must serve alike: every mask is taken from the record.
struct DisplayFormat {
    const char* name;
    uint32_t red, green, blue;
    size_t placements; // how many of the placements run in this format
};

// The format with all 16 bits in use comes first, because keepPixelBits cannot bring bits back:
// the masks join to 0xFFFF and then to 0x7FFF. The second format runs the first four placements,
// all at origin 0.
const DisplayFormat FORMATS[] = {
    {"5-6-5", 0xF800, 0x07E0, 0x001F, std::size(PLACEMENTS)},
    {"5-5-5 blue first", 0x001F, 0x03E0, 0x7C00, 4},
};

TEST_F(SpriteDrawers, EveryDrawerMatchesTheModelOverEveryFrameAndPlacement) {
    const int32_t depthArgument = 100;
    const uint16_t key = depthKey(depthArgument);
    // Indexed below by the value of drawer.runs, so the order here must follow the enumerators of
    // Runs.
    const std::vector<std::vector<uint8_t>> frames[] = {framesFor(Runs::RLE7), framesFor(Runs::RLE6),
                                                        framesFor(Runs::DIRECT), framesFor(Runs::SHADOW)};
    int32_t scenario = 0;
    for (const DisplayFormat& format : FORMATS) {
        desc->draw.setPixelFormatMasks(format.red, format.green, format.blue);
        // Pixels of the display format only: bits outside the three channels never occur in the rings.
        const uint16_t pixelBits = static_cast<uint16_t>(format.red | format.green | format.blue);
        keepPixelBits(pixelBits);
        for (size_t p = 0; p < format.placements; ++p) {
            const Placement& placement = PLACEMENTS[p];
            // Needed before each placement: setOrigin is skipped for origin 0, so an earlier
            // placement's origin would otherwise stay in force.
            desc->draw.resetScreenDescriptor();
            if (placement.origin > 0)
                setOrigin(placement.origin);
            setClip(placement.clip.left, placement.clip.top, placement.clip.right, placement.clip.bottom);
            // wrapRow is known only once the origin is set, so placements that cross it give y as
            // -1 and get their row here.
            const int32_t y = placement.origin > 0 && placement.y == -1 ? desc->wrapRow - 8 : placement.y;
            fillRingsRandomly(static_cast<uint32_t>(++scenario));
            // Runs after the random fill, so that its words near the key are the ones left in the
            // depth ring. The mask below is for the two pixel rings; depth words need all their
            // bits.
            fillDepthNear(key, static_cast<uint32_t>(scenario));
            for (int32_t which : {WORK_RING, BACKGROUND_RING}) {
                for (int32_t i = 0; i < RING_BUFFER_WORDS; ++i)
                    ring(which)[i] &= pixelBits;
            }
            const RingSnapshot start = snapshot();
            for (const RingDrawer& drawer : RING_DRAWERS) {
                for (const std::vector<uint8_t>& frame : frames[static_cast<int>(drawer.runs)]) {
                    // Factor 0 goes to every drawer. The weighted ones also get 13 and 31, the
                    // shadow ones 4 and 0x7FFF, and the rest skip the other factors because they
                    // would repeat the same draw.
                    for (int32_t factor : {0, 13, 31, 4, 0x7FFF}) {
                        // Factors for the weighted drawer, flags (the game's 4, and bits beyond the
                        // flags) for the shadow drawers.
                        const bool weighted =
                            drawer.operation == Operation::WEIGHTED && (factor == 13 || factor == 31);
                        const bool flags =
                            drawer.operation == Operation::SHADE && (factor == 4 || factor == 0x7FFF);
                        if (factor != 0 && !weighted && !flags)
                            continue;
                        SCOPED_TRACE(testing::Message()
                                     << drawer.name << " / " << format.name << " / " << placement.name
                                     << " / frame of " << frame.size() << " bytes / factor " << factor);
                        restore(start);
                        const DrawArgs args{depthArgument, factor, palette.data(), alphaPalette.data(),
                                            reinterpret_cast<const SpriteFrame*>(frame.data())};
                        drawer.call(desc->draw, placement.x, y, args);
                        expected = start;
                        model(drawer, expected, placement.x, y, args, frame);
                        // The snapshot copies all the rings, so it is taken just when a difference
                        // is found and has to be described. The assertion ends the test at the
                        // first mismatch.
                        if (!ringsHold(expected)) {
                            ASSERT_TRUE(sameRings(snapshot(), expected));
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SpriteDrawers, MissingFrameOrPaletteDrawsNothing) {
    fillRingsRandomly(3);
    const RingSnapshot start = snapshot();
    const std::vector<uint8_t> frame = makeFrame(0, 0, 4, SpriteEncoding::RLE7, {{0x84, 9}});
    for (const RingDrawer& drawer : RING_DRAWERS) {
        SCOPED_TRACE(drawer.name);
        drawer.call(desc->draw, 10, 10, {0, 0, palette.data(), alphaPalette.data(), nullptr});
        // Drawers with fixed or direct colours, or with none, do not depend on a palette argument
        // and could rightly draw here, so they are left out of this half.
        if (drawer.colours == Colours::ARGUMENT || drawer.colours == Colours::ALPHA)
            drawer.call(desc->draw, 10, 10,
                        {0, 0, nullptr, nullptr, reinterpret_cast<const SpriteFrame*>(frame.data())});
        EXPECT_TRUE(sameRings(snapshot(), start));
    }
}

} // namespace
