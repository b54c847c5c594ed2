#pragma once
// "Campaign.seq": the campaign entries the ratings screen offers, a text file found through the data
// search paths. One entry a line; tabs read as blanks. The text after a line's first ">" is what the
// list shows. A line that begins with ">" is a heading without a table; on any other line the text
// before the first blank names its rating file. The entries end at the first line without ">" (and the
// text at its first zero byte).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* CAMPAIGN_SEQ_FILE = "Campaign.seq";

struct CampaignSeqEntry {
    std::string text;       // what the list shows
    std::string ratingName; // the rating file's name part; empty for a heading
    bool heading = false;
};

// The entries of the file's bytes; any bytes are taken.
std::vector<CampaignSeqEntry> parseCampaignSeq(const uint8_t* bytes, size_t size);
// The entries of "Campaign.seq"; none when the file cannot be read.
std::vector<CampaignSeqEntry> readCampaignSeq();
