// The graphics files unit-kind descriptions load: names, colour block, sprite pack, information files
// and the screen-to-map rule of their points.
#include "engine/bytes/byte_reader.h"
#include "engine/heap/tagged_heap.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/desc/unit_graphics.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the point conversion with plain numbers and the loaders with small files made for each
// test. The loading tests write files under the fixture's game folder, remount, call the loader,
// then look at the result and the log. One kind of pack, made of two-pixel frames, serves the
// successful load and the failures, which come from deleting a file or asking for more frames than
// were written. Ownership is followed too: a borrowed copy shares the owner's pointers, and only
// the owner's release may free the blocks.
constexpr uint32_t RED = 0xC00000;
constexpr uint32_t GREEN = 0x00C000;

struct MapRule {
    const char* name;
    int32_t x, y; // screen offset
    int32_t u, v; // map offset
};

// With h = x >> 1 the results are u = y + h and v = y - h. For x = -3, y = 5 the shift gives h =
// -2, hence 3 and 7; a division truncating toward zero would give h = -1 and the wrong pair 4 and
// 6.
TEST(ScreenToMapOffset, HalvesXByAnArithmeticShift) {
    const MapRule cases[] = {
        {"origin", 0, 0, 0, 0},
        {"even x", 4, -2, 0, -4},
        {"odd positive x rounds down", 5, 3, 5, 1},
        {"odd negative x rounds toward minus infinity", -3, 5, 3, 7},
        {"minus one stays minus one", -1, 0, -1, 1},
        {"both negative", -8, -6, -10, -2},
        // Points from a damaged information file: the sums wrap as 32-bit values do.
        {"y at the top plus a half wraps", 2, INT32_MAX, INT32_MIN, INT32_MAX - 1},
        {"y at the bottom minus a half wraps", 2, INT32_MIN, INT32_MIN + 1, INT32_MAX},
        {"both at the top", INT32_MAX, INT32_MAX, -1073741826, 1073741824},
        {"both at the bottom", INT32_MIN, INT32_MIN, 1073741824, -1073741824},
    };
    for (const MapRule& c : cases) {
        int32_t x = c.x;
        int32_t y = c.y;
        // This overload overwrites its arguments, so the case is copied into x and y first. The
        // overload taking a point returns its result and must agree.
        screenToMapOffset(x, y);
        EXPECT_EQ(x, c.u) << c.name;
        EXPECT_EQ(y, c.v) << c.name;
        const UnitHotPoint point = screenToMapOffset(UnitHotPoint{c.x, c.y});
        EXPECT_EQ(point.x, c.u) << c.name;
        EXPECT_EQ(point.y, c.v) << c.name;
    }
}

class UnitGraphicsTest : public DescTest {
  protected:
    // The name set here is the stem from which hull.pck and hull.col are formed.
    UnitGraphicsTest() : desc_("t") { std::strcpy(desc_.fileName, "hull"); }

    std::string path(const std::string& file) const { return root_ + "/game/" + file; }

    // A pack of `count` two-pixel frames and its palette.
    void writePack(const std::string& file, int32_t count) {
        SpritePicture picture(2, 1);
        picture.at(0, 0) = RED;
        picture.at(1, 0) = GREEN;
        const SpritePalette palette = buildSpritePalette({&picture});
        SpriteEncodeOptions options;
        options.palette = &palette;
        // One encoded frame is copied count times, so packs differ only in their number of items.
        std::vector<std::vector<uint8_t>> frames(static_cast<size_t>(count),
                                                 encodeSpriteFrame(picture, options));
        ASSERT_TRUE(writeSpritePackFile(path(file + ".pck"), frames));
        ASSERT_TRUE(writeColFile(path(file + ".col"), writeCol(palette)));
        // The new files have to be mounted before a loader can be expected to find them.
        remount();
    }

    UnitDesc desc_;
};

TEST_F(UnitGraphicsTest, FileNamesComeFromTheOwnFileName) {
    char name[UNIT_FILE_PATH_SIZE];
    ASSERT_TRUE(unitFileName(desc_, "pck", name));
    EXPECT_STREQ(name, "hull.pck");

    UnitDesc borrower("b");
    // No file name was set for this kind. The buffer still holds hull.pck from the call above, so
    // the empty text shows that a refusal clears it.
    EXPECT_FALSE(unitFileName(borrower, "pck", name));
    EXPECT_STREQ(name, "");

    UnitDesc longName("l");
    // Fills the name to its limit of 63 letters and a terminator. With the dot and extension the
    // result is 67 characters, so the path buffer must be larger than the name field.
    std::memset(longName.fileName, 'a', UNIT_FILE_NAME_SIZE - 1);
    longName.fileName[UNIT_FILE_NAME_SIZE - 1] = '\0';
    char shortOut[UNIT_FILE_PATH_SIZE];
    EXPECT_TRUE(unitFileName(longName, "pck", shortOut)); // 63 letters and ".pck" still fit
    EXPECT_EQ(std::strlen(shortOut), size_t{UNIT_FILE_NAME_SIZE - 1 + 4});
}

TEST_F(UnitGraphicsTest, OwnGraphicsLoadEverySpriteAndABorrowedCopyFreesNothing) {
    writePack("hull", 6);
    UnitGraphics graphics;
    ASSERT_TRUE(loadOwnUnitGraphics(desc_, 6, graphics));
    EXPECT_TRUE(graphics.owned);
    EXPECT_EQ(graphics.spriteCount, 6);
    ASSERT_NE(graphics.sprites, nullptr);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_NE(graphics.sprites[i], nullptr) << i;
    ASSERT_NE(graphics.colourBlock, nullptr);
    EXPECT_EQ(std::string(KZ_mem_tag(graphics.colourBlock), 7), "tankpal");
    // Room for every player colour variant the palette effects may write.
    EXPECT_GE(KZ_mem_size(graphics.colourBlock), 13 * UNIT_COLOUR_SCHEME_BYTES);

    UnitGraphics copy = borrowedUnitGraphics(graphics);
    EXPECT_FALSE(copy.owned);
    EXPECT_EQ(copy.sprites, graphics.sprites);
    EXPECT_EQ(copy.colourBlock, graphics.colourBlock);
    // Releasing the copy only clears its own pointers, because owned is false; the blocks stay
    // with graphics until its own release below.
    freeUnitGraphics(copy);
    EXPECT_EQ(copy.sprites, nullptr);
    // The source's tables are still whole (the sanitizer build would see a block freed twice).
    EXPECT_NE(graphics.sprites[5], nullptr);
    freeUnitGraphics(graphics);
    EXPECT_EQ(graphics.sprites, nullptr);
    EXPECT_EQ(graphics.packData, nullptr);
    EXPECT_EQ(graphics.colourBlock, nullptr);
}

TEST_F(UnitGraphicsTest, MissingOrShortFilesLeaveNothingLoaded) {
    struct Case {
        const char* name;
        bool writeCol;
        int32_t frames; // 0: no pack
        const char* message;
    };
    const Case cases[] = {
        {"no colour file", false, 6, "File not found hull.col\n"},
        {"no pack", true, 0, "File not found hull.pck\n"},
        {"pack with fewer items than the kind reads", true, 2, "Damaged file hull.pck\n"},
    };
    for (const Case& c : cases) {
        // Both files are written whole each time and the unwanted one is removed afterwards, so
        // nothing left by the previous case decides the result. For frames 0 a pack of 6 is
        // written and then deleted.
        writePack("hull", c.frames > 0 ? c.frames : 6);
        if (c.frames == 0)
            std::remove(path("hull.pck").c_str());
        if (!c.writeCol)
            std::remove(path("hull.col").c_str());
        remount();
        // A message from an earlier case must not satisfy this one's check.
        log_.clear();
        UnitGraphics graphics;
        EXPECT_FALSE(loadOwnUnitGraphics(desc_, 6, graphics)) << c.name;
        EXPECT_EQ(graphics.sprites, nullptr) << c.name;
        EXPECT_EQ(graphics.colourBlock, nullptr) << c.name;
        EXPECT_TRUE(reported("KZFILE", c.message)) << c.name;
    }
}

TEST_F(UnitGraphicsTest, InformationFilesLoadWholeOrAreReported) {
    ASSERT_TRUE(writeBytesFile(path("full.hot"), writeUnitHot({circlePointTable(5)})));
    ASSERT_TRUE(writeBytesFile(path("empty.hot"), {}));
    remount();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(loadUnitInfoFile("full.hot", bytes));
    ASSERT_EQ(bytes.size(), size_t{UNIT_POINT_TABLE_BYTES});
    UnitHotPoint points[UNIT_DIRECTIONS];
    ByteReader reader(bytes.data(), bytes.size());
    readUnitPoints(reader, points, UNIT_DIRECTIONS);
    EXPECT_TRUE(reader.ok());
    const UnitPointTable written = circlePointTable(5);
    for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d) {
        EXPECT_EQ(points[d].x, written[d].x) << d;
        EXPECT_EQ(points[d].y, written[d].y) << d;
    }

    EXPECT_FALSE(loadUnitInfoFile("empty.hot", bytes));
    EXPECT_TRUE(reported("KZFILE", "Damaged file empty.hot\n"));
    EXPECT_FALSE(loadUnitInfoFile("gone.hot", bytes));
    EXPECT_TRUE(reported("KZFILE", "File not found gone.hot\n"));
    // bytes held a full table after the first load; the failed loads must not leave that old
    // content behind.
    EXPECT_TRUE(bytes.empty());
}

} // namespace
