#pragma once
// The briefings of the demo's missions, as the containers carry them: the texts, the overview picture
// of the demo map (its terrain, the river and the bridge, the enemy's river line and the bridge's south
// end marked), the attack route as an arrow that advances from the assembly area over the bridge into
// the river line (part 1), a ring that pulses on the river line while the bridge's end blinks (part 2),
// and short voice-like speech for the whole briefing and each part.
#include "tools/mission/briefing_files.h"

#include <string>
#include <vector>

// The demo's two missions: the single mission and the campaign's first are the river crossing; the
// campaign's second is the same battle fought again after the enemy came back.
enum class DemoBriefing { RIVER_CROSSING, HOLDING_THE_BRIDGE };

// The point of the 768 by 384 briefing map where a cell's centre lies.
struct BriefingPoint {
    double x = 0;
    double y = 0;
};
BriefingPoint demoBriefingPoint(double cellX, double cellY);

MissionBriefing demoMissionBriefing(DemoBriefing which);
// The overview of the demo map, 1024 by 512, blue-green-red.
OverviewPictureFile demoBriefingOverview();
// The overview as the JPEG of the containers' "I-JPG1024"; false when it cannot be compressed.
[[nodiscard]] bool demoBriefingOverviewJpeg(std::vector<uint8_t>& jpeg, std::string& error);
// Writes the briefing's files into the game folder's exchange folder; false, with a reason, on failure.
[[nodiscard]] bool writeDemoBriefing(const std::string& folder, DemoBriefing which, std::string& error);
