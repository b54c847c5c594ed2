#pragma once
// The campaign information file "%s%03i\info.txt" (campaign folder, campaign set number), read through
// the data search path: pairs of lines, entry i being line 2i + 1 (its title, shown as it stands) and
// line 2i + 2 (words: the campaign number, then the first mission number of the entry).
#include <cstdint>
#include <string>

// Lines of the file are read in pieces of at most this many bytes; a longer line counts as several.
constexpr int32_t CAMPAIGN_INFO_LINE_BYTES = 4096;
// A number the file does not give.
constexpr int32_t CAMPAIGN_INFO_NONE = -1;

struct CampaignInfoEntry {
    int32_t campaign = CAMPAIGN_INFO_NONE;
    int32_t mission = CAMPAIGN_INFO_NONE;
    std::string title;
};

// The entry; CAMPAIGN_INFO_NONE in both numbers and an empty title when the file cannot be opened or
// ends before the entry's number line (or the entry is negative). A number line with fewer than two
// words leaves the missing numbers at CAMPAIGN_INFO_NONE.
CampaignInfoEntry readCampaignInfo(int32_t entry, uint32_t set);
int32_t campaignInfoCampaign(int32_t entry, uint32_t set);
int32_t campaignInfoMission(int32_t entry, uint32_t set);
std::string campaignInfoTitle(int32_t entry, uint32_t set);
