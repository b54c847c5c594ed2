#pragma once
// The mission start record (805 bytes, at the head of "XCHNG\STATE\replayer") and the replay flag kept
// next to it for one loading of the menu module: 0 nothing recorded yet, 1 recording, 2 playing back.
// Each start record writer acts only while the flag is 0.
#include "menu/net/mission_start_record.h"
#include "menu/start_setup.h"

#include <cstdint>
#include <string>

// The flag's values.
enum ReplayFlag : uint32_t {
    REPLAY_NONE = 0,
    REPLAY_RECORDING = 1,
    REPLAY_PLAYBACK = 2,
};

// What the menu rebuilds from the start record of a replay it loaded.
struct ReplayMission {
    MissionKind kind = MISSION_KIND_SINGLE;
    std::string singleMission; // 'S': a plain file name, opened in the single missions' folder
    std::string mapPack;       // 'M': a plain file name, opened in the maps folder (string setting 157)
    uint8_t campaign = 0;      // 'C': the three numbers for prepareCampaign
    uint8_t mission = 0;
    uint8_t set = 0;
};

// The single mission an 'S' record names, as a plain file name of the single missions' folder (string
// setting 156): the start records the container's name with or without that folder. False for another
// kind, a name past its field, or one that is not a plain file name once the folder is taken off.
[[nodiscard]] bool replayedSingleMission(const MissionStartRecord& record, std::string& mission);
// Integer setting 170 (default 1) is non-zero.
bool replaysEnabled();
// 'S': the single mission's container file name.
void startSingleReplay(const char* missionFile);
// 'M': the whole start setup, and the current SessionSetup.
void startMultiReplay(const NetworkStartSetup& setup);
// 'C': campaign, mission and campaign set, one byte each (the campaign start's part of prepareCampaign).
void startCampaignReplay(uint32_t campaign, uint32_t mission, uint32_t set);
// Writes "XCHNG\TOGAME\mplay_info" from the setup, then records the 'M' start: 1, or 0 when the file
// cannot be written.
int writeMplayInfo(const NetworkStartSetup& setup);

// Plays back the replay of that name in the savegame and replay folder (string setting 53): the flag
// becomes 2, the file is copied to "XCHNG\STATE\replayer" and its head becomes the start record; an 'M'
// record also sets the SessionSetup (network 1, load-savegame 0, seed, tick length, ticks per turn and
// the six option words from its copy). False, with nothing changed, when the name is not a plain file
// name, the file is missing or shorter than a record, its kind is unknown, an 'S' name or 'M' path does
// not end inside its field or names no plain file of its folder, or an 'M' copy has a tick length or
// ticks per turn of 0. Only a copy that fails half-way leaves a partial "replayer", with the flag as it
// was.
[[nodiscard]] bool loadReplay(const char* name, ReplayMission& mission);
// Goes on recording the replay of a loaded savegame, only while replays are enabled: the file of that
// name in the folder of setting 53 is copied to "XCHNG\STATE\replayer", its head becomes the start
// record and the flag becomes 1. False, with nothing changed, when replays are off or the file is
// missing, short or not a start record (a copy that fails half-way leaves a partial "replayer").
[[nodiscard]] bool loadSaveReplay(const char* name);

uint32_t replayFlag();
const MissionStartRecord& missionStartRecord();
// Copies the flag into the SessionSetup's replay mode; runs when the menu module is unloaded.
void storeReplayFlag();
// At the menu module's load: the flag starts at 0 and storeReplayFlag joins the done chain.
void registerReplayFlagStore();
// The SharedRecord's outcome word, read by the menu as its start mode.
int32_t startMode();
