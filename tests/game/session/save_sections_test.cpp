// The session's small savegame sections, the game mode, the description references, the mission
// description and the players: each written from a known state, read into a fresh one and written
// again; the sizes the format fixes; what loading restores and refuses.
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/file/memory_stream.h"
#include "engine/random/random.h"
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "exchange/player_map.h"
#include "game/flow/save_file_block.h"
#include "game/flow/save_sections.h"
#include "game/session/clock_section.h"
#include "game/session/session.h"
#include "game/units/session_values.h"
#include "game/view/map_view/map_view_local.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/digest/world_digest.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t g_now = 0;
DWORD fakeClock() {
    return g_now;
}

constexpr uint32_t SAVE_VERSION = 0x208;
constexpr uint16_t PLANE_WAITING = 2;

// The descriptions a saved battle names, listed in their kinds for the test.
struct TestDescs {
    UnitDesc tank{"tank"};
    UnitDesc rifleman{"rifleman"};
    Desc fighter{"fighter"};
    Desc shell{"shell"};
    Desc smoke{"smoke"};
};

void listDesc(DescKind& kind, Desc& desc) {
    desc.kind = &kind;
    desc.next = kind.head;
    kind.head = &desc;
}

std::unique_ptr<CGameSingle> g_mode;
const TestDescs* g_descs = nullptr;

Bytes saved(bool (*save)(SaveOut&)) {
    MemoryStream stream;
    SaveOut out(stream);
    EXPECT_TRUE(save(out));
    return stream.take();
}

// Reads the bytes through a section's reader; ok when it took them all and did not refuse.
bool loaded(bool (*load)(SaveIn&), const Bytes& bytes, uint32_t version = SAVE_VERSION) {
    MemoryStream stream(bytes);
    SaveIn in(stream, version);
    const bool ok = load(in) && in.ok();
    return ok && stream.tell() == static_cast<int32_t>(bytes.size());
}

// Known states, and the fresh states they are read into.
void fillClock() {
    g_now = 90000;
    session.tickMs = 40;
    session.turnTicks = 5;
    session.sessionStartTime = 1234;
    session.tickCount = 777;
    // A loaded session's turn driver counts again from 0 (its saved tick is only for rebasing times), so
    // the round trip starts from a driver at 0; the saved tick is checked on its own.
    Net::tick = 0;
    g_experienceCap = 30000;
}
void clearClock() {
    session.tickMs = session.turnTicks = session.sessionStartTime = session.tickCount = 0;
    Net::tick = 0;
    g_experienceCap = 0;
}
void fillMapNumber() {
    dataMapNumber = 17;
}
void clearMapNumber() {
    dataMapNumber = 0;
}
void fillGenerators() {
    syncRandom = 0x12345678;
    localRandom = 0x9ABCDEF0;
}
void clearGenerators() {
    syncRandom = localRandom = 0;
}
bool loadGenerators(SaveIn& in) {
    if (!loadRandomStates(in))
        return false;
    setLoadedRandomStates();
    return true;
}
void fillMode() {
    g_mode = std::make_unique<CGameSingle>();
    for (int p = 0; p < GAME_STAT_PLAYERS; ++p) {
        for (int c = 0; c < GAME_STAT_CLASSES; ++c) {
            g_mode->kills[p][c] = static_cast<uint32_t>(p * 100 + c);
            g_mode->losses[p][c] = static_cast<uint32_t>(p * 1000 + c + 7);
        }
        g_mode->score[p] = static_cast<int32_t>(p * 55);
    }
    g_mode->result = GAME_END_VICTORY;
    g_mode->exitRequest = GAME_EXIT_LOAD;
}
void clearMode() {
    g_mode = std::make_unique<CGameSingle>();
}
bool saveMode(SaveOut& out) {
    return g_mode->saveState(out);
}
bool loadMode(SaveIn& in) {
    return g_mode->loadState(in) && g_mode->relocate();
}
void fillView() {
    g_mapView.bounds = {-5000, 0, 5000, 4000};
    g_mapView.viewWidth = 640;
    g_mapView.viewHeight = 480;
    MapView::setCamera(-320, 1200);
    for (int32_t i = 0; i < MAP_STORED_LOCATIONS; ++i)
        MapView::storeLocation(i, i % 3 == 0 ? MAP_LOCATION_UNSET : i * 10,
                               i % 3 == 0 ? MAP_LOCATION_UNSET : i * 20);
    MapView::setLastAlert(333, 444);
}
void clearView() {
    MapView::setCamera(0, 0);
    for (int32_t i = 0; i < MAP_STORED_LOCATIONS; ++i)
        MapView::storeLocation(i, 0, 0);
    MapView::setLastAlert(0, 0);
}
void clearNothing() {}

// Players 0..3 of a single mission, and in a network game players up to 11 on the four sides.
void fillPlayers(const TestDescs& descs, int count) {
    freePlayers();
    for (Player& player : players)
        player = Player{};
    for (int i = 0; i < count; ++i) {
        Player& player = players[i];
        std::snprintf(player.name, sizeof player.name, "commander %d", i);
        player.kind = i == 0 ? PLAYER_HUMAN : PLAYER_COMPUTER;
        player.colour = static_cast<uint16_t>(0x1234 + i);
        player.nation = static_cast<uint8_t>(i % 5);
        player.side = static_cast<uint8_t>(i % 4);
        player.sideIndex = static_cast<uint8_t>(i / 4);
        player.entryDirection = static_cast<uint8_t>(i % 8);
        PlayerPlaneGroup& group = player.planeGroups[1];
        group.type = &descs.fighter;
        group.time = 250 + i;
        group.allowed = 3;
        ASSERT_TRUE(group.addPlane(PLANE_READY));
        ASSERT_TRUE(group.addPlane(PLANE_WAITING));
        ASSERT_TRUE(group.addPlane(PLANE_READY));
        DropCargo& cargo = player.dropCargo[0];
        cargo.value = 9;
        cargo.experience = 16384;
        cargo.counts[2] = 3;
        cargo.unitTypes[2] = &descs.rifleman;
    }
    computePlayerMasks();
}

void fillAllPlayers() {
    fillPlayers(*g_descs, PLAYING_OWNER_COUNT);
}
void clearPlayers() {
    freePlayers();
    for (Player& player : players)
        player = Player{};
}

bool saveSinglePlayers(SaveOut& out) {
    return savePlayersSection(out, false);
}
bool loadSinglePlayers(SaveIn& in) {
    return loadPlayersSection(in, false);
}

// The mission logic: a running script beside a finished one, a route, the countdown, the census, a
// repeating timer, variables, and groups with their settings, waypoints and census.
void fillScripts() {
    resetMissionScriptState();
    computeZoneBounds();
    const uint8_t script[12] = {0x01, 0, 0, 0x80, 11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_TRUE(allocateScriptTable(2));
    EXPECT_TRUE(setMissionScript(0, script, sizeof script));
    MissionScriptState& state = g_scriptState;
    state.nextMission = 3;
    state.nextMissionArg = 7;
    state.planeRouteCount = 3;
    for (uint32_t i = 0; i < state.planeRouteCount; ++i)
        state.planeRoute[i] = {.order = 2 + i, .x = static_cast<uint16_t>(100 + i), .y = 200, .unitId = 1025};
    state.countdown = 7500;
    state.timers[5] = {.expireTick = 150, .period = 250};
    state.variables[3] = -9;
    state.variables[99] = 0x7FFFFF01;
    for (int32_t owner = 0; owner < PLAYER_STATS_COUNT; ++owner) {
        g_playerStats[owner].manned = static_cast<uint16_t>(owner + 1);
        g_playerStats[owner].mannedInZone[owner] = 4;
    }
    g_mapZones[2].stats[1] = 6;
    for (int32_t number = 0; number < MISSION_GROUP_COUNT; ++number) {
        MissionGroup& group = g_missionGroups[number];
        group.reset();
        group.mode = static_cast<uint8_t>(number & 15);
        group.flags = 0x0ABCDEF0u + static_cast<uint32_t>(number);
        group.lastSupportTick = 64u * static_cast<uint32_t>(number);
        group.targetX = static_cast<int16_t>(-number);
        group.alarm = 1;
        group.manned = static_cast<uint16_t>(number);
        group.mannedInZone[64] = 2;
        group.arrivingBySide[3] = 1;
    }
    for (uint8_t zone = 1; zone <= 5; ++zone)
        g_missionGroups[4].addWaypoint(zone, static_cast<uint8_t>(zone + 10));
    g_missionGroups[4].waypointIndex = 2;
}
void clearScripts() {
    resetMissionScriptState();
    MissionStats::clear();
    for (MissionGroup& group : g_missionGroups) {
        group = MissionGroup{};
        group.reset();
    }
}
constexpr size_t SCRIPTS_SECTION_SIZE =
    8 + (4 + 4 + 12 + 4) + PLANE_ROUTE_CAPACITY * PLANE_ROUTE_ENTRY_BYTES + 4 + 4 +
    PLAYER_STATS_COUNT * (8 + 2 * MISSION_GROUP_ZONES) + MAP_ZONE_COUNT * 80 + SCRIPT_TIMER_COUNT * 8 +
    SCRIPT_VARIABLE_COUNT * 4 + MISSION_GROUP_COUNT * (MIS_GROUP_SAVE_RECORD_BYTES + 170);

// One section: how a known state is put in place and a fresh one made, its writer and reader, and the
// size the format gives it (0 where the content decides).
struct SectionCase {
    const char* name;
    void (*fill)();
    void (*clear)();
    bool (*save)(SaveOut&);
    bool (*load)(SaveIn&);
    size_t size;
};

const SectionCase SECTION_CASES[] = {
    {"clock", fillClock, clearClock, saveClockSection, loadClockSection, 28},
    {"map number", fillMapNumber, clearMapNumber, saveMapNumber,
     [](SaveIn& in) {
         uint32_t number = 0;
         return loadMapNumber(in, number) && number == dataMapNumber;
     },
     4},
    {"generators", fillGenerators, clearGenerators, saveRandomStates, loadGenerators, 8},
    {"single game mode", fillMode, clearMode, saveMode, loadMode, 824},
    {"view", fillView, clearView, saveViewState, loadViewState, 80},
    {"description references", clearNothing, clearNothing, saveDescriptionRefs, loadDescriptionRefs,
     4 * 4 + 5 * (4 + DESC_NAME_SIZE)},
    {"mission description", clearNothing, clearNothing, saveMissionDescFile, loadMissionDescFile, 4 + 11},
    {"woofers", clearNothing, clearNothing, saveWooferBlock, loadWooferBlock, 4 + 4},
    {"single players", fillAllPlayers, clearPlayers, saveSinglePlayers, loadSinglePlayers, 0},
    {"network players", fillAllPlayers, clearPlayers, savePlayersSectionNetwork, loadPlayersSectionNetwork,
     0},
    {"scripts", fillScripts, clearScripts, saveScriptsSection, loadScriptsSection, SCRIPTS_SECTION_SIZE},
};

class SaveSectionsTest : public FileTest {
  protected:
    SaveSectionsTest() : folder_(root_) {
        win32SetClock(fakeClock);
        g_now = 5000;
        shared_.setup.network = 0;
        session.sharedRecord = &shared_;
        for (DescKind* kind : {&unitsKind(), &aviaKind(), &shotsKind(), &animatKind()}) {
            heads_.push_back(kind->head);
            kind->head = nullptr;
        }
        g_descs = &descs_;
        listDesc(unitsKind(), descs_.tank);
        listDesc(unitsKind(), descs_.rifleman);
        listDesc(aviaKind(), descs_.fighter);
        listDesc(shotsKind(), descs_.shell);
        listDesc(animatKind(), descs_.smoke);
        writeFile("XCHNG/TOGAME/mis_desc", "mission one");
        writeFile("XCHNG/TOGAME/mis_woofers", Bytes(4, 0));
        // The players name their descriptions through the relocators the description references fill.
        EXPECT_TRUE(loaded(loadDescriptionRefs, saved(saveDescriptionRefs)));
        fillAllPlayers();
        log_.clear();
    }
    ~SaveSectionsTest() override {
        clearPlayers();
        g_descs = nullptr;
        saveRelocators().freeAll();
        int k = 0;
        for (DescKind* kind : {&unitsKind(), &aviaKind(), &shotsKind(), &animatKind()})
            kind->head = heads_[k++];
        g_mode.reset();
        session.sharedRecord = nullptr;
        win32SetClock(nullptr);
    }

    std::vector<std::string> refusals() const {
        return log_.linesStartingWith(std::string(SaveGame::SAVER_TAG) + ": savegame refused in section ");
    }

    WorkingFolder folder_;
    SharedRecord shared_{};
    TestDescs descs_;
    std::vector<Desc*> heads_;
};

TEST_F(SaveSectionsTest, EverySectionReadIntoAFreshStateIsWrittenAgainByteForByte) {
    for (const SectionCase& c : SECTION_CASES) {
        c.fill();
        const Bytes first = saved(c.save);
        if (c.size != 0)
            EXPECT_EQ(first.size(), c.size) << c.name;
        c.clear();
        EXPECT_TRUE(loaded(c.load, first)) << c.name;
        EXPECT_EQ(saved(c.save), first) << c.name;
        EXPECT_TRUE(refusals().empty()) << c.name;
    }
}

TEST_F(SaveSectionsTest, EverySectionCutShortIsRefusedOnceWithItsName) {
    for (const SectionCase& c : SECTION_CASES) {
        c.fill();
        const Bytes whole = saved(c.save);
        for (const size_t cut : {size_t{0}, whole.size() / 2, whole.size() - 1}) {
            log_.clear();
            const Bytes shortened(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_FALSE(loaded(c.load, shortened)) << c.name << " cut at " << cut;
            EXPECT_EQ(refusals().size(), 1u) << c.name << " cut at " << cut;
        }
    }
}

// A field of a saved section changed to a value the reader must not take.
struct DamageCase {
    const char* name;
    bool (*save)(SaveOut&);
    bool (*load)(SaveIn&);
    size_t offset; // of the u32, u16 or u8 changed
    uint32_t value;
    int width;
    const char* logged; // what the refusal says
};

// Offsets inside a player record: name 32, kind, colour, nation, side, place, direction, two masks,
// then the plane groups (key, time, allowance, count, states) and the drop cargo.
constexpr size_t KIND_AT = 32;
constexpr size_t NATION_AT = 35;
constexpr size_t SIDE_AT = 36;
constexpr size_t PLACE_AT = 37;
constexpr size_t DIRECTION_AT = 38;
constexpr size_t FRIENDS_AT = 39;
constexpr size_t GROUPS_AT = 47;
constexpr size_t EMPTY_GROUP_BYTES = 16;
constexpr size_t FULL_GROUP_AT = GROUPS_AT + EMPTY_GROUP_BYTES; // group 1 holds three planes
constexpr size_t CARGO_AT = GROUPS_AT + 4 * EMPTY_GROUP_BYTES + EMPTY_GROUP_BYTES + 3 * 2;
constexpr size_t MODE_RESULT_AT = 2 * 12 * 8 * 4 + 12 * 4;

const DamageCase DAMAGE_CASES[] = {
    {"too many descriptions", saveDescriptionRefs, loadDescriptionRefs, 0, 0x10000, 4,
     "too many descriptions"},
    {"descriptions past the end", saveDescriptionRefs, loadDescriptionRefs, 0, 900, 4,
     "the descriptions end early"},
    {"a mission description too long", saveMissionDescFile, loadMissionDescFile, 0, SAVE_FILE_BLOCK_MOST + 1,
     4, "a carried file is too long"},
    {"a mission description past the end", saveMissionDescFile, loadMissionDescFile, 0, 12, 4,
     "a carried file ends early"},
    {"a woofers file too long", saveWooferBlock, loadWooferBlock, 0, 0xFFFFFFFF, 4,
     "a carried file is too long"},
    {"an experience cap past 16 bits", saveClockSection, loadClockSection, 24, 0x10000, 4,
     "an experience cap out of range"},
    {"an end code out of range", saveMode, loadMode, MODE_RESULT_AT, 6, 4, "an end code out of range"},
    {"an exit wish out of range", saveMode, loadMode, MODE_RESULT_AT + 4, 4, 4, "an exit wish out of range"},
    {"a player kind out of range", saveSinglePlayers, loadSinglePlayers, KIND_AT, 5, 1,
     "a player kind out of range"},
    {"a nation out of range", saveSinglePlayers, loadSinglePlayers, NATION_AT, 5, 1, "a nation out of range"},
    {"a bad side", saveSinglePlayers, loadSinglePlayers, SIDE_AT, 4, 1, "a side out of range"},
    {"a place in a side out of range", saveSinglePlayers, loadSinglePlayers, PLACE_AT, 13, 1,
     "a place in a side out of range"},
    {"an entry direction out of range", saveSinglePlayers, loadSinglePlayers, DIRECTION_AT, 8, 1,
     "an entry direction out of range"},
    {"a friend mask naming no player", saveSinglePlayers, loadSinglePlayers, FRIENDS_AT, 0x2000, 4,
     "a friend mask out of range"},
    {"an unknown plane", saveSinglePlayers, loadSinglePlayers, FULL_GROUP_AT, 77, 4,
     "a plane group names an unknown plane"},
    {"too many planes in a group", saveSinglePlayers, loadSinglePlayers, FULL_GROUP_AT + 12, 0x10000, 4,
     "too many planes in a group"},
    {"a cargo experience out of range", saveSinglePlayers, loadSinglePlayers, CARGO_AT + 1, 32769, 2,
     "a cargo experience out of range"},
    {"a cargo line naming an unknown unit", saveSinglePlayers, loadSinglePlayers, CARGO_AT + 3 + 3, 99, 4,
     "a cargo line names an unknown unit"},
};

TEST_F(SaveSectionsTest, ALoadedMissionGoesOnWhereItsLogicStood) {
    fillScripts();
    const Bytes bytes = saved(saveScriptsSection);
    clearScripts();
    ASSERT_TRUE(loaded(loadScriptsSection, bytes));
    // The finished script stays finished; the running one is there word for word.
    ASSERT_EQ(g_scriptState.scriptCount, 2u);
    EXPECT_TRUE(g_scriptState.table[0].present());
    EXPECT_FALSE(g_scriptState.table[1].present());
    EXPECT_EQ(g_scriptState.table[0].word(1), 11u);
    EXPECT_EQ(MissionScripts::nextMission(), 3);
    EXPECT_EQ(MissionScripts::nextMissionArg(), 7);
    EXPECT_EQ(MissionScripts::countdown(), 7500);
    // The repeating timer keeps both words; the group with five waypoints at the third goes on to the
    // fourth; the census of owners, zones and groups is back before the next recount.
    EXPECT_EQ(g_scriptState.timers[5].expireTick, 150u);
    EXPECT_EQ(g_scriptState.timers[5].period, 250u);
    g_missionGroups[4].nextWaypoint();
    EXPECT_EQ(g_missionGroups[4].waypointIndex, 3);
    EXPECT_EQ(g_missionGroups[4].zones[0], 4);
    EXPECT_EQ(g_missionGroups[4].zones[1], 14);
    EXPECT_EQ(g_playerStats[5].manned, 6);
    EXPECT_EQ(g_mapZones[2].stats[1], 6);
    EXPECT_EQ(g_missionGroups[9].manned, 9);
    EXPECT_EQ(g_missionGroups[9].countBySide(CENSUS_ARRIVING, 3), 1u);
}

TEST_F(SaveSectionsTest, AValueOutOfItsRangeIsRefusedWithTheSaverLine) {
    for (const DamageCase& c : DAMAGE_CASES) {
        // A refused players section leaves no player behind: every case starts from the whole table.
        fillAllPlayers();
        fillMode();
        fillClock();
        Bytes bytes = saved(c.save);
        ASSERT_LE(c.offset + static_cast<size_t>(c.width), bytes.size()) << c.name;
        for (int b = 0; b < c.width; ++b)
            bytes[c.offset + static_cast<size_t>(b)] = static_cast<uint8_t>(c.value >> (8 * b));
        log_.clear();
        EXPECT_FALSE(loaded(c.load, bytes)) << c.name;
        const std::vector<std::string> lines = refusals();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
    }
}

TEST_F(SaveSectionsTest, TheClockLeavesTheTimeBetweenSavingAndLoadingOutOfThePlayTime) {
    fillClock();
    Net::tick = 801;
    session.sessionStartTime = g_now - 600; // 600 ms played
    const Bytes bytes = saved(saveClockSection);
    clearClock();
    g_now = 500000;
    ASSERT_TRUE(loaded(loadClockSection, bytes));
    EXPECT_EQ(loadedClock().savedNetTick, 801u);
    EXPECT_EQ(session.frameTime, 500000u);
    shiftStartTimeAfterLoad();
    EXPECT_EQ(g_now - session.sessionStartTime, 600u);
    EXPECT_EQ(session.tickCount, 777u);
    EXPECT_EQ(g_experienceCap, 30000u);
}

TEST_F(SaveSectionsTest, ATurnShorterThanTwoTicksBecomesTwoInBothForms) {
    fillClock();
    session.turnTicks = 1;
    const Bytes bytes = saved(saveClockSection);
    ASSERT_TRUE(loaded(loadClockSection, bytes));
    EXPECT_EQ(session.turnTicks, 2u);

    const Bytes old = {0, 0, 0, 0, 9, 0, 0, 0, 100, 0, 0, 0};
    MemoryStream stream(old);
    SaveIn in(stream, 0);
    ASSERT_TRUE(loadClockSectionV0(in, 25));
    EXPECT_EQ(session.turnTicks, 2u);
}

// The old form has no cap and no settings of its own: a new game's cap, the settings taken as a new
// game takes them, and a play time that only the loading time could shift.
TEST_F(SaveSectionsTest, TheOldClockFormTakesANewGamesCapAndSettings) {
    g_experienceCap = 100;
    // An earlier load's driver tick must not rebase the effects of this one.
    setSavedNetTick(700);
    session.weatherDrops = false;
    session.ownerColours = true;
    const Bytes old = {4, 0, 0, 0, 0x10, 0x27, 0, 0, 50, 0, 0, 0};
    MemoryStream stream(old);
    SaveIn in(stream, 0);
    ASSERT_TRUE(loadClockSectionV0(in, 40));
    EXPECT_EQ(stream.tell(), 12);
    EXPECT_EQ(session.tickMs, 40u);
    EXPECT_EQ(session.turnTicks, 4u);
    EXPECT_EQ(session.sessionStartTime, 10000u);
    EXPECT_EQ(session.tickCount, 50u);
    EXPECT_EQ(g_experienceCap, UNIT_EXPERIENCE_CAP);
    EXPECT_EQ(savedNetTick(), 0u);
    EXPECT_TRUE(session.weatherDrops);
    EXPECT_FALSE(session.ownerColours); // a single game
    shiftStartTimeAfterLoad();
    EXPECT_EQ(session.sessionStartTime, 10000u);
}

TEST_F(SaveSectionsTest, LoadedGeneratorStatesWaitUntilLoadingEnds) {
    fillGenerators();
    const Bytes bytes = saved(saveRandomStates);
    clearGenerators();
    ASSERT_TRUE(loaded(loadRandomStates, bytes));
    nextRandom(syncRandom); // drawn while loading
    setLoadedRandomStates();
    EXPECT_EQ(syncRandom, 0x12345678u);
    EXPECT_EQ(localRandom, 0x9ABCDEF0u);
}

TEST_F(SaveSectionsTest, TheLoadedCameraIsWhereTheViewIsAskedToGo) {
    fillView();
    const Bytes bytes = saved(saveViewState);
    clearView();
    ASSERT_TRUE(loaded(loadViewState, bytes));
    EXPECT_EQ(MapView::wantedX(), -320);
    EXPECT_EQ(MapView::wantedY(), 1200);
    EXPECT_EQ(MapView::storedLocationX(0), MAP_LOCATION_UNSET);
    EXPECT_EQ(MapView::storedLocationY(4), 80);
    EXPECT_EQ(MapView::lastAlertX(), 333);
}

TEST_F(SaveSectionsTest, AnUnknownDescriptionNameIsReportedAndNamesNone) {
    const Bytes bytes = saved(saveDescriptionRefs);
    std::strncpy(descs_.tank.name, "ghost", DESC_NAME_SIZE);
    ASSERT_TRUE(loaded(loadDescriptionRefs, bytes));
    EXPECT_EQ(log_.linesStartingWith("KZ_DESC: Unknown units desc tank").size(), 1u);
    const uint32_t riflemanKey = 1; // listed last, so first in its kind's list
    const uint32_t tankKey = 2;
    EXPECT_EQ(relocatedDesc(saveRelocators().unitDescs, tankKey), nullptr);
    EXPECT_EQ(relocatedDesc(saveRelocators().unitDescs, riflemanKey), &descs_.rifleman);
    EXPECT_EQ(relocatedDesc(saveRelocators().aviaDescs, 1), &descs_.fighter);
    EXPECT_EQ(relocatedDesc(saveRelocators().animatDescs, 1), &descs_.smoke);
}

// A damaged savegame may name thousands of unknown descriptions: one box, the rest counted in the log.
TEST_F(SaveSectionsTest, OnlyTheFirstUnknownDescriptionOfASavegameShowsItsBox) {
    const Bytes bytes = saved(saveDescriptionRefs);
    std::strncpy(descs_.tank.name, "ghost", DESC_NAME_SIZE);
    std::strncpy(descs_.rifleman.name, "ghost2", DESC_NAME_SIZE);
    std::strncpy(descs_.shell.name, "ghost3", DESC_NAME_SIZE);
    ASSERT_TRUE(loaded(loadDescriptionRefs, bytes));
    EXPECT_EQ(log_.linesStartingWith("KZ_DESC: Unknown").size(), 1u);
    EXPECT_EQ(log_.linesStartingWith("SAVER: 1 more unknown units descriptions").size(), 1u);
    EXPECT_EQ(log_.linesStartingWith("SAVER: 1 more unknown shots descriptions").size(), 1u);
    EXPECT_EQ(relocatedDesc(saveRelocators().unitDescs, 1), nullptr);
    EXPECT_EQ(relocatedDesc(saveRelocators().unitDescs, 2), nullptr);
    EXPECT_EQ(relocatedDesc(saveRelocators().aviaDescs, 1), &descs_.fighter);
}

TEST_F(SaveSectionsTest, AMissingMissionDescriptionComesBackEmpty) {
    std::filesystem::remove(path("XCHNG/TOGAME/mis_desc"));
    const Bytes bytes = saved(saveMissionDescFile);
    EXPECT_EQ(bytes, Bytes(4, 0));
    ASSERT_TRUE(loaded(loadMissionDescFile, bytes));
    EXPECT_TRUE(exists("XCHNG/TOGAME/mis_desc"));
    EXPECT_TRUE(readFile("XCHNG/TOGAME/mis_desc").empty());

    writeFile("XCHNG/TOGAME/mis_desc", "first");
    const Bytes first = saved(saveMissionDescFile);
    writeFile("XCHNG/TOGAME/mis_desc", "something else");
    ASSERT_TRUE(loaded(loadMissionDescFile, first));
    EXPECT_EQ(readFile("XCHNG/TOGAME/mis_desc"), bytesOf("first"));
}

TEST_F(SaveSectionsTest, TheMenuBlockCarriesTheMenuFileOrNothing) {
    EXPECT_EQ(saved(saveMenuSavBlock), Bytes(4, 0));
    writeFile("XCHNG/menu.sav", "abc");
    EXPECT_EQ(saved(saveMenuSavBlock), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
}

// A plane group's waiting planes come back in their order and states; a cargo line without units
// holds only its count.
TEST_F(SaveSectionsTest, PlayersComeBackWithTheirPlanesAndCargo) {
    constexpr size_t NO_CARGO_LINE = 1;
    constexpr size_t RECORD = GROUPS_AT + 5 * EMPTY_GROUP_BYTES + 3 * 2 + 2 * (3 + 4 * NO_CARGO_LINE) + 4;
    constexpr size_t PLANES_AND_CARGO = 3 * 2 + 4;
    // The neutral owner has no planes and no cargo; the side table follows.
    EXPECT_EQ(saved(savePlayersSectionNetwork).size(), 13 * RECORD - PLANES_AND_CARGO + 15);
    const Bytes single = saved(saveSinglePlayers);
    EXPECT_EQ(single.size(), 4 * RECORD);
    clearPlayers();
    ASSERT_TRUE(loaded(loadSinglePlayers, single));
    const PlayerPlaneGroup& group = players[2].planeGroups[1];
    EXPECT_EQ(group.type, &descs_.fighter);
    EXPECT_EQ(group.time, 252);
    std::vector<uint16_t> states;
    for (const PlayerPlane* plane = group.planes; plane != nullptr; plane = plane->next)
        states.push_back(plane->state);
    EXPECT_EQ(states, (std::vector<uint16_t>{PLANE_READY, PLANE_WAITING, PLANE_READY}));
    EXPECT_EQ(players[3].dropCargo[0].unitTypes[2], &descs_.rifleman);
    EXPECT_EQ(players[3].dropCargo[0].counts[2], 3);
    EXPECT_EQ(players[3].dropCargo[0].unitTypes[0], nullptr);
    EXPECT_STREQ(players[1].name, "commander 1");
    EXPECT_EQ(players[4].kind, PLAYER_NONE); // a single game keeps four players
    EXPECT_EQ(players[4].planeGroups[1].planes, nullptr);
}

// A player removed from a network game stays out of the others' masks and keeps its colour.
TEST_F(SaveSectionsTest, ARemovedPlayerStaysRemovedAcrossANetworkSave) {
    shared_.setup.network = 1;
    session.networkGame = 1;
    ASSERT_TRUE(loaded(loadPlayersSectionNetwork, saved(savePlayersSectionNetwork)));
    players[5].setRemoved();
    const uint64_t digest = worldDigest();
    uint32_t colours[PLAYER_COUNT];
    std::memcpy(colours, playerColourSlot, sizeof colours);
    const Bytes bytes = saved(savePlayersSectionNetwork);
    clearPlayers();
    ASSERT_TRUE(loaded(loadPlayersSectionNetwork, bytes));
    EXPECT_EQ(worldDigest(), digest);
    EXPECT_EQ(std::memcmp(colours, playerColourSlot, sizeof colours), 0);
    EXPECT_EQ(playerEnemyMask[0] >> 5 & 1u, 0u);
    EXPECT_EQ(playerEnemyMask[0] >> 1 & 1u, 1u);
}

// The flags mode writes the statistics as the single mode does, then its own part; it reads back what
// it wrote.
TEST_F(SaveSectionsTest, TheFlagsModeWritesTheCommonPartAsTheSingleModeThenItsOwn) {
    fillMode();
    const Bytes single = saved(saveMode);
    CGameFlags flags;
    std::memcpy(flags.kills, g_mode->kills, sizeof flags.kills);
    std::memcpy(flags.losses, g_mode->losses, sizeof flags.losses);
    std::memcpy(flags.score, g_mode->score, sizeof flags.score);
    flags.result = g_mode->result;
    flags.exitRequest = g_mode->exitRequest;
    MemoryStream stream;
    SaveOut out(stream);
    ASSERT_TRUE(flags.saveState(out));
    const Bytes bytes = stream.take();
    ASSERT_EQ(bytes.size(), FLAGS_MODE_SAVE_BYTES);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(single.size())), single);
    CGameFlags loaded;
    MemoryStream in(bytes);
    SaveIn reader(in, SAVE_VERSION);
    ASSERT_TRUE(loaded.loadState(reader) && loaded.relocate());
    EXPECT_EQ(std::memcmp(loaded.score, g_mode->score, sizeof loaded.score), 0);
    EXPECT_EQ(loaded.exitRequest, GAME_EXIT_LOAD);
    EXPECT_TRUE(refusals().empty());
}

// The session's players after a network savegame are those of the new session: a slot left empty
// makes its player leave, with the text of a player who left; the others take the new names.
TEST_F(SaveSectionsTest, AnEmptySlotInTheNewSessionMakesItsPlayerLeave) {
    const char* texts[60] = {};
    texts[TEXT_PLAYER_LEFT + LEFT_BY_COMMAND] = "~plrname v1~ left";
    const char** savedTexts = gameTexts;
    const uint32_t savedCount = gameTextCount;
    gameTexts = texts;
    gameTextCount = 60;
    messageLog.queue.clear();
    CGameFlags mode;
    Bytes info(MPLAY_INFO_BYTES, 0);
    for (int i = 0; i < MPLAY_START_PLAYERS; ++i) {
        uint8_t* entry = info.data() + 8 + 40 * i;
        std::snprintf(reinterpret_cast<char*>(entry), 32, "newcomer %d", i);
        const uint32_t id = i == 2 ? START_PLAYER_NO_ID : static_cast<uint32_t>(100 + i);
        std::memcpy(entry + 32, &id, 4);
    }
    writeFile("XCHNG/TOGAME/mplay_info", info);
    applyMplayInfoNames();
    EXPECT_EQ(players[2].kind, PLAYER_REMOVED);
    EXPECT_STREQ(players[2].name, "commander 2");
    EXPECT_STREQ(players[3].name, "newcomer 3");
    ASSERT_EQ(messageLog.queue.size(), 1u);
    EXPECT_EQ(messageLog.queue.back().text, "~plrname v1~ left");
    EXPECT_EQ(messageLog.queue.back().values[1], 2u);
    messageLog.queue.clear();
    gameTexts = savedTexts;
    gameTextCount = savedCount;
}

} // namespace
