/*
 * Looks up one entry of a campaign set's information file by reading its line pairs from the top.
 * The three small getters each go through readCampaignInfo, so every call opens and reads the file
 * again.
 */
#include "menu/net/campaign_info.h"

#include "engine/file/resource_stream.h"
#include "menu/net/campaign_settings.h"
#include "engine/text/leading_int.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* CAMPAIGN_INFO_FORMAT = "%s%03i\\info.txt";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The numbers of a number line: the first and second blank-separated words.
void readNumbers(const char* line, CampaignInfoEntry& entry) {
    // Words fill the numbers in order: "3 12" gives campaign 3 and mission 12, while "3" alone
    // leaves the mission at CAMPAIGN_INFO_NONE.
    int32_t* numbers[] = {&entry.campaign, &entry.mission};
    for (int32_t* number : numbers) {
        while (isBlank(*line))
            ++line;
        if (*line == '\0')
            return;
        *number = leadingInt(line);
        while (*line != '\0' && !isBlank(*line))
            ++line;
    }
}

} // namespace

CampaignInfoEntry readCampaignInfo(int32_t entry, uint32_t set) {
    CampaignInfoEntry found;
    if (entry < 0)
        return found;
    char name[CAMPAIGN_INFO_LINE_BYTES];
    // The set is padded to three digits: set 7 reads "007\info.txt" below the campaign folder.
    std::snprintf(name, sizeof name, CAMPAIGN_INFO_FORMAT, campaignFolder().c_str(), static_cast<int>(set));
    ResourceStream stream;
    if (!stream.open(name, OPEN_READ))
        return found;
    // One byte more than the longest piece, for the terminating zero.
    std::vector<char> title(CAMPAIGN_INFO_LINE_BYTES + 1);
    std::vector<char> numbers(CAMPAIGN_INFO_LINE_BYTES + 1);
    for (int32_t i = 0; i <= entry; ++i) {
        if (stream.readLine(title.data(), static_cast<int32_t>(title.size())) < 0 ||
            stream.readLine(numbers.data(), static_cast<int32_t>(numbers.size())) < 0)
            return found;
    }
    found.title = title.data();
    readNumbers(numbers.data(), found);
    return found;
}

int32_t campaignInfoCampaign(int32_t entry, uint32_t set) {
    return readCampaignInfo(entry, set).campaign;
}

int32_t campaignInfoMission(int32_t entry, uint32_t set) {
    return readCampaignInfo(entry, set).mission;
}

std::string campaignInfoTitle(int32_t entry, uint32_t set) {
    return readCampaignInfo(entry, set).title;
}
