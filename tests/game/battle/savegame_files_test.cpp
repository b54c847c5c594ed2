// Savegames as files, written by the real writer in a real battle and read by fresh sessions: the
// heads of every kind of savegame, each section of a real savegame damaged in turn, a damaged savegame
// chosen for loading in a running battle, and a savegame that cannot be written.
//
// The armour battle is played once for the whole suite: its local platoon meets the other, and once
// shots fly the local player saves. Right after that frame, in the same state, the suite writes the
// network, scrambled and menu-less savegames with the writer itself and learns where each section lies
// in the body by writing the sections one by one; every damaged copy is made from these files.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "exchange/savegame_split.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/flow/net.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame_file.h"
#include "game/flow/savegame_names.h"
#include "game/session/session.h"
#include "game/units/shot_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/menu/savegame_files.h"
#include "game/world/land/land_object_list.h"
#include "game/world/map/map_zones.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/platoon_orders.h"
#include "tests/support/temp_folder.h"
#include "tools/digest/world_digest.h"
#include "tools/save/savegame_image.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t COMMAND_TICK = 40;
// A battle whose shots have not flown by then cannot show that they are saved.
constexpr int32_t SAVE_LIMIT_TICK = 1500;
constexpr const char* SAVEGAME = "BATTLE.kss";
constexpr const char* NETWORK_SAVEGAME = "BATTLE.kms";
constexpr const char* SCRAMBLED_SAVEGAME = "SCRAMBLED.kss";
constexpr const char* MENULESS_SAVEGAME = "NOMENU.kss";
// The savegame the damaged copies are loaded from, and its name as the load page gives it.
constexpr const char* DAMAGED_NAME = "DAMAGED";
constexpr const char* DAMAGED_SAVEGAME = "DAMAGED.kss";
constexpr uint8_t IDENTITY[SAVE_IDENTITY_BYTES] = {0x5A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xA5};
// The setting that host string 167 names, and the line of the host's ini file that turns it on.
constexpr const char* SCRAMBLE_ON = "[Game]\r\nScrambleSaves=1\r\n";
// The language text that tells a single-play save, given to the field's data so that it shows.
constexpr const char* SAVED_TEXT_ID = "#define SAVED_SINGLE 68\n";
constexpr const char* SAVED_TEXT = "SAVED_SINGLE GAME SAVED\n";
constexpr const char* SAVER_BOX = "SAVER: Can't open savegame.";

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void putFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void appendText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// The menu's records as the game finds them: bytes it copies without reading them.
std::vector<uint8_t> menuSavBytes() {
    std::vector<uint8_t> bytes(301);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// Where one section lies in the body (offsets from the magic).
struct SectionSpan {
    std::string name;
    size_t begin = 0;
    size_t end = 0;
};

// The sections in the writer's order, under the names the reader's refusals give them.
struct SectionWriter {
    const char* name;
    bool (*write)(SaveOut&);
};
constexpr SectionWriter SECTION_WRITERS[] = {
    {"clock", saveClockSection},
    {"map number", saveMapNumber},
    {"generators", saveRandomStates},
    {"game mode", [](SaveOut& out) { return session.gameMode->saveState(out); }},
    {"descriptions", saveDescriptionRefs},
    {"mission description", saveMissionDescFile},
    {"players", [](SaveOut& out) { return savePlayersSection(out, false); }},
    {"map state", saveMapState},
    {"buildings", saveBuildings},
    {"scripts", saveScriptsSection},
    {"units", saveUnits},
    {"arrivals", saveArrivals},
    {"planes", savePlanes},
    {"pools", savePools},
    {"woofers", saveWooferBlock},
    {"view", saveViewState},
};
// The magic and the version come before the sections.
constexpr size_t SECTIONS_AT = 8;
// The first word of the clock section is the timer at saving.
constexpr size_t SAVED_AT_BYTES = 4;
// The effects generator's state follows the battle's in the generators section.
constexpr size_t EFFECTS_GENERATOR_AT = 4;

// The sections written one by one in the state of the savegame, with the bytes they made.
std::vector<SectionSpan> writeSectionsOneByOne(std::vector<uint8_t>& body) {
    std::vector<SectionSpan> spans;
    MemoryStream head;
    SaveOut headOut(head);
    headOut.u32(SAVE_MAGIC);
    headOut.u32(SAVE_VERSION);
    body = head.take();
    for (const SectionWriter& writer : SECTION_WRITERS) {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(writer.write(out)) << writer.name;
        const std::vector<uint8_t> bytes = stream.take();
        spans.push_back({writer.name, body.size(), body.size() + bytes.size()});
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return spans;
}

// The crew count of the first vehicle with a crew, as its container record begins: the owner's key,
// the crew and passenger places, the crew and passenger counts.
struct CrewField {
    std::vector<uint8_t> record; // the record's first 20 bytes
    uint32_t crewPlaces = 0;
};
constexpr size_t CONTAINER_HEAD_BYTES = 20;
constexpr size_t CONTAINER_CREW_COUNT_AT = 12;

CrewField firstCrewField() {
    CrewField field;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->container.crewCount == 0)
            continue;
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(unit->container.save(out));
        field.record = stream.take();
        field.record.resize(CONTAINER_HEAD_BYTES);
        field.crewPlaces = static_cast<uint32_t>(unit->container.crewCapacity);
        break;
    }
    return field;
}

// What the suite's one battle left behind.
struct SavedFiles {
    bool started = false;
    int32_t saveTick = -1;
    uint64_t digestAtSave = 0;
    std::vector<SectionSpan> sections;
    std::vector<uint8_t> sectionsBody; // the body as the sections wrote it one by one
    CrewField crew;
    uint32_t presentPlayers = 0; // the player mask a network save of this session holds
    std::vector<uint8_t> menuSav;
    std::string log;
};

// Writes the savegames of the other heads right after the battle's own, in the same state.
void writeOtherSavegames(const std::string& folder, SavedFiles& saved) {
    ASSERT_TRUE(SaveGame::writeMultiplayer(NETWORK_SAVEGAME, IDENTITY));
    const std::string ini = folder + "/zqhost.ini";
    const std::vector<uint8_t> plainIni = fileBytes(ini);
    appendText(ini, SCRAMBLE_ON);
    SaveGame::readScrambleSettings();
    const bool scrambled = SaveGame::write(SCRAMBLED_SAVEGAME);
    putFile(ini, plainIni);
    SaveGame::readScrambleSettings();
    ASSERT_TRUE(scrambled);
    const std::string menuSav = folder + "/XCHNG/menu.sav";
    std::filesystem::rename(menuSav, menuSav + ".away");
    const bool menuless = SaveGame::write(MENULESS_SAVEGAME);
    std::filesystem::rename(menuSav + ".away", menuSav);
    ASSERT_TRUE(menuless);
    saved.presentPlayers = 1u << Net::localPlayer;
}

void playAndSave(const std::string& folder, SavedFiles& saved) {
    HostedSession host(folder);
    saved.started = host.start();
    if (!saved.started)
        return;
    bool saveAsked = false;
    for (int32_t tick = 0; host.running() && tick < SAVE_LIMIT_TICK; ++tick) {
        if (tick == COMMAND_TICK)
            (void)sendLocalPlatoonToMeeting();
        if (!saveAsked && tick > COMMAND_TICK && flyingShots() != nullptr)
            saveAsked = CommandQueue::pushSaveGame(SAVEGAME) != 0;
        host.frame();
        if (std::filesystem::exists(folder + "/" + SAVEGAME)) {
            saved.saveTick = tick;
            break;
        }
    }
    if (saved.saveTick < 0)
        return;
    saved.digestAtSave = worldDigest();
    saved.sections = writeSectionsOneByOne(saved.sectionsBody);
    saved.crew = firstCrewField();
    writeOtherSavegames(folder, saved);
    host.end();
}

// How a fresh session took a savegame.
struct LoadOutcome {
    bool split = false;
    bool started = false;
    uint64_t digest = 0;
    std::vector<std::string> boxes;
    std::string log;
};

// A damage to make in the body of the battle's savegame, and the section whose refusal it meets.
struct BodyDamage {
    std::string name;
    size_t cutAt = 0;   // the body cut to this many bytes; 0: not cut
    size_t patchAt = 0; // a u32 of the body set to patchValue; 0: none
    uint32_t patchValue = 0;
    size_t flipAt = 0; // a byte of the body inverted; 0: none
    std::string refusedIn;
    std::string reason{}; // what the refusal says; empty: any reason
};

// Where the damages land, found from the sections' own layouts in the savegame's body.
struct DamagePlaces {
    size_t unitCount = 0;       // the units section's count, after the list head and the id table
    size_t firstUnitDesc = 0;   // the first unit's description key, after its own key
    size_t crewCount = 0;       // the crew count of the first vehicle with a crew
    size_t firstLandKey = 0;    // the land object key of the map's first cell
    size_t scriptCount = 0;     // the scripts section's slot count, after the follow-up mission
    size_t planeRouteCount = 0; // the entries of the plane route in use, after its 64 entries
    size_t waypointCount = 0;   // the first mission group's waypoint count
    size_t waypointIndex = 0;   // and its current waypoint
};

class SavegameFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        saved_ = std::make_unique<SavedFiles>();
        std::string error;
        if (!writeArmourFieldFolder(folder_->path(), error)) {
            saved_->log = error;
            return;
        }
        std::filesystem::create_directories(folder_->file("XCHNG"));
        saved_->menuSav = menuSavBytes();
        putFile(folder_->file("XCHNG/menu.sav"), saved_->menuSav);
        appendText(folder_->file("data/game_texts.h"), SAVED_TEXT_ID);
        appendText(folder_->file("data/game.lng"), SAVED_TEXT);
        WorkingFolder inGame(folder_->path());
        playAndSave(folder_->path(), *saved_);
        saved_->log = readTextFile(folder_->file("battle.log"));
    }
    static void TearDownTestSuite() {
        saved_.reset();
        folder_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(saved_->started) << saved_->log;
        ASSERT_GE(saved_->saveTick, 0) << "no savegame was written\n" << saved_->log;
    }

    static const std::string& folder() { return folder_->path(); }
    static std::string file(const std::string& name) { return folder_->file(name); }
    static const SavedFiles& saved() { return *saved_; }

    // The inflated image of one of the suite's savegames, and its head.
    static std::vector<uint8_t> image(const char* name, SavegameHead& head) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(readSavegameImage(file(name), bytes)) << name;
        EXPECT_TRUE(readSavegameHead(bytes, std::string(name).ends_with(".kms"), head)) << name;
        return bytes;
    }

    static const SectionSpan& section(const std::string& name) {
        const auto found = std::find_if(saved().sections.begin(), saved().sections.end(),
                                        [&](const SectionSpan& span) { return span.name == name; });
        static const SectionSpan NONE;
        EXPECT_NE(found, saved().sections.end()) << name;
        return found != saved().sections.end() ? *found : NONE;
    }

    // Whether two bodies hold the same battle: equal but for the timer at saving and the effects
    // generator, which the frame's drawing steps after its save.
    static bool sameBattle(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
        const size_t effectsAt = section("generators").begin + EFFECTS_GENERATOR_AT;
        if (first.size() != second.size() || first.size() < effectsAt + 4)
            return false;
        std::copy_n(second.begin() + SECTIONS_AT, SAVED_AT_BYTES, first.begin() + SECTIONS_AT);
        std::copy_n(second.begin() + static_cast<ptrdiff_t>(effectsAt), 4,
                    first.begin() + static_cast<ptrdiff_t>(effectsAt));
        return first == second;
    }

    // A fresh session started from the image, split as the host splits a savegame before its load.
    static LoadOutcome load(const std::vector<uint8_t>& bytes, const std::string& logName,
                            bool scrambleSetting) {
        LoadOutcome outcome;
        WorkingFolder inGame(folder_->path());
        const std::string ini = file("zqhost.ini");
        const std::vector<uint8_t> plainIni = fileBytes(ini);
        if (!writeSavegameImage(file(DAMAGED_SAVEGAME), bytes))
            return outcome;
        outcome.split = extractSaveGame(DAMAGED_SAVEGAME);
        if (!outcome.split)
            return outcome;
        if (scrambleSetting)
            appendText(ini, SCRAMBLE_ON);
        {
            HostedSession host(folder_->path(), logName);
            host.shared().setup.loadSave = 1;
            outcome.started = host.start();
            if (outcome.started)
                outcome.digest = worldDigest();
            outcome.boxes = host.boxes();
            host.end();
        }
        putFile(ini, plainIni);
        outcome.log = readTextFile(file(logName));
        return outcome;
    }

    static DamagePlaces places(const std::vector<uint8_t>& body) {
        DamagePlaces at;
        const SectionSpan& units = section("units");
        at.unitCount = units.begin + 4 + 4 * size_t{UNIT_ID_TABLE_SIZE};
        at.firstUnitDesc = at.unitCount + 4 + 4;
        // The map's width and height are the map state's fourth and fifth words; the cells' land
        // object keys follow its six words and the tile layer.
        const SectionSpan& mapState = section("map state");
        const size_t cells =
            size_t{loadU32LE(&body[mapState.begin + 12])} * loadU32LE(&body[mapState.begin + 16]);
        at.firstLandKey = mapState.begin + 24 + 4 * cells;
        const std::vector<uint8_t>& crew = saved().crew.record;
        const auto from = body.begin() + static_cast<ptrdiff_t>(units.begin);
        const auto to = body.begin() + static_cast<ptrdiff_t>(units.end);
        const auto found = std::search(from, to, crew.begin(), crew.end());
        EXPECT_FALSE(crew.empty());
        EXPECT_NE(found, to);
        if (found != to) {
            EXPECT_EQ(std::search(found + 1, to, crew.begin(), crew.end()), to)
                << "the crew's record is not found once";
        }
        at.crewCount = static_cast<size_t>(found - body.begin()) + CONTAINER_CREW_COUNT_AT;
        // The field's mission has no scripts: the slot count is 0, and the plane route follows it.
        const SectionSpan& scripts = section("scripts");
        at.scriptCount = scripts.begin + 8;
        EXPECT_EQ(loadU32LE(&body[at.scriptCount]), 0u);
        at.planeRouteCount = at.scriptCount + 4 + PLANE_ROUTE_CAPACITY * PLANE_ROUTE_ENTRY_BYTES;
        // After the route: the countdown, the owners' census, the zones, the timers and the variables.
        const size_t firstGroup = at.planeRouteCount + 4 + 4 +
                                  PLAYER_STATS_COUNT * (8 + 2 * MISSION_GROUP_ZONES) + MAP_ZONE_COUNT * 80 +
                                  SCRIPT_TIMER_COUNT * 8 + SCRIPT_VARIABLE_COUNT * 4;
        at.waypointIndex = firstGroup + 43;
        at.waypointCount = firstGroup + 47;
        return at;
    }

  private:
    static inline std::unique_ptr<TempFolder> folder_;
    static inline std::unique_ptr<SavedFiles> saved_;
};

// The sections written one by one are the body of the savegame, up to the timer at saving.
TEST_F(SavegameFiles, TheSectionsWrittenOneByOneAreTheSavegamesBody) {
    SavegameHead head;
    const std::vector<uint8_t> body = plainSavegameBody(image(SAVEGAME, head), head);
    const std::vector<uint8_t>& expected = saved().sectionsBody;
    ASSERT_EQ(body.size(), expected.size());
    EXPECT_TRUE(sameBattle(body, expected));
    EXPECT_EQ(saved().sections.back().end, body.size());
}

TEST_F(SavegameFiles, EveryHeadIsWrittenAsTheGameReadsIt) {
    const struct {
        const char* name;
        const char* savegame;
        bool network;
        bool menuBlock;
        uint32_t scrambled;
    } cases[] = {
        {"single play", SAVEGAME, false, true, 0},
        {"network: identity and players ahead of the menu block", NETWORK_SAVEGAME, true, true, 0},
        {"scrambled", SCRAMBLED_SAVEGAME, false, true, 1},
        {"no menu records at saving: a block of length 0", MENULESS_SAVEGAME, false, false, 0},
    };
    SavegameHead singleHead;
    const std::vector<uint8_t> singleBody = plainSavegameBody(image(SAVEGAME, singleHead), singleHead);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavegameHead head;
        const std::vector<uint8_t> bytes = image(c.savegame, head);
        const std::vector<uint8_t> menu = c.menuBlock ? saved().menuSav : std::vector<uint8_t>{};
        EXPECT_EQ(head.menuLength, menu.size());
        EXPECT_EQ(head.scramblerAt, (c.network ? SAVE_NETWORK_HEAD_BYTES : 0) + 4 + menu.size());
        EXPECT_TRUE(std::equal(menu.begin(), menu.end(),
                               bytes.begin() + static_cast<ptrdiff_t>(head.scramblerAt - menu.size())));
        EXPECT_EQ(head.scrambleFlag, c.scrambled);
        if (c.network) {
            EXPECT_TRUE(std::equal(std::begin(IDENTITY), std::end(IDENTITY), head.identity));
            EXPECT_EQ(head.playerMask, saved().presentPlayers);
        }
        const std::vector<uint8_t> body = plainSavegameBody(bytes, head);
        ASSERT_GE(body.size(), SECTIONS_AT + SAVED_AT_BYTES);
        EXPECT_EQ(loadU32LE(body.data()), SAVE_MAGIC);
        EXPECT_EQ(loadU32LE(body.data() + 4), SAVE_VERSION);
        // A scrambled body hides its magic; the plain ones show it.
        EXPECT_EQ(loadU32LE(bytes.data() + head.bodyAt) != SAVE_MAGIC, c.scrambled != 0);
        // The same battle under every single-play head, written by the timer at saving apart.
        if (!c.network) {
            EXPECT_TRUE(sameBattle(body, singleBody));
        }
        // The split leaves the menu its records and the game the file from the scrambler header on,
        // which the game reads as the body and nothing before it.
        WorkingFolder inGame(folder());
        ASSERT_TRUE(c.network ? extractMultiplayerSave(c.savegame) : extractSaveGame(c.savegame));
        EXPECT_EQ(fileBytes(file("XCHNG/menu.sav")), menu);
        EXPECT_TRUE(
            fileBytes(file("XCHNG/game.sav")) ==
            std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(head.scramblerAt), bytes.end()));
        std::vector<uint8_t> read;
        ASSERT_TRUE(readSavegameBytes(GAME_SAV_FILE, read));
        EXPECT_TRUE(read == body);
        EXPECT_TRUE(checkSavegameFile(c.savegame, c.network));
    }
    putFile(file("XCHNG/menu.sav"), saved().menuSav);
}

// The old form: no magic, and a clock of the tick and turn lengths, the start time and the tick.
std::vector<uint8_t> oldFormBody(const std::vector<uint8_t>& body) {
    constexpr size_t CLOCK_BYTES = 28;
    constexpr size_t OLD_CLOCK_AT = SAVED_AT_BYTES; // the tick length follows the timer at saving
    constexpr size_t OLD_CLOCK_BYTES = 16;
    std::vector<uint8_t> old(body.begin() + SECTIONS_AT + OLD_CLOCK_AT,
                             body.begin() + SECTIONS_AT + OLD_CLOCK_AT + OLD_CLOCK_BYTES);
    old.insert(old.end(), body.begin() + SECTIONS_AT + CLOCK_BYTES, body.end());
    return old;
}

TEST_F(SavegameFiles, EveryReadableFormLoadsTheSavedBattle) {
    const struct {
        const char* name;
        const char* savegame;
        bool oldForm;
        bool scrambleSetting;
    } cases[] = {
        {"plain, read with scrambling off", SAVEGAME, false, false},
        {"plain, read with scrambling on", SAVEGAME, false, true},
        {"scrambled, read with scrambling off", SCRAMBLED_SAVEGAME, false, false},
        {"without menu records", MENULESS_SAVEGAME, false, false},
        {"the old form without magic", SAVEGAME, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavegameHead head;
        std::vector<uint8_t> bytes = image(c.savegame, head);
        if (c.oldForm)
            setPlainSavegameBody(bytes, head, oldFormBody(plainSavegameBody(bytes, head)));
        const LoadOutcome outcome = load(bytes, "readable.log", c.scrambleSetting);
        ASSERT_TRUE(outcome.split);
        EXPECT_TRUE(outcome.started) << outcome.log;
        EXPECT_EQ(outcome.digest, saved().digestAtSave) << "the loaded world differs from the saved one";
        EXPECT_TRUE(outcome.boxes.empty());
    }
}

TEST_F(SavegameFiles, EveryDamageIsRefusedWithTheBoxAndTheSectionNamed) {
    SavegameHead head;
    const std::vector<uint8_t> bytes = image(SAVEGAME, head);
    const std::vector<uint8_t> body = plainSavegameBody(bytes, head);
    const DamagePlaces at = places(body);
    std::vector<BodyDamage> cases;
    // Sections that hold nothing yet (no scripts, no arrivals) cannot be cut inside.
    for (const SectionSpan& span : saved().sections) {
        if (span.end == span.begin)
            continue;
        cases.push_back({.name = "cut after the first byte of " + span.name,
                         .cutAt = span.begin + 1,
                         .refusedIn = span.name});
        cases.push_back({.name = "cut before the last byte of " + span.name,
                         .cutAt = span.end - 1,
                         .refusedIn = span.name});
    }
    const BodyDamage patches[] = {
        {.name = "another version",
         .patchAt = 4,
         .patchValue = SAVE_VERSION + 1,
         .refusedIn = "head",
         .reason = "the savegame is of another version"},
        {.name = "a unit count over its bound",
         .patchAt = at.unitCount,
         .patchValue = 0xFFFF,
         .refusedIn = "units",
         .reason = "unit count"},
        {.name = "a flipped byte in the unit count",
         .flipAt = at.unitCount + 3,
         .refusedIn = "units",
         .reason = "unit count"},
        {.name = "a unit of an unknown description",
         .patchAt = at.firstUnitDesc,
         .patchValue = 0xFFFF,
         .refusedIn = "units",
         .reason = "a unit's description is unknown"},
        {.name = "a crew over its capacity",
         .patchAt = at.crewCount,
         .patchValue = saved().crew.crewPlaces + 1,
         .refusedIn = "units",
         .reason = "a container's crew is over its capacity"},
        {.name = "a script slot count over its bound",
         .patchAt = at.scriptCount,
         .patchValue = SCRIPT_SLOTS_MOST + 1,
         .refusedIn = "scripts",
         .reason = "script slots"},
        {.name = "a plane route longer than the scripts fill",
         .patchAt = at.planeRouteCount,
         .patchValue = PLANE_ROUTE_MOST + 1,
         .refusedIn = "scripts",
         .reason = "plane route entries"},
        {.name = "a group with a 17th waypoint",
         .patchAt = at.waypointCount,
         .patchValue = MISSION_GROUP_WAYPOINTS + 1,
         .refusedIn = "scripts",
         .reason = "a mission group's waypoint count"},
        {.name = "a group's current waypoint beyond its cycle",
         .patchAt = at.waypointIndex,
         .patchValue = 1,
         .refusedIn = "scripts",
         .reason = "a mission group's current waypoint"},
        {.name = "a cell's land object off a record",
         .patchAt = at.firstLandKey,
         .patchValue = LAND_OBJECT_SAVE_BASE + 1,
         .refusedIn = "map state",
         .reason = "land object reference off a record"},
    };
    cases.insert(cases.end(), std::begin(patches), std::end(patches));
    for (const BodyDamage& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = bytes;
        if (c.cutAt != 0) {
            ASSERT_TRUE(truncateSavegame(damaged, head.bodyAt + c.cutAt));
        }
        if (c.patchAt != 0) {
            ASSERT_TRUE(patchSavegameWord(damaged, head, c.patchAt, c.patchValue));
        }
        if (c.flipAt != 0) {
            ASSERT_TRUE(flipSavegameByte(damaged, head.bodyAt + c.flipAt));
        }
        const LoadOutcome outcome = load(damaged, "damaged.log", false);
        ASSERT_TRUE(outcome.split);
        EXPECT_FALSE(outcome.started);
        EXPECT_EQ(outcome.boxes, std::vector<std::string>{SAVER_BOX}) << outcome.log;
        const std::string line = "SAVER: savegame refused in section " + c.refusedIn + ": " + c.reason;
        EXPECT_NE(outcome.log.find(line), std::string::npos) << outcome.log;
    }
}

// A battle loaded from the suite's savegame, to go on in.
class RunningBattle {
  public:
    RunningBattle(const std::string& folder, const char* logName) : inGame_(folder), host_(folder, logName) {
        split_ = extractSaveGame(SAVEGAME);
        host_.shared().setup.loadSave = 1;
        started_ = split_ && host_.start();
    }
    bool started() const { return started_; }
    HostedSession& host() { return host_; }

  private:
    WorkingFolder inGame_;
    HostedSession host_;
    bool split_ = false;
    bool started_ = false;
};

// A damaged savegame chosen on the load page is refused before the battle ends; a sound one is taken.
TEST_F(SavegameFiles, ADamagedSavegameChosenInTheBattleIsRefusedAndTheBattleGoesOn) {
    constexpr uint32_t TICKS_AFTER = 10;
    SavegameHead head;
    const std::vector<uint8_t> bytes = image(SAVEGAME, head);
    const struct {
        const char* name;
        size_t cutTo;     // the inflated file cut to this size; 0: whole
        uint32_t version; // 0: kept
        bool flipPacked;
    } cases[] = {
        {"a packed byte flipped", 0, 0, true},
        {"another version", 0, SAVE_VERSION + 1, false},
        {"cut inside the scrambler header", head.scramblerAt + 6, 0, false},
        {"cut inside the menu block", head.scramblerAt - 10, 0, false},
    };
    RunningBattle battle(folder(), "in_battle.log");
    ASSERT_TRUE(battle.started()) << readTextFile(file("in_battle.log"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = bytes;
        if (c.cutTo != 0) {
            ASSERT_TRUE(truncateSavegame(damaged, c.cutTo));
        }
        if (c.version != 0) {
            ASSERT_TRUE(patchSavegameWord(damaged, head, 4, c.version));
        }
        ASSERT_TRUE(writeSavegameImage(file(DAMAGED_SAVEGAME), damaged));
        if (c.flipPacked) {
            std::vector<uint8_t> packed = fileBytes(file(DAMAGED_SAVEGAME));
            packed[packed.size() / 2] ^= 0x10;
            putFile(file(DAMAGED_SAVEGAME), packed);
        }
        const size_t boxes = battle.host().boxes().size();
        const uint32_t tick = session.tickCount;
        const uint64_t digest = worldDigest();
        EXPECT_FALSE(loadGame(DAMAGED_NAME));
        ASSERT_EQ(battle.host().boxes().size(), boxes + 1);
        EXPECT_EQ(battle.host().boxes().back(), SAVER_BOX);
        EXPECT_STREQ(battle.host().shared().saveName, "");
        for (uint32_t i = 0; i < TICKS_AFTER && battle.host().running(); ++i)
            battle.host().frame();
        EXPECT_TRUE(battle.host().running());
        EXPECT_EQ(session.tickCount, tick + TICKS_AFTER);
        EXPECT_NE(worldDigest(), digest);
    }
    // The sound savegame is taken: the battle ends for its load.
    EXPECT_TRUE(loadGame("BATTLE"));
    EXPECT_STREQ(battle.host().shared().saveName, "BATTLE");
}

// Makes the files this process writes stop at a size, as a full disk does, while it lives; writes past
// it fail instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = bytes, .rlim_max = old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
};

// Both ways fail for every user, the superuser too, whom permissions do not stop.
TEST_F(SavegameFiles, ASavegameThatCannotBeWrittenKeepsTheOldOneAndSaysSo) {
    constexpr const char* NAME = "KEEP.kss";
    constexpr rlim_t DISK_LEFT = 4096;
    const struct {
        const char* name;
        bool temporaryIsFolder;
        bool diskFull;
    } cases[] = {
        {"the temporary file's name is a folder", true, false},
        {"the disk is full part of the way", false, true},
    };
    RunningBattle battle(folder(), "unwritable.log");
    ASSERT_TRUE(battle.started()) << readTextFile(file("unwritable.log"));
    const std::string path = savegameFolder() + NAME;
    const std::string temporary = file(std::string(NAME) + SAVE_TEMPORARY_SUFFIX);
    // A save that can be written is told in the message log.
    const size_t told = messageLog.queue.size();
    g_gameMode->requestSave(Net::localPlayer, NAME, nullptr);
    SaveGame::writeRequested();
    const std::vector<uint8_t> old = fileBytes(file(NAME));
    ASSERT_GT(old.size(), DISK_LEFT);
    ASSERT_EQ(messageLog.queue.size(), told + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.temporaryIsFolder) {
            ASSERT_TRUE(std::filesystem::create_directory(temporary));
        }
        const size_t boxes = battle.host().boxes().size();
        const size_t queued = messageLog.queue.size();
        g_gameMode->requestSave(Net::localPlayer, NAME, nullptr);
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.diskFull)
                limit = std::make_unique<FileSizeLimit>(DISK_LEFT);
            SaveGame::writeRequested();
        }
        EXPECT_TRUE(fileBytes(file(NAME)) == old);
        ASSERT_EQ(battle.host().boxes().size(), boxes + 1);
        EXPECT_EQ(battle.host().boxes().back(), "SAVER: Can't create savegame\n" + path);
        EXPECT_EQ(messageLog.queue.size(), queued);
        // No file is left under the temporary name; a folder there stays as it was.
        EXPECT_EQ(std::filesystem::exists(temporary), c.temporaryIsFolder);
        EXPECT_FALSE(std::filesystem::is_regular_file(temporary));
        std::filesystem::remove(temporary);
    }
    EXPECT_TRUE(battle.host().running());
}

} // namespace
