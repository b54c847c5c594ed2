// The sprite lists: sorted insertion and duplicates, the visible rectangle and the background plane,
// scrolling and culling, owners, merging, and the drawers of the merged lists on a recording table.
#include "game/view/draw_queue/sprite_lists.h"

#include "draw/sprite_frame.h"
#include "game/view/screen/screen.h"
#include "game/world/land/land_type_local.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A frame of width x height pixels drawn from (offsetX, offsetY): every row one run of the shade.
std::vector<uint8_t> makeFrame(int16_t offsetX, int16_t offsetY, uint16_t width, uint16_t height,
                               uint8_t shade) {
    // The header comes first and the rows are appended behind it, so the vector holds one
    // contiguous frame that frameOf can view in place.
    std::vector<uint8_t> bytes(SPRITE_HEADER_BYTES);
    writeSpriteFrameHeader(bytes.data(), {.offsetX = offsetX,
                                          .offsetY = offsetY,
                                          .width = width,
                                          .height = height,
                                          .encoding = SpriteEncoding::RLE7});
    for (uint16_t row = 0; row < height; ++row) {
        // The width shares its byte with the 0x80 bit, which leaves it seven bits: 32 becomes
        // 0xA0. A width above 127 would lose its upper bits here while the header kept the full
        // number, so test frames must stay narrower than 128 pixels.
        const uint8_t run[] = {2, 0, static_cast<uint8_t>(0x80 | (width & 0x7F)), shade};
        bytes.insert(bytes.end(), std::begin(run), std::end(run));
    }
    return bytes;
}

// Views the vector's bytes without copying them. The vector must outlive the list entries that
// hold the pointer and must not grow meanwhile, or they would point at released memory.
const SpriteFrame* frameOf(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const SpriteFrame*>(bytes.data());
}

// The colours play no part in these tests. What counts is the array's address, which the recorded
// draw calls are compared with.
const uint16_t PALETTE[256] = {};

// Owner and palette influence neither the order nor the duplicate check, so tests that look at
// places and depths can leave the palette at its default.
SpriteListEntry entryAt(int16_t x, int16_t y, int16_t depth, uint32_t owner, const SpriteFrame* sprite,
                        const uint16_t* palette = PALETTE) {
    return {
        .screenX = x, .screenY = y, .depth = depth, .ownerKey = owner, .sprite = sprite, .palette = palette};
}

// The entries of a list in order.
std::vector<SpriteListEntry> listOf(int32_t list) {
    // Follows the links from the head to the end mark and copies the entries, so a result stays
    // usable after the lists change. An empty list has the end mark as its head and gives an empty
    // vector.
    std::vector<SpriteListEntry> entries;
    for (uint16_t index = SpriteLists::head(list); index != SPRITE_LIST_END; index = SpriteLists::next(index))
        entries.push_back(SpriteLists::entry(index));
    return entries;
}

// Tests give their entries distinct x values and then read a list's order from these labels.
std::vector<int32_t> xsOf(int32_t list) {
    std::vector<int32_t> xs;
    for (const SpriteListEntry& entry : listOf(list))
        xs.push_back(entry.screenX);
    return xs;
}

// With blocks of 16 x 8 pixels this view makes a grid of 64 columns and 96 rows.
constexpr int32_t VIEW_WIDTH = 1024;
constexpr int32_t VIEW_HEIGHT = 768;

// The lists and the screen grid are static state shared by the whole test program. The fixture
// therefore empties them before a test and again after it, so no entry or block mark leaks into
// the next one.
class SpriteListsTest : public ::testing::Test {
  protected:
    SpriteListsTest() {
        SpriteLists::reset();
        // The right and bottom edges belong to the rectangle, hence the minus one: columns 0..1023
        // and rows 0..767.
        SpriteLists::setVisibleRect(0, 0, VIEW_WIDTH - 1, VIEW_HEIGHT - 1);
        Screen::screenGrid().setSize(VIEW_WIDTH >> BLOCK_WIDTH_SHIFT, VIEW_HEIGHT >> BLOCK_HEIGHT_SHIFT);
    }
    // The destructor's body runs before box_ is destroyed, so the lists let go of their entries
    // while the frame these point at still exists.
    ~SpriteListsTest() override {
        SpriteLists::reset();
        Screen::screenGrid().clear();
    }

    // 32 x 16 pixels from the entry's point.
    std::vector<uint8_t> box_ = makeFrame(0, 0, 32, 16, 1);
};

// The x values serve as labels. Depth 20 holds three entries: 1 and 3 share y 10 and are ordered
// by x, and 2 follows with y 12. Entry 4 has the smallest y of all but depth 40, so it comes last.
TEST_F(SpriteListsTest, EntriesAreSortedByDepthThenYThenX) {
    const SpriteListEntry entries[] = {
        entryAt(5, 10, 30, 1, frameOf(box_)), entryAt(1, 10, 20, 1, frameOf(box_)),
        entryAt(2, 12, 20, 1, frameOf(box_)), entryAt(3, 10, 20, 1, frameOf(box_)),
        entryAt(4, 9, 40, 1, frameOf(box_)),
    };
    for (const SpriteListEntry& entry : entries)
        ASSERT_GE(SpriteLists::insert(3, entry), 0);
    EXPECT_EQ(xsOf(3), (std::vector<int32_t>{1, 3, 2, 5, 4}));
    EXPECT_EQ(SpriteLists::freeCount(), SPRITE_LIST_POOL_SIZE - 5);
}

// Light and dark differ in nothing but their shade, so the order of two entries at one place has
// to come from the frames' contents. Lists 0 and 1 receive the pair in opposite order and must end
// up the same.
TEST_F(SpriteListsTest, ExactDuplicatesAreRefusedAndEqualPlacesOrderByTheFramesNotTheirAddresses) {
    const std::vector<uint8_t> light = makeFrame(0, 0, 8, 8, 1);
    const std::vector<uint8_t> dark = makeFrame(0, 0, 8, 8, 9);
    const std::vector<uint8_t> lightAgain = light; // the same picture at another address
    // Whatever the insertion order and wherever the frames lie in memory, the order is the same.
    ASSERT_GE(SpriteLists::insert(0, entryAt(4, 4, 4, 1, frameOf(dark))), 0);
    ASSERT_GE(SpriteLists::insert(0, entryAt(4, 4, 4, 2, frameOf(light))), 0);
    ASSERT_GE(SpriteLists::insert(1, entryAt(4, 4, 4, 2, frameOf(light))), 0);
    ASSERT_GE(SpriteLists::insert(1, entryAt(4, 4, 4, 1, frameOf(dark))), 0);
    for (int32_t list : {0, 1}) {
        const std::vector<SpriteListEntry> entries = listOf(list);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].sprite, frameOf(light));
        EXPECT_EQ(entries[1].sprite, frameOf(dark));
    }
    // The same frame at the same place is a duplicate, whoever puts it and with whatever palette.
    EXPECT_EQ(SpriteLists::insert(0, entryAt(4, 4, 4, 7, frameOf(light), SPRITE_SHADOW_PALETTE)), -1);
    // An equal picture of another frame is kept, after the one that came first.
    ASSERT_GE(SpriteLists::insert(0, entryAt(4, 4, 4, 3, frameOf(lightAgain))), 0);
    // The copy has the same bytes as light, so it sorts beside it and before dark, although it was
    // inserted last.
    const std::vector<SpriteListEntry> entries = listOf(0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].sprite, frameOf(light));
    EXPECT_EQ(entries[1].sprite, frameOf(lightAgain));
    EXPECT_EQ(entries[2].sprite, frameOf(dark));
}

// SPRITE_LISTS is one past the last valid index. The full free count at the end shows that a
// refused entry takes no slot from the pool.
TEST_F(SpriteListsTest, InsertRefusesABadListOrAMissingSprite) {
    EXPECT_EQ(SpriteLists::insert(-1, entryAt(0, 0, 0, 1, frameOf(box_))), -1);
    EXPECT_EQ(SpriteLists::insert(SPRITE_LISTS, entryAt(0, 0, 0, 1, frameOf(box_))), -1);
    EXPECT_EQ(SpriteLists::insert(0, entryAt(0, 0, 0, 1, nullptr)), -1);
    EXPECT_EQ(SpriteLists::add(SPRITE_LISTS, entryAt(0, 0, 0, 1, frameOf(box_))), -1);
    EXPECT_EQ(SpriteLists::freeCount(), SPRITE_LIST_POOL_SIZE);
}

// Unlike insert, add compares the sprite's pixels with the visible rectangle, and it marks the
// background blocks under a sprite it keeps. The frame is 32 x 16 pixels, so a sprite aligned to
// the blocks covers two columns and two rows.
TEST_F(SpriteListsTest, AddKeepsSpritesThatMeetTheVisibleRectangleAndMarksTheirBlocks) {
    struct Case {
        const char* name;
        int16_t x, y;
        bool kept;
        std::vector<std::string> marked; // rows 0..2 of columns 0..3 of the background plane
    };
    // The sprite at (16, 8) covers pixels 16..47 by 8..23, which are columns 1 and 2 of rows 1 and
    // 2. At x -20 the pixels -20..11 remain partly visible and mark column 0 alone. At x -32 the
    // last pixel is -1, so nothing meets the rectangle.
    const Case cases[] = {
        {"inside", 16, 8, true, {"....", ".##.", ".##."}},
        {"across the left edge", -20, 0, true, {"#...", "#...", "...."}},
        {"wholly left", -32, 0, false, {"....", "....", "...."}},
        {"wholly above", 0, -16, false, {"....", "....", "...."}},
        {"wholly below", 0, VIEW_HEIGHT, false, {"....", "....", "...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists and the grid are emptied for each case, but the visible rectangle is not set
        // again: the loop relies on reset leaving the constructor's rectangle in force.
        SpriteLists::reset();
        Screen::screenGrid().clear();
        const int32_t index = SpriteLists::add(2, entryAt(c.x, c.y, c.y, 1, frameOf(box_)));
        EXPECT_EQ(index >= 0, c.kept);
        const BlockSnapshot blocks = BlockSnapshot::of(Screen::screenGrid());
        std::vector<std::string> corner;
        for (int32_t row = 0; row < 3; ++row)
            corner.push_back(blocks.rows(SCREEN_BACKGROUND)[static_cast<size_t>(row)].substr(0, 4));
        EXPECT_EQ(corner, c.marked);
        // The inverted mask selects the other planes of the grid, none of which add may touch.
        EXPECT_EQ(blocks.countMarked(static_cast<uint8_t>(~SCREEN_BACKGROUND)), 0u);
    }
}

// The scroll takes two steps: shift moves the entries, then cull returns those that left the view
// to the pool. The first sprite ends at -54..-23 and goes, while the second ends at -14..17 and
// still shows its right part.
TEST_F(SpriteListsTest, AScrollOf64MovesEveryEntryAndDropsThoseLeftOfTheScreen) {
    ASSERT_GE(SpriteLists::insert(0, entryAt(10, 100, 100, 1, frameOf(box_))), 0); // 10..41: gone
    ASSERT_GE(SpriteLists::insert(8, entryAt(50, 100, 100, 1, frameOf(box_))), 0); // 50..81: stays
    ASSERT_GE(SpriteLists::insert(15, entryAt(500, 200, 210, 1, frameOf(box_))), 0);
    // The camera moves 64 pixels to the right; with it 8 pixels down.
    SpriteLists::shift(-64, -8);
    SpriteLists::cull(VIEW_WIDTH, VIEW_HEIGHT);
    EXPECT_TRUE(listOf(0).empty());
    const std::vector<SpriteListEntry> stays = listOf(8);
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(stays[0].screenX, -14);
    EXPECT_EQ(stays[0].screenY, 92);
    // The depth moves with the vertical scroll: 100 - 8 = 92 here, and 210 - 8 = 202 for the far
    // sprite. Without that, scrolled entries would sort wrongly against ones inserted afterwards.
    EXPECT_EQ(stays[0].depth, 92);
    const std::vector<SpriteListEntry> far = listOf(15);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].screenX, 436);
    EXPECT_EQ(far[0].depth, 202);
    EXPECT_EQ(SpriteLists::freeCount(), SPRITE_LIST_POOL_SIZE - 2);
}

// Entries go in through insert, which does not look at the view, so even sprites wholly outside
// reach the lists and cull alone decides about them.
TEST_F(SpriteListsTest, CullDropsSpritesOffTheViewAndDepthsOutsideTheRange) {
    struct Case {
        const char* name;
        int16_t x, y, depth;
        bool kept;
    };
    // The depth cases keep the place well inside the view and the place cases keep depth 100, so
    // one condition is tested at a time. Depths -63..959 survive. A 32 pixel wide sprite at x -31
    // ends at column 0 and still counts as visible.
    const Case cases[] = {
        {"depth -64", 100, 100, -64, false},
        {"depth -63", 100, 100, -63, true},
        {"depth 959", 100, 100, 959, true},
        {"depth 960", 100, 100, 960, false},
        {"one pixel on the left", -31, 100, 100, true},
        {"wholly above", 100, -16, 100, false},
        {"right of the view", VIEW_WIDTH, 100, 100, false},
        {"below the view", 100, VIEW_HEIGHT, 100, false},
        {"last row of the view", 100, VIEW_HEIGHT - 1, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLists::reset();
        ASSERT_GE(SpriteLists::insert(9, entryAt(c.x, c.y, c.depth, 1, frameOf(box_))), 0);
        SpriteLists::cull(VIEW_WIDTH, VIEW_HEIGHT);
        EXPECT_EQ(listOf(9).size(), c.kept ? 1u : 0u);
        EXPECT_EQ(SpriteLists::freeCount(), SPRITE_LIST_POOL_SIZE - (c.kept ? 1 : 0));
    }
}

// Bit 7 of the mask stands for list 7 and for list 15, eight above it. Each list holds a sprite of
// owner 5, and list 7 also one of owner 6, so the test sees both a wrong list and a wrong owner
// being touched.
TEST_F(SpriteListsTest, RemoveOwnerWithMask0x80TouchesLists7And15Only) {
    for (int32_t list = 0; list < SPRITE_LISTS; ++list)
        ASSERT_GE(SpriteLists::insert(list, entryAt(static_cast<int16_t>(16 * list), 0, 0, 5, frameOf(box_))),
                  0);
    ASSERT_GE(SpriteLists::insert(7, entryAt(300, 300, 300, 6, frameOf(box_))), 0);
    SpriteLists::removeOwner(5, 0x80);
    for (int32_t list = 0; list < SPRITE_LISTS; ++list) {
        SCOPED_TRACE(list);
        const std::vector<SpriteListEntry> entries = listOf(list);
        if (list == 7) {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].ownerKey, 6u);
        } else if (list == 15) {
            EXPECT_TRUE(entries.empty());
        } else {
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].ownerKey, 5u);
        }
    }
    // The background is redrawn where the two removed sprites were: x 112..143 and 240..271.
    const BlockSnapshot blocks = BlockSnapshot::of(Screen::screenGrid());
    // The text starts at column 6. Pixels 112..143 are columns 7 and 8, and pixels 240..271 are
    // columns 15 and 16.
    EXPECT_EQ(blocks.rows(SCREEN_BACKGROUND)[0].substr(6, 12), ".##......##.");
    // Two sprites of two columns by two rows make eight blocks. The count also shows that insert
    // itself marks nothing, since seventeen sprites were put in.
    EXPECT_EQ(blocks.countMarked(SCREEN_BACKGROUND), 8u);
}

// List 2 is merged into list 10, eight above it. The x values are labels again, and x 3 is present
// in both lists with the same place, depth and frame.
TEST_F(SpriteListsTest, MergingKeepsTheOrderAndDropsDuplicates) {
    const std::vector<uint8_t> other = makeFrame(0, 0, 32, 16, 2);
    ASSERT_GE(SpriteLists::insert(10, entryAt(1, 0, 10, 1, frameOf(box_))), 0);
    ASSERT_GE(SpriteLists::insert(10, entryAt(3, 0, 30, 1, frameOf(box_))), 0);
    ASSERT_GE(SpriteLists::insert(10, entryAt(5, 0, 50, 1, frameOf(box_))), 0);
    ASSERT_GE(SpriteLists::insert(2, entryAt(0, 0, 5, 2, frameOf(box_))), 0);
    ASSERT_GE(SpriteLists::insert(2, entryAt(3, 0, 30, 2, frameOf(box_))), 0);  // a duplicate there
    ASSERT_GE(SpriteLists::insert(2, entryAt(4, 0, 30, 2, frameOf(other))), 0); // same depth, after
    ASSERT_GE(SpriteLists::insert(2, entryAt(6, 0, 60, 2, frameOf(box_))), 0);
    SpriteLists::mergeAll();
    EXPECT_TRUE(listOf(2).empty());
    EXPECT_EQ(xsOf(10), (std::vector<int32_t>{0, 1, 3, 4, 5, 6}));
    EXPECT_EQ(listOf(10)[2].ownerKey, 1u); // the entry that was there stays
    // Seven entries went in and the dropped duplicate gave its slot back, which leaves six in use.
    EXPECT_EQ(SpriteLists::freeCount(), SPRITE_LIST_POOL_SIZE - 6);
}

// The places step through 700 columns and then down a row, so no two entries of a list are
// duplicates and each insert takes a slot.
TEST_F(SpriteListsTest, TheExhaustedPoolRefusesAndMarksNothing) {
    for (int32_t i = 0; i < SPRITE_LIST_POOL_SIZE; ++i)
        ASSERT_GE(SpriteLists::insert(i % SPRITE_LISTS,
                                      entryAt(static_cast<int16_t>(i % 700), static_cast<int16_t>(i / 700), 0,
                                              1, frameOf(box_))),
                  0)
            << i;
    EXPECT_EQ(SpriteLists::freeCount(), 0);
    // The place is visible and its depth of 100 occurs nowhere in the lists, so the empty pool is
    // what refuses it. The blocks must be marked after a slot was obtained, or this failed add
    // would leave marks behind.
    EXPECT_EQ(SpriteLists::add(0, entryAt(100, 100, 100, 1, frameOf(box_))), -1);
    EXPECT_EQ(BlockSnapshot::of(Screen::screenGrid()).countMarked(0xFF), 0u);
}

// drawLower reaches lists 8 and 13 and drawUpper lists 14 and 15. The numbers in the entries run
// on without repeating, so the recorded arguments tell which entry a call came from.
TEST_F(SpriteListsTest, EachMergedListDrawsThroughItsOwnSlot) {
    RecordingScreen screen;
    const SpriteFrame* sprite = frameOf(box_);
    ASSERT_GE(SpriteLists::insert(13, entryAt(1, 2, 3, 1, sprite)), 0);
    ASSERT_GE(SpriteLists::insert(8, entryAt(4, 5, 6, 1, sprite)), 0);
    ASSERT_GE(SpriteLists::insert(9, entryAt(7, 8, 9, 1, sprite, SPRITE_SHADOW_PALETTE)), 0); // no palette
    ASSERT_GE(SpriteLists::insert(14, entryAt(10, 11, 12, 1, sprite, SPRITE_SHADOW_PALETTE)), 0);
    ASSERT_GE(SpriteLists::insert(15, entryAt(13, 14, 15, 1, sprite)), 0);
    ASSERT_GE(SpriteLists::insert(15, entryAt(16, 17, 18, 1, sprite, nullptr)), 0); // no palette
    ASSERT_GE(SpriteLists::insert(0, entryAt(19, 20, 21, 1, sprite)), 0);           // not merged yet

    SpriteLists::drawLower(screen.table());
    EXPECT_EQ(screen.slotSequence(), (std::vector<int32_t>{SLOT_DRAW_SPRITE_RLE6C, SLOT_DRAW_SPRITE_RLE6C}));
    // The recorder keeps arguments as integers, so the pointers are converted to be compared by
    // address.
    const auto palette = reinterpret_cast<intptr_t>(PALETTE);
    const auto frame = reinterpret_cast<intptr_t>(sprite);
    // List 8 is drawn before list 13 although its entry has the greater depth: depth orders
    // entries within a list, not across lists.
    EXPECT_EQ(screen.calls()[0].args, (std::vector<int64_t>{4, 5, palette, frame}));
    EXPECT_EQ(screen.calls()[1].args, (std::vector<int64_t>{1, 2, palette, frame}));

    screen.clear();
    SpriteLists::drawUpper(screen.table());
    EXPECT_EQ(screen.slotSequence(),
              (std::vector<int32_t>{SLOT_DRAW_SPRITE_SHADOW_BACKGROUND, SLOT_DRAW_SPRITE_RLE7_STAMP_SHADED}));
    // The shadow call carries a mode where the others carry a palette, which is why an entry with
    // SPRITE_SHADOW_PALETTE is drawn here but skipped in list 9.
    EXPECT_EQ(screen.calls()[0].args, (std::vector<int64_t>{10, 11, SPRITE_LIST_SHADOW_MODE, frame}));
    EXPECT_EQ(screen.calls()[1].args, (std::vector<int64_t>{13, 14, 15, palette, frame}));
}

// A land type whose objects say where they were asked for their sprites.
class ProbeLandType final : public LandType {
  public:
    ProbeLandType() : LandType(LAND_TYPE_NAMES[0], 0) {}
    int32_t subTypeCount() const override { return 1; }
    bool loadGraphics() override { return true; }
    void freeGraphics() override {}
    uint32_t makeObjectData(int32_t, uint8_t, uint8_t) override { return 0; }
    bool writeRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) override { return false; }
    LandObject* createAt(int32_t, int32_t, uint32_t, uint8_t) override { return nullptr; }
    LandObject* placeFromRecord(const LandObjectRecord&, uint8_t) override { return nullptr; }
    // Records the cell and the object's number instead of inserting sprites, so the order in which
    // the fill visits the objects can be read as text.
    void draw(int32_t x, int32_t y, LandObject& object) override {
        asked.push_back(std::to_string(x) + "," + std::to_string(y) + " #" + std::to_string(object.data));
    }
    std::vector<std::string> asked;
};

// Adds a 16 x 16 cell map whose land type 0 is the probe. The base fixture has set up the lists
// before this constructor runs.
class SpriteFillTest : public SpriteListsTest {
  protected:
    SpriteFillTest() {
        mapInfo.width = 16;
        mapInfo.height = 16;
        clearMapLayers();
        setLandTypeOverride(0, &probe_);
    }
    // The override is withdrawn while probe_ still exists. The cells still point at objects local
    // to the finished test body, so clearing the layers drops those pointers too.
    ~SpriteFillTest() override {
        setLandTypeOverride(0, nullptr);
        clearMapLayers();
        mapInfo.width = 0;
        mapInfo.height = 0;
    }
    // Puts the object at the head of its cell's chain, so the one placed last is met first.
    void place(int32_t x, int32_t y, LandObject& object) {
        object.next = mapGrid.cellLand[cellIndex(x, y)];
        mapGrid.cellLand[cellIndex(x, y)] = &object;
    }

    ProbeLandType probe_;
};

TEST_F(SpriteFillTest, EveryObjectAroundTheVisibleRectanglePutsItsSpritesFromTheBottomRightBack) {
    LandObject objects[5] = {};
    // The data field repeats the index, which the probe prints after the '#'.
    for (uint32_t i = 0; i < 5; ++i)
        objects[i] =
            LandObject{.next = nullptr, .data = i, .type = 0, .offsetX = 0, .offsetY = 0, .sides = 0};
    objects[4].type = LAND_OBJECT_FREE; // a free entry has no type to ask
    place(0, 0, objects[0]);
    place(1, 0, objects[1]);
    place(0, 1, objects[2]);
    // Object 4 now heads the chain in front of object 2. The fill has to step over the free entry
    // and go on, otherwise #2 would be missing below.
    place(0, 1, objects[4]);
    place(12, 12, objects[3]); // 384 pixels down: beyond the reach
    SpriteLists::setVisibleRect(0, 0, 63, 31);
    SpriteLists::fillVisibleRect();
    // Neither #3 nor #4 was asked, and the object in the top left cell comes last.
    EXPECT_EQ(probe_.asked, (std::vector<std::string>{"1,0 #1", "0,1 #2", "0,0 #0"}));
}

} // namespace
