// Cutting a rectangle of one cell layer into another: into a target made anew, into the rows of an
// existing target, and never outside either file.
#include "engine/file/file.h"
#include "menu/net/copy_file_rect.h"
#include "tests/menu/net/exchange_fixture.h"

#include <gtest/gtest.h>

namespace {

// A layer of width x height cells of `cellBytes` bytes, row by row.
struct Layer {
    uint32_t width, height, cellBytes;
    Bytes bytes;

    // Widening y first keeps the product from overflowing 32 bits. In a layer 10 wide with 2-byte
    // cells, cell(3, 1) is byte (10 + 3) * 2 = 26. The position is not checked, so the cell must
    // lie inside the layer.
    const uint8_t* cell(uint32_t x, uint32_t y) const { return &bytes[(size_t{y} * width + x) * cellBytes]; }
};

// Source and target get different seeds, so a copied cell can be told from one left alone.
Layer patternLayer(uint32_t width, uint32_t height, uint32_t cellBytes, uint32_t seed) {
    return {width, height, cellBytes, patternBytes(size_t{width} * height * cellBytes, seed)};
}

class CopyFileRectTest : public ExchangeTest {
  protected:
    // The bare names resolve in the fresh game folder, which the base fixture makes the working
    // folder. The result is 1 for a copy and 0 for a refusal.
    int copy(const FileRect& rect) { return copyFileRect("src", FileStream(), "dst", FileStream(), rect); }
};

TEST_F(CopyFileRectTest, ACreatedTargetHoldsExactlyTheRectangleRowByRow) {
    const Layer source = patternLayer(10, 6, 2, 1);
    writeFile("src", source.bytes);
    // Leaving out the target stride asks for a new target, which holds the rectangle alone with no
    // gaps between rows.
    ASSERT_EQ(
        copy({.bytesPerCell = 2, .sourceX = 3, .sourceY = 1, .width = 4, .height = 3, .sourceStride = 10}),
        1);
    Bytes expected;
    // Rows 1 to 3 are taken, cells 3 to 6 of each. cell(7, y) is only the end of the range, so the
    // result is 3 rows of 8 bytes.
    for (uint32_t y = 1; y < 4; ++y)
        expected.insert(expected.end(), source.cell(3, y), source.cell(7, y));
    EXPECT_EQ(readFile("dst"), expected);
}

TEST_F(CopyFileRectTest, ACreatedTargetReplacesAnOlderFileOfTheSameName) {
    const Layer source = patternLayer(4, 4, 1, 2);
    writeFile("src", source.bytes);
    writeFile("dst", patternBytes(1000, 3));
    ASSERT_EQ(copy({.bytesPerCell = 1, .width = 2, .height = 2, .sourceStride = 4}), 1);
    // The 1000 old bytes are gone and not just overwritten at the front. Rows of the source are 4
    // apart, so the second row of the rectangle starts at byte 4.
    EXPECT_EQ(readFile("dst"), (Bytes{source.bytes[0], source.bytes[1], source.bytes[4], source.bytes[5]}));
}

TEST_F(CopyFileRectTest, AnExistingTargetChangesOnlyInsideTheRectangle) {
    const Layer source = patternLayer(9, 7, 4, 4);
    const Layer target = patternLayer(12, 10, 4, 5);
    writeFile("src", source.bytes);
    writeFile("dst", target.bytes);
    const FileRect rect{.bytesPerCell = 4,
                        .sourceX = 2,
                        .sourceY = 1,
                        .width = 5,
                        .height = 4,
                        .sourceStride = 9,
                        .targetX = 6,
                        .targetY = 3,
                        .targetStride = 12};
    ASSERT_EQ(copy(rect), 1);

    const Bytes after = readFile("dst");
    // An existing target keeps its size, and the assert protects the iterator arithmetic in the
    // loop.
    ASSERT_EQ(after.size(), target.bytes.size());
    for (uint32_t y = 0; y < target.height; ++y) {
        for (uint32_t x = 0; x < target.width; ++x) {
            // The rectangle covers columns 6 to 10 and rows 3 to 6 of the target. Moving back by
            // the target corner and on by the source corner takes cell (6, 3) to source (2, 1) and
            // cell (10, 6) to source (6, 4).
            const bool inside = x >= 6 && x < 11 && y >= 3 && y < 7;
            const uint8_t* want = inside ? source.cell(x - 6 + 2, y - 3 + 1) : target.cell(x, y);
            const size_t at = (size_t{y} * target.width + x) * 4;
            EXPECT_TRUE(std::equal(want, want + 4, after.begin() + static_cast<std::ptrdiff_t>(at)))
                << x << "," << y;
        }
    }
}

// The 3 x 3 corner ends exactly at the edge, 5 + 3 = 8, which a bounds check one too strict would
// refuse. Byte 45 is its first cell (5 * 8 + 5), 63 its last, and 44 lies just left of it.
TEST_F(CopyFileRectTest, TheLastCellsOfBothFilesCanBeCopied) {
    const Layer source = patternLayer(8, 8, 1, 6);
    const Layer target = patternLayer(8, 8, 1, 7);
    writeFile("src", source.bytes);
    writeFile("dst", target.bytes);
    ASSERT_EQ(copy({.bytesPerCell = 1,
                    .sourceX = 5,
                    .sourceY = 5,
                    .width = 3,
                    .height = 3,
                    .sourceStride = 8,
                    .targetX = 5,
                    .targetY = 5,
                    .targetStride = 8}),
              1);
    const Bytes after = readFile("dst");
    EXPECT_EQ(after[63], source.bytes[63]);
    EXPECT_EQ(after[45], source.bytes[45]);
    EXPECT_EQ(after[44], target.bytes[44]);
}

struct Refusal {
    const char* name;
    FileRect rect;
};

TEST_F(CopyFileRectTest, ARectangleOutsideEitherFileIsRefusedAndWritesNothing) {
    const Layer source = patternLayer(8, 6, 2, 8);
    const Layer target = patternLayer(10, 5, 2, 9);
    writeFile("src", source.bytes);
    // Each rectangle breaks one rule: 5 + 4 passes a row of 8, 4 + 3 passes 6 rows, 8 + 3 passes a
    // row of 10 and 4 + 2 passes 5 rows. Two cases target 32-bit arithmetic: with the huge stride,
    // row 2 starts at byte 2 * 0x40000000 * 2, which would wrap to 0, and target row 0xFFFFFFFF
    // plus a height of 1 would wrap to 0 as well.
    const Refusal refusals[] = {
        {"past the source row",
         {.bytesPerCell = 2, .sourceX = 5, .width = 4, .height = 1, .sourceStride = 8, .targetStride = 10}},
        {"past the source's last row",
         {.bytesPerCell = 2, .sourceY = 4, .width = 2, .height = 3, .sourceStride = 8, .targetStride = 10}},
        {"source stride beyond the file",
         {.bytesPerCell = 2,
          .sourceY = 1,
          .width = 2,
          .height = 2,
          .sourceStride = 0x40000000,
          .targetStride = 10}},
        {"past the target row",
         {.bytesPerCell = 2, .width = 3, .height = 1, .sourceStride = 8, .targetX = 8, .targetStride = 10}},
        {"past the target's last row",
         {.bytesPerCell = 2, .width = 3, .height = 2, .sourceStride = 8, .targetY = 4, .targetStride = 10}},
        {"a huge target position",
         {.bytesPerCell = 2,
          .width = 1,
          .height = 1,
          .sourceStride = 8,
          .targetY = 0xFFFFFFFF,
          .targetStride = 10}},
        {"no bytes per cell",
         {.bytesPerCell = 0, .width = 1, .height = 1, .sourceStride = 8, .targetStride = 10}},
    };
    for (const Refusal& refusal : refusals) {
        // The target is written anew for each case, so one failure does not spoil the cases after
        // it.
        writeFile("dst", target.bytes);
        EXPECT_EQ(copy(refusal.rect), 0) << refusal.name;
        EXPECT_EQ(readFile("dst"), target.bytes) << refusal.name;
    }
}

// The source is 4 rows of 4 bytes. The three calls fail on the row (2 + 3 is over 4), on the row
// count (5 is over 4) and on a target position given without a target stride. Refusal has to come
// before the target is made, or an empty file would stay behind.
TEST_F(CopyFileRectTest, ARefusedRectangleCreatesNoTarget) {
    writeFile("src", patternBytes(16, 10));
    EXPECT_EQ(copy({.bytesPerCell = 1, .sourceX = 2, .width = 3, .height = 1, .sourceStride = 4}), 0);
    EXPECT_FALSE(exists("dst"));
    EXPECT_EQ(copy({.bytesPerCell = 1, .width = 2, .height = 5, .sourceStride = 4}), 0);
    EXPECT_FALSE(exists("dst"));
    EXPECT_EQ(copy({.bytesPerCell = 1, .width = 2, .height = 1, .sourceStride = 4, .targetX = 1}), 0);
    EXPECT_FALSE(exists("dst"));
}

TEST_F(CopyFileRectTest, AMissingFileIsRefused) {
    // Here the source is missing, and no target may be made for it.
    EXPECT_EQ(copy({.bytesPerCell = 1, .width = 1, .height = 1, .sourceStride = 1}), 0);
    EXPECT_FALSE(exists("dst"));
    writeFile("src", patternBytes(4, 11));
    // An existing target is opened without being made.
    EXPECT_EQ(copy({.bytesPerCell = 1, .width = 1, .height = 1, .sourceStride = 2, .targetStride = 2}), 0);
    EXPECT_FALSE(exists("dst"));
}

} // namespace
