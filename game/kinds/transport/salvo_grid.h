#pragma once
// SalvoGrid: where a rocket lorry's side would hurt the most enemies and the fewest friends. One signed
// count per block of 8 x 8 cells, over the whole loaded map (ceil(width / 8) by ceil(height / 8)
// blocks, at most 64 by 64 on the largest map), so that every unit standing on the map lands in a block
// of its own, on every peer alike. It is scratch: built afresh for each salvo decision and never kept.
#include <cstdint>

class Unit;

constexpr int32_t SALVO_BLOCK_SHIFT = 3; // a block is 8 x 8 cells
constexpr int32_t SALVO_BLOCK_CELLS = 1 << SALVO_BLOCK_SHIFT;
constexpr int32_t SALVO_GRID_MOST = 64; // blocks per side of the largest map (512 cells)
constexpr int16_t SALVO_ENEMY_WEIGHT = 1;
constexpr int16_t SALVO_FRIEND_WEIGHT = -2;
// A block's point in map pixels: 16 pixels into its fifth cell on each axis.
constexpr int32_t SALVO_POINT_OFFSET = 4 * 32 + 16;

// A block of the grid by column and row.
struct SalvoBlock {
    int32_t column = 0;
    int32_t row = 0;
};

class SalvoGrid {
  public:
    // An empty grid over a map of the size in cells (each side clamped to 0..512).
    SalvoGrid(int32_t mapWidth, int32_t mapHeight);

    int32_t columns() const { return columns_; }
    int32_t rows() const { return rows_; }
    // The count of a block; 0 outside the grid.
    int32_t at(int32_t column, int32_t row) const;
    // Adds to the block of a cell; a cell outside the grid counts nowhere.
    void add(int32_t cellX, int32_t cellY, int16_t delta);
    // Every unit of the unit list seen by `owner`: +1 a visible enemy, -2 one of an allied player.
    void countUnits(Unit* list, uint32_t owner);
    // The sum of the 3 x 3 blocks around a block (the block's neighbours outside the grid count 0).
    int32_t weightAround(int32_t column, int32_t row) const;
    // The scanned blocks: rows 1..height / 8 - 2 and columns 1..width / 8 - 2 of the map, so the outer
    // ring is never a target and every scanned block has its 3 x 3 inside the grid.
    int32_t lastScannedColumn() const { return mapWidth_ / SALVO_BLOCK_CELLS - 2; }
    int32_t lastScannedRow() const { return mapHeight_ / SALVO_BLOCK_CELLS - 2; }
    // The map pixel a salvo at the block aims at.
    static int32_t pointX(const SalvoBlock& block) { return block.column * 256 + SALVO_POINT_OFFSET; }
    static int32_t pointY(const SalvoBlock& block) { return block.row * 256 + SALVO_POINT_OFFSET; }

    // Scans row by row, column by column: among the blocks whose point `accepts`, the first of the
    // highest weight above `above`. False when none passes it. `accepts` must be a pure query: it is
    // asked only about blocks that would win on their weight, which chooses the same block as asking
    // about every block and spares the lorry most of its range checks.
    template <typename Accepts> bool bestBlock(int32_t above, Accepts&& accepts, SalvoBlock& best) const {
        int32_t bestWeight = above;
        bool found = false;
        for (int32_t row = 1; row <= lastScannedRow(); ++row) {
            for (int32_t column = 1; column <= lastScannedColumn(); ++column) {
                const int32_t weight = weightAround(column, row);
                if (weight <= bestWeight)
                    continue;
                const SalvoBlock block{column, row};
                if (accepts(pointX(block), pointY(block))) {
                    bestWeight = weight;
                    best = block;
                    found = true;
                }
            }
        }
        return found;
    }

  private:
    int32_t mapWidth_ = 0, mapHeight_ = 0;
    int32_t columns_ = 0, rows_ = 0;
    int16_t counts_[SALVO_GRID_MOST * SALVO_GRID_MOST] = {};
};
