/*
 * Takes the place of the engine, world, view and network functions a session calls, so a test can
 * read what the session did and choose how each step ends. Steps with a success result go through
 * answer(), which records a name in fakeCalls and looks up its result in fakeResults; steps
 * without one go through note(), which only records. A few fakes also carry data: allocations keep
 * their tags, loadPlayers keeps its mode, loadMap passes on notes, and SaveGame::read can run a
 * function of the test. This state is global and outlives a test, so resetFakeWorld has to run
 * between tests.
 */
#include "tests/game/session/fake_world.h"

#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/input/input.h"
#include "engine/log/start_notes.h"
#include "engine/palette/palette.h"
#include "engine/settings/settings.h"
#include "engine/sound/sound.h"
#include "engine/text/text.h"
#include "game/flow/command_pack.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/session_values.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/mission/mission.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// One list for all subsystems, so the order of calls across them can be compared. Where a fake
// records an argument, it follows the name after a space, as in "stage 3".
std::vector<std::string> fakeCalls;
std::map<std::string, int> fakeResults;
std::map<std::string, int> fakeSettings;
std::vector<std::string> fakeAllocTags;
std::vector<std::string> fakeFailingAllocs;
std::function<bool()> fakeSaveGameRead;
std::vector<std::string> fakeMapNotes;
MessageLog messageLog;

// Puts back the recordings and the staged answers. The game's own globals defined below, such as
// players, mapInfo and g_experienceCap, are left as they are, so values set there carry over to
// the next test.
void resetFakeWorld() {
    fakeCalls.clear();
    fakeResults.clear();
    fakeSettings.clear();
    fakeAllocTags.clear();
    fakeFailingAllocs.clear();
    // An empty function sends SaveGame::read back to answering from fakeResults.
    fakeSaveGameRead = nullptr;
    fakePlayMode = PlayMode::SINGLE;
    fakeMapNotes.clear();
    messageLog.queue.clear();
}

// Cuts at the first match only, so later calls of the same name stay in the tail: from calls a, b,
// a, c, asking for "b" gives b, a, c and asking for "a" gives all four.
std::vector<std::string> callsFrom(const std::string& from) {
    auto it = std::find(fakeCalls.begin(), fakeCalls.end(), from);
    // The two iterators build a new vector, so calls recorded afterwards do not change what the
    // caller holds.
    return {it == fakeCalls.end() ? fakeCalls.begin() : it, fakeCalls.end()};
}

// Compares whole entries, not prefixes: after setMouseMode(2) the entry is "setMouseMode 2", and
// called("setMouseMode") is false.
bool called(const std::string& name) {
    return std::find(fakeCalls.begin(), fakeCalls.end(), name) != fakeCalls.end();
}

namespace {
// The call is recorded before its result is looked up, so a step told to fail still appears in
// fakeCalls. Using find instead of the index operator keeps a lookup from adding a 0 entry, which
// would turn the next call of that name into a failure.
int answer(const std::string& name) {
    fakeCalls.push_back(name);
    auto it = fakeResults.find(name);
    return it == fakeResults.end() ? 1 : it->second;
}
// For functions that return nothing; an entry for such a name in fakeResults has no effect.
void note(const std::string& name) {
    fakeCalls.push_back(name);
}
} // namespace

// Expands to a whole function definition, so its uses take no semicolon. Commas inside the
// signature's parentheses do not split the macro argument. A nonzero answer becomes true.
#define FAKE_BOOL(signature, name)                                                                           \
    signature {                                                                                              \
        return answer(name) != 0;                                                                            \
    }
// The recorded name is fixed text, so arguments are lost; a function whose argument should appear
// in fakeCalls needs a body written out by hand.
#define FAKE_VOID(signature, name)                                                                           \
    signature {                                                                                              \
        note(name);                                                                                          \
    }

// Engine.
uint32_t readUseIniFile() {
    // The number is passed on as it is, not reduced to 0 or 1, so a test can stage other values;
    // without an entry it is 1.
    return static_cast<uint32_t>(answer("readUseIniFile"));
}
// Answers from fakeSettings, not fakeResults. A setting stored as 0 counts as present and is
// returned as 0, not replaced by the default.
int32_t readSettingInt(Str name, int32_t defaultValue) {
    fakeCalls.push_back(std::string("setting ") + name.c_str());
    auto it = fakeSettings.find(name.c_str());
    return it == fakeSettings.end() ? defaultValue : it->second;
}
// The string is the key for staging a result: fakeResults["loadLanguageTexts"] = 0 makes that step
// return false while the others still succeed.
FAKE_BOOL(bool setDataSearchPaths(), "setDataSearchPaths")
FAKE_BOOL(bool loadMapSearchPath(), "loadMapSearchPath")
FAKE_VOID(void unmountDataFiles(), "unmountDataFiles")
FAKE_BOOL(bool loadLanguageTexts(), "loadLanguageTexts")
FAKE_VOID(void freeLanguageTexts(), "freeLanguageTexts")
void InputEvents::setMouseMode(uint32_t mode) {
    note("setMouseMode " + std::to_string(mode));
}
void setPictureColourScale(float scale) {
    // std::to_string writes a float with six decimals, so a scale of 0.5 is recorded as
    // "pictureScale 0.500000" and a test has to compare with that text.
    note("pictureScale " + std::to_string(scale));
}
void setPaletteColourScale(float scale) {
    note("paletteScale " + std::to_string(scale));
}
bool reapplyPalettes(uint8_t groups) {
    // The groups value is part of the key, so one call can fail while another succeeds: an entry
    // "reapplyPalettes 3" set to 0 affects only groups 3. std::to_string takes the uint8_t as a
    // number, not as a character.
    return answer("reapplyPalettes " + std::to_string(groups)) != 0;
}
FAKE_VOID(void freePalettes(), "freePalettes")
FAKE_VOID(void setSoundDevice(SoundDevice*), "setSoundDevice")

void* KZ_mem_alloc(uint32_t size, const char* format, ...) {
    char tag[256];
    va_list args;
    va_start(args, format);
    // Writes at most 255 characters and a terminator, so a longer tag is recorded and compared in
    // its shortened form.
    std::vsnprintf(tag, sizeof tag, format, args);
    va_end(args);
    fakeAllocTags.push_back(tag);
    // Matches the formatted tag, with its numbers filled in, and not the format string. The tag is
    // already in fakeAllocTags by now, so a refused allocation is listed too, and each further
    // request with the same tag is refused as well.
    if (std::find(fakeFailingAllocs.begin(), fakeFailingAllocs.end(), tag) != fakeFailingAllocs.end())
        return nullptr;
    // The block comes back zeroed and belongs to the C heap, which is why KZ_mem_free hands it to
    // std::free.
    return std::calloc(1, size);
}
// A null pointer is accepted, as std::free ignores it. Neither allocating nor freeing adds to
// fakeCalls.
void KZ_mem_free(void* data) {
    std::free(data);
}

// Descriptions.
DescKind::DescKind(const char* kindName) {
    // Clearing the whole buffer first supplies the terminator: strncpy below writes none when the
    // name fills its limit of sizeof name - 1, so a longer name is cut but still ends in 0.
    std::memset(name, 0, sizeof name);
    std::strncpy(name, kindName, sizeof name - 1);
}
// The kind's name is part of the entry, so a single kind can be made to fail:
// fakeResults["loadList shots"] = 0 leaves "loadList units" succeeding.
bool DescKind::loadList() {
    return answer(std::string("loadList ") + name) != 0;
}
bool DescKind::linkAll() {
    return answer(std::string("linkAll ") + name) != 0;
}
bool DescKind::loadGraphicsAll() {
    return answer(std::string("loadGraphicsAll ") + name) != 0;
}
void DescKind::freeGraphicsAll() {
    note(std::string("freeGraphicsAll ") + name);
}
void DescKind::freeAll() {
    note(std::string("freeAll ") + name);
}
namespace {
// Gives the kinds below a concrete type. The list functions above only record and answer, so
// loading a list here never reaches create and adds no descriptions.
class FakeKind final : public DescKind {
  public:
    using DescKind::DescKind;
    Desc* create(const char*, const char*) override { return nullptr; }
};
} // namespace
// The static object is built on the first call and the same one is returned afterwards, so
// references to it stay valid. Anything a test hangs on a kind remains until the test takes it
// off.
DescKind& animatKind() {
    static FakeKind kind("animat");
    return kind;
}
DescKind& explosionsKind() {
    static FakeKind kind("explosions");
    return kind;
}
DescKind& shotsKind() {
    static FakeKind kind("shots");
    return kind;
}
DescKind& unitsKind() {
    static FakeKind kind("units");
    return kind;
}
DescKind& aviaKind() {
    static FakeKind kind("avia");
    return kind;
}
FAKE_BOOL(bool loadMiscDesc(), "loadMiscDesc")
FAKE_BOOL(bool preloadUnitGraphics(), "preloadUnitGraphics")
FAKE_BOOL(bool loadAnimations(), "loadAnimations")
FAKE_VOID(void freeAnimations(), "freeAnimations")
FAKE_VOID(void countAnimatFrame(), "countAnimatFrame")
MiscTables miscTables{};
FAKE_VOID(void setPaletteSources(const PaletteSources&), "setPaletteSources")

// Map, mission, land.
MapInfo mapInfo{};
bool loadMap() {
    // The notes are added before the result is decided, so they are there even when loadMap is
    // told to fail.
    for (const std::string& text : fakeMapNotes)
        StartNotes::add(text.c_str());
    return answer("loadMap") != 0;
}
// Load steps can be told to fail while free steps only record, so the clean-up after a staged
// failure can be read from the same list.
FAKE_VOID(void freeMap(), "freeMap")
FAKE_VOID(void saveMapFromGame(), "saveMapFromGame")
FAKE_BOOL(bool loadMinesDesc(), "loadMinesDesc")
FAKE_BOOL(bool initMinesFromMap(), "initMinesFromMap")
FAKE_VOID(void tickTimedMines(), "tickTimedMines")
FAKE_BOOL(bool loadVisCircles(), "loadVisCircles")
FAKE_VOID(void freeVisCircles(), "freeVisCircles")
FAKE_VOID(void decayVisibility(uint32_t), "decayVisibility")
FAKE_BOOL(bool loadWeather(), "loadWeather")
FAKE_BOOL(bool loadMiniMap(), "loadMiniMap")
int32_t miniMapScale(int32_t, int32_t) {
    // The same scale for any size, and no entry in fakeCalls.
    return 1;
}
PaletteTint weatherColour() {
    return {};
}
uint32_t playerColourSlot[PLAYER_COUNT]{};
uint32_t playerColourSlotCount = 1;
Player players[PLAYER_COUNT]{};
PlayMode fakePlayMode = PlayMode::SINGLE;
bool loadPlayers(PlayMode mode) {
    // Kept before answering, so the mode is known even when the load is told to fail. The entry
    // "loadPlayers" does not contain it, and the players table is not filled.
    fakePlayMode = mode;
    return answer("loadPlayers") != 0;
}
FAKE_VOID(void freePlayers(), "freePlayers")
FAKE_BOOL(bool readMissionDesc(), "readMissionDesc")
FAKE_BOOL(bool loadLand(), "loadLand")
FAKE_VOID(void freeLand(), "freeLand")
FAKE_VOID(void applyBuildingFootprints(), "applyBuildingFootprints")

// Units and planes.

FAKE_BOOL(bool unitsStart(), "unitsStart")
FAKE_VOID(void unitsDone(), "unitsDone")
FAKE_BOOL(bool loadCurves(), "loadCurves")
// Not the cap of a new game, so the test sees the session set it.
uint32_t g_experienceCap = 0;
// These record that a step ran without touching any unit, shot or plane. The argument of
// updateUnits is not recorded, unlike those of the redraw, sound and interface updates below.
FAKE_VOID(void freeMarchGroups(), "freeMarchGroups")
FAKE_BOOL(bool initShotPools(), "initShotPools")
FAKE_VOID(void freeShotPools(), "freeShotPools")
FAKE_VOID(void updateShots(), "updateShots")
FAKE_VOID(void updateUnits(uint32_t), "updateUnits")
FAKE_VOID(void putUnitsOnMap(), "putUnitsOnMap")
FAKE_VOID(void tickUnitHighlights(), "tickUnitHighlights")
FAKE_BOOL(bool AviaList::init(), "AviaList::init")
FAKE_VOID(void AviaList::update(), "AviaList::update")
FAKE_VOID(void AviaList::clear(), "AviaList::clear")

// View, interface and sound.
FAKE_BOOL(bool Screen::init(), "Screen::init")
void Screen::redraw(uint32_t advanced) {
    // The argument becomes part of the entry, so a test sees how much each call was told to
    // advance: redraw(2) is recorded as "Screen::redraw 2".
    note("Screen::redraw " + std::to_string(advanced));
}
FAKE_BOOL(bool SoundSystem::init(), "SoundSystem::init")
void SoundSystem::update(uint32_t advanced) {
    note("SoundSystem::update " + std::to_string(advanced));
}
FAKE_VOID(void SoundSystem::shutdown(), "SoundSystem::shutdown")
FAKE_VOID(void GameInterface::open(), "GameInterface::open")
void GameInterface::update(uint32_t advanced) {
    note("GameInterface::update " + std::to_string(advanced));
}
FAKE_VOID(void GameInterface::close(), "GameInterface::close")
void GameInterface::setWeatherDrops(bool) {}
FAKE_VOID(void InterfaceState::start(), "InterfaceState::start")
FAKE_VOID(void InterfaceState::frame(), "InterfaceState::frame")
FAKE_VOID(void InterfaceState::stop(), "InterfaceState::stop")
FAKE_BOOL(bool MapView::init(), "MapView::init")
FAKE_VOID(void MapView::done(), "MapView::done")
FAKE_VOID(void LoadScreen::start(), "LoadScreen::start")
FAKE_VOID(void LoadScreen::pump(), "pump")
void LoadScreen::setStage(int32_t stage) {
    // This entry and "pump" are recorded without the class name, unlike their neighbours, so a
    // search for "LoadScreen::pump" finds nothing.
    note("stage " + std::to_string(stage));
}
FAKE_BOOL(bool LoadScreen::waitForPeers(), "LoadScreen::waitForPeers")
FAKE_BOOL(bool loadInterfaceResources(), "loadInterfaceResources")
FAKE_VOID(void freeInterfaceResources(), "freeInterfaceResources")
FAKE_BOOL(bool loadMouseCursors(), "loadMouseCursors")
FAKE_BOOL(bool loadUserPalette(), "loadUserPalette")
FAKE_BOOL(bool loadWoofers(), "loadWoofers")
FAKE_VOID(void freeWoofers(), "freeWoofers")

// Mission flow.
#define FAKE_MODE(Mode)                                                                                      \
    bool Mode::load() {                                                                                      \
        return answer(#Mode "::load") != 0;                                                                  \
    }                                                                                                        \
    bool Mode::readMissionDesc() {                                                                           \
        return answer(#Mode "::readMissionDesc") != 0;                                                       \
    }                                                                                                        \
    bool Mode::afterWorldLoaded() {                                                                          \
        return answer(#Mode "::afterWorldLoaded") != 0;                                                      \
    }                                                                                                        \
    bool Mode::resetStats() {                                                                                \
        return answer(#Mode "::resetStats") != 0;                                                            \
    }                                                                                                        \
    bool Mode::initState() {                                                                                 \
        return answer(#Mode "::initState") != 0;                                                             \
    }                                                                                                        \
    bool Mode::afterStart() {                                                                                \
        return answer(#Mode "::afterStart") != 0;                                                            \
    }                                                                                                        \
    void Mode::frame() {                                                                                     \
        note(#Mode "::frame");                                                                               \
    }                                                                                                        \
    void Mode::shutdown() {                                                                                  \
        note(#Mode "::shutdown");                                                                            \
    }                                                                                                        \
    void Mode::creditUnitKill(const Unit&) {}                                                                \
    void Mode::creditOccupantKill(const SoldierRecord&, const Unit&) {}                                      \
    void Mode::endGameFor(uint32_t, int32_t) {}                                                              \
    bool Mode::maySendEndCode(uint32_t, int32_t) const {                                                     \
        return false;                                                                                        \
    }
FAKE_MODE(CGameSingle)
FAKE_MODE(CGameFlags)
// The session's start never saves: the game mode's savegame section is not reached.
bool CGame::saveState(SaveOut&) {
    // Returns false without recording, so a caller that did get here would see a failure with no
    // matching entry in fakeCalls.
    return false;
}
bool CGame::loadState(SaveIn&) {
    return false;
}
bool CGame::relocate() {
    return false;
}
// No save command reaches the session's frames here.
void SaveGame::writeRequested() {}
bool CGameFlags::saveState(SaveOut&) {
    return false;
}
bool CGameFlags::loadState(SaveIn&) {
    return false;
}
bool CGameFlags::relocate() {
    return false;
}
// The flags mode's own hooks do nothing in the session's start.
CGameFlags::CGameFlags() = default;
bool CGameFlags::parseLine(const Tokenizer&) {
    return false;
}
void CGameFlags::digestState(DigestSink&) const {}
// Empty hooks like this one add nothing to fakeCalls, so a test cannot tell from the list whether
// they ran.
void CGameFlags::invalidateView() {}
void CGameFlags::drawOnMap(FListItem&) {}
int32_t CGameFlags::flagAt(int32_t, int32_t) {
    return -1;
}
void CGameFlags::panelFlagCommand(int32_t, int32_t, int32_t) {}
// The array size is part of the reference type, so the 5 has to match the declaration in the
// class.
void CGameFlags::startArrivals(const int32_t (&)[5], int32_t) {}
void CGameFlags::scriptFlagSupport(uint32_t, const int32_t (&)[5], int32_t, int32_t) {}
void CGameFlags::scriptFlagPairA(uint32_t, int32_t, int32_t) {}
void CGameFlags::scriptFlagPairB(uint32_t, int32_t, int32_t) {}
void CGameFlags::scriptFlagValue(uint32_t, int32_t) {}
void CGameFlags::setCaptureRule() {}
FAKE_BOOL(bool MissionScripts::init(), "MissionScripts::init")
FAKE_VOID(void MissionScripts::start(), "MissionScripts::start")
FAKE_VOID(void MissionScripts::tick(), "MissionScripts::tick")
FAKE_VOID(void MissionScripts::free(), "MissionScripts::free")
FAKE_VOID(void updateMissionGroupOwners(), "updateMissionGroupOwners")
uint32_t Net::localPlayer = 0;
// Of the network steps below, start and turn take their result from fakeResults. With "Net::turn"
// set to 0, each turn returns false until the entry is changed.
FAKE_VOID(void CommandQueue::reset(), "CommandQueue::reset")
FAKE_VOID(void resetReceivedSelections(), "resetReceivedSelections")
FAKE_BOOL(bool Net::start(), "Net::start")
FAKE_BOOL(bool Net::turn(), "Net::turn")
FAKE_VOID(void Net::stop(), "Net::stop")
FAKE_BOOL(bool readCampaignForces(), "readCampaignForces")
FAKE_VOID(void freeCampaignForces(), "freeCampaignForces")
FAKE_VOID(void writeCampaignForces(), "writeCampaignForces")
FAKE_VOID(void writeGameResults(), "writeGameResults")
FAKE_VOID(void SaveGame::readScrambleSettings(), "SaveGame::readScrambleSettings")
bool SaveGame::read() {
    // An empty std::function tests as false; calling it would throw std::bad_function_call.
    if (!fakeSaveGameRead)
        return answer("SaveGame::read") != 0;
    // Recorded before the test's function runs, so calls that function makes to other fakes come
    // after this entry. On this path fakeResults is not consulted.
    note("SaveGame::read");
    return fakeSaveGameRead();
}
// Has no function to run in its place: fakeSaveGameRead is not consulted, only fakeResults.
FAKE_BOOL(bool SaveGame::readMultiplayer(), "SaveGame::readMultiplayer")

void MessageLog::addf(int32_t x, int32_t y, const char* format, ...) {
    char text[MESSAGE_FORMAT_BYTES];
    va_list args;
    va_start(args, format);
    // Text that does not fit is cut to MESSAGE_FORMAT_BYTES - 1 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    MessageRecord record;
    record.text = text;
    record.x = x;
    record.y = y;
    // The newest message is at the back. Nothing is dropped here, so messages pile up until the
    // queue is cleared; they are found in the queue and not in fakeCalls.
    queue.push_back(std::move(record));
}
