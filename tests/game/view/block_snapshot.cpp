/*
 * Copies a grid's blocks into a flat vector of bytes, renders that vector as text, compares two of
 * them and writes one back into a grid. Both factories fill the cells with rows in the outer loop
 * and columns in the inner one, because at() looks a block up at row * width + column. The
 * comparison runs in two stages: blockDifferences() lists the blocks that changed, and
 * sameBlocks() turns that list, the two sizes and both pictures into a test result.
 */
#include "tests/game/view/block_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Lets blockDifferences() walk an area larger than either snapshot. The test must come before
// at(), which indexes the vector unchecked; only the upper edges are tested, so column and row
// must not be negative.
uint8_t cellOr0(const BlockSnapshot& snapshot, int32_t column, int32_t row) {
    if (column >= snapshot.width || row >= snapshot.height)
        return 0;
    return snapshot.at(column, row);
}

std::string hexByte(uint8_t value) {
    if (value == 0)
        return "..";
    // Two hex digits and the terminating null.
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

} // namespace

BlockSnapshot BlockSnapshot::of(const BlockGrid& grid) {
    BlockSnapshot snapshot;
    snapshot.width = grid.widthInBlocks();
    snapshot.height = grid.heightInBlocks();
    snapshot.cells.reserve(static_cast<size_t>(snapshot.width * snapshot.height));
    for (int32_t row = 0; row < snapshot.height; ++row)
        for (int32_t column = 0; column < snapshot.width; ++column)
            snapshot.cells.push_back(grid.cell(column, row));
    return snapshot;
}

BlockSnapshot BlockSnapshot::fromPicture(const std::vector<std::string>& rows, uint8_t bits) {
    BlockSnapshot snapshot;
    snapshot.height = static_cast<int32_t>(rows.size());
    snapshot.width = rows.empty() ? 0 : static_cast<int32_t>(rows.front().size());
    for (const std::string& text : rows) {
        // EXPECT records the failure and lets the loop go on, so the code below still has to cope
        // with a row of the wrong length.
        EXPECT_EQ(static_cast<int32_t>(text.size()), snapshot.width) << "picture rows of unequal length";
        for (int32_t column = 0; column < snapshot.width; ++column) {
            // A short row is padded with '.' and a long one is cut at width, so cells ends up with
            // exactly width * height entries and at() stays in range.
            const char c =
                column < static_cast<int32_t>(text.size()) ? text[static_cast<size_t>(column)] : '.';
            EXPECT_TRUE(c == '#' || c == '.') << "picture character '" << c << "'";
            snapshot.cells.push_back(c == '#' ? bits : 0);
        }
    }
    return snapshot;
}

size_t BlockSnapshot::countMarked(uint8_t mask) const {
    return static_cast<size_t>(
        std::count_if(cells.begin(), cells.end(), [mask](uint8_t cell) { return (cell & mask) != 0; }));
}

std::vector<std::string> BlockSnapshot::rows(uint8_t mask) const {
    std::vector<std::string> text;
    for (int32_t row = 0; row < height; ++row) {
        std::string line;
        for (int32_t column = 0; column < width; ++column)
            line += (at(column, row) & mask) != 0 ? '#' : '.';
        text.push_back(std::move(line));
    }
    return text;
}

std::string BlockSnapshot::picture(uint8_t mask) const {
    std::string text;
    for (const std::string& line : rows(mask))
        text += line + '\n';
    return text;
}

std::string BlockSnapshot::bytePicture() const {
    std::string text;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if (column > 0)
                text += ' ';
            text += hexByte(at(column, row));
        }
        text += '\n';
    }
    return text;
}

std::vector<BlockDifference> blockDifferences(const BlockSnapshot& before, const BlockSnapshot& after,
                                              uint8_t mask) {
    std::vector<BlockDifference> found;
    const int32_t width = std::max(before.width, after.width);
    const int32_t height = std::max(before.height, after.height);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            // Masking both sides first keeps bits outside the mask from counting: 0x11 and 0x10
            // are equal under 0xF0 but give 0x01 and 0x00 under 0x0F.
            const uint8_t a = static_cast<uint8_t>(cellOr0(before, column, row) & mask);
            const uint8_t b = static_cast<uint8_t>(cellOr0(after, column, row) & mask);
            if (a != b)
                found.push_back({column, row, a, b});
        }
    }
    return found;
}

::testing::AssertionResult sameBlocks(const BlockSnapshot& expected, const BlockSnapshot& actual,
                                      uint8_t mask) {
    const std::vector<BlockDifference> found = blockDifferences(expected, actual, mask);
    // The sizes need their own check, since extra blocks that are zero under the mask compare
    // equal to the missing side and leave the list empty.
    if (found.empty() && expected.width == actual.width && expected.height == actual.height)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    text << "blocks differ under mask " << hexByte(mask) << "\nexpected " << expected.width << " x "
         << expected.height << ":\n"
         << expected.picture(mask) << "actual " << actual.width << " x " << actual.height << ":\n"
         << actual.picture(mask);
    for (const BlockDifference& d : found)
        text << "(" << d.column << ", " << d.row << "): " << hexByte(d.before) << " -> " << hexByte(d.after)
             << "\n";
    return ::testing::AssertionFailure() << text.str();
}

// The grid is marked in pixel coordinates, so the shifts turn block indices into a block's top
// left corner. Passing that one point as both corners confines each call to a single block, which
// lets every block get its own bits.
void restoreBlocks(BlockGrid& grid, const BlockSnapshot& snapshot) {
    grid.setSize(snapshot.width, snapshot.height);
    for (int32_t row = 0; row < snapshot.height; ++row)
        for (int32_t column = 0; column < snapshot.width; ++column)
            grid.markRect(snapshot.at(column, row), column << BLOCK_WIDTH_SHIFT, row << BLOCK_HEIGHT_SHIFT,
                          column << BLOCK_WIDTH_SHIFT, row << BLOCK_HEIGHT_SHIFT);
}
