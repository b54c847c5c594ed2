#pragma once
// Writes "XCHNG\menu.sav" of single play in its older form, without marker: player name[32], mission
// file name[256], u32 campaign, u32 mission (296 bytes, texts zero-terminated inside their fields),
// then the state bundle's bytes as given.
#include <cstdint>
#include <string>
#include <vector>

struct OlderSingleMenuSav {
    std::string playerName;
    std::string missionFile;
    uint32_t campaign = 0xFFFFFFFF;
    uint32_t mission = 0xFFFFFFFF;
    std::vector<uint8_t> bundle;
};

std::vector<uint8_t> olderSingleMenuSavBytes(const OlderSingleMenuSav& file);
