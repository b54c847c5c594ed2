#pragma once
// The 512 by 512 maps of the path benchmark and their start and goal pairs, made from fixed seeds.
#include <cstdint>
#include <string>
#include <vector>

enum class BenchMap { OPEN, RANDOM_BLOCKS, MAZE, U_SHAPES };
constexpr int32_t BENCH_MAP_COUNT = 4;

struct BenchPair {
    int32_t startX, startY, goalX, goalY;
};

const char* benchMapName(BenchMap map);
// Draws the map into the map grid (all layers cleared first, border rings blocked).
void buildBenchMap(BenchMap map);
// Start and goal pairs on free cells of the map in the grid, the same for every run.
std::vector<BenchPair> benchPairs(int32_t count);
