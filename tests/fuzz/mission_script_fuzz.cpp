// Fuzz target of the mission's logic as a new game reads and runs it: the mission groups
// ("XCHNG\TOGAME\mis_groups") and the compiled scripts ("XCHNG\TOGAME\mis_scripts"). Both come with
// the mission, in a network game from another player's map: the start must refuse a script file that
// does not hold what it names, and a run must take every word of every script as it comes, without
// reading out of bounds, overflowing, leaking or hanging, whatever the words ask of the groups, the
// census, the units, the planes, the phrases, the camera and the game mode.
//
// The game module runs hosted, as the whole-battle tests run it, in the scratch folder holding a small
// fixture world written once by the mission tools: the armour field (the demo's data and players, two
// platoons of every armoured kind with their crews in groups 1 and 2) with three zones (the north
// half, the south half and a band across the middle), the demo mission's phrases, a few marked points
// and the field's entry points. Each input makes the two files; a new game starts on them
// (MissionScripts::init reads them and MissionScripts::start runs the scripts once), 256 ticks of
// MissionScripts::tick follow (the census and a run of every script in every 64th), and the session is
// torn down. Then the same input runs again in the capture-the-flags mode, the mode of network games,
// whose script hooks build flag groups and rewards from the words: a new session, the mode put in place
// of the session's, the scripts' start run, the mode's start and 256 ticks of the mode's tick and the
// scripts' tick.
//
// The input: u16 G (little-endian), then G bytes of "mis_groups", then the rest as "mis_scripts".
// G = NO_GROUPS_FILE writes no groups file, and an empty rest no scripts file. The starting inputs
// are the demo's files, whole and damaged, and scripts of every opcode (fuzz_seeds.cpp).
#include "tests/fuzz/fuzz_folder.h"

#include "game/flow/flow.h"
#include "game/session/session.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/hosted_session.h"
#include "tools/demo/demo_mission_logic.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr const char* LOG_NAME = "session.log";
// The two files, as the game names them and on the disk.
constexpr const char* GROUPS_FILE = "XCHNG\\TOGAME\\mis_groups";
constexpr const char* SCRIPTS_FILE = "XCHNG\\TOGAME\\mis_scripts";
constexpr const char* GROUPS_DISK_FILE = "XCHNG/TOGAME/mis_groups";
constexpr const char* SCRIPTS_DISK_FILE = "XCHNG/TOGAME/mis_scripts";
constexpr uint16_t NO_GROUPS_FILE = 0xFFFF;
constexpr uint32_t TICKS = 256;
// The fixture's zones: the north half, the south half, and a band of rows across the middle.
constexpr int32_t BAND_FIRST_ROW = FIELD_SIZE / 2 - 2;
constexpr int32_t BAND_LAST_ROW = FIELD_SIZE / 2 + 1;

uint8_t fixtureZone(int32_t y) {
    if (y >= BAND_FIRST_ROW && y <= BAND_LAST_ROW)
        return 3;
    return y < FIELD_SIZE / 2 ? 1 : 2;
}

// The armour field with zones, the demo's phrases and marked points; false when a file is not written.
bool writeFixture(const std::string& folder) {
    std::string error;
    if (!writeArmourFieldFolder(folder, error))
        return false;
    MapFiles field = openField(FIELD_SIZE);
    for (int32_t y = 0; y < field.height; ++y)
        for (int32_t x = 0; x < field.width; ++x)
            field.zones[field.cell(x, y)] = fixtureZone(y);
    for (const std::string& text : demoPhraseTexts())
        field.phrases.phrases.push_back({.scheme = "none", .text = text});
    field.misObjects = {{5, 5}, {20, 20}, {30, 8}, {0, 0}, {FIELD_SIZE - 1, FIELD_SIZE - 1}};
    return writeMapFiles(folder, field, {}, error);
}

// Never ended: every input ends with the session's teardown, and the module's done chain at exit
// would run after the statics it reaches (the land types) are gone.
HostedSession& hostedSession() {
    static HostedSession* host = new HostedSession(fuzzFolder(), LOG_NAME);
    return *host;
}

// Runs the loaded scripts with a capture-the-flags mode as the battle's game mode, as a network game
// would, and gives the session its own mode back.
void runInFlagsMode() {
    CGame* sessionMode = g_gameMode;
    const uint32_t network = session.networkGame;
    session.networkGame = 1;
    {
        CGameFlags flags; // the battle's game mode while it lives
        MissionScripts::start();
        (void)flags.initState();
        for (uint32_t tick = 0; tick < TICKS; ++tick) {
            flags.frame();
            MissionScripts::tick();
            ++session.tickCount;
        }
    }
    session.networkGame = network;
    g_gameMode = sessionMode;
}

void removeFile(const char* diskName) {
    std::error_code ignored;
    fs::remove(fs::path(fuzzFolder()) / diskName, ignored);
}

// The input's two files in the exchange folder; a part that asks for no file removes it.
void writeLogicFiles(const uint8_t* data, size_t size) {
    uint16_t groupsLength = NO_GROUPS_FILE;
    if (size >= 2) {
        groupsLength = static_cast<uint16_t>(data[0] | data[1] << 8);
        data += 2;
        size -= 2;
    }
    removeFile(GROUPS_DISK_FILE);
    removeFile(SCRIPTS_DISK_FILE);
    size_t used = 0;
    if (groupsLength != NO_GROUPS_FILE) {
        used = std::min<size_t>(groupsLength, size);
        if (writeFuzzFile(GROUPS_FILE, data, used).empty())
            std::abort();
    }
    if (size > used && writeFuzzFile(SCRIPTS_FILE, data + used, size - used).empty())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!writeFixture(fuzzFolder()))
        std::abort();
    std::error_code ignored;
    const char* kept = std::getenv("ZQ_FUZZ_MISSION_SCRIPT_LOG");
    fs::create_symlink(kept != nullptr ? kept : "/dev/null", fs::path(fuzzFolder()) / LOG_NAME, ignored);
    // The game folder is the working folder: the session names its files relative to it.
    if (chdir(fuzzFolder().c_str()) != 0 || !hostedSession().start())
        std::abort();
    (void)Session::done();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeLogicFiles(data, size);
    if (Session::start()) {
        for (uint32_t tick = 0; tick < TICKS; ++tick) {
            MissionScripts::tick();
            ++session.tickCount;
        }
    }
    (void)Session::done();
    if (Session::start())
        runInFlagsMode();
    (void)Session::done();
    return 0;
}
