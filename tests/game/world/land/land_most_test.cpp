// Bridges: their types read from "most.res", their records placed from the map and written back, the
// footprints they set on the grid, the damage stages that shots wear them through (with the effects
// and the units killed on a falling span), their repair, and the search of a passable cell.
#include "engine/file/file.h"
#include "engine/file/file_stream.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_most.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/desc/desc_writer.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_object_files.h"
#include "tools/mission/phrase_files.h"
#include "tools/sprite/bridge_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 40;
// The straight bridge of the tests: four cells along +x from its reference cell, the last two of
// which fall in stage 2.
constexpr int32_t SPAN_LENGTH = 4;
constexpr int32_t FIRST_BROKEN_SPAN = 2;
constexpr int32_t BRIDGE_CLASS = 7;
constexpr int32_t BX = 20; // reference cell of the first bridge
constexpr int32_t BY = 20;
// Damage of the shots the effects' explosions throw: which effect went off.
constexpr uint16_t HIT_SHOT_DAMAGE = 11;
constexpr uint16_t DAMAGE_SHOT_DAMAGE = 22;
constexpr uint32_t TICK = 100;
constexpr uint32_t SHOOTER_OWNER = 3;

// Boom types of the misc tables: ground types first, then these.
constexpr const char* GROUND_NAME = "earth";
// These go to slots 1 to 3 of the boom types, behind the one ground type, and the constants below
// are the slot numbers: "beams" has index 1 here and slot 2 there.
constexpr const char* BOOM_NAMES[] = {"planks", "beams", "stones"};
constexpr int32_t BOOM_PLANKS = 1;
constexpr int32_t BOOM_BEAMS = 2;
constexpr int32_t BOOM_STONES = 3;

// Units of the tests: their deaths are counted by cell, since a killed unit on a falling span is
// deleted too.
std::vector<std::pair<int32_t, int32_t>> g_deaths;

// Records the cell of its death in a list outside the unit, so the result can still be read after
// the unit itself is gone.
class SpanUnit : public Unit {
  public:
    void die(uint32_t, uint32_t) override {
        g_deaths.emplace_back(cellX, cellY);
        state |= UNIT_DEAD;
    }
};

// The factory hook through which createUnit(&desc, 0) gives a SpanUnit, whose die() the tests can
// follow.
class SpanUnitDesc : public UnitDesc {
  public:
    SpanUnitDesc() : UnitDesc("walker") {}
    Unit* createUnit() const override { return new SpanUnit(); }
};

// Both effects are set on each stage, with explosions that throw shots of different damage.
// Counting the waiting shots by damage therefore tells a plain hit from a stage change.
BridgeStageDesc stageDesc(int32_t hp, const char* boom) {
    BridgeStageDesc stage;
    stage.hp = hp;
    stage.explosionType = boom;
    stage.onHit.explosion = "hitboom";
    stage.onDamage.explosion = "dmgboom";
    return stage;
}

// Bridges, map layers, misc tables, pools and descriptions are global state. The constructor
// builds them anew and the destructor undoes this, so that a test does not see what the one before
// it left.
class BridgeTest : public FileTest {
  protected:
    BridgeTest() : writer_(path("game")) {
        makeFolder("game");
        // Relative file names now resolve inside "game": a file opened as "bridges" is read back
        // as "game/bridges".
        working_ = std::make_unique<WorkingFolder>(path("game"));
        savedMisc_ = std::make_unique<MiscTables>(miscTables);
        std::strcpy(miscTables.boomTypes.names[0], GROUND_NAME);
        for (int32_t i = 0; i < 3; ++i)
            std::strcpy(miscTables.boomTypes.names[1 + i], BOOM_NAMES[i]);
        // One ground type in slot 0 and three boom types after it.
        miscTables.boomTypes.count = 4;
        miscTables.groundTypeCount = 1;

        mapInfo = MapInfo{.mapNumber = 0,
                          .originX = 0,
                          .originY = 0,
                          .width = MAP_CELLS,
                          .height = MAP_CELLS,
                          .weather = 0};
        clearMapLayers();
        bridgeLand().clearBridges();
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        EXPECT_TRUE(initShotPools());
        Net::localPlayer = 0;
        savedSideBit_ = playerSideBit[0];
        // Makes 0x01 the local side's bit in the visibility bytes that the tests pass or write.
        playerSideBit[0] = 1;
        // A fixed seed makes the random draws of effects and explosions repeat from run to run.
        syncRandom = START_SEED;
        g_unitTick = TICK;
        g_deaths.clear();

        writer_.writeList("shots", {{"invis", "frag"}, {"invis", "shell"}, {"invis", "bullet"}});
        // Three shots with different powers over land: "frag" is what the explosions throw,
        // "shell" names "most" and so wears bridges down, and "bullet" destroys other land types
        // but leaves a bridge's hit points alone.
        writer_.writeDesc("shots", "frag", {});
        writer_.writeDesc("shots", "shell", {"destroyland most"});
        writer_.writeDesc("shots", "bullet", {"destroyland tree dom"});
        writer_.writeList("explosions", {{"standart", "hitboom"}, {"standart", "dmgboom"}});
        writer_.writeDesc("explosions", "hitboom", thrower(HIT_SHOT_DAMAGE));
        writer_.writeDesc("explosions", "dmgboom", thrower(DAMAGE_SHOT_DAMAGE));
        remount();
        // Both lists are loaded before either kind is linked, because the explosions refer to the
        // shot "frag" by name.
        EXPECT_TRUE(shotsKind().loadList());
        EXPECT_TRUE(explosionsKind().loadList());
        EXPECT_TRUE(explosionsKind().linkAll());
        EXPECT_TRUE(shotsKind().linkAll());
    }
    ~BridgeTest() override {
        bridgeLand().freeGraphics();
        // The stages hold pointers to explosion descriptions, which are freed further down. Left
        // in the global table, they would dangle into the next test.
        for (auto& stages : bridgeLand().stages)
            std::fill(std::begin(stages), std::end(stages), LandStage{});
        bridgeLand().level = 0;
        resetUnitRegistry();
        g_orderPool.free();
        // Shots point to their descriptions, so the pools go before the shot descriptions are
        // freed.
        freeShotPools();
        explosionsKind().freeAll();
        shotsKind().freeAll();
        unmountAll();
        playerSideBit[0] = savedSideBit_;
        miscTables = *savedMisc_;
        mapInfo = MapInfo{};
        g_unitTick = 0;
        working_.reset();
    }

    // Chance 1.0 and a count from 1 to 1 make each explosion throw exactly one shot, so the number
    // of waiting shots with a given damage equals the number of explosions.
    static std::vector<std::string> thrower(uint16_t damage) {
        return {"addshot frag", "addshotrnd 1.0", "addshotnum 1 1", "addshotdmg " + std::to_string(damage)};
    }
    // Called after a test has written its files and before it loads them.
    void remount() {
        unmountAll();
        EXPECT_NE(mountDirectory(path("game/").c_str(), ""), 0u);
    }
    // The position in the list is the type number; an empty entry leaves that number without a
    // record.
    void writePack(const std::vector<std::optional<BridgeTypeFile>>& types,
                   const BridgePackDamage& damage = {}) {
        writeFile("game/most.res", writeBridgePack(types, damage));
    }
    // The description "land\most" with the stages of bridge type 0 (and other lines).
    void writeDescription(const std::array<BridgeStageDesc, BRIDGE_FILE_STAGES>& stages,
                          std::vector<std::string> extra = {}) {
        // The level 5 is arbitrary but lies inside the accepted range; the description test checks
        // that it arrives.
        std::vector<std::string> lines = bridgeDescriptionLines(5, {{0, stages}});
        lines.insert(lines.end(), extra.begin(), extra.end());
        ASSERT_TRUE(writer_.writeLines("land\\most", lines));
    }
    // Places a bridge of type 0 whose reference cell is (x, y), at the stage.
    static void place(int32_t x, int32_t y, uint8_t stage, uint16_t type = 0) {
        // The pixel offsets 7 and 30 lie inside the cell and must be dropped: for cell 20 the
        // record says x = 647 and the bridge stands at 640.
        LandObjectRecord record{.x = static_cast<uint16_t>(x * 32 + 7),
                                .y = static_cast<uint16_t>(y * 32 + 30),
                                .type = LAND_MOST,
                                .valueA = stage,
                                .valueB = 0,
                                .reserved = 0,
                                .subType = type};
        // Null is the normal result here, not a failure: a bridge goes into the bridge table and
        // makes no land object.
        EXPECT_EQ(landMost().placeFromRecord(record, LAND_SIDES_ALL), nullptr);
    }
    // The usual set-up: one straight bridge type 0 with the stages given, a bridge of it at the
    // reference cell in the stage, read and loaded as the land loader does, and its footprint on the
    // grid.
    void setUp(uint8_t stage, const std::array<BridgeStageDesc, BRIDGE_FILE_STAGES>& stages) {
        writePack({straightBridgeType(SPAN_LENGTH, FIRST_BROKEN_SPAN, 0x8040C0, BRIDGE_CLASS)});
        writeDescription(stages);
        remount();
        place(BX, BY, stage);
        ASSERT_TRUE(landMost().readDescription());
        ASSERT_TRUE(landMost().loadGraphics());
        ASSERT_TRUE(landMost().applyDescription());
        applyBridgeFootprints();
    }
    // The hit points differ from stage to stage, so a value shows which stage it came from. Stages
    // 0 and 1 share "planks", so an explosion type alone does not tell those two apart.
    static std::array<BridgeStageDesc, BRIDGE_FILE_STAGES> usualStages() {
        return {stageDesc(100, "planks"), stageDesc(80, "planks"), stageDesc(60, "beams"),
                stageDesc(40, "stones")};
    }

    // Fills in the fields these tests rely on. The target is in map pixels, and on a map of 40
    // cells it stays below 1280, well within 16 bits.
    static Shot shotAt(const char* shotName, int32_t px, int32_t py, uint16_t damage) {
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find(shotName, &desc, DescNone::REFUSED));
        Shot shot;
        shot.desc = desc;
        shot.targetX = static_cast<int16_t>(px);
        shot.targetY = static_cast<int16_t>(py);
        shot.damage = damage;
        shot.owner = SHOOTER_OWNER;
        return shot;
    }
    // A shot landing in the middle of a cell of the first bridge.
    static Shot shotOnSpan(const char* shotName, uint16_t damage, int32_t span = 0) {
        return shotAt(shotName, (BX + span) * 32 + 16, BY * 32 + 16, damage);
    }
    // How many shots the effects' explosions threw, by their damage.
    static int32_t thrown(uint16_t damage) {
        // Walks the list of waiting shots, where the shots thrown by explosions land. Nothing here
        // takes them out again, so the count adds up over a whole test.
        int32_t count = 0;
        for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
            count += shot->damage == damage ? 1 : 0;
        return count;
    }
    static Bridge& first() { return bridgeLand().bridges[0]; }
    // One bit for each quarter of the cell: 0x1 upper left, 0x2 upper right, 0x4 lower left, 0x8
    // lower right. So 0x3 is the upper half, 0x5 the left half and 0xF the whole cell.
    static uint32_t blockedAt(int32_t x, int32_t y) {
        return mapGrid.cellFlags[cellIndex(x, y)] & CELL_BLOCKED_QUARTERS;
    }

    DescWriter writer_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<MiscTables> savedMisc_;
    uint8_t savedSideBit_ = 0;
};

// --- Types from "most.res" ---

TEST_F(BridgeTest, LoadingReadsTheClassGridAndSpritesOfTheUsedTypesOnly) {
    const BridgeTypeFile type = straightBridgeType(SPAN_LENGTH, FIRST_BROKEN_SPAN, 0x8040C0, BRIDGE_CLASS);
    BridgeTypeFile other = straightBridgeType(2, 1, 0x20A020, 12);
    other.sprites[BRIDGE_SPRITE_SHADOW].clear(); // an absent sprite
    // Types 0, 2 and 3 have records and type 1 has none. Bridges are placed of types 0 and 2, so
    // type 3 must stay unloaded although its record is good.
    writePack({type, std::nullopt, other, straightBridgeType(3, 1, 0x808080, 13)});
    remount();
    place(BX, BY, 0, 0);
    place(BX, BY + 4, 0, 2);

    ASSERT_TRUE(landMost().loadGraphics());

    EXPECT_EQ(landMost().subTypeClass(0), BRIDGE_CLASS);
    EXPECT_EQ(landMost().subTypeClass(2), 12);
    EXPECT_EQ(landMost().subTypeClass(1), -1); // no record and no bridge
    EXPECT_EQ(landMost().subTypeClass(3), -1); // a record, but no bridge uses it
    const BridgeType& loaded = bridgeLand().types[0];
    EXPECT_TRUE(std::equal(std::begin(loaded.grid), std::end(loaded.grid), type.grid.halves.begin()));
    for (int32_t i = 0; i < BRIDGE_SPRITE_COUNT; ++i) {
        ASSERT_NE(loaded.sprites[i], nullptr) << i;
        const auto* bytes = reinterpret_cast<const uint8_t*>(loaded.sprites[i]);
        // The loaded sprite must match the bytes in the pack one for one.
        EXPECT_TRUE(std::equal(type.sprites[i].begin(), type.sprites[i].end(), bytes)) << i;
    }
    EXPECT_EQ(bridgeLand().types[2].sprites[BRIDGE_SPRITE_SHADOW], nullptr);
    EXPECT_NE(bridgeLand().types[2].sprites[BRIDGE_SPRITE_MAIN], nullptr);

    // Freeing the graphics drops the bridges too, so a caller has to place them again before the
    // next load.
    landMost().freeGraphics();
    EXPECT_EQ(landMost().subTypeClass(0), -1);
    EXPECT_EQ(bridgeLand().types[0].sprites[BRIDGE_SPRITE_MAIN], nullptr);
    EXPECT_EQ(bridgeLand().bridgeCount(), 0); // the next map starts with an empty table
}

TEST_F(BridgeTest, ADamagedRecordOfAUsedTypeFailsTheLoadAndLeavesTheTypeNotLoaded) {
    struct Case {
        const char* name;
        BridgePackFault fault;
    };
    const Case cases[] = {
        {"equal offsets", BridgePackFault::EQUAL_OFFSETS},
        {"end before start", BridgePackFault::END_BEFORE_START},
        {"record without whole sprite table", BridgePackFault::SHORT_RECORD},
        {"sprite past the block", BridgePackFault::SPRITE_OUTSIDE_BLOCK},
        {"sprite inside the offset table", BridgePackFault::SPRITE_IN_TABLE},
        {"broken frame", BridgePackFault::BROKEN_SPRITE},
        {"file cut inside the record", BridgePackFault::FILE_CUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // Bridges of an earlier case would keep their types in use and could change which record
        // fails.
        bridgeLand().clearBridges();
        const BridgeTypeFile type =
            straightBridgeType(SPAN_LENGTH, FIRST_BROKEN_SPAN, 0x8040C0, BRIDGE_CLASS);
        // Type 0 is whole and unused; the damage is in type 1, the one the placed bridge needs.
        writePack({straightBridgeType(2, 1, 0x606060, 1), type}, {.type = 1, .fault = c.fault});
        remount();
        place(BX, BY, 0, 1);

        EXPECT_FALSE(landMost().loadGraphics());
        EXPECT_EQ(landMost().subTypeClass(1), -1);
        // A type that fails part way keeps no block, so later code cannot take it for a loaded
        // one.
        EXPECT_EQ(bridgeLand().types[1].block, nullptr);
        EXPECT_FALSE(log_.linesStartingWith("KZFILE: Damaged file most.res").empty());
        landMost().freeGraphics();
    }
}

TEST_F(BridgeTest, AMissingPackFailsTheLoadOnlyWhenABridgeNeedsIt) {
    // No "most.res" has been written in this test, so the folder is mounted without it.
    remount();
    EXPECT_TRUE(landMost().loadGraphics()); // no bridge: nothing to read
    place(BX, BY, 0);
    EXPECT_FALSE(landMost().loadGraphics());
    EXPECT_EQ(landMost().subTypeClass(0), -1);
}

TEST_F(BridgeTest, ThePaletteLoaderReadsTheTypesPaletteByItsNumber) {
    BridgeTypeFile type = straightBridgeType(2, 1, 0x8040C0, 1);
    for (size_t i = 0; i < type.palette.size(); ++i)
        type.palette[i] = static_cast<uint16_t>(i * 257 + 3);
    // Gives 256 different values whose two bytes mostly differ, so a shifted or byte-swapped
    // palette shows up. Entry 1 is 260, and entry 255 is 65538, which wraps to 2.
    writePack({straightBridgeType(3, 1, 0x101010, 0), type});
    remount();

    uint16_t colours[256] = {};
    // The result is the size in bytes: 256 colours of two bytes each.
    ASSERT_EQ(loadBridgePalette("1", colours, sizeof colours), 512);
    EXPECT_TRUE(std::equal(std::begin(colours), std::end(colours), type.palette.begin()));

    // In turn: one past the last type 63, a negative number, trailing text, an empty name, and a
    // number too large for 32 bits.
    for (const char* bad : {"64", "-1", "1x", "", "99999999999"})
        EXPECT_EQ(loadBridgePalette(bad, colours, sizeof colours), 0) << bad;
    EXPECT_EQ(loadBridgePalette("1", colours, 510), 0); // no room for the whole palette
    unmountAll();
    EXPECT_EQ(loadBridgePalette("1", colours, sizeof colours), 0); // no file
}

// --- Description ---

TEST_F(BridgeTest, TheDescriptionGivesTheFourStagesOfALoadedTypeAndSkipsTypesNotLoaded) {
    auto stages = usualStages();
    stages[2].onHit.method = "cell";
    // Chances are stored in 256ths, so 0.5 becomes 128. The distances are stored as a minimum and
    // a range: 3 to 10 becomes 3 and 7.
    stages[2].onHit.chance = 0.5;
    stages[2].onHit.minDistance = 3;
    stages[2].onHit.maxDistance = 10;
    writePack({straightBridgeType(SPAN_LENGTH, FIRST_BROKEN_SPAN, 0x8040C0, BRIDGE_CLASS)});
    // Type 9 has no bridge: its lines are taken without effect, even one that would be refused.
    writeDescription(stages, {"hp obj 9 1 2 3 4", "bogus obj 9 1"});
    remount();
    place(BX, BY, 0);
    ASSERT_TRUE(landMost().readDescription());
    ASSERT_TRUE(landMost().loadGraphics());
    ASSERT_TRUE(landMost().applyDescription());

    EXPECT_EQ(landMost().level, 5);
    const int32_t hp[] = {100, 80, 60, 40};
    const int32_t boom[] = {BOOM_PLANKS, BOOM_PLANKS, BOOM_BEAMS, BOOM_STONES};
    for (int32_t s = 0; s < BRIDGE_STAGE_COUNT; ++s) {
        const LandStage& stage = bridgeLand().stages[0][s];
        EXPECT_EQ(stage.hp, hp[s]) << s;
        EXPECT_EQ(stage.explosionType, boom[s]) << s;
        ASSERT_NE(stage.onHit.explosion, nullptr);
        EXPECT_STREQ(stage.onHit.explosion->name, "hitboom");
        ASSERT_NE(stage.onDamage.explosion, nullptr);
        EXPECT_STREQ(stage.onDamage.explosion->name, "dmgboom");
    }
    const LandEffect& cell = bridgeLand().stages[0][2].onHit;
    EXPECT_EQ(cell.method, LAND_EFFECT_CELL);
    EXPECT_EQ(cell.chance, 128);
    EXPECT_EQ(cell.minDistance, 3);
    EXPECT_EQ(cell.distanceRange, 7);
    // The extra line gave type 9 hit points of 1 to 4, but the type is not loaded and its stages
    // stay empty.
    EXPECT_EQ(bridgeLand().stages[9][0].hp, 0);
}

TEST_F(BridgeTest, ALevelOutsideTheSixteenSpriteListsIsRefused) {
    // The accepted levels run from 0 to 15; these two lie just outside either end.
    for (const char* line : {"level 16", "level -1"}) {
        ASSERT_TRUE(writer_.writeLines("land\\most", {line}));
        remount();
        log_.clear();
        EXPECT_FALSE(landMost().readDescription()) << line;
        EXPECT_FALSE(log_.linesStartingWith("LAND_BASE: invalid most desc line").empty()) << line;
    }
}

// --- Placing and writing back ---

TEST_F(BridgeTest, PlacingTakesTheCellOfTheRecordAndItsStage) {
    // No pack is loaded here: placing a bridge does not need its type. The hit points stay 0,
    // since they come with the footprints.
    place(BX, BY, 2, 5);
    const Bridge& bridge = first();
    EXPECT_EQ(bridge.x, BX * 32);
    EXPECT_EQ(bridge.y, BY * 32);
    EXPECT_EQ(bridge.type, 5);
    EXPECT_EQ(bridge.stage, 2);
    EXPECT_EQ(bridge.drawnStage, 2);
    EXPECT_EQ(bridge.hp, 0);
    EXPECT_EQ(bridge.lastEffectTick, BRIDGE_NO_EFFECT_TICK);
    EXPECT_EQ(mapGrid.cellLand[cellIndex(BX, BY)], nullptr); // no land object
    EXPECT_EQ(bridgeLand().bridgeCount(), 1);
}

TEST_F(BridgeTest, WrittenRecordsPlaceTheSameBridgesAgain) {
    place(BX, BY, 0, 0);
    // Type 63 and stage 3 are the highest values a record may carry.
    place(10, 30, 3, 63);
    place(30, 8, 1, 17);
    {
        // The inner block closes the stream before the file is read back.
        FileStream out;
        ASSERT_NE(out.open("bridges", OPEN_CREATE), 0u);
        ASSERT_TRUE(writeBridgeRecords(out));
    }
    // A copy, because the table is cleared before the records are placed again.
    const std::vector<Bridge> before(bridgeLand().bridges, bridgeLand().bridges + 3);
    const std::vector<LandObjectRecord> records = [&] {
        std::vector<LandObjectRecord> read;
        const Bytes bytes = readFile("game/bridges");
        ByteReader in(bytes.data(), bytes.size());
        LandObjectRecord record;
        while (readLandObjectRecord(in, record))
            read.push_back(record);
        // The loop stops when no whole record can be read, so the size check is what catches stray
        // bytes at the end of the file.
        EXPECT_EQ(bytes.size(), 3 * LAND_OBJECT_RECORD_SIZE);
        return read;
    }();
    ASSERT_EQ(records.size(), 3u);
    // The coordinates are those of the cell's corner: the bridge was placed from x = 327 and is
    // written as 320.
    EXPECT_EQ(records[1], (LandObjectRecord{.x = 10 * 32,
                                            .y = 30 * 32,
                                            .type = LAND_MOST,
                                            .valueA = 3,
                                            .valueB = 0,
                                            .reserved = 0,
                                            .subType = 63}));

    bridgeLand().clearBridges();
    for (const LandObjectRecord& record : records)
        (void)landMost().placeFromRecord(record, LAND_SIDES_ALL);
    ASSERT_EQ(bridgeLand().bridgeCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const Bridge& again = bridgeLand().bridges[i];
        EXPECT_EQ(again.x, before[i].x);
        EXPECT_EQ(again.y, before[i].y);
        EXPECT_EQ(again.type, before[i].type);
        EXPECT_EQ(again.stage, before[i].stage);
    }
}

class BridgeMapTest : public BridgeTest {
  protected:
    // The offsets 5 and 9 inside the cell show later which records were kept as they came and
    // which were written anew from a bridge.
    static LandObjectRecord bridgeRecord(int32_t x, int32_t y, uint8_t stage, uint16_t type) {
        return {.x = static_cast<uint16_t>(x * 32 + 5),
                .y = static_cast<uint16_t>(y * 32 + 9),
                .type = LAND_MOST,
                .valueA = stage,
                .valueB = 0,
                .reserved = 0,
                .subType = type};
    }
};

TEST_F(BridgeMapTest, TheMapKeepsTwoHundredFiftyBridgesAndClipsBadRecordsIntoTheStateWrittenBack) {
    MapFiles map = MapFiles::blank(MAP_CELLS, MAP_CELLS);
    map.landNames.assign(std::begin(LAND_TYPE_NAMES), std::end(LAND_TYPE_NAMES));
    const std::vector<LandObjectRecord> clipped = {
        bridgeRecord(10, 10, 0, 64),           // no such type
        bridgeRecord(10, 11, 4, 1),            // no such stage
        bridgeRecord(3, 12, 0, 1),             // on the border ring
        bridgeRecord(10, MAP_CELLS - 4, 0, 1), // on the far border ring
    };
    map.objects = {clipped[0], clipped[1]};
    // One bridge more than the table holds, each on a cell of its own: the last one, i = 250,
    // stands at x = 14, y = 12. Stages and types cycle through their whole valid ranges.
    for (int32_t i = 0; i < BRIDGE_COUNT + 1; ++i)
        map.objects.push_back(
            bridgeRecord(4 + i % 30, 4 + i / 30, static_cast<uint8_t>(i % 4), static_cast<uint16_t>(i % 64)));
    // These two arrive when the table is already full and must still be clipped for their place on
    // the border, whereas the good record that merely finds no room is dropped.
    map.objects.push_back(clipped[2]);
    map.objects.push_back(clipped[3]);
    std::string error;
    ASSERT_TRUE(writeMapFiles(path("game"), map, {}, error)) << error;
    // The mission's own files that the map loader hands over to: none of their content matters here.
    ASSERT_TRUE(writeMisPhrases(path("game"), PhraseFile{}, ExchangeCut::whole(), error)) << error;
    ASSERT_TRUE(writeMisObjects(path("game"), {}, ExchangeCut::whole(), error)) << error;

    ASSERT_TRUE(loadMap());
    EXPECT_EQ(bridgeLand().bridgeCount(), BRIDGE_COUNT);
    saveMapFromGame();
    freeMap();

    const Bytes bytes = readExchangeFile(path("game"), FROMGAME_FOLDER, "map_objects");
    std::vector<LandObjectRecord> written;
    ByteReader in(bytes.data(), bytes.size());
    LandObjectRecord record;
    while (readLandObjectRecord(in, record))
        written.push_back(record);
    // Four clipped records and 250 bridges; one more would mean that the surplus bridge had been
    // written too.
    ASSERT_EQ(written.size(), clipped.size() + BRIDGE_COUNT);
    // The clipped records first, unchanged; the 251st bridge is in neither part.
    for (size_t i = 0; i < clipped.size(); ++i)
        EXPECT_EQ(written[i], clipped[i]) << i;
    for (int32_t i = 0; i < BRIDGE_COUNT; ++i) {
        const LandObjectRecord& bridge = written[clipped.size() + i];
        // Bridges come back with their cell's corner, so the offsets 5 and 9 are gone. The clipped
        // records above kept theirs.
        EXPECT_EQ(bridge.x, (4 + i % 30) * 32) << i;
        EXPECT_EQ(bridge.y, (4 + i / 30) * 32) << i;
        EXPECT_EQ(bridge.type, LAND_MOST);
        EXPECT_EQ(bridge.valueA, i % 4);
        EXPECT_EQ(bridge.subType, i % 64);
    }
}

// --- Footprints ---

TEST_F(BridgeTest, FootprintsSetQuartersDecksAndBuildingIds) {
    writePack({straightBridgeType(SPAN_LENGTH, FIRST_BROKEN_SPAN, 0x8040C0, BRIDGE_CLASS)});
    writeDescription(usualStages());
    remount();
    // A pontoon site and an obstacle code with a high byte where the deck and the railing go.
    for (int32_t dx = 0; dx < SPAN_LENGTH; ++dx) {
        // The same marks go on the deck row and the railing row, so the checks below can show that
        // the footprint treats the two differently.
        mapGrid.cellFlags[cellIndex(BX + dx, BY)] |= 3u << CELL_PONTON_SITE_SHIFT;
        mapGrid.cellObstacles[cellIndex(BX + dx, BY)] = 0x0A07;
        mapGrid.cellObstacles[cellIndex(BX + dx, BY + 1)] = 0x0A07;
        mapGrid.cellFlags[cellIndex(BX + dx, BY + 1)] |= 3u << CELL_PONTON_SITE_SHIFT;
    }
    mapGrid.cellFlags[cellIndex(BX, BY)] |= CELL_BLOCKED_QUARTERS; // passable once the bridge is there
    place(BX, BY, 0);
    // Six rows further down, so that the two footprints do not touch. Being in stage 3, it also
    // shows that each bridge follows its own stage.
    place(BX, BY + 6, 3); // the same type, fallen
    ASSERT_TRUE(landMost().readDescription());
    ASSERT_TRUE(landMost().loadGraphics());
    ASSERT_TRUE(landMost().applyDescription());

    applyBridgeFootprints();

    for (int32_t dx = 0; dx < SPAN_LENGTH; ++dx) {
        SCOPED_TRACE(dx);
        const int32_t deck = cellIndex(BX + dx, BY);
        EXPECT_EQ(blockedAt(BX + dx, BY), 0u);
        EXPECT_EQ(mapGrid.cellObstacles[deck], BRIDGE_DECK_OBSTACLE);
        EXPECT_EQ(mapGrid.cellFlags[deck] & CELL_PONTON_SITE_MASK, 0u);
        // The building id is the bridge's number plus one, since 0 means no building. The second
        // bridge therefore gets 2.
        EXPECT_EQ(mapGrid.cellBuildings[deck], 1);
        // The railing: its upper quarters blocked, the obstacle's high byte gone, no building id,
        // and its pontoon site kept (it is no deck).
        const int32_t railing = cellIndex(BX + dx, BY + 1);
        EXPECT_EQ(blockedAt(BX + dx, BY + 1), 0x3u);
        EXPECT_EQ(mapGrid.cellObstacles[railing], 0x0007);
        EXPECT_EQ(mapGrid.cellFlags[railing] & CELL_PONTON_SITE_MASK, 3u << CELL_PONTON_SITE_SHIFT);
        EXPECT_EQ(mapGrid.cellBuildings[railing], 0);
        // The fallen bridge: every deck quarter blocked, its own building id.
        EXPECT_EQ(blockedAt(BX + dx, BY + 6), 0xFu);
        EXPECT_EQ(mapGrid.cellBuildings[cellIndex(BX + dx, BY + 6)], 2);
    }
    EXPECT_EQ(mapGrid.cellBuildings[cellIndex(BX - 1, BY)], 0);
    EXPECT_EQ(mapGrid.cellBuildings[cellIndex(BX + SPAN_LENGTH, BY)], 0);
    // Each bridge starts with the hit points of the stage it was placed in: 100 for stage 0 and 40
    // for stage 3.
    EXPECT_EQ(first().hp, 100);
    EXPECT_EQ(bridgeLand().bridges[1].hp, 40);
}

TEST_F(BridgeTest, ABridgeAlongTheRowsHasItsDeckDownAColumnAndItsRailingBeside) {
    // The railing lies in the column to the right of the deck, so the quarters blocked there are
    // the left ones, 0x1 and 0x4.
    writePack({straightBridgeType(3, 3, 0x8040C0, BRIDGE_CLASS, BridgeAxis::Y)});
    writeDescription(usualStages());
    remount();
    place(BX, BY, 0);
    ASSERT_TRUE(landMost().readDescription());
    ASSERT_TRUE(landMost().loadGraphics());
    ASSERT_TRUE(landMost().applyDescription());
    applyBridgeFootprints();
    for (int32_t dy = 0; dy < 3; ++dy) {
        SCOPED_TRACE(dy);
        EXPECT_EQ(mapGrid.cellBuildings[cellIndex(BX, BY + dy)], 1);
        EXPECT_EQ(mapGrid.cellObstacles[cellIndex(BX, BY + dy)], BRIDGE_DECK_OBSTACLE);
        EXPECT_EQ(blockedAt(BX + 1, BY + dy), 0x5u); // the quarters touching the deck
        EXPECT_EQ(mapGrid.cellBuildings[cellIndex(BX + 1, BY + dy)], 0);
    }
    EXPECT_EQ(mapGrid.cellBuildings[cellIndex(BX, BY + 3)], 0);
}

TEST_F(BridgeTest, HitPointsOfAStageAreKeptToSixteenBits) {
    auto stages = usualStages();
    // 70000 does not fit in 16 bits and is held at 65535; the negative value of the next stage is
    // held at 0. Plain narrowing would give 4464 and 65531.
    stages[0].hp = 70000;
    stages[1].hp = -5;
    setUp(0, stages);
    EXPECT_EQ(first().hp, 0xFFFF);
    // Damage equal to the hit points is enough to change the stage. The new stage then starts with
    // its own value, here 0.
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 0xFFFF), 0), BOOM_PLANKS);
    EXPECT_EQ(first().stage, 1);
    EXPECT_EQ(first().hp, 0);
}

// --- Damage ---

TEST_F(BridgeTest, AShotThatDoesNotDestroyBridgesOnlyPlaysTheOnHitEffect) {
    setUp(2, usualStages());
    const uint16_t hp = first().hp;

    // The shell's damage would be 5000 against 60 hit points, but this shot does not list "most",
    // so the damage is ignored. The returned type is still that of the bridge's stage.
    EXPECT_EQ(bridgeImpact(shotOnSpan("bullet", 5000), 0), BOOM_BEAMS);

    EXPECT_EQ(first().hp, hp);
    EXPECT_EQ(first().stage, 2);
    EXPECT_EQ(thrown(HIT_SHOT_DAMAGE), 1);
    EXPECT_EQ(thrown(DAMAGE_SHOT_DAMAGE), 0);
    EXPECT_EQ(first().lastEffectTick, TICK);
}

TEST_F(BridgeTest, AShotBesideTheBridgesCellsHitsNothing) {
    setUp(0, usualStages());
    // The railing cell has quarters of the bridge but is not one of its cells; far away is outside
    // the grid.
    for (const auto& [px, py] : {std::pair{BX * 32 + 8, (BY + 1) * 32 + 8}, std::pair{BX * 32 - 300, BY * 32},
                                 std::pair{BX * 32 + 400, BY * 32}}) {
        EXPECT_EQ(bridgeImpact(shotAt("shell", px, py, 1000), 0), -1);
    }
    EXPECT_EQ(first().hp, 100);
    EXPECT_EQ(waitingShots(), nullptr);
}

TEST_F(BridgeTest, AFallenBridgeHitAgainStaysFallenWithOneHitPoint) {
    setUp(3, usualStages());
    EXPECT_EQ(first().hp, 40);

    // The damage exceeds the 40 hit points, but there is no stage after 3, so the bridge is held
    // at 1 instead of reaching 0.
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 100), 0), BOOM_STONES);
    EXPECT_EQ(first().stage, 3);
    EXPECT_EQ(first().hp, 1);
    // A bridge plays at most one effect in a tick; without the step forward the second hit would
    // stay silent and the count below would be 1.
    g_unitTick = TICK + 1;
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 1), 0), BOOM_STONES);
    EXPECT_EQ(first().stage, 3);
    EXPECT_EQ(first().hp, 1);
    // Each hit played the on-hit effect; nothing fell any more.
    EXPECT_EQ(thrown(HIT_SHOT_DAMAGE), 2);
    EXPECT_EQ(thrown(DAMAGE_SHOT_DAMAGE), 0);
    EXPECT_TRUE(isBridgeDestroyed(0));
}

TEST_F(BridgeTest, AStageChangeAndAnOnHitInTheSameTickPlayOneEffect) {
    setUp(0, usualStages());

    // Wears the stage down: the next stage's hit points and explosion type.
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 100), 0), BOOM_PLANKS);
    EXPECT_EQ(first().stage, 1);
    EXPECT_EQ(first().hp, 80);
    EXPECT_EQ(thrown(DAMAGE_SHOT_DAMAGE), 1);
    // A second hit of the same tick: no effect of its own.
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 10), 0), BOOM_PLANKS);
    EXPECT_EQ(first().hp, 70);
    EXPECT_EQ(thrown(HIT_SHOT_DAMAGE), 0);
    // A stage change in the same tick again: still the one effect.
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 70), 0), BOOM_BEAMS);
    EXPECT_EQ(first().stage, 2);
    EXPECT_EQ(thrown(DAMAGE_SHOT_DAMAGE), 1);
    EXPECT_EQ(thrown(HIT_SHOT_DAMAGE), 0);

    g_unitTick = TICK + 1;
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 1), 0), BOOM_BEAMS);
    EXPECT_EQ(thrown(HIT_SHOT_DAMAGE), 1);
    EXPECT_EQ(first().lastEffectTick, TICK + 1);
}

TEST_F(BridgeTest, AnEffectOfMethodCellGoesOffAtEveryCellOfTheBridge) {
    // Only the on-hit effect of stage 0 is changed, so a bullet is enough to set it off without
    // changing the stage.
    auto stages = usualStages();
    stages[0].onHit.method = "cell";
    setUp(0, stages);
    (void)bridgeImpact(shotOnSpan("bullet", 1), 0);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
        at.emplace_back(shot->startX, shot->startY);
    // The test fixes which cells the explosions start from, not the order in which their shots are
    // queued.
    std::sort(at.begin(), at.end());
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t dx = 0; dx < SPAN_LENGTH; ++dx)
        expected.emplace_back((BX + dx) * 32 + 16, BY * 32 + 16);
    EXPECT_EQ(at, expected);
}

TEST_F(BridgeTest, UnitsOnASpanThatBecomesBlockedDie) {
    setUp(1, usualStages());
    SpanUnitDesc desc;
    std::vector<UnitHandle> handles;
    // In turn: a span that stands, the two that fall, the cell before the bridge, and the railing
    // beside a falling span. Just the second and third units may die.
    const std::pair<int32_t, int32_t> cells[] = {
        {BX, BY}, {BX + 2, BY}, {BX + 3, BY}, {BX - 1, BY}, {BX + 2, BY + 1}};
    for (const auto& [x, y] : cells) {
        Unit* unit = createUnit(&desc, 0);
        ASSERT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        // The position inside the cell has eight fractional bits; 16 is the middle of a 32-pixel
        // cell.
        unit->subX = 16 << 8;
        unit->subY = 16 << 8;
        unit->enterCell(x, y);
        // Handles are kept instead of pointers, because a killed unit is deleted and its pointer
        // must not be used afterwards.
        handles.push_back(unitHandle(unit));
    }

    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 80), 0), BOOM_BEAMS);

    EXPECT_EQ(first().stage, 2);
    // The spans from the third cell on fell; the first two stand.
    EXPECT_EQ(blockedAt(BX + 2, BY), 0xFu);
    EXPECT_EQ(blockedAt(BX + 3, BY), 0xFu);
    EXPECT_EQ(blockedAt(BX, BY), 0u);
    std::sort(g_deaths.begin(), g_deaths.end());
    EXPECT_EQ(g_deaths, (std::vector<std::pair<int32_t, int32_t>>{{BX + 2, BY}, {BX + 3, BY}}));
    EXPECT_NE(unitByHandle(handles[0]), nullptr);
    EXPECT_NE(unitByHandle(handles[3]), nullptr);
    EXPECT_NE(unitByHandle(handles[4]), nullptr);
}

TEST_F(BridgeTest, TheFirstStageChangeBlocksNothingAndKillsNobody) {
    auto stages = usualStages();
    setUp(0, stages);
    SpanUnitDesc desc;
    Unit* unit = createUnit(&desc, 0);
    ASSERT_NE(unit, nullptr);
    unit->cellX = BX + 3;
    unit->cellY = BY;
    unit->enterCell(BX + 3, BY);
    // The unit stands on a span that falls in stage 2. Going from stage 0 to 1 leaves that span
    // passable, so the unit lives.
    EXPECT_EQ(bridgeImpact(shotOnSpan("shell", 100, 3), 0), BOOM_PLANKS);
    EXPECT_EQ(first().stage, 1);
    EXPECT_TRUE(g_deaths.empty());
    EXPECT_EQ(blockedAt(BX + 3, BY), 0u);
}

TEST_F(BridgeTest, TheViewShowsTheNewStageAtOnceOnlyWhenTheLocalSideSeesTheBridge) {
    setUp(0, usualStages());
    (void)bridgeImpact(shotOnSpan("shell", 100), 0);
    EXPECT_EQ(first().stage, 1);
    EXPECT_EQ(first().drawnStage, 0); // nobody sees it

    // Bit 0x02 in both halves of the byte belongs to another side and does not update what the
    // local side sees.
    bridgeVisibilityChanged(0, 0x22); // another side
    EXPECT_EQ(first().drawnStage, 0);
    bridgeVisibilityChanged(0, 0x10); // the local side saw it earlier, but not now
    EXPECT_EQ(first().drawnStage, 0);
    bridgeVisibilityChanged(0, 0x01);
    EXPECT_EQ(first().drawnStage, 1);

    // A single visible cell at the far end, away from the one the shot hits, is enough for the
    // whole bridge to be shown in its new stage.
    mapGrid.cellVisibility[cellIndex(BX + 3, BY)] = 0x01;
    g_unitTick = TICK + 1;
    (void)bridgeImpact(shotOnSpan("shell", 80), 0);
    EXPECT_EQ(first().stage, 2);
    EXPECT_EQ(first().drawnStage, 2);
}

// --- Repair ---

TEST_F(BridgeTest, RepairRaisesAFallenBridgeThroughStageTwoToStageOne) {
    struct Case {
        const char* name;
        uint16_t damageLeavingHp; // shell damage after the footprint's hit points (0: none)
        int32_t stepsToStageTwo;
    };
    // Each step adds one hit point, and stage 3 ends at twice its 40. From 40 that takes 40 steps;
    // the shell leaves 1, and from 1 to 80 it takes 79.
    const Case cases[] = {
        {"holding 40", 0, 40},
        {"left with 1 by later hits", 100, 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also empties the bridge table, so the bridge that setUp places is number 0 again in
        // each case.
        bridgeLand().freeGraphics();
        clearMapLayers();
        setUp(3, usualStages());
        if (c.damageLeavingHp != 0)
            (void)bridgeImpact(shotOnSpan("shell", c.damageLeavingHp), 0);
        EXPECT_TRUE(isBridgeDamaged(0));
        for (int32_t step = 1; step < c.stepsToStageTwo; ++step) {
            ASSERT_TRUE(repairBridgeStep(0));
            ASSERT_EQ(first().stage, 3) << step;
        }
        EXPECT_TRUE(repairBridgeStep(0));
        EXPECT_EQ(first().stage, 2);
        // The raised bridge starts with half of stage 2's 60 hit points, not with all of them.
        EXPECT_EQ(first().hp, 30);
        // The spans of stage 2 stand again; the ones that fall in stage 2 stay blocked.
        EXPECT_EQ(blockedAt(BX, BY), 0u);
        EXPECT_EQ(blockedAt(BX + 3, BY), 0xFu);
        EXPECT_FALSE(isBridgeDestroyed(0));
    }
}

TEST_F(BridgeTest, RepairEndsInStageOneWithItsHitPoints) {
    setUp(2, usualStages());
    EXPECT_EQ(first().hp, 60);
    int32_t steps = 0;
    while (first().stage == 2) {
        ASSERT_TRUE(repairBridgeStep(0));
        // Ends the test if repair ever stops making progress, instead of looping forever.
        ASSERT_LT(++steps, 1000);
    }
    EXPECT_EQ(steps, 60); // from 60 to twice 60
    EXPECT_EQ(first().stage, 1);
    // Half of stage 1's 80. Reaching twice the hit points raises the bridge to the next better
    // stage, at half strength.
    EXPECT_EQ(first().hp, 40);
    EXPECT_EQ(blockedAt(BX + 3, BY), 0u);
    EXPECT_TRUE(isBridgeDamaged(0)); // below stage 1's 80

    for (int32_t step = 1; step < 40; ++step)
        ASSERT_TRUE(repairBridgeStep(0)) << step;
    // The 39 steps before brought it from 40 to 79. This one adds the last point and already
    // returns false: the result tells whether work remains, not whether the step did anything.
    // Repair ends here and does not go back to stage 0.
    EXPECT_FALSE(repairBridgeStep(0));
    EXPECT_EQ(first().stage, 1);
    EXPECT_EQ(first().hp, 80);
    EXPECT_FALSE(isBridgeDamaged(0));
    // Whole: a further step changes nothing.
    EXPECT_FALSE(repairBridgeStep(0));
    EXPECT_EQ(first().hp, 80);
    EXPECT_EQ(first().stage, 1);
}

TEST_F(BridgeTest, ABridgeInStageZeroIsDamagedOnlyBelowItsHitPoints) {
    setUp(0, usualStages());
    EXPECT_FALSE(isBridgeDamaged(0));
    (void)bridgeImpact(shotOnSpan("shell", 1), 0);
    EXPECT_TRUE(isBridgeDamaged(0));
    // The one missing point is restored, 99 to 100, and false says that nothing is left to do.
    EXPECT_FALSE(repairBridgeStep(0));
    EXPECT_FALSE(isBridgeDamaged(0));
}

TEST_F(BridgeTest, ANumberWithoutBridgeIsNeitherDamagedNorDestroyed) {
    // The table is empty. The numbers are one below the first, the first and last slots, and one
    // past the end.
    for (int32_t number : {-1, 0, 249, 250}) {
        EXPECT_FALSE(isBridgeDestroyed(number)) << number;
        EXPECT_FALSE(isBridgeDamaged(number)) << number;
        EXPECT_FALSE(repairBridgeStep(number)) << number;
        EXPECT_EQ(bridgeImpact(shotAt("shell", 640, 640, 5), number), -1) << number;
    }
}

// --- The passable cell nearest a reference ---

TEST_F(BridgeTest, ThePassableCellNearestTheReferenceWinsAndTheFirstOfEqualDistanceStays) {
    constexpr uint16_t ID = 5;
    const auto mark = [](int32_t x, int32_t y, uint16_t id) { mapGrid.cellBuildings[cellIndex(x, y)] = id; };
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_FALSE(nearestPassableBridgeCell(ID, 20, 20, 20, 20, x, y));

    mark(21, 18, ID); // distance 2 + 1 / 2 = 2, but a quarter is blocked
    // One blocked quarter is enough to rule a cell out, so the nearest cell of the right building
    // is passed over.
    mapGrid.cellFlags[cellIndex(21, 18)] |= 0x4;
    mark(20, 21, ID + 1); // distance 1, another building
    mark(23, 22, ID);     // distance 3 + 2 / 2 = 4
    mark(23, 20, ID);     // distance 3, later in its row
    mark(17, 20, ID);     // distance 3, first of its row
    mark(20, 23, ID);     // distance 3, a later row
    // Three cells share distance 3. Rows are searched from the top and each row from the left, and
    // a later cell has to be strictly nearer to win, so x = 17 in row 20 stays.
    ASSERT_TRUE(nearestPassableBridgeCell(ID, 20, 20, 20, 20, x, y));
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 20);

    // An earlier row of equal distance wins over a cell left of it.
    mark(22, 19, ID); // distance 2 + 1 / 2 = 2
    mark(18, 21, ID); // distance 2 + 1 / 2 = 2
    ASSERT_TRUE(nearestPassableBridgeCell(ID, 20, 20, 20, 20, x, y));
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 19);
}

TEST_F(BridgeTest, ThePassableCellSearchKeepsToItsSquareAndColumnsFourToWidthLessNine) {
    constexpr uint16_t ID = 9;
    const auto mark = [](int32_t x, int32_t y) { mapGrid.cellBuildings[cellIndex(x, y)] = ID; };
    int32_t x = -1;
    int32_t y = -1;
    mark(MAP_CELLS - 8, 20); // column 32: past width - 9
    mark(3, 20);             // column 3
    mark(20, 3);             // row 3
    mark(20, MAP_CELLS - 8); // row 32: past height - 9
    // Column 32 is within 16 cells of the centre 20 and still not found, so the map limit rules it
    // out, not the square.
    EXPECT_FALSE(nearestPassableBridgeCell(ID, MAP_CELLS - 8, 20, 20, 20, x, y));
    // With the centre at 10, 10 the marks in column 3 and in row 3 both lie inside the square; the
    // search does not go below 4 in either direction.
    EXPECT_FALSE(nearestPassableBridgeCell(ID, 3, 20, 10, 10, x, y));

    mark(MAP_CELLS - 9, 20); // column 31, the last one searched
    mark(25, 20);
    // The first pair of coordinates is the reference for the distance, the second the centre of
    // the square. Column 31 is 1 away from the reference and column 25 is 7 away, so 31 wins.
    ASSERT_TRUE(nearestPassableBridgeCell(ID, MAP_CELLS - 8, 20, 25, 20, x, y));
    EXPECT_EQ(x, MAP_CELLS - 9);
    mark(4, 4);
    // The square around 8, 8 starts at -8 and is cut to 4, which makes this the first cell
    // searched.
    ASSERT_TRUE(nearestPassableBridgeCell(ID, 0, 0, 8, 8, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);

    // The square reaches 16 cells from the centre.
    std::fill(std::begin(mapGrid.cellBuildings), std::end(mapGrid.cellBuildings), BUILDING_NONE);
    mark(4, 10);
    EXPECT_FALSE(nearestPassableBridgeCell(ID, 4, 10, 4 + 17, 10, x, y));
    // The reference is 26 cells away from the mark, yet the mark is found: the limit of 16 counts
    // from the centre, here 20. With the centre at 21 above, it was one cell too far.
    ASSERT_TRUE(nearestPassableBridgeCell(ID, 30, 10, 4 + 16, 10, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 10);
}

} // namespace

// The lorry's bridge order looks for the nearest bridge cell needing repair within 16 cells (octagonal
// distance); from the west the bridge's first cell is the nearest.
TEST_F(BridgeTest, TheNearestDamagedBridgeCellIsFoundWithinSixteenCells) {
    setUp(2, usualStages());
    ASSERT_TRUE(isBridgeDamagedAt(BX, BY));
    const struct {
        int32_t fromX, fromY;
        bool found;
    } cases[] = {
        {BX, BY, true},
        {BX - 16, BY, true},
        {BX - 17, BY, false},
        {BX - 10, BY - 10, true},  // 10 + 10 / 2 = 15
        {BX - 12, BY - 12, false}, // 12 + 12 / 2 = 18
    };
    for (const auto& c : cases) {
        int32_t x = -1;
        int32_t y = -1;
        EXPECT_EQ(findDamagedBridgeNear(c.fromX, c.fromY, x, y), c.found) << c.fromX << "," << c.fromY;
        // Which cell is found is checked for the cases in the bridge's own row; for the diagonal
        // one it is enough that the cell needs repair.
        if (c.found && c.fromY == BY) {
            EXPECT_EQ(x, BX) << c.fromX;
            EXPECT_EQ(y, BY) << c.fromX;
        }
        if (c.found) {
            EXPECT_TRUE(isBridgeDamagedAt(x, y));
        }
    }
    // Once whole, the bridge needs nothing.
    int32_t steps = 0;
    // Goes through 60 steps in stage 2 and 40 in stage 1. The last of them returns false, so the
    // body runs 99 times, far below the limit.
    while (repairBridgeStep(0))
        ASSERT_LT(++steps, 1000);
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_FALSE(findDamagedBridgeNear(BX, BY, x, y));
}
