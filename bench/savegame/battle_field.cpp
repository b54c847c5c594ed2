/*
 * Lays out two facing armies on the square field as pure arithmetic on rows, columns and slots. A
 * slot number becomes a cell in a rank, and ranks stack from the front toward the owner's own
 * edge; the unit list is built from those cells.
 */
#include "bench/savegame/battle_field.h"

#include "tests/game/battle/armour_field.h"

#include <iterator>

int32_t rowBehindFront(uint8_t owner, int32_t rows) {
    return owner == 0 ? FRONT_ROW - rows : FRONT_ROW + FRONT_GAP + rows;
}

// With 240 units to a rank, slot 241 is the second cell of the second rank: column 18, row 251 for
// owner 0 and 260 for owner 1.
FieldCell rankCell(uint8_t owner, int32_t slot) {
    return {.column = FIRST_CELL + slot % UNITS_PER_RANK * RANK_SPACING,
            .row = rowBehindFront(owner, slot / UNITS_PER_RANK * RANK_SPACING)};
}

int32_t rankRows(int32_t units) {
    // Rounds up, so a partly filled rank takes its full depth: 241 units make 2 ranks, 4 rows.
    const int32_t ranks = (units + UNITS_PER_RANK - 1) / UNITS_PER_RANK;
    return ranks * RANK_SPACING;
}

uint8_t facingOfSide(uint8_t owner) {
    return owner == 0 ? FACING_SOUTH : FACING_NORTH;
}

std::vector<EntryPointRecord> battleEntries() {
    return {{.x0 = 250, .y0 = 3, .x1 = 254, .y1 = 10, .width = 8},
            {.x0 = 250, .y0 = BATTLE_MAP_CELLS - 4, .x1 = 254, .y1 = BATTLE_MAP_CELLS - 11, .width = 8}};
}

MissionUnits armouredArmies(int32_t vehicles) {
    MissionUnits mission;
    // An odd count loses its last vehicle: 7 gives 3 a side.
    const int32_t perSide = vehicles / 2;
    for (uint8_t owner = 0; owner < 2; ++owner)
        for (int32_t slot = 0; slot < perSide; ++slot) {
            const FieldCell cell = rankCell(owner, slot);
            const ArmourCrew& kind = PLATOON[static_cast<size_t>(slot) % std::size(PLATOON)];
            mission.units.push_back(crewedVehicle(kind, owner, cell.column, cell.row, facingOfSide(owner)));
        }
    return mission;
}
