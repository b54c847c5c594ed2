#include "menu/net/replay_start.h"

#include "engine/file/file_stream.h"
#include "engine/file/plain_file_name.h"
#include "engine/file/stream_copy.h"
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "menu/net/exchange_paths.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
constexpr uint32_t STR_SETTING_MAPS_FOLDER = 157;
constexpr uint32_t STR_SETTING_MISSIONS_FOLDER = 156;
constexpr uint32_t STR_SETTING_RECORD_REPLAYS = 170;
constexpr int32_t RECORD_REPLAYS_DEFAULT = 1;
constexpr const char* REPLAYER_FILE = "replayer";
constexpr int32_t REPLAY_FLAG_STORE_PRIORITY = 0;

MissionStartRecord g_startRecord;
uint32_t g_replayFlag = REPLAY_NONE;
ChainNode g_replayFlagStoreNode;

SessionSetup* sharedSetup() {
    return hostContext != nullptr && hostContext->shared != nullptr ? &hostContext->shared->setup : nullptr;
}

std::string settingText(uint32_t id) {
    return readSettingStr(Str::fromResource(id), Str::format("%s", "")).c_str();
}

std::string replayerPath() {
    return statePath(REPLAYER_FILE);
}

// A new "XCHNG\STATE\replayer" that holds the start record alone; the game appends the turns.
bool writeReplayer() {
    FileStream file;
    const std::vector<uint8_t> bytes = writeMissionStartRecord(g_startRecord);
    return file.open(replayerPath().c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER) != 0 &&
           file.write(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
               static_cast<int32_t>(bytes.size());
}

// The record as it stands is the start of this game: recorded when replays are enabled. The flag says
// recording only once the head is on disk, so the game never appends turns to a file without it.
void recordStart() {
    if (!replaysEnabled())
        return;
    if (writeReplayer())
        g_replayFlag = REPLAY_RECORDING;
    else
        logf("replay: %s cannot be written, this game is not recorded\n", replayerPath().c_str());
}

// A replay of the savegame and replay folder, opened with its start record read from its head.
struct ReplayFile {
    FileStream stream;
    MissionStartRecord record;
    int32_t size = 0;
};

[[nodiscard]] bool openReplay(const char* name, ReplayFile& replay) {
    if (name == nullptr || !isPlainFileName(name))
        return false;
    const std::string path = settingText(STR_SETTING_SAVE_FOLDER) + name;
    if (replay.stream.open(path.c_str(), OPEN_READ) == 0)
        return false;
    replay.size = replay.stream.size();
    if (replay.size < static_cast<int32_t>(MISSION_START_RECORD_BYTES))
        return false;
    std::vector<uint8_t> head(MISSION_START_RECORD_BYTES);
    if (replay.stream.readUpTo(head.data(), MISSION_START_RECORD_BYTES) != MISSION_START_RECORD_BYTES)
        return false;
    return readMissionStartRecord(head, replay.record);
}

// The mission of an 'S' record: the container's name as the start gave it, a plain file name or the
// single missions' folder followed by one; what is played back is that plain name, opened in the folder.
[[nodiscard]] bool singleMissionInFolder(const std::string& path, std::string& mission) {
    const std::string folder = settingText(STR_SETTING_MISSIONS_FOLDER);
    const std::string name =
        !folder.empty() && path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
    if (!isPlainFileName(name))
        return false;
    mission = name;
    return true;
}

// The map pack of an 'M' record: its path must be the maps folder followed by a plain file name.
[[nodiscard]] bool mapPackInMapsFolder(const std::string& path, std::string& mapPack) {
    const std::string folder = settingText(STR_SETTING_MAPS_FOLDER);
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    const std::string name = path.substr(folder.size());
    if (!isPlainFileName(name))
        return false;
    mapPack = name;
    return true;
}

// What the menu starts from the record, and for 'M' the SessionSetup copy; false for a record that
// cannot be played back.
[[nodiscard]] bool replayMissionOf(const MissionStartRecord& record, ReplayMission& mission,
                                   SessionSetup& session) {
    ReplayMission read;
    read.kind = static_cast<MissionKind>(record.kind);
    SessionSetup copy{};
    bool playable = false;
    switch (record.kind) {
    case MISSION_KIND_SINGLE:
        playable = replayedSingleMission(record, read.singleMission);
        break;
    case MISSION_KIND_CAMPAIGN:
        playable = campaignStart(record, read.campaign, read.mission, read.set);
        break;
    case MISSION_KIND_NETWORK: {
        NetworkStartSetup setup;
        // A tick of no length or a turn of no ticks would never advance the game.
        playable = networkStart(record, setup, copy) && copy.tickMs != 0 && copy.turnTicks != 0 &&
                   mapPackInMapsFolder(setup.mapPackPath, read.mapPack);
        break;
    }
    default:
        break;
    }
    if (!playable)
        return false;
    mission = read;
    session = copy;
    return true;
}

// The replay's bytes become "XCHNG\STATE\replayer"; the source stays open.
[[nodiscard]] bool copyToReplayer(ReplayFile& replay) {
    if (replay.stream.seek(0, STREAM_SEEK_START) != 0)
        return false;
    const FileStream prototype;
    return copyStreamToFile(replay.stream, replayerPath().c_str(), prototype, replay.size) == replay.size;
}

void restoreNetworkSetup(const SessionSetup& copy) {
    SessionSetup* setup = sharedSetup();
    if (setup == nullptr)
        return;
    setup->network = 1;
    setup->loadSave = 0;
    setup->seed = copy.seed;
    setup->tickMs = copy.tickMs;
    setup->turnTicks = copy.turnTicks;
    std::copy(std::begin(copy.flagsOptions), std::end(copy.flagsOptions), std::begin(setup->flagsOptions));
}

uint32_t storeReplayFlagCallback() {
    storeReplayFlag();
    return 1;
}

} // namespace

bool replayedSingleMission(const MissionStartRecord& record, std::string& mission) {
    std::string recorded;
    return singleStartMission(record, recorded) && singleMissionInFolder(recorded, mission);
}

bool replaysEnabled() {
    return readSettingInt(Str::fromResource(STR_SETTING_RECORD_REPLAYS), RECORD_REPLAYS_DEFAULT) != 0;
}

void startSingleReplay(const char* missionFile) {
    if (g_replayFlag != REPLAY_NONE)
        return;
    setSingleStart(g_startRecord, missionFile != nullptr ? missionFile : "");
    recordStart();
}

void startMultiReplay(const NetworkStartSetup& setup) {
    if (g_replayFlag != REPLAY_NONE)
        return;
    const SessionSetup* session = sharedSetup();
    setNetworkStart(g_startRecord, setup, session != nullptr ? *session : SessionSetup{});
    recordStart();
}

void startCampaignReplay(uint32_t campaign, uint32_t mission, uint32_t set) {
    if (g_replayFlag != REPLAY_NONE)
        return;
    // The record keeps one byte of each number.
    setCampaignStart(g_startRecord, static_cast<uint8_t>(campaign), static_cast<uint8_t>(mission),
                     static_cast<uint8_t>(set));
    recordStart();
}

int writeMplayInfo(const NetworkStartSetup& setup) {
    MplayInfo info = setup.players;
    for (StartPlayer& player : info.players) {
        if (player.id == START_PLAYER_NO_ID)
            player = StartPlayer{};
    }
    if (!writeMplayInfoFile(info))
        return 0;
    startMultiReplay(setup);
    return 1;
}

bool loadReplay(const char* name, ReplayMission& mission) {
    ReplayFile replay;
    ReplayMission read;
    SessionSetup copy{};
    if (!openReplay(name, replay) || !replayMissionOf(replay.record, read, copy) || !copyToReplayer(replay))
        return false;
    g_replayFlag = REPLAY_PLAYBACK;
    g_startRecord = replay.record;
    if (read.kind == MISSION_KIND_NETWORK)
        restoreNetworkSetup(copy);
    mission = read;
    return true;
}

bool loadSaveReplay(const char* name) {
    if (!replaysEnabled())
        return false;
    ReplayFile replay;
    if (!openReplay(name, replay) || !copyToReplayer(replay))
        return false;
    g_replayFlag = REPLAY_RECORDING;
    g_startRecord = replay.record;
    return true;
}

uint32_t replayFlag() {
    return g_replayFlag;
}

const MissionStartRecord& missionStartRecord() {
    return g_startRecord;
}

void storeReplayFlag() {
    if (SessionSetup* setup = sharedSetup())
        setup->replayMode = g_replayFlag;
}

void registerReplayFlagStore() {
    g_replayFlag = REPLAY_NONE;
    if (!ModuleChain::contains(&g_replayFlagStoreNode, moduleChains.doneChain))
        ModuleChain::add(&g_replayFlagStoreNode, &moduleChains.doneChain, REPLAY_FLAG_STORE_PRIORITY,
                         reinterpret_cast<void*>(&storeReplayFlagCallback));
}

int32_t startMode() {
    return hostContext != nullptr && hostContext->shared != nullptr ? hostContext->shared->outcome : 0;
}
