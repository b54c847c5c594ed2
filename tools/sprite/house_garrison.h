#pragma once
// The garrison of a house type: firing places on three levels (floors 1 and 2, and level 0 by the
// walls' feet, which stays usable in the ruins), each facing out of its own wall, and the values
// that the garrison's rules read from the type's description.
#include "tools/sprite/house_pack_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct HouseGarrison {
    std::string ruinedName;
    int32_t unloadHp = 20;    // health margin before the evacuation stage
    int32_t unloadDelay = 10; // ticks between two occupants leaving
    int32_t timeQuantum = 25; // ticks between two bouts of a fight inside
    int32_t delayBeforeFight = 50;
    int32_t bonusSight = 2;    // cells
    int32_t transferDelay = 0; // portals: journey ticks per cell; 0 writes no line
    std::string selType = "single";
    // "<shot kind> <six values>" rows against shots at the building and at the occupants.
    std::vector<std::string> armor = {"bullet 256 256 256 256 256 256", "shell 40 40 40 40 40 40"};
    std::vector<std::string> protection = {"bullet 160 160 160 160 160 160", "shell 96 96 96 96 96 96"};
};

// Window fire is drawn this high above a place's point, by level.
constexpr int16_t HOUSE_WINDOW_RISE[3] = {4, 14, 26};

// Replaces the places of a type made by makeHouseType (widthCells by heightCells cells) with the
// garrison's: four on level 1, one in the middle of each wall; two on level 2 at the corners of the
// walls toward the view; two on level 0 at the other corners. The type's description gets the
// garrison's lines.
void addHouseGarrison(HousePackType& type, int32_t widthCells, int32_t heightCells,
                      const HouseGarrison& garrison);
