#include "tools/menu_art/menu_campaign_seq.h"

std::string menuCampaignSeqFile() {
    // The second mission's line is parted by a tab, which the ratings screen reads as a blank.
    return ">The river crossing\r\n"
           "001001 >The river crossing\r\n"
           "001002\t>Holding the bridge\r\n";
}
