#pragma once
// What the campaign's steps share about the campaign map kept in "XCHNG\STATE": its header, whether a
// mission's region lies inside it, land object records moved between region and campaign coordinates,
// and the files the steps copy whole or write anew.
#include "menu/net/header_chunks.h"

#include <cstdint>
#include <string>
#include <vector>

// A finished mission's results are written back without a border of this many cells on every side.
constexpr uint32_t CAMPAIGN_RESULT_BORDER = 4;
// A region must be at least this wide and high to leave cells inside that border.
constexpr uint32_t MIN_CAMPAIGN_REGION_SIDE = 2 * CAMPAIGN_RESULT_BORDER;
constexpr uint32_t OBJECT_RECORD_BYTES = 10;
// Object coordinates count 1/32 cell.
constexpr uint32_t OBJECT_UNITS_PER_CELL = 32;

// "XCHNG\STATE\map_info": map number, campaign width, campaign height (cells).
struct CampaignMap {
    uint32_t mapNumber = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// False when the file is missing or shorter than its 12 bytes.
[[nodiscard]] bool readCampaignMap(CampaignMap& map);
// The region is at least MIN_CAMPAIGN_REGION_SIDE on both sides and lies inside the map.
bool campaignRegionFits(const CampaignRegion& region, const CampaignMap& map);
// Adds the cells (times 1/32 cell) to the first two u16 of every whole 10-byte record, in 16-bit
// arithmetic as the game keeps them: a negative move wraps and the record stays.
void moveObjectRecords(std::vector<uint8_t>& records, int64_t cellsX, int64_t cellsY);
// Copies a whole disk file; false when the source cannot be opened or the copy fails.
[[nodiscard]] bool copyWholeFile(const std::string& from, const std::string& to);
// Eight empty force lists ("mis_forces" layout): nothing carried over; false when it cannot be written.
[[nodiscard]] bool writeNoForceLists(const std::string& name);
