#pragma once
// The savegame benchmark's field: the 512 x 512 open field of the mission tools, on which two sides
// stand in ranks facing each other five rows apart, within every gun's reach, owner 0 north of the
// gap facing south, owner 1 south of it facing north; and the armoured battle of the benchmark, N / 2
// armoured vehicles a side with their crews.
#include "tools/mission/entry_point_files.h"
#include "tools/mission/unit_files.h"

#include <cstdint>
#include <vector>

constexpr int32_t BATTLE_MAP_CELLS = 512;
constexpr int32_t FRONT_ROW = BATTLE_MAP_CELLS / 2 - 3; // owner 0's front rank; owner 1's faces it
constexpr int32_t FRONT_GAP = 5;                        // rows between the front ranks
constexpr int32_t RANK_SPACING = 2;                     // cells between two units of a rank, and two ranks
constexpr int32_t FIRST_CELL = 16;
constexpr int32_t LAST_CELL = BATTLE_MAP_CELLS - 17;
constexpr int32_t UNITS_PER_RANK = (LAST_CELL - FIRST_CELL) / RANK_SPACING + 1;

struct FieldCell {
    int32_t column;
    int32_t row;
};

// The row `rows` rows behind the owner's front rank (toward the owner's own edge of the map).
int32_t rowBehindFront(uint8_t owner, int32_t rows);
// The cell of the owner's unit in the slot: ranks of UNITS_PER_RANK behind the front rank.
FieldCell rankCell(uint8_t owner, int32_t slot);
// The rows the ranks of `units` units of a side take, from the front rank back.
int32_t rankRows(int32_t units);
// The direction the owner's units face: toward the other side.
uint8_t facingOfSide(uint8_t owner);
// The field's entry points: one in the middle of each side's edge.
std::vector<EntryPointRecord> battleEntries();
// The armoured battle: N / 2 vehicles a side in ranks, the armoured kinds in turn, each with its crew.
MissionUnits armouredArmies(int32_t vehicles);
