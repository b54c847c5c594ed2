// "Campaign.seq" read from its bytes: the text after the first ">", the rating name before the first
// blank, headings, tabs as blanks, and the end at the first line without ">".
#include "menu/screens/campaign_seq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Runs parseCampaignSeq over small files held in strings. parsed() copies the entries into
// Expected, so that whole vectors can be compared with EXPECT_EQ through the operator== below, and
// PrintTo makes a mismatch readable.
struct Expected {
    std::string text;
    std::string ratingName;
    bool heading;
};

// Passes the string's size along with its bytes, so a zero byte inside the file reaches the parser
// instead of ending the input early.
std::vector<Expected> parsed(const std::string& file) {
    std::vector<Expected> entries;
    for (const CampaignSeqEntry& entry :
         parseCampaignSeq(reinterpret_cast<const uint8_t*>(file.data()), file.size()))
        entries.push_back({entry.text, entry.ratingName, entry.heading});
    return entries;
}

bool operator==(const Expected& a, const Expected& b) {
    return a.text == b.text && a.ratingName == b.ratingName && a.heading == b.heading;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected.
void PrintTo(const Expected& e, std::ostream* out) {
    *out << "{\"" << e.text << "\", \"" << e.ratingName << "\", " << e.heading << "}";
}

TEST(CampaignSeq, LinesGiveTheirTextsAndRatingNames) {
    const struct Case {
        const char* name;
        // A std::string, because the zero byte case needs the s suffix: built from a plain
        // literal, the file would stop at "Cut" and the line of 006001 would not be tested.
        std::string file;
        // An empty name does not make a heading: " >z" has no name, yet its mark is not the line's
        // first character, so heading is false.
        std::vector<Expected> entries;
    } cases[] = {
        {"heading and missions",
         ">Dawn\r\n001001 >The river\r\n001002\t>The bridge\n",
         {{"Dawn", "", true}, {"The river", "001001", false}, {"The bridge", "001002", false}}},
        {"only the first mark counts", "002001 >A > B\n", {{"A > B", "002001", false}}},
        {"the name ends at the first blank, wherever the mark is",
         "003001>x y\n >z\n",
         {{"x y", "003001>x", false}, {"z", "", false}}},
        {"a line without the mark ends the entries", ">One\n\n001001 >Lost\n", {{"One", "", true}}},
        {"no line feed at the end", "004001 >Last", {{"Last", "004001", false}}},
        {"the text ends at a zero byte",
         ">Kept\n005001 >Cut\0off\n006001 >Gone\n"s,
         {{"Kept", "", true}, {"Cut", "005001", false}}},
        {"nothing", "", {}},
        {"no mark at all", "001001 river\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed(c.file), c.entries);
    }
}

} // namespace
