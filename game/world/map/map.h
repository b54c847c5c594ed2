#pragma once
// The map: grid, exchange files, mines, visibility and weather.
#include <cstdint>

// The map header read from "XCHNG\TOGAME\map_info".
struct MapInfo {
    uint32_t mapNumber;
    int32_t originX;
    int32_t originY;
    int32_t width;
    int32_t height;
    uint32_t weather; // 0 clear, 1 fog, 2 rain, 3 snow
};

extern MapInfo mapInfo;

[[nodiscard]] bool loadMap(); // reads the map from XCHNG\TOGAME; false on failure
void freeMap();
void saveMapFromGame();                // writes the map state into XCHNG\FROMGAME
[[nodiscard]] bool loadMinesDesc();    // "misc\mines"; false on failure
[[nodiscard]] bool initMinesFromMap(); // false on failure
void tickTimedMines();
[[nodiscard]] bool loadVisCircles(); // false on failure
void freeVisCircles();
void decayVisibility();
[[nodiscard]] bool loadWeather(); // false on failure
