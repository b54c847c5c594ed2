#include "menu/single_start.h"

#include "engine/file/file_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "exchange/savegame_split.h"
#include "menu/current_player.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_mission.h"
#include "menu/net/mapmis.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/replay_start.h"
#include "menu/net/single_menu_sav_file.h"
#include "menu/single_menu_sav.h"
#include "platform/win32/win32.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
constexpr uint32_t STR_SETTING_DIFFICULTY = 61;
constexpr int32_t DEFAULT_DIFFICULTY = 1;
constexpr int32_t DEFAULT_TICK_MS = 35;
constexpr uint32_t SINGLE_TURN_TICKS = 4;
// A loaded single-player savegame runs at these until the session reads its own.
constexpr uint32_t LOADED_TICK_MS = 35;
constexpr uint32_t LOADED_TURN_TICKS = 5;

SessionSetup* sessionSetup() {
    return hostContext != nullptr && hostContext->shared != nullptr ? &hostContext->shared->setup : nullptr;
}

std::string settingText(uint32_t id) {
    return readSettingStr(Str::fromResource(id), Str()).c_str();
}

// The name the game left for its local player, bounded by its field.
std::string resultPlayerName() {
    if (hostContext == nullptr || hostContext->shared == nullptr)
        return {};
    const char* name = hostContext->shared->results[0].name;
    return std::string(name, strnlen(name, sizeof hostContext->shared->results[0].name));
}
// True when the split savegame's "menu.sav" holds nothing.
bool menuSavIsEmpty() {
    FileStream file;
    if (file.open(SPLIT_MENU_SAV, OPEN_READ) == 0)
        return false;
    const bool empty = file.size() == 0;
    file.close();
    return empty;
}
SingleMenuBlock g_block;

// The mission's name as the mission list gives it: the file's name without its folder and extension,
// in upper case.
std::string missionNameOf(const char* file) {
    std::string name = file;
    const size_t folder = name.find_last_of("\\/");
    if (folder != std::string::npos)
        name.erase(0, folder + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

SingleMenuBlock& singleMenuBlock() {
    return g_block;
}

int32_t reloadLastMission() {
    SingleMenuBlock& block = g_block;
    if (!readSingleMenuSavFile(block))
        return 0;
    if (!block.missionFile.empty()) {
        // The missions' folder is searched through the data search path, as the mission list finds it.
        const std::string container = settingText(STR_SETTING_MISSIONS_FOLDER) + block.missionFile + ".ksm";
        loadSingleMission(container.c_str(), ResourceStream());
    } else if (mapmisCampaign() >= 0) {
        // A campaign mission: its map and state are made again from the campaign's own files.
        prepareCampaign(static_cast<uint32_t>(mapmisCampaign()), static_cast<uint32_t>(mapmisMission()),
                        static_cast<uint32_t>(mapmisThird()));
    }
    setCurrentPlayerName(resultPlayerName());
    return 1;
}

int32_t loadSingleMissionFile(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return 0;
    FileStream disk;
    int32_t loaded = 0;
    if (disk.open(name, OPEN_READ) != 0) {
        disk.close();
        loaded = loadSingleMission(name, FileStream());
    } else {
        const std::string container = settingText(STR_SETTING_MISSIONS_FOLDER) + name;
        loaded = loadSingleMission(container.c_str(), ResourceStream());
    }
    // The mission end rates it, and "play again" finds it, by this name: without it the game would
    // count as a campaign mission.
    if (loaded != 0)
        g_block.missionFile = missionNameOf(name);
    return loaded;
}

int32_t startSingleGame() {
    SessionSetup* setup = sessionSetup();
    if (setup == nullptr)
        return 0;
    const int32_t difficulty = readSettingInt(Str::fromResource(STR_SETTING_DIFFICULTY), DEFAULT_DIFFICULTY);
    setup->network = 0;
    setup->seed = GetTickCount();
    setup->loadSave = 0;
    setup->difficulty = static_cast<uint32_t>(difficulty);
    setup->tickMs =
        static_cast<uint32_t>(readSettingInt(Str::fromResource(STR_SETTING_TICK_MS), DEFAULT_TICK_MS));
    setup->turnTicks = SINGLE_TURN_TICKS;

    SingleMenuBlock& block = g_block;
    block.version = SINGLE_MENU_VERSION;
    block.playerName = currentPlayerName();
    block.campaign = static_cast<uint32_t>(mapmisCampaign());
    block.mission = static_cast<uint32_t>(mapmisMission());
    block.difficulty = static_cast<uint32_t>(difficulty);
    // A start whose "menu.sav" is not written whole would leave savegames without the campaign's state.
    if (!writeSingleMenuSavFile(block))
        return 0;
    return loadCampaignMission(currentPlayerName().c_str());
}

int32_t loadSingleSave(const char* name) {
    const std::string saveName = name != nullptr ? name : "";
    const std::string replay = saveName + ".rrs";
    // A savegame without its replay goes on unrecorded.
    (void)loadSaveReplay(replay.c_str());
    const std::string savegame = settingText(STR_SETTING_SAVE_FOLDER) + saveName + ".kss";
    SessionSetup* setup = sessionSetup();
    if (setup == nullptr)
        return 0;
    setup->network = 0;
    setup->seed = GetTickCount();
    setup->loadSave = 1;
    setup->tickMs = LOADED_TICK_MS;
    setup->turnTicks = LOADED_TURN_TICKS;
    setup->difficulty = DEFAULT_DIFFICULTY;
    if (!extractSaveGame(savegame.c_str()))
        return 0;
    // A game started without the menu saves no menu block: there is no campaign state to restore.
    if (menuSavIsEmpty())
        return 1;
    // An older "menu.sav" is brought to the current form, so that the next savegame carries the marker.
    if (!upgradeSingleMenuSav(SPLIT_MENU_SAV))
        return 0;
    SingleMenuBlock& block = g_block;
    if (!readSingleMenuSavFile(block))
        return 0;
    setup->difficulty = block.difficulty;
    return 1;
}
