/*
 * Takes a machine into a network game and leaves the records ready for the module to play it. The
 * creator's room comes from the settings or a savegame; seating then yields the room, player ids
 * and local entry that everything afterwards is built from. The player map and room record are
 * written to the game folder, and the session setup is derived from the same room. Small helpers
 * turn speed and latency into tick and turn lengths.
 */
#include "host/net_game.h"

#include "exchange/player_map.h"
#include "exchange/savegame_split.h"
#include "host/debug_log.h"
#include "host/host_settings.h"
#include "host/savegame_load.h"
#include "platform/dplay/enet_direct_play.h"
#include "platform/win32/win32.h"

#include <thread>

namespace {

constexpr const char* NETWORK_EXTENSION = ".kms";
constexpr uint32_t SPEED_STEPS = 15;
constexpr uint32_t TICK_MS_PER_STEP = 4;
constexpr uint32_t SINGLE_DIFFICULTY = 1;

// The option words of the room, in the order of the SessionSetup's capture-the-flags words.
enum OptionWord : size_t { OPTION_BITS, CAPTURE_TIME, START_DELAY, NO_FLAGS_TIME, NO_UNITS_TIME, WIN_SCORE };
constexpr uint32_t BIT_KEEP_COUNTERS = 1;
constexpr uint32_t BIT_ALWAYS_RESET = 2;
constexpr uint32_t BIT_BEST_PLAYER = 4;

// Settings are signed but the room's words are not: a plain cast would turn -1 into 4294967295.
uint32_t nonNegative(int32_t value) {
    return value < 0 ? 0 : static_cast<uint32_t>(value);
}

// On a resumed game only the players present when it was saved take their seats again: the other
// entries are empty (bit p of the savegame's mask: player p was there).
bool keepSavedPlayers(MplayInfo& map, const std::string& savegame, std::string& error) {
    uint8_t head[SAVEGAME_NETWORK_HEAD_BYTES] = {};
    if (!readSaveIdentity(savegame.c_str(), head)) {
        error = "the network savegame " + savegame + " has no head";
        return false;
    }
    // The mask lies in bytes 16 to 19 of the head, lowest byte first. A mask of 5 (binary 101)
    // keeps entries 0 and 2 and empties the rest.
    const uint32_t mask = static_cast<uint32_t>(head[16]) | static_cast<uint32_t>(head[17]) << 8 |
                          static_cast<uint32_t>(head[18]) << 16 | static_cast<uint32_t>(head[19]) << 24;
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        if ((mask & (1u << i)) == 0)
            map.players[i].id = START_PLAYER_NO_ID;
    return true;
}

// Both machines must play the same mission: the entries the creator seated are the entries this
// folder's map holds.
bool sameEntries(const MplayInfo& map, const NetSeats& seats, std::string& error) {
    // Compares only whether an entry is taken, not the ids themselves, since the ids are given out
    // by the seating and are copied into the map later.
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        if ((map.players[i].id == START_PLAYER_NO_ID) != (seats.ids[i] == START_PLAYER_NO_ID)) {
            error = "the network game seats entry " + std::to_string(i) +
                    " differently from this game folder's player map: the machines play different missions";
            return false;
        }
    return true;
}

// The room record as this machine stores it: the shared room with the local player's slot, nation
// and team filled in from the map. seats.localIndex must be a valid entry, as it indexes the
// players unchecked.
MenuSav localMenuSav(const MplayInfo& map, const NetSeats& seats) {
    MenuSav record = seats.room;
    const StartPlayer& own = map.players[static_cast<size_t>(seats.localIndex)];
    record.localSlot = static_cast<uint8_t>(seats.localIndex);
    record.nation = own.nation;
    record.team = own.team;
    record.colour = 0; // the map holds the colour itself, not the room's colour index
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        record.names[i] = map.players[i].name;
    return record;
}

// Lists the taken entries for the log as entry=id, for example "0=1, 2=7".
std::string seatsText(const NetSeats& seats) {
    std::string text;
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        if (seats.ids[i] != START_PLAYER_NO_ID)
            text += (text.empty() ? "" : ", ") + std::to_string(i) + "=" + std::to_string(seats.ids[i]);
    return text;
}

} // namespace

// Each speed step takes 4 ms off a tick, and speed 0 gives 4 * 15 = 60 ms. The cap comes before
// the subtraction, which is unsigned and would wrap for a speed above 15.
uint32_t tickMsOfSpeed(uint32_t speed) {
    return TICK_MS_PER_STEP * (SPEED_STEPS - std::min(speed, MENU_SAV_SPEED_MAX));
}

// Rounds up, so that a turn covers the whole latency: 100 ms at 60 ms a tick is (100 + 59) / 60 =
// 2 ticks. The result never falls below MIN_TURN_TICKS. tickMs must not be 0.
uint32_t turnTicksOfLatency(uint32_t latencyMs, uint32_t tickMs) {
    const uint32_t ticks = (latencyMs + tickMs - 1) / tickMs;
    return std::max(ticks, MIN_TURN_TICKS);
}

SessionSetup networkSessionSetup(const MenuSav& room, bool load) {
    SessionSetup setup{};
    setup.network = 1;
    setup.difficulty = SINGLE_DIFFICULTY;
    // Copied by position, so the order of OptionWord has to match that of flagsOptions.
    for (size_t i = 0; i < MENU_SAV_OPTION_WORDS; ++i)
        setup.flagsOptions[i] = room.options[i];
    setup.loadSave = load ? 1 : 0;
    setup.tickMs = tickMsOfSpeed(room.speed);
    // Needs the tick length set on the line before. Both values follow from the room alone, so
    // machines with the same room get the same timing.
    setup.turnTicks = turnTicksOfLatency(room.latencyMs, setup.tickMs);
    setup.seed = room.seed;
    setup.scrambleNetSaves = room.scrambled;
    return setup;
}

MenuSav roomFromSettings(ModuleRecords& records) {
    MenuSav room;
    // A negative speed becomes 0 before the cap is applied; cast directly it would be huge and end
    // up as the highest speed.
    room.speed = std::min(nonNegative(hostIntegerSetting(records, "MultiSpeed", ROOM_DEFAULT_SPEED)),
                          MENU_SAV_SPEED_MAX);
    room.scrambled = hostIntegerSetting(records, "ScrambleNetSaves", 1) != 0 ? 1 : 0;
    uint32_t bits = 0;
    if (hostIntegerSetting(records, "neverResetTimeCounter", 0) != 0)
        bits |= BIT_KEEP_COUNTERS;
    if (hostIntegerSetting(records, "alwaysResetTimeCounter", 0) != 0)
        bits |= BIT_ALWAYS_RESET;
    if (hostIntegerSetting(records, "CheckPlayerScore", 0) != 0)
        bits |= BIT_BEST_PLAYER;
    // The three switches share one word: keeping the counters and checking the best player
    // together give 1 + 4 = 5.
    room.options[OPTION_BITS] = bits;
    room.options[CAPTURE_TIME] = nonNegative(hostIntegerSetting(records, "flagActivationTime", 0));
    room.options[START_DELAY] = nonNegative(hostIntegerSetting(records, "disablementOnStart", 0));
    room.options[NO_FLAGS_TIME] =
        nonNegative(hostIntegerSetting(records, "noFlagsCountdown", ROOM_DEFAULT_NO_FLAGS_SECONDS));
    room.options[NO_UNITS_TIME] =
        nonNegative(hostIntegerSetting(records, "noUnitsCountdown", ROOM_DEFAULT_NO_UNITS_SECONDS));
    room.options[WIN_SCORE] = nonNegative(hostIntegerSetting(records, "WinScore", 0));
    room.latencyMs = ROOM_DEFAULT_LATENCY_MS;
    // The menu's seed is the hosting machine's tick count; every machine receives it.
    room.seed = GetTickCount();
    return room;
}

// Also cleans up after a start that failed during or after the seating, since play_ is set before
// it. The session is closed before the reference is given up.
NetGame::~NetGame() {
    if (play_ != nullptr) {
        play_->Close();
        play_->Release();
    }
}

// Runs after prepareModuleRecords, which would put back the single play setup and a null dplay.
// The records are changed only once seating and both file writes have succeeded; on failure they
// stay as they were and error holds the reason.
bool NetGame::start(ModuleRecords& records, const NetGameCall& call, HostLog& log, std::string& error) {
    MplayInfo map;
    if (!readMplayInfoFile(map)) {
        error = std::string("the game folder holds no network mission: ") + MPLAY_INFO_PATH +
                " is missing or damaged";
        return false;
    }
    const bool load = !call.loadName.empty();
    MenuSav room;
    if (load) {
        const std::string savegame = savegameFolderSetting(records) + call.loadName + NETWORK_EXTENSION;
        if (!extractMultiplayerSave(savegame.c_str()) || !keepSavedPlayers(map, savegame, error)) {
            // keepSavedPlayers gives its own reason, while a failed extraction gives none, so the
            // general text is only a fallback.
            if (error.empty())
                error = "the network savegame " + savegame + " cannot be read or is damaged";
            return false;
        }
        // The resumed game goes on at the speed and with the options it was saved with.
        if (call.role == NetRole::CREATE && !readMenuSavFile(room)) {
            // Only the creator chooses the room. A joiner leaves its own as constructed and later
            // uses the one in seats_.
            log.hostLine("the network savegame " + savegame +
                         " holds no room record: the game goes on with the settings' options");
            room = roomFromSettings(records);
        }
        log.hostLine("resuming the network savegame " + savegame);
    } else if (call.role == NetRole::CREATE) {
        room = roomFromSettings(records);
    }
    play_ = static_cast<EnetDirectPlay*>(createEnetDirectPlay());
    const SeatingCall seating{.role = call.role,
                              .address = call.address,
                              .map = map,
                              .room = room,
                              .limit = call.limit,
                              .say = [&log](const std::string& line) { log.hostLine(line); }};
    // The entries are compared before the loop below copies the seated ids into the map;
    // afterwards both sides would agree whatever the mission.
    if (!seatNetworkGame(*play_, seating, seats_, error) || !sameEntries(map, seats_, error))
        return false;
    map.localIndex = seats_.localIndex;
    for (uint32_t i = 0; i < MPLAY_START_PLAYERS; ++i)
        map.players[i].id = seats_.ids[i];
    if (!writeMplayInfoFile(map) || !writeMenuSavFile(localMenuSav(map, seats_))) {
        error = std::string("cannot write ") + MPLAY_INFO_PATH + " or " + MENU_SAV_PATH;
        return false;
    }
    // networkSessionSetup starts from zeros, so the replay mode chosen earlier is saved here and
    // put back after the assignment.
    const uint32_t replayMode = records.shared.setup.replayMode;
    records.shared.setup = networkSessionSetup(seats_.room, load);
    records.shared.setup.replayMode = replayMode;
    // The module gets the same object that play_ holds, so this NetGame has to outlive its use.
    records.shared.dplay = play_;
    log.hostLine("seated at entry " + std::to_string(seats_.localIndex) + " of the network game (" +
                 seatsText(seats_) + "): " + std::to_string(records.shared.setup.tickMs) + " ms a tick, " +
                 std::to_string(records.shared.setup.turnTicks) + " ticks a turn, seed " +
                 std::to_string(seats_.room.seed));
    return true;
}

// The sleep comes on top of the inner pace, so a headless frame lasts at least
// NET_HEADLESS_FRAME_MS and the loop does not spin.
void NetworkFramePace::endFrame() {
    inner_.endFrame();
    if (headless_)
        std::this_thread::sleep_for(std::chrono::milliseconds(NET_HEADLESS_FRAME_MS));
}
