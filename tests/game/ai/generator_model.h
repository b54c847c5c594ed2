#pragma once
// The tests' own model of the game's synchronised generator, to know which cells the computer player's
// draws give: one step, then bits 16-30 of the new state, and a cell drawn around a centre as
// randomCellNear draws it on an open map (column, then row).
#include "tests/game/units/text_map.h"

#include <cstdint>

struct GeneratorModel {
    uint32_t state;
    int32_t r15() {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
    MapCell near(MapCell centre, int32_t radius) {
        const int32_t dx = ((r15() * (2 * radius + 1)) >> 15) - radius;
        const int32_t dy = ((r15() * (2 * radius + 1)) >> 15) - radius;
        return {centre.x + dx, centre.y + dy};
    }
};
