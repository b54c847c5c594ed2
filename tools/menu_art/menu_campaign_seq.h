#pragma once
// "Campaign.seq" of the demo: the demo campaign's heading, then its missions 1 and 2 with the name parts
// of their rating files ("001001", "001002").
#include <string>

std::string menuCampaignSeqFile();
