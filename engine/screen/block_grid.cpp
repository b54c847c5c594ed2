/*
 * Keeps a byte of mark bits for each screen block and turns marked blocks back into pixel
 * rectangles. A search clamps its record's range, finds the first passing cell in row order, grows
 * it right and then down, masks bits out of the cells it covers and stores the rectangle in the
 * record. The next-operations resume from that rectangle, so a walk starts with the matching
 * first-operation and keeps the same record until a call returns 0. Searches share the cells, so
 * the clearing of one walk changes what later ones find.
 */
#include "engine/screen/block_grid.h"

#include "engine/bytes/little_endian.h"

#include <cstring>

namespace {

int32_t clampBelow(int32_t value, int32_t limit) {
    return value > limit ? limit : value;
}
int32_t clampAbove(int32_t value, int32_t limit) {
    return value < limit ? limit : value;
}

// The block range of a query kept inside the grid, whatever the caller's record says.
struct Range {
    int32_t left;
    int32_t top;
    int32_t right; // exclusive
    int32_t bottom;
};

// Left and top are only raised to 0, right and bottom only lowered to the grid size. An inverted
// or wholly outside range therefore comes out empty, and the scan loops do not run.
template <class Search> Range clampedRange(const Search& search, int32_t width, int32_t height) {
    return {clampAbove(search.rangeLeft, 0), clampAbove(search.rangeTop, 0),
            clampBelow(search.rangeRight, width), clampBelow(search.rangeBottom, height)};
}

// first-operations write the clamped range back into the record.
template <class Search> void clampRecord(Search* search, int32_t width, int32_t height) {
    const Range range = clampedRange(*search, width, height);
    search->rangeLeft = range.left;
    search->rangeTop = range.top;
    search->rangeRight = range.right;
    search->rangeBottom = range.bottom;
}

// Turns columns c0 to c1 and rows r0 up to but excluding rowEnd into inclusive pixel edges. The 15
// fits blocks 16 pixels wide: columns 2 to 4 give left 32 and right 79.
template <class Search> void fillRect(Search* search, int32_t c0, int32_t r0, int32_t c1, int32_t rowEnd) {
    search->left = c0 << BLOCK_WIDTH_SHIFT;
    search->top = r0 << BLOCK_HEIGHT_SHIFT;
    search->right = (c1 << BLOCK_WIDTH_SHIFT) + 15;
    search->bottom = (rowEnd << BLOCK_HEIGHT_SHIFT) - 1;
}

// The first block at or after (startColumn, startRow), scanning rows left to right, that passes
// the test; false when none.
template <class Test>
bool findFirst(const uint8_t (*cells)[BLOCK_GRID_COLUMNS], const Range& range, int32_t startColumn,
               int32_t startRow, Test test, int32_t* column, int32_t* row) {
    if (startRow < range.top) {
        startRow = range.top;
        startColumn = range.left;
    }
    for (int32_t r = startRow; r < range.bottom; ++r) {
        // The start column counts in the start row alone. One at or past the right edge simply
        // moves the scan on to the next row.
        for (int32_t c = r == startRow ? clampAbove(startColumn, range.left) : range.left; c < range.right;
             ++c) {
            if (test(cells[r][c])) {
                *column = c;
                *row = r;
                return true;
            }
        }
    }
    return false;
}

} // namespace

void BlockGrid::setSize(int32_t widthInBlocks, int32_t heightInBlocks) {
    widthInBlocks_ = clampAbove(clampBelow(widthInBlocks, BLOCK_GRID_COLUMNS), 0);
    heightInBlocks_ = clampAbove(clampBelow(heightInBlocks, BLOCK_GRID_ROWS), 0);
    // Must follow the new size, because clear() covers just the current one; a grown grid would
    // otherwise show stale cells.
    clear();
}

void BlockGrid::clear() {
    for (int32_t r = 0; r < heightInBlocks_; ++r)
        std::memset(cells_[r], 0, static_cast<size_t>(widthInBlocks_));
}

void BlockGrid::clearPlane(uint8_t mask) {
    const auto keep = static_cast<uint8_t>(~mask);
    for (int32_t r = 0; r < heightInBlocks_; ++r)
        for (int32_t c = 0; c < widthInBlocks_; ++c)
            cells_[r][c] &= keep;
}

void BlockGrid::markSpriteRect(uint8_t mask, int32_t x, int32_t y, const SpriteFrame* frame) {
    // The frame header: signed 16-bit x offset, y offset, width and height, little-endian.
    const auto* header = reinterpret_cast<const uint8_t*>(frame);
    auto word = [header](int i) { return int32_t{loadI16LE(header + 2 * i)}; };
    const int32_t left = x + word(0);
    const int32_t top = y + word(1);
    // The far edges name the last covered pixel, hence the minus 1: x 100 with offset -8 and width
    // 32 gives 92 to 123.
    changeRect<true>(mask, left, top, left + word(2) - 1, top + word(3) - 1);
}

void BlockGrid::scroll(int32_t dx, int32_t dy) {
    // The shift rounds down: with 16-pixel blocks, dx 15 moves nothing and dx -1 moves one column
    // left.
    const int32_t bc = dx >> BLOCK_WIDTH_SHIFT;
    const int32_t br = dy >> BLOCK_HEIGHT_SHIFT;
    const int32_t shift = bc < 0 ? -bc : bc;
    const int32_t rowShift = br < 0 ? -br : br;
    // Past these limits the kept width could go negative and become a huge size_t. A shift equal
    // to the width still works: nothing is moved and the row is zeroed.
    if (shift > widthInBlocks_ || rowShift > heightInBlocks_) {
        clear();
        return;
    }
    const auto kept = static_cast<size_t>(widthInBlocks_ - shift);
    auto moveRow = [&](int32_t r) {
        // A positive dy moves marks down: with br 2, row 5 takes row 3, while rows 0 and 1 have no
        // source and become empty.
        const int32_t source = r - br;
        uint8_t* row = cells_[r];
        if (source < 0 || source >= heightInBlocks_) {
            std::memset(row, 0, static_cast<size_t>(widthInBlocks_));
            return;
        }
        if (bc >= 0) {
            // With br 0 the source is this same row, so the move must allow overlap and come
            // before the zeroing.
            std::memmove(row + shift, cells_[source], kept);
            std::memset(row, 0, static_cast<size_t>(shift));
        } else {
            std::memmove(row, cells_[source] + shift, kept);
            std::memset(row + kept, 0, static_cast<size_t>(shift));
        }
    };
    // Rows are copied in the order that reads every source row before it is overwritten.
    if (br < 0)
        for (int32_t r = 0; r < heightInBlocks_; ++r)
            moveRow(r);
    else
        for (int32_t r = heightInBlocks_ - 1; r >= 0; --r)
            moveRow(r);
}

template <class Test>
uint32_t BlockGrid::scanRun(int32_t startColumn, int32_t startRow, BlockRunSearch* search, Test test) {
    const Range range = clampedRange(*search, widthInBlocks_, heightInBlocks_);
    int32_t c0 = 0;
    int32_t r0 = 0;
    if (!findFirst(cells_, range, startColumn, startRow, test, &c0, &r0))
        return 0;
    // The keep mask should drop the tested bits: a later search rescans the rows below the first,
    // and cells that still pass would be found again.
    const uint8_t keep = search->keepMask;
    cells_[r0][c0] &= keep;
    int32_t c1 = c0;
    while (c1 + 1 < range.right && test(cells_[r0][c1 + 1]))
        cells_[r0][++c1] &= keep;
    // Rows below join while they hold the same columns and the run does not widen there.
    int32_t r = r0 + 1;
    for (; r < range.bottom; ++r) {
        const uint8_t* row = cells_[r];
        // A neighbour that passes means a wider run, which is left whole for a later search. Cells
        // outside the range do not count, and the edge checks also keep the index inside the row.
        bool joins =
            (c0 <= range.left || !test(row[c0 - 1])) && (c1 >= range.right - 1 || !test(row[c1 + 1]));
        for (int32_t c = c0; joins && c <= c1; ++c)
            joins = test(row[c]);
        if (!joins)
            break;
        // Cleared only once the whole row has joined, so a rejected row keeps its marks.
        for (int32_t c = c0; c <= c1; ++c)
            cells_[r][c] &= keep;
    }
    fillRect(search, c0, r0, c1, r);
    return 1;
}

uint32_t BlockGrid::scanRunAny(int32_t startColumn, int32_t startRow, BlockRunSearch* search) {
    const uint8_t mask = search->testMask;
    return scanRun(startColumn, startRow, search, [mask](uint8_t cell) { return (cell & mask) != 0; });
}

uint32_t BlockGrid::scanRunAll(int32_t startColumn, int32_t startRow, BlockRunSearch* search) {
    const uint8_t mask = search->testMask;
    // A zero test mask passes every cell here, but none in scanRunAny.
    return scanRun(startColumn, startRow, search, [mask](uint8_t cell) { return (cell & mask) == mask; });
}

uint32_t BlockGrid::scanRunEither(int32_t startColumn, int32_t startRow, BlockEitherSearch* search) {
    const Range range = clampedRange(*search, widthInBlocks_, heightInBlocks_);
    const auto both = static_cast<uint8_t>(search->maskA | search->maskB);
    const auto keep = static_cast<uint8_t>(~both);
    int32_t c0 = 0;
    int32_t r0 = 0;
    if (!findFirst(
            cells_, range, startColumn, startRow, [both](uint8_t cell) { return (cell & both) != 0; }, &c0,
            &r0))
        return 0;
    // Read before the clearing below. The first cell's bits decide which cells may join and are
    // what foundBits reports.
    const auto found = static_cast<uint8_t>(cells_[r0][c0] & both);
    cells_[r0][c0] &= keep;
    int32_t c1 = c0;
    while (c1 + 1 < range.right && (cells_[r0][c1 + 1] & found) != 0)
        cells_[r0][++c1] &= keep;
    int32_t r = r0 + 1;
    for (; r < range.bottom; ++r) {
        bool joins = true;
        // Unlike scanRun, a row that continues beyond c0 or c1 still joins; its remaining cells
        // are left for later searches.
        for (int32_t c = c0; joins && c <= c1; ++c)
            joins = (cells_[r][c] & found) != 0;
        if (!joins)
            break;
        for (int32_t c = c0; c <= c1; ++c)
            cells_[r][c] &= keep;
    }
    fillRect(search, c0, r0, c1, r);
    search->foundBits = found;
    return 1;
}

uint32_t BlockGrid::firstRunAny(BlockRunSearch* search) {
    clampRecord(search, widthInBlocks_, heightInBlocks_);
    return scanRunAny(search->rangeLeft, search->rangeTop, search);
}

uint32_t BlockGrid::nextRunAny(BlockRunSearch* search) {
    // Resumes in the rectangle's top row, not below it, because other runs may lie further right
    // there. A right edge of 79 gives column 4, so the scan starts at column 5.
    return scanRunAny((search->right >> BLOCK_WIDTH_SHIFT) + 1, search->top >> BLOCK_HEIGHT_SHIFT, search);
}

uint32_t BlockGrid::firstRunAll(BlockRunSearch* search) {
    clampRecord(search, widthInBlocks_, heightInBlocks_);
    return scanRunAll(search->rangeLeft, search->rangeTop, search);
}

uint32_t BlockGrid::nextRunAll(BlockRunSearch* search) {
    return scanRunAll((search->right >> BLOCK_WIDTH_SHIFT) + 1, search->top >> BLOCK_HEIGHT_SHIFT, search);
}

uint32_t BlockGrid::firstRunEither(BlockEitherSearch* search) {
    clampRecord(search, widthInBlocks_, heightInBlocks_);
    return scanRunEither(search->rangeLeft, search->rangeTop, search);
}

uint32_t BlockGrid::nextRunEither(BlockEitherSearch* search) {
    return scanRunEither((search->right >> BLOCK_WIDTH_SHIFT) + 1, search->top >> BLOCK_HEIGHT_SHIFT, search);
}
