#pragma once
// The 512 by 512 maps of the path benchmark and their start and goal pairs, made from fixed seeds: open
// ground, scattered blocks, a maze, U shapes, and four maps of random terrain (terrain_maps.h).
#include <cstdint>
#include <string>
#include <vector>

enum class BenchMap { OPEN, RANDOM_BLOCKS, MAZE, U_SHAPES, TERRAIN_1, TERRAIN_2, TERRAIN_3, TERRAIN_4 };
constexpr int32_t BENCH_MAP_COUNT = 8;

struct BenchPair {
    int32_t startX, startY, goalX, goalY;
};

const char* benchMapName(BenchMap map);
// Draws the map into the map grid (all layers cleared first, border rings blocked).
void buildBenchMap(BenchMap map);
// Start and goal pairs on free cells of the map in the grid (no blocked quarter, no deep water), the
// same for every run.
std::vector<BenchPair> benchPairs(int32_t count);
