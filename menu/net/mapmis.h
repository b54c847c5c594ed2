#pragma once
// "XCHNG\STATE\mapmis": u32 campaign number, u32 mission number, u32 campaign set number. A single
// mission writes only the first two words, both -1 (no campaign). Each reader answers -1 for a word
// that cannot be read.
#include <cstdint>

constexpr const char* MAPMIS_FILE = "XCHNG\\STATE\\mapmis";
// The value of a word that says "no campaign" or could not be read.
constexpr int32_t MAPMIS_NONE = -1;

int32_t mapmisCampaign();
int32_t mapmisMission();
int32_t mapmisThird();
// The 8-byte (-1, -1) of a single mission; false when the file cannot be written.
[[nodiscard]] bool writeNoCampaignMapmis();
// The whole 12-byte record of a running campaign, made anew; false when the file cannot be written.
[[nodiscard]] bool writeCampaignMapmis(int32_t campaign, int32_t mission, int32_t set);
// Writes the second word of the existing record; false when there is no record or it cannot be written.
[[nodiscard]] bool setMapmisMission(int32_t mission);
