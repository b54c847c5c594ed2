// Placeholders of the map, until the map grid and its exchange files are built.
#include "game/world/map/map.h"

MapInfo mapInfo{};

int loadMap() {
    return 1;
}
void freeMap() {}
void saveMapFromGame() {}
int loadMinesDesc() {
    return 1;
}
int initMinesFromMap() {
    return 1;
}
void tickTimedMines() {}
int loadVisCircles() {
    return 1;
}
void freeVisCircles() {}
void decayVisibility() {}
int loadWeather() {
    return 1;
}
