#pragma once
// "XCHNG\STATE\mapmis": u32 campaign number, u32 mission number, u32 campaign set number. A single
// mission writes only the first two words, both -1 (no campaign). Each reader answers -1 for a word
// that cannot be read.
#include <cstdint>

int32_t mapmisCampaign();
int32_t mapmisMission();
int32_t mapmisThird();
// The 8-byte (-1, -1) of a single mission; false when the file cannot be written.
[[nodiscard]] bool writeNoCampaignMapmis();
