#pragma once
// The settings a campaign's files are found by: the campaign folder (a prefix of the data search
// path, empty by default) and the difficulty (0 is the easy level, which has its own variants of
// some campaign files).
#include "menu/net/chunk_file.h"

#include <cstdint>
#include <string>

// Host string ids of the settings.
constexpr uint32_t STR_SETTING_CAMPAIGN_FOLDER = 160;
constexpr uint32_t STR_SETTING_DIFFICULTY = 61;
constexpr int32_t DIFFICULTY_DEFAULT = 1;
constexpr int32_t DIFFICULTY_EASY = 0;

std::string campaignFolder();
int32_t campaignDifficulty();
// Opens the easy variant with an index at the easy difficulty, and the normal file when that does
// not open or at any other difficulty; false when neither opens.
[[nodiscard]] bool openCampaignFile(ChunkFile& file, const std::string& easyName,
                                    const std::string& normalName);
