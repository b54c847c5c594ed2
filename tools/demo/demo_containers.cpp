#include "tools/demo/demo_containers.h"

#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/mission/mission_packer.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// The demo map is 64 cells square: campaign missions play on all of it.
constexpr CampaignRegion WHOLE_DEMO_MAP{.originX = 0, .originY = 0, .width = 64, .height = 64};
// The campaign set's one entry: its title, then its campaign and first mission.
constexpr const char* DEMO_CAMPAIGN_INFO = "The river crossing\r\n1 1\r\n";

bool pack(const fs::path& source, MissionPackKind kind, const MissionPackInfo& info, const fs::path& target,
          ContainerCompression compression, std::string& error) {
    ContainerFile container;
    return packMissionFolder(source.string(), kind, info, container, error) &&
           writeContainer(target.string(), container, compression, error);
}

MissionPackInfo titled(const char* title) {
    MissionPackInfo info;
    info.extra.title = title;
    info.region = WHOLE_DEMO_MAP;
    return info;
}

bool writeCampaignInfo(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream file(folder / "info.txt", std::ios::binary | std::ios::trunc);
    file << DEMO_CAMPAIGN_INFO;
    if (!file.flush()) {
        error = "cannot write " + (folder / "info.txt").string();
        return false;
    }
    return true;
}

// The map pack: the network variant of the folder, whose map and units are the flags game's.
bool writeMapPack(const fs::path& root, const fs::path& scratch, std::string& error) {
    const DemoNetworkSeats seats{.localIndex = 0, .playerIds = {1, 2}};
    MissionPackInfo info = titled("Flags over the river");
    info.limits = {.minimumPlayers = 2, .maximumPlayers = 2, .minimumTeams = 2, .maximumTeams = 2};
    return writeDemoNetworkFolder(scratch.string(), seats, error) &&
           pack(scratch, MissionPackKind::MULTI, info, root / DEMO_MAP_PACK, ContainerCompression::GZIP,
                error);
}

// Campaign set 1: the state and the two missions from the folder itself, the easy mission from the
// variant whose enemy holds still.
bool writeCampaign(const fs::path& root, const fs::path& scratch, std::string& error) {
    const fs::path set = root / DEMO_CAMPAIGN_FOLDER;
    return writeCampaignInfo(set, error) &&
           pack(root, MissionPackKind::CAMPAIGN_STATE, {}, set / "001.ksc", ContainerCompression::PLAIN,
                error) &&
           pack(root, MissionPackKind::CAMPAIGN_MISSION, titled(DEMO_MISSION_TITLE), set / "001001.ksc",
                ContainerCompression::PLAIN, error) &&
           pack(root, MissionPackKind::CAMPAIGN_MISSION, titled("Holding the bridge"), set / "001002.ksc",
                ContainerCompression::PLAIN, error) &&
           writeDemoIdleEnemyFolder(scratch.string(), error) &&
           pack(scratch, MissionPackKind::CAMPAIGN_MISSION, titled(DEMO_MISSION_TITLE),
                set / "easy" / "001001.ksc", ContainerCompression::PLAIN, error);
}
} // namespace

bool writeDemoContainers(const std::string& folder, std::string& error) {
    const fs::path root(folder);
    const fs::path scratch = root / ".containers";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    const bool written = pack(root, MissionPackKind::SINGLE, titled(DEMO_MISSION_TITLE),
                              root / DEMO_MISSION_CONTAINER, ContainerCompression::PLAIN, error) &&
                         writeMapPack(root, scratch / "network", error) &&
                         writeCampaign(root, scratch / "easy", error);
    fs::remove_all(scratch, ec);
    return written;
}
