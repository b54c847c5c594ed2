#pragma once
// The map: grid, exchange files, mines, visibility and weather. The cell layers and the queries over
// them are in map_grid.h, map_walks.h and map_queries.h.
#include "engine/palette/palette.h"

#include <cstdint>

class Unit;
struct Shot;

// The map header read from "XCHNG\TOGAME\map_info".
struct MapInfo {
    uint32_t mapNumber;
    int32_t originX; // where the map lies in the absolute positions of the exchange files
    int32_t originY;
    int32_t width; // cells, MAP_MIN_SIZE..MAP_MAX_SIZE once loaded
    int32_t height;
    uint32_t weather; // 0 clear, 1 fog, 2 rain, 3 snow
};

constexpr uint32_t WEATHER_KIND_COUNT = 4;

// The header of the loaded map, beside the grid (all zero while no map is loaded).
extern MapInfo mapInfo;

// Reads the map from XCHNG\TOGAME into the grid, places its land objects and reads the mission's
// phrases, objects and airfields; false on failure (reported).
[[nodiscard]] bool loadMap();
// Frees the land object list (session end).
void freeMap();
// Writes the map state (header, flags, land type names, land objects, mines) into XCHNG\FROMGAME; a
// file that cannot be written is reported.
void saveMapFromGame();
// Reads "XCHNG\TOGAME\map_mini" into the grid's minimap picture; false when it cannot be opened.
[[nodiscard]] bool loadMiniMap();
// The minimap's cells per pixel for a map size: 1, 2, 3 or 4.
int32_t miniMapScale(int32_t width, int32_t height);

[[nodiscard]] bool loadMinesDesc();    // "misc\mines"; false on failure
[[nodiscard]] bool initMinesFromMap(); // false on failure
void tickTimedMines();
// A unit entered the cell: its mine, when it has one, may go off.
void checkMineAtCell(int32_t x, int32_t y, Unit& unit);
// A shot landing near cell (x, y) sets off its mine when the shot destroys mines and lands close
// enough; always -1 (a mine never chooses the shot's explosion).
int32_t triggerMineByShot(int32_t x, int32_t y, const Shot& shot);
// The boom type for a shot landing on cell (x, y): the ground's kind ("shipboomtype" on water under a
// ship), raised by the building of the target cell and by the mines and land objects of the 5 by 5
// cells around; -1 none.
int32_t impactExplosionType(int32_t x, int32_t y, const Shot& shot);
[[nodiscard]] bool loadVisCircles(); // false on failure
void freeVisCircles();
// Every 64 ticks (when tick + 4 is a multiple of 64) what was revealed becomes what is seen.
void decayVisibility(uint32_t tick);
// Recomputes the masks of the sides that take part and of the human sides from the players table.
void computeSideMasks();
[[nodiscard]] bool loadWeather(); // false on failure
// How far units see in the current weather, in percent of their clear-weather sight.
int32_t weatherVisibilityPercent();
// The current weather's colour and how strongly it tints the palettes.
PaletteTint weatherColour();
// Reads the airfields of "XCHNG\TOGAME\map_airfields"; false when the file is missing (reported).
[[nodiscard]] bool loadAirfields();
