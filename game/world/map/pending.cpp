// Placeholders of the map, until the map grid and its exchange files are built.
#include "game/world/map/map.h"

MapInfo mapInfo{};

bool loadMap() {
    return true;
}
void freeMap() {}
void saveMapFromGame() {}
bool loadMinesDesc() {
    return true;
}
bool initMinesFromMap() {
    return true;
}
void tickTimedMines() {}
bool loadVisCircles() {
    return true;
}
void freeVisCircles() {}
void decayVisibility() {}
bool loadWeather() {
    return true;
}
