// The palette copy drawer draws from a form made on a frame's first draw; whatever the frame, the
// palette, the clip and the ring's origin, and whatever the caller does to the frame's bytes or the
// palette between two draws, every draw leaves the rings word for word as the run walk leaves them.
#include "draw/clip.h"
#include "draw/run_drawers.h"
#include "draw/sprite_forms.h"
#include "draw/sprite_walk.h"
#include "tests/draw/ring_fixture.h"
#include "tests/draw/sprite_reference.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Palette = std::array<uint16_t, 256>;

class PaletteForms : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        before.resize(RING_BUFFER_WORDS);
        drawn.resize(RING_BUFFER_WORDS);
    }

    // Draws the frame through the slot, then again from the same work ring through the walk, and
    // compares the whole work ring; the other two rings are compared with a snapshot by the caller.
    ::testing::AssertionResult drawsAsTheWalk(const uint8_t* bytes, const Palette& palette, int32_t x,
                                              int32_t y) {
        const auto* frame = reinterpret_cast<const SpriteFrame*>(bytes);
        uint16_t* work = ring(WORK_RING);
        std::copy(work, work + RING_BUFFER_WORDS, before.begin());
        desc->draw.drawSpriteRle7(x, y, palette.data(), frame);
        std::copy(work, work + RING_BUFFER_WORDS, drawn.begin());
        std::copy(before.begin(), before.end(), work);
        PaletteCopy walker{palette.data(), PixelMasks::current()};
        walkRle7(WORK_RING, x, y, frame, walker);
        if (std::memcmp(drawn.data(), work, sizeof(uint16_t) * RING_BUFFER_WORDS) == 0)
            return ::testing::AssertionSuccess();
        for (int32_t i = 0; i < RING_BUFFER_WORDS; ++i) {
            if (drawn[i] != work[i])
                return ::testing::AssertionFailure() << "work ring word " << i << " is 0x" << std::hex
                                                     << drawn[i] << ", the walk draws 0x" << work[i];
        }
        return ::testing::AssertionSuccess();
    }

    // The background and depth rings as they stand, for a check that no draw touched them.
    void keepOtherRings() { others = snapshot(); }
    bool otherRingsKept() const {
        const RingSnapshot now = snapshot();
        return now.background == others.background && now.depth == others.depth;
    }

    static Palette randomPalette(std::mt19937& random) {
        Palette palette;
        for (uint16_t& colour : palette)
            colour = static_cast<uint16_t>(random());
        return palette;
    }

    // Where the frame's run bytes lie (not its header or row counts).
    static std::vector<size_t> runBytes(const std::vector<uint8_t>& frame) {
        std::vector<size_t> places;
        size_t at = SPRITE_HEADER_BYTES;
        for (uint32_t row = 0; row < spriteHeight(reinterpret_cast<const SpriteFrame*>(frame.data()));
             ++row) {
            const size_t length = spriteRowBytes(frame.data() + at);
            for (size_t i = 0; i < length; ++i)
                places.push_back(at + SPRITE_ROW_COUNT_BYTES + i);
            at += SPRITE_ROW_COUNT_BYTES + length;
        }
        return places;
    }

    // Changes some run bytes, which may leave a frame that fails the check.
    static void damageRuns(std::vector<uint8_t>& frame, std::mt19937& random) {
        const std::vector<size_t> places = runBytes(frame);
        for (int i = 0; i < 3 && !places.empty(); ++i)
            frame[places[random() % places.size()]] = static_cast<uint8_t>(random());
    }

    std::vector<uint16_t> before;
    std::vector<uint16_t> drawn;
    RingSnapshot others;
};

TEST_F(PaletteForms, PaletteFramesDrawAsTheWalkOverRandomFramesClipsPlacesAndPalettes) {
    std::mt19937 random(57);
    auto between = [&](int32_t low, int32_t high) {
        return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
    };
    for (int32_t trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        desc->draw.resetScreenDescriptor();
        if (random() % 2 == 0)
            setOrigin(2 * between(0, SCREEN_WIDTH * SCREEN_HEIGHT - 1));
        if (random() % 3 != 0) {
            const int32_t left = between(-20, SCREEN_WIDTH - 1);
            const int32_t top = between(-20, SCREEN_HEIGHT - 1);
            setClip(left, top, between(left - 2, SCREEN_WIDTH + 20), between(top - 2, SCREEN_HEIGHT + 20));
        }
        if (trial % 50 == 0) {
            fillRingsRandomly(static_cast<uint32_t>(trial));
            keepOtherRings();
        }
        std::vector<uint8_t> frame =
            randomFrame(random, Runs::RLE7, between(1, 150), between(1, 90),
                        static_cast<int16_t>(between(-40, 40)), static_cast<int16_t>(between(-40, 40)));
        if (random() % 5 == 0)
            damageRuns(frame, random);
        Palette palette = randomPalette(random);
        // The first draw makes the form, the later ones draw from it; between them the palette may
        // change in place.
        for (int32_t draw = 0; draw < 3; ++draw) {
            if (draw == 2 && random() % 2 == 0)
                palette[random() % 256] ^= 0x0421;
            const int32_t x = between(-160, SCREEN_WIDTH + 20);
            const int32_t y = between(-100, SCREEN_HEIGHT + 20);
            ASSERT_TRUE(drawsAsTheWalk(frame.data(), palette, x, y))
                << "draw " << draw << " at " << x << ", " << y;
        }
    }
    EXPECT_TRUE(otherRingsKept());
}

TEST_F(PaletteForms, FrameRewrittenInPlaceDrawsItsNewRuns) {
    std::mt19937 random(11);
    const Palette palette = randomPalette(random);
    const std::vector<uint8_t> first = randomFrame(random, Runs::RLE7, 60, 40, -5, -5);
    std::vector<uint8_t> taller = randomFrame(random, Runs::RLE7, 60, 45, -5, -5);
    std::vector<uint8_t> sameShape = first;
    damageRuns(sameShape, random);
    std::vector<uint8_t> lastRunByteChanged = first;
    lastRunByteChanged[runBytes(first).back()] ^= 0x55;
    std::vector<uint8_t> moved = first;
    moved[0] = static_cast<uint8_t>(moved[0] + 7); // offsetX
    // The same header and the same bytes from row 2 on, but rows 0 and 1 are one row whose count takes
    // in row 1's count and runs, and an empty row closes the frame: every row from then on lies one
    // row higher.
    std::vector<uint8_t> rowsMerged(first.begin(), first.begin() + SPRITE_HEADER_BYTES);
    const size_t row1 =
        SPRITE_HEADER_BYTES + SPRITE_ROW_COUNT_BYTES + spriteRowBytes(first.data() + SPRITE_HEADER_BYTES);
    const size_t row2 = row1 + SPRITE_ROW_COUNT_BYTES + spriteRowBytes(first.data() + row1);
    const size_t merged = row2 - SPRITE_HEADER_BYTES - SPRITE_ROW_COUNT_BYTES;
    rowsMerged.push_back(static_cast<uint8_t>(merged));
    rowsMerged.push_back(static_cast<uint8_t>(merged >> 8));
    rowsMerged.insert(rowsMerged.end(), first.begin() + SPRITE_HEADER_BYTES + SPRITE_ROW_COUNT_BYTES,
                      first.end());
    rowsMerged.insert(rowsMerged.end(), {0, 0});
    struct Rewrite {
        const char* name;
        const std::vector<uint8_t>* bytes;
    };
    const Rewrite rewrites[] = {
        {"other runs of the same size", &sameShape},
        {"only the last run byte", &lastRunByteChanged},
        {"the header's offset", &moved},
        {"two rows above the clip made one", &rowsMerged},
        {"more rows", &taller},
        {"the first frame again", &first},
    };
    size_t largest = 0;
    for (const Rewrite& rewrite : rewrites)
        largest = std::max(largest, rewrite.bytes->size());
    std::vector<uint8_t> buffer(largest);
    fillRingsRandomly(5);
    // Clipped at the top, so that the rows above the clip count too.
    setClip(0, 100, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.name);
        // The first frame's form is made (or found) before each rewrite.
        std::copy(first.begin(), first.end(), buffer.begin());
        ASSERT_TRUE(drawsAsTheWalk(buffer.data(), palette, 200, 90));
        ASSERT_GT(spriteForms().bytes(), 0u) << "the frame was not drawn from a form";
        std::copy(rewrite.bytes->begin(), rewrite.bytes->end(), buffer.begin());
        for (const int32_t y : {90, 130})
            ASSERT_TRUE(drawsAsTheWalk(buffer.data(), palette, 200, y));
    }
}

TEST_F(PaletteForms, PaletteRewrittenInPlaceDrawsItsNewColours) {
    std::mt19937 random(12);
    Palette palette = randomPalette(random);
    const std::vector<uint8_t> frame = randomFrame(random, Runs::RLE7, 50, 30, 0, 0);
    fillRingsRandomly(6);
    ASSERT_TRUE(drawsAsTheWalk(frame.data(), palette, 100, 100));
    for (uint16_t& colour : palette)
        colour = static_cast<uint16_t>(~colour);
    EXPECT_TRUE(drawsAsTheWalk(frame.data(), palette, 100, 100));
    // Another palette draws its own colours, and the first still draws its own.
    const Palette other = randomPalette(random);
    EXPECT_TRUE(drawsAsTheWalk(frame.data(), other, 100, 100));
    EXPECT_TRUE(drawsAsTheWalk(frame.data(), palette, 100, 100));
}

TEST_F(PaletteForms, RowsWiderThanTheHeaderSaysAreDrawnAsTheWalkDrawsThem) {
    // Every row a literal run of 40 pixels in a frame that claims a width of 20: it fails the check.
    std::vector<uint8_t> row{40};
    for (uint8_t i = 1; i <= 40; ++i)
        row.push_back(i);
    const std::vector<uint8_t> frame =
        makeFrame(0, 0, 20, SpriteEncoding::RLE7, std::vector<std::vector<uint8_t>>(16, row));
    std::mt19937 random(13);
    const Palette palette = randomPalette(random);
    fillRingsRandomly(7);
    setClip(100, 100, 300, 300);
    // The header's box lies inside the clip; the rows reach past its right edge.
    for (int32_t draw = 0; draw < 2; ++draw)
        EXPECT_TRUE(drawsAsTheWalk(frame.data(), palette, 300 - 19, 120));
}

TEST_F(PaletteForms, FramesTooLargeForAFormAreDrawnByTheWalk) {
    std::mt19937 random(14);
    const Palette palette = randomPalette(random);
    // Wider than any screen by the header, and a small frame of many empty runs.
    const std::vector<uint8_t> wide = makeFrame(
        -10, 0, 4000, SpriteEncoding::RLE7, std::vector<std::vector<uint8_t>>(300, {0x90, 7, 0x03, 1, 2, 3}));
    std::vector<uint8_t> emptyRuns;
    for (int i = 0; i < 32765; ++i) // a row of 65,533 bytes
        emptyRuns.insert(emptyRuns.end(), {0x80, 0});
    emptyRuns.insert(emptyRuns.end(), {0x02, 9, 9});
    const std::vector<uint8_t> long_ =
        makeFrame(0, 0, 16, SpriteEncoding::RLE7, std::vector<std::vector<uint8_t>>(70, emptyRuns));
    fillRingsRandomly(8);
    for (const std::vector<uint8_t>* frame : {&wide, &long_}) {
        const size_t held = spriteForms().bytes();
        for (int32_t draw = 0; draw < 2; ++draw)
            EXPECT_TRUE(drawsAsTheWalk(frame->data(), palette, 20, 30));
        EXPECT_EQ(spriteForms().bytes(), held) << "a form was made";
    }
}

} // namespace
