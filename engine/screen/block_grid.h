#pragma once
// Which parts of the screen need work. The screen is cut into blocks of 16 by 8 pixels; each block
// owns a byte whose eight bits are eight independent marking planes. Drawing code marks the blocks
// a sprite or rectangle touches; the redraw takes runs of marked blocks (clearing their bits) and
// redraws each run as one pixel rectangle.
#include <cstdint>

struct SpriteFrame;

constexpr int32_t BLOCK_GRID_COLUMNS = 64; // capacity: a 1024 by 768 screen
constexpr int32_t BLOCK_GRID_ROWS = 96;
constexpr int32_t BLOCK_WIDTH_SHIFT = 4;  // 16 pixels
constexpr int32_t BLOCK_HEIGHT_SHIFT = 3; // 8 pixels

// A caller's run query of blocks with any (or all) of the test bits.
struct BlockRunSearch {
    int32_t left; // out: the run's pixel rectangle, inclusive
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint8_t testMask;  // in: the planes searched for
    uint8_t keepMask;  // in: the bits every block taken keeps (the complement of what it clears)
    int32_t rangeLeft; // in: the blocks searched; right and bottom exclusive
    int32_t rangeTop;
    int32_t rangeRight;
    int32_t rangeBottom;
};

// A caller's run query of blocks with a bit of either mask; a run follows the bits its first block had.
struct BlockEitherSearch {
    int32_t left; // out, as in BlockRunSearch
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint8_t foundBits; // out: the bits of mask A or B that the run's first block had
    uint8_t maskA;     // in
    uint8_t maskB;     // in
    int32_t rangeLeft; // in, as in BlockRunSearch
    int32_t rangeTop;
    int32_t rangeRight;
    int32_t rangeBottom;
};

class BlockGrid {
  public:
    // Sets the blocks in use (kept within the capacity) and clears them.
    void setSize(int32_t widthInBlocks, int32_t heightInBlocks);
    int32_t widthInBlocks() const { return widthInBlocks_; }
    int32_t heightInBlocks() const { return heightInBlocks_; }
    uint8_t cell(int32_t column, int32_t row) const { return cells_[row][column]; }

    void clear();
    void clearPlane(uint8_t mask);
    // ORs the mask into the blocks that the pixel rectangle (inclusive) touches, clipped to the grid.
    void markRect(uint8_t mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        changeRect<true>(mask, x1, y1, x2, y2);
    }
    // As markRect for the rectangle that the sprite frame covers when drawn at (x, y).
    void markSpriteRect(uint8_t mask, int32_t x, int32_t y, const SpriteFrame* frame);
    void clearRect(uint8_t mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        changeRect<false>(mask, x1, y1, x2, y2);
    }
    // Moves the contents with the picture by (dx >> 4, dy >> 3) blocks; uncovered blocks are cleared.
    void scroll(int32_t dx, int32_t dy);

    // 1 and the record's rectangle filled when a run was found (its blocks taken), else 0.
    uint32_t firstRunAny(BlockRunSearch* search);
    uint32_t nextRunAny(BlockRunSearch* search);
    uint32_t firstRunAll(BlockRunSearch* search);
    uint32_t nextRunAll(BlockRunSearch* search);
    uint32_t firstRunEither(BlockEitherSearch* search);
    uint32_t nextRunEither(BlockEitherSearch* search);

    uint32_t scanRunAny(int32_t startColumn, int32_t startRow, BlockRunSearch* search);
    uint32_t scanRunAll(int32_t startColumn, int32_t startRow, BlockRunSearch* search);
    uint32_t scanRunEither(int32_t startColumn, int32_t startRow, BlockEitherSearch* search);

  private:
    // The hot path of markRect and clearRect: only the covered bytes are touched.
    template <bool MARK> void changeRect(uint8_t mask, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int32_t c1 = x1 >> BLOCK_WIDTH_SHIFT;
        int32_t r1 = y1 >> BLOCK_HEIGHT_SHIFT;
        int32_t c2 = x2 >> BLOCK_WIDTH_SHIFT;
        int32_t r2 = y2 >> BLOCK_HEIGHT_SHIFT;
        if (c1 >= widthInBlocks_ || r1 >= heightInBlocks_ || c2 < 0 || r2 < 0)
            return;
        if (c1 < 0)
            c1 = 0;
        if (r1 < 0)
            r1 = 0;
        if (c2 >= widthInBlocks_)
            c2 = widthInBlocks_ - 1;
        if (r2 >= heightInBlocks_)
            r2 = heightInBlocks_ - 1;
        for (int32_t r = r1; r <= r2; ++r) {
            uint8_t* row = cells_[r];
            for (int32_t c = c1; c <= c2; ++c) {
                if constexpr (MARK)
                    row[c] |= mask;
                else
                    row[c] &= static_cast<uint8_t>(~mask);
            }
        }
    }

    template <class Test>
    uint32_t scanRun(int32_t startColumn, int32_t startRow, BlockRunSearch* search, Test test);

    int32_t widthInBlocks_ = 0;
    int32_t heightInBlocks_ = 0;
    uint8_t cells_[BLOCK_GRID_ROWS][BLOCK_GRID_COLUMNS] = {};
};
