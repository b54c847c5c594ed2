#pragma once
// Snapshots of a BlockGrid's marking planes for tests: a copy of the blocks in use that outlives the
// grid's run searches (which clear what they take), a readable text picture of them, and
// comparisons that print both pictures when they differ.
//
// Pictures: one text row per block row, one character per block column; for a plane mask a block is
// '#' when it has any bit of the mask and '.' otherwise. The byte picture shows every block as two
// hex digits ("..", when zero) separated by spaces.
#include "engine/screen/block_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct BlockSnapshot {
    int32_t width = 0; // blocks in use
    int32_t height = 0;
    std::vector<uint8_t> cells; // row by row

    static BlockSnapshot of(const BlockGrid& grid);
    // A snapshot from a picture of '#' and '.' rows (all as long as the first): '#' blocks get bits.
    static BlockSnapshot fromPicture(const std::vector<std::string>& rows, uint8_t bits);

    uint8_t at(int32_t column, int32_t row) const { return cells[static_cast<size_t>(row * width + column)]; }
    // The blocks with any bit of the mask.
    size_t countMarked(uint8_t mask) const;

    std::vector<std::string> rows(uint8_t mask) const;
    std::string picture(uint8_t mask) const; // the rows, each ended by '\n'
    std::string bytePicture() const;
};

// A block whose bits under the mask differ between two snapshots.
struct BlockDifference {
    int32_t column;
    int32_t row;
    uint8_t before; // both under the mask
    uint8_t after;
};

// The blocks that differ under the mask, row by row; snapshots of different sizes differ at every
// block that lies in one and not the other (the missing side counts as 0).
std::vector<BlockDifference> blockDifferences(const BlockSnapshot& before, const BlockSnapshot& after,
                                              uint8_t mask = 0xFF);

// Success when the two agree under the mask; otherwise both pictures and the differing blocks.
::testing::AssertionResult sameBlocks(const BlockSnapshot& expected, const BlockSnapshot& actual,
                                      uint8_t mask = 0xFF);

// Writes a snapshot back into a grid (sized to it): a grid that starts from a known picture.
void restoreBlocks(BlockGrid& grid, const BlockSnapshot& snapshot);
