#pragma once
// The missions the exchange benchmarks unpack, written by the exchange-file writers of tools/mission
// into a game folder and packed the way a mission editor hands them out: a single mission on a
// 512 x 512 map, and a campaign whose state holds a 512 x 512 map and whose mission plays on a
// 256 x 256 region of it.
#include "tools/mission/container_file.h"

#include <cstdint>
#include <string>

constexpr int32_t BENCH_MAP_SIDE = 512;
constexpr int32_t BENCH_REGION_SIDE = 256;
// Where the campaign mission's region lies on the campaign map, in cells.
constexpr uint32_t BENCH_REGION_X = 128;
constexpr uint32_t BENCH_REGION_Y = 192;

// Each writes its exchange folder below sourceFolder (a scratch game folder of its own) and packs it;
// false, with a reason, when a file cannot be written or packed.
[[nodiscard]] bool makeSingleMission(const std::string& sourceFolder, ContainerFile& container,
                                     std::string& error);
[[nodiscard]] bool makeCampaignState(const std::string& sourceFolder, ContainerFile& container,
                                     std::string& error);
[[nodiscard]] bool makeCampaignMission(const std::string& sourceFolder, ContainerFile& container,
                                       std::string& error);
