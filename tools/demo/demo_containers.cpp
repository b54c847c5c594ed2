#include "tools/demo/demo_containers.h"

#include "tools/demo/demo_briefing.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/mission/mission_packer.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The demo map is 64 cells square: campaign missions play on all of it.
constexpr CampaignRegion WHOLE_DEMO_MAP{.originX = 0, .originY = 0, .width = 64, .height = 64};
// Campaign set 1's one entry: its title, then its campaign and first mission.
constexpr const char* DEMO_CAMPAIGN_INFO = "The river crossing\r\n1 1\r\n";
// Campaign set 0 has an entry per nation, by nation number: the demo player's nation starts campaign 1
// at its first mission; the others have a title and no numbers, so they cannot start.
constexpr const char* NATION_NAMES[DEMO_CAMPAIGN_NATIONS] = {"German", "Japanese", "British", "American",
                                                             "Russian"};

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

bool writeText(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string nationCampaignInfo() {
    std::string text;
    for (uint32_t nation = 0; nation < DEMO_CAMPAIGN_NATIONS; ++nation) {
        const bool playable = nation == demoPlayerNation();
        text += std::string(NATION_NAMES[nation]) + " campaign";
        text += playable ? std::string(": ") + DEMO_MISSION_TITLE + "\r\n" + std::to_string(DEMO_CAMPAIGN) +
                               " 1\r\n"
                         : "\r\n\r\n";
    }
    return text;
}

// A copy of the folder's exchange files to be changed before packing: the folder itself is the game's
// own mission and keeps its files.
bool copyExchangeFolder(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to / TOGAME_FOLDER, ec);
    fs::copy(from / TOGAME_FOLDER, to / TOGAME_FOLDER, fs::copy_options::recursive, ec);
    if (ec) {
        error = "cannot copy " + (from / TOGAME_FOLDER).string() + ": " + ec.message();
        return false;
    }
    return true;
}

// A mission with its briefing, and for a campaign mission that leads on its scripts naming the next.
// The container carries the overview as its JPEG, so the folder's stored picture is left out.
bool briefed(const fs::path& folder, DemoBriefing briefing, std::optional<DemoFollowUp> followUp,
             std::string& error) {
    if (!writeDemoBriefing(folder.string(), briefing, error) ||
        !writeExchangeFile(folder.string(), "mis_mini1024", {}, ExchangeCut::missing(), error))
        return false;
    if (!followUp.has_value())
        return true;
    MissionScriptFile scripts;
    return demoMissionScripts(DemoMissionTimes{}, scripts, error, DemoNorth::PLAYER, followUp) &&
           writeMisScripts(folder.string(), scripts, ExchangeCut::whole(), error);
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

// A campaign set: the state from the folder itself, the two missions from briefed copies of it, the
// easy first mission from the variant whose enemy holds still.
bool writeCampaignSet(const fs::path& root, const fs::path& set, const fs::path& scratch,
                      const std::vector<uint8_t>& overview, DemoFollowUpNamed named, std::string& error) {
    const DemoFollowUp secondMission{.campaign = DEMO_CAMPAIGN, .mission = 2, .named = named};
    MissionPackInfo first = titled(DEMO_MISSION_TITLE);
    first.overviewJpeg = overview;
    MissionPackInfo second = titled(DEMO_SECOND_MISSION_TITLE);
    second.overviewJpeg = overview;
    const fs::path one = scratch / "mission1", two = scratch / "mission2", easy = scratch / "easy";
    return pack(root, MissionPackKind::CAMPAIGN_STATE, {}, set / "001.ksc", ContainerCompression::PLAIN,
                error) &&
           copyExchangeFolder(root, one, error) &&
           briefed(one, DemoBriefing::RIVER_CROSSING, secondMission, error) &&
           pack(one, MissionPackKind::CAMPAIGN_MISSION, first, set / "001001.ksc",
                ContainerCompression::PLAIN, error) &&
           copyExchangeFolder(root, two, error) &&
           briefed(two, DemoBriefing::HOLDING_THE_BRIDGE, {}, error) &&
           pack(two, MissionPackKind::CAMPAIGN_MISSION, second, set / "001002.ksc",
                ContainerCompression::PLAIN, error) &&
           writeDemoIdleEnemyFolder(easy.string(), error) &&
           briefed(easy, DemoBriefing::RIVER_CROSSING, secondMission, error) &&
           pack(easy, MissionPackKind::CAMPAIGN_MISSION, first, set / "easy" / "001001.ksc",
                ContainerCompression::PLAIN, error);
}

// The single mission: the folder's own, briefed.
bool writeSingleMission(const fs::path& root, const fs::path& scratch, const std::vector<uint8_t>& overview,
                        std::string& error) {
    MissionPackInfo info = titled(DEMO_MISSION_TITLE);
    info.overviewJpeg = overview;
    return copyExchangeFolder(root, scratch, error) &&
           briefed(scratch, DemoBriefing::RIVER_CROSSING, {}, error) &&
           pack(scratch, MissionPackKind::SINGLE, info, root / DEMO_MISSION_CONTAINER,
                ContainerCompression::PLAIN, error);
}
} // namespace

uint32_t demoPlayerNation() {
    return demoMissionPlayers().players.at(DEMO_PLAYER_OWNER).nation;
}

bool writeDemoContainers(const std::string& folder, std::string& error, DemoFollowUpNamed named) {
    const fs::path root(folder);
    const fs::path scratch = root / ".containers";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::vector<uint8_t> overview;
    const bool written =
        demoBriefingOverviewJpeg(overview, error) &&
        writeSingleMission(root, scratch / "single", overview, error) &&
        writeMapPack(root, scratch / "network", error) &&
        writeText(root / DEMO_CAMPAIGN_FOLDER / "info.txt", DEMO_CAMPAIGN_INFO, error) &&
        writeCampaignSet(root, root / DEMO_CAMPAIGN_FOLDER, scratch / "set1", overview, named, error) &&
        writeText(root / DEMO_NATION_CAMPAIGN_FOLDER / "info.txt", nationCampaignInfo(), error) &&
        writeCampaignSet(root, root / DEMO_NATION_CAMPAIGN_FOLDER, scratch / "set0", overview, named, error);
    fs::remove_all(scratch, ec);
    return written;
}
