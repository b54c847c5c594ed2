/*
 * Turns the bytes of the campaign list into entries in file order. The whole file is loaded first,
 * then its text is cut at the first zero byte and freed of tabs, and only then split line by line.
 */
#include "menu/screens/campaign_seq.h"

#include "engine/data/data.h"

#include <algorithm>

namespace {
constexpr char MARK = '>';
constexpr char BLANK = ' ';

// One line's entry; false for a line without the mark, which ends the entries.
bool readEntry(const std::string& line, CampaignSeqEntry& entry) {
    const size_t mark = line.find(MARK);
    if (mark == std::string::npos)
        return false;
    entry.text = line.substr(mark + 1);
    entry.heading = mark == 0;
    // The line "abc >Title" gives the rating name "abc" and the text "Title".
    entry.ratingName = entry.heading ? std::string() : line.substr(0, line.find(BLANK));
    return true;
}
} // namespace

std::vector<CampaignSeqEntry> parseCampaignSeq(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0)
        return {};
    std::string text(reinterpret_cast<const char*>(bytes), size);
    // Without a zero byte find() gives npos, and the minimum keeps the full length.
    text.resize(std::min(text.find('\0'), text.size()));
    std::replace(text.begin(), text.end(), '\t', BLANK);
    std::vector<CampaignSeqEntry> entries;
    for (size_t start = 0; start < text.size();) {
        size_t next = text.find('\n', start);
        if (next == std::string::npos)
            next = text.size();
        // The text stops at the first CR or LF, but the next line starts after the LF, so a CR LF
        // pair leaves no CR behind.
        const size_t end = std::min(text.find_first_of("\r\n", start), next);
        CampaignSeqEntry entry;
        if (!readEntry(text.substr(start, end - start), entry))
            break;
        entries.push_back(std::move(entry));
        start = next + 1;
    }
    return entries;
}

std::vector<CampaignSeqEntry> readCampaignSeq() {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(CAMPAIGN_SEQ_FILE, bytes))
        return {};
    return parseCampaignSeq(bytes.data(), bytes.size());
}
