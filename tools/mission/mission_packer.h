#pragma once
// Packs a game folder's exchange files into a mission container of one of the four kinds, the way a
// mission editor would hand them out: a single mission or map pack from its "XCHNG/TOGAME" files, a
// campaign mission from the mission's own files and its region of the campaign map, and a campaign
// state from the map layers of the whole campaign map.
#include "menu/net/header_chunks.h"
#include "menu/net/mission_extra_info.h"
#include "tools/mission/container_file.h"

#include <string>
#include <vector>

enum class MissionPackKind : uint8_t { SINGLE, MULTI, CAMPAIGN_MISSION, CAMPAIGN_STATE };

// What the exchange files do not hold.
struct MissionPackInfo {
    MissionExtraInfo extra;     // "I-MISXINF"; its season is taken from "map_info"
    MapPackIdentity identity{}; // "I-GUID" of a map pack
    PlayerLimits limits;        // "I-LIMITS" of a map pack
    CampaignRegion region;      // "I-CINFO" of a campaign mission
    // "I-JPG1024": the overview picture as a JPEG, which the folder cannot hold (its "mis_mini1024" is
    // the decoded form); no chunk when empty.
    std::vector<uint8_t> overviewJpeg{};
};

// The container of the folder's "XCHNG/TOGAME" files; false, with a reason, when "map_info" is missing
// or not 24 bytes (the map's number, size and season come from it).
[[nodiscard]] bool packMissionFolder(const std::string& gameFolder, MissionPackKind kind,
                                     const MissionPackInfo& info, ContainerFile& container,
                                     std::string& error);

// The campaign minimap at a scale (1 .. 4): every scale-th pixel of every scale-th row of the map's
// "map_mini" (width x height pixels of 2 bytes).
std::vector<uint8_t> scaledMiniMap(const std::vector<uint8_t>& miniMap, uint32_t width, uint32_t height,
                                   uint32_t scale);
