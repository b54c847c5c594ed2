// Frames of animation files on the map view: each format's draw routine with its palette and depth,
// the planes a frame marks, and frames a file does not have.
#include "draw/sprite_frame.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

// Exercises MapView::drawEffectFrame and MapView::markEffectFrame on a hand-built AniFile with two
// frames. Draw calls end in a recording screen, so the tests compare the slot called and its
// arguments, with pointers turned into integers, instead of pixels. Marks go into the shared
// Screen::screenGrid(), which is read back through a BlockSnapshot. The fixture sizes that grid
// before each test and clears it afterwards, and each test then sets the draw slot, palette or
// frame number it is about.
extern const char MODULE_LOG_PREFIX[];
// A const at namespace scope has internal linkage by default; the extern declaration before it
// makes the name visible to other translation units.
const char MODULE_LOG_PREFIX[] = "EffectFrameTest: ";

namespace {

constexpr int32_t VIEW_WIDTH = 1024;
constexpr int32_t VIEW_HEIGHT = 768;

// A frame of 16 x 8 pixels whose top-left corner lies at its point.
std::vector<uint8_t> makeFrame() {
    std::vector<uint8_t> bytes(SPRITE_HEADER_BYTES);
    writeSpriteFrameHeader(
        bytes.data(),
        {.offsetX = 0, .offsetY = 0, .width = 16, .height = 8, .encoding = SpriteEncoding::RLE7});
    for (int row = 0; row < 8; ++row) {
        const uint8_t run[] = {2, 0, 0x80 | 16, 1};
        bytes.insert(bytes.end(), std::begin(run), std::end(run));
    }
    return bytes;
}

// The frame pointers and the palette pointer in file_ refer to the fixture's own members, so
// frame0_ and frame1_ must not be resized once the constructor has run.
class EffectFrameTest : public ::testing::Test {
  protected:
    EffectFrameTest() {
        screen_.attachToHost();
        // The grid is sized in blocks, not pixels: with blocks of 16 x 8 pixels, 1024 x 768 gives
        // 64 x 96.
        Screen::screenGrid().setSize(VIEW_WIDTH >> BLOCK_WIDTH_SHIFT, VIEW_HEIGHT >> BLOCK_HEIGHT_SHIFT);
        frames_[0] = reinterpret_cast<const SpriteFrame*>(frame0_.data());
        frames_[1] = reinterpret_cast<const SpriteFrame*>(frame1_.data());
        file_.frames = frames_;
        file_.frameCount = 2;
        file_.palette = reinterpret_cast<uint8_t*>(palette_);
    }
    ~EffectFrameTest() override { Screen::screenGrid().clear(); }

    RecordingScreen screen_{VIEW_WIDTH, VIEW_HEIGHT};
    std::vector<uint8_t> frame0_ = makeFrame();
    std::vector<uint8_t> frame1_ = makeFrame();
    const SpriteFrame* frames_[2] = {};
    uint32_t palette_[256] = {};
    AniFile file_;
};

TEST_F(EffectFrameTest, EachFormatDrawsThroughItsOwnRoutine) {
    const auto palette = reinterpret_cast<intptr_t>(palette_);
    const auto frame = reinterpret_cast<intptr_t>(frames_[1]);
    struct Case {
        int32_t fileSlot;
        int32_t calledSlot;
        std::vector<int64_t> args;
    };
    // Both frame headers say RLE7 throughout, so the routine can only follow the file's drawSlot.
    // The shadow case expects four arguments because that routine gets no palette.
    const Case cases[] = {
        {32, SLOT_DRAW_SPRITE_RLE7_SORTED, {10, 20, 30, palette, frame}},
        {33, SLOT_DRAW_SPRITE_RLE6_SORTED, {10, 20, 30, palette, frame}},
        {34, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH, {10, 20, 30, palette, frame}},
        {35, SLOT_DRAW_SPRITE_RLE7_SORTED_ALPHA, {10, 20, 30, palette, frame}},
        {36, SLOT_DRAW_SPRITE_SHADOW, {10, 20, 30, frame}},
        {37, SLOT_DRAW_SPRITE_RLE7_ADDITIVE, {10, 20, 30, palette, frame}},
    };
    for (const Case& c : cases) {
        screen_.clear();
        file_.drawSlot = c.fileSlot;
        MapView::drawEffectFrame(file_, 1, 10, 20, 30);
        ASSERT_EQ(screen_.count(), 1u) << c.fileSlot;
        EXPECT_EQ(screen_.calls()[0].slot, c.calledSlot) << c.fileSlot;
        EXPECT_EQ(screen_.calls()[0].args, c.args) << c.fileSlot;
    }
}

TEST_F(EffectFrameTest, ColourBlockDrawsWithItsPaletteAndABlockTheFileLacksWithTheFilesOwn) {
    // Three blocks of 256 colours, then their three colours, as a coloured palette keeps them.
    std::vector<uint8_t> blocks(3 * 514, 0);
    // The size is 3 * 512 bytes of blocks plus 3 * 2 bytes of single colours, 1542 in all. Block 2
    // starts at 1024. Block 3 would start at 1536, still inside the buffer but among the single
    // colours, so it must fall back to the base just as -1 does.
    file_.palette = blocks.data();
    file_.paletteBytes = static_cast<uint32_t>(blocks.size());
    file_.drawSlot = 32;
    const auto base = reinterpret_cast<intptr_t>(blocks.data());
    for (const auto& [block, offset] :
         {std::pair{0, 0}, std::pair{2, 2 * 512}, std::pair{3, 0}, std::pair{-1, 0}}) {
        screen_.clear();
        MapView::drawEffectFrame(file_, 0, 10, 20, 30, block);
        ASSERT_EQ(screen_.count(), 1u) << block;
        EXPECT_EQ(screen_.calls()[0].arg(3), base + offset) << block;
    }
    // The local vector dies before the fixture does, so file_ must not keep pointing into it.
    file_.palette = nullptr;
}

TEST_F(EffectFrameTest, FramesTheFileDoesNotHaveDrawAndMarkNothing) {
    file_.drawSlot = 33;
    // With frameCount 2, the numbers -1 and 2 lie just outside the valid range at either end.
    for (const int32_t frame : {-1, 2, 1000}) {
        MapView::drawEffectFrame(file_, frame, 10, 20, 30);
        MapView::markEffectFrame(file_, frame, 10, 20, 0x58);
    }
    // Without its palette a palette format draws nothing either; the shadow format needs none.
    file_.palette = nullptr;
    MapView::drawEffectFrame(file_, 0, 10, 20, 30);
    // The recording is not cleared in this test, so the counts accumulate: 0 here, 1 after the
    // shadow draw, and still 1 after the slot of -1.
    EXPECT_EQ(screen_.count(), 0u);
    file_.drawSlot = 36;
    MapView::drawEffectFrame(file_, 0, 10, 20, 30);
    EXPECT_EQ(screen_.count(), 1u);
    // A file whose header was never read has no routine.
    file_.drawSlot = -1;
    // The palette is put back so that the missing routine is the only reason left for drawing
    // nothing.
    file_.palette = reinterpret_cast<uint8_t*>(palette_);
    MapView::drawEffectFrame(file_, 0, 10, 20, 30);
    EXPECT_EQ(screen_.count(), 1u);
    // This also shows that the shadow draw that succeeded left no marks: drawing and marking are
    // separate calls.
    EXPECT_EQ(BlockSnapshot::of(Screen::screenGrid()).countMarked(0xFF), 0u);
}

TEST_F(EffectFrameTest, MarkingCoversTheFrameWithTheGivenPlanes) {
    // 16 x 8 pixels from (32, 16): exactly block (2, 2).
    MapView::markEffectFrame(file_, 0, 32, 16, 0x58);
    const BlockSnapshot blocks = BlockSnapshot::of(Screen::screenGrid());
    EXPECT_EQ(blocks.countMarked(0xFF), 1u);
    EXPECT_EQ(blocks.at(2, 2), 0x58);
    // Straddling a corner: four blocks, in the shadow plane only.
    Screen::screenGrid().clear();
    Screen::screenGrid().setSize(VIEW_WIDTH >> BLOCK_WIDTH_SHIFT, VIEW_HEIGHT >> BLOCK_HEIGHT_SHIFT);
    // Pixels 40 to 55 across touch columns 2 and 3, and 20 to 27 down touch rows 2 and 3.
    MapView::markEffectFrame(file_, 1, 40, 20, 0x04);
    const BlockSnapshot corner = BlockSnapshot::of(Screen::screenGrid());
    EXPECT_EQ(corner.countMarked(0x04), 4u);
    EXPECT_EQ(corner.countMarked(~0x04 & 0xFF), 0u);
}

} // namespace
