// Houses on a loaded map with the basic description set: "dom.res" and its damage, the description's
// values, placing and clipping, damage stages, stage-change effects, the footprints and the house
// units, shots on a house, and the houses written back into the map state.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/land_descriptions.h"
#include "tools/sprite/house_garrison.h"
#include "tools/sprite/house_pack_writer.h"
#include "tools/sprite/rhombs_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 32;
// The number is both the type's slot in "dom.res" and the one that "obj 3" picks in a description
// line.
constexpr int32_t COTTAGE = 3; // house type numbers of the tests
constexpr int32_t GATE = 5;
// A kind groups house types: a description line with "type 6" reaches the gate through this
// number, while "obj 5" reaches it by its type number.
constexpr int32_t PORTAL_KIND = 6;

// An offset of 0 to 31 stays inside the cell: pixel(10, 17) is 337, still cell 10, and pixel(11,
// 31) is 383, the last pixel before cell 12.
uint16_t pixel(int32_t cell, int32_t offset = 0) {
    return static_cast<uint16_t>(cell * 32 + offset);
}

LandObjectRecord houseAt(int32_t cellX, int32_t cellY, int32_t type, uint8_t stage = 0) {
    LandObjectRecord record = landRecord(pixel(cellX), pixel(cellY), LAND_DOM, static_cast<uint16_t>(type));
    // For a house the record's valueA holds the damage stage, from 0 (whole) to HOUSE_STAGES - 1.
    record.valueA = stage;
    return record;
}

// A 2 by 1 cell house and a 1 by 1 cell portal.
std::vector<HousePackType> testTypes() {
    HousePackType cottage = makeHouseType(COTTAGE, 0, 2, 1, "Cottage");
    // One boom type per damage stage, so stages 0 and 1 answer "small" and stages 2 and 3 "big";
    // the shot test relies on the change between 1 and 2.
    cottage.explosionTypes = {"small", "small", "big", "big"};
    HousePackType gate = makeHouseType(GATE, PORTAL_KIND, 1, 1, "Gate");
    return {cottage, gate};
}

// Builds the whole description set for each test and puts the shared globals back afterwards. A
// test first writes the house files, then loads a map with its records, then the land; house units
// exist only once applyHouseFootprints has run.
class LandDomTest : public MapTest {
  protected:
    // The files must be written before the folder is mounted, and every kind must have its list
    // before the first one links, hence two loops over the kinds instead of one. The globals are
    // saved before they are changed, for the destructor to restore.
    LandDomTest() : writer_(gameFolder()) {
        EXPECT_TRUE(writeBasicDescriptions(gameFolder()));
        EXPECT_TRUE(writeRhombsFiles(gameFolder(), {flatRhomb(1)}, RhombColours{}));
        EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
        EXPECT_TRUE(loadMiscDesc());
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->loadList()) << kind->name;
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->linkAll()) << kind->name;
        resetUnitRegistry();
        savedLocalPlayer_ = Net::localPlayer;
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), std::begin(savedSideBits_));
        savedTick_ = g_unitTick;
        Net::localPlayer = 0;
        // Puts player 0 on side 0, whose bit is 0x01; the drawn-stage test passes this bit to
        // stand for the local side.
        playerSideBit[0] = 1;
    }
    ~LandDomTest() override {
        // The land and the units go before the descriptions, because units point at their
        // descriptions. The mounted files go last.
        freeLand();
        resetUnitRegistry();
        g_unitTick = savedTick_;
        Net::localPlayer = savedLocalPlayer_;
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), std::begin(playerSideBit));
        for (DescKind* kind : kinds()) {
            kind->freeGraphicsAll();
            kind->freeAll();
        }
        freeAnimations();
        unmountAll();
    }
    static std::vector<DescKind*> kinds() {
        return {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    }

    // Writes "dom.res" and "land\dom" (the types' lines, then the extra lines) and mounts them.
    void writeHouses(const std::vector<HousePackType>& types, const HousePackCut& cut = {},
                     const std::vector<std::string>& extra = {}) {
        writeFile("game/dom.res", writeHousePack(types, cut));
        LandDescriptionLines added;
        // The added lines are indexed by land type, so only the house description gets any. The
        // extra lines follow the types' own lines.
        added[LAND_DOM] = houseDescriptionLines(types);
        added[LAND_DOM].insert(added[LAND_DOM].end(), extra.begin(), extra.end());
        EXPECT_TRUE(writeLandDescriptions(writer_, added));
        // The directory mounted in the constructor predates these files, so it is mounted afresh
        // for them to be found.
        unmountAll();
        EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    }
    // Loads a map holding the records, then the land; the land load's answer.
    bool loadWith(const std::vector<LandObjectRecord>& houses) {
        // The map has to be loaded first, since the land is built from the map's object records.
        // The load is only expected, not asserted, because a fatal assertion cannot be used in a
        // function that returns a value.
        MapFiles map = namedMap(MAP_CELLS, MAP_CELLS);
        map.objects = houses;
        EXPECT_TRUE(load(map));
        return loadLand();
    }
    // The standard types, one record per house, the land loaded (asserted).
    void loadHouses(const std::vector<LandObjectRecord>& houses, const std::vector<std::string>& extra = {}) {
        writeHouses(testTypes(), {}, extra);
        ASSERT_TRUE(loadWith(houses));
    }
    static LandDom& dom() { return LandDom::instance(); }

    DescWriter writer_;
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBits_[PLAYER_COUNT] = {};
    uint32_t savedTick_ = 0;
};

TEST_F(LandDomTest, StageHitPointsGiveTheDamageStageOfAHealth) {
    // The four numbers are the hit points of stages 0 to 3. A stage lasts until the health falls
    // to the sum of the later ones: 20 for stage 3, 20 + 50 = 70 for stage 2, 70 + 50 = 120 for
    // stage 1, and anything above 120 is stage 0.
    loadHouses({houseAt(10, 10, COTTAGE)}, {"hp obj 3 100 50 50 20"});
    const House& house = houseRecord(0);
    struct Case {
        int32_t health;
        int32_t stage;
    };
    // Each limit is tried on both sides, and 1000 shows that a health above the full 220 still
    // gives stage 0.
    for (const Case c : {Case{0, 3}, Case{20, 3}, Case{21, 2}, Case{70, 2}, Case{71, 1}, Case{120, 1},
                         Case{121, 0}, Case{1000, 0}})
        EXPECT_EQ(house.damageStage(c.health), c.stage) << c.health;
}

TEST_F(LandDomTest, AHouseUnitStartsWithTheHitPointsOfItsStageAndTheLaterOnes) {
    loadHouses({houseAt(8, 8, COTTAGE, 0), houseAt(14, 8, COTTAGE, 2), houseAt(20, 8, COTTAGE, 3)},
               {"hp obj 3 100 50 50 20"});
    applyHouseFootprints();
    // Stage 0 has all four parts, 100 + 50 + 50 + 20 = 220; stage 2 has 50 + 20 = 70; stage 3 has
    // only its own 20.
    const int32_t expected[] = {220, 70, 20};
    for (int32_t n = 0; n < 3; ++n) {
        const Unit* unit = unitByHandle(houseRecord(n).unit);
        ASSERT_NE(unit, nullptr) << n;
        EXPECT_EQ(unit->health, expected[n]) << n;
    }
}

TEST_F(LandDomTest, RecordsThatNoHouseCanStandForAreClippedAndGetNoUnit) {
    const std::vector<LandObjectRecord> refused = {
        houseAt(2, 10, COTTAGE),             // the border ring
        houseAt(MAP_CELLS - 4, 10, COTTAGE), // the border ring on the far side
        houseAt(10, 3, COTTAGE),             // and at the top
        houseAt(10, 12, 1020),               // a house type past the last
        houseAt(12, 12, COTTAGE, 4),         // a stage past the last
    };
    std::vector<LandObjectRecord> records = refused;
    // The one good house comes last in the map, so its being placed also shows that a refused
    // record does not end the loading.
    records.push_back(houseAt(10, 10, COTTAGE));
    loadHouses(records);
    EXPECT_EQ(House::countInUse(), 1);
    applyHouseFootprints();
    int32_t units = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        ++units;
    EXPECT_EQ(units, 1);
    saveMapFromGame();
    const std::vector<LandObjectRecord> written = landRecordsOf(fromgame("map_objects"));
    // Nothing is lost on saving: the five refused records come back along with the placed house.
    ASSERT_EQ(written.size(), refused.size() + 1);
    std::vector<LandObjectRecord> expected = refused;
    // The written records carry LAND_DOM in their type field, so the expected ones get the same
    // value before the comparison.
    for (LandObjectRecord& record : expected)
        record.type = LAND_DOM;
    // The refused records are written ahead of the placed house and in their original order, so
    // the first five are compared as a block.
    EXPECT_EQ(std::vector<LandObjectRecord>(written.begin(), written.begin() + refused.size()), expected);
}

TEST_F(LandDomTest, ADamagedHouseFileFailsTheLandLoadWithAReport) {
    // The cottage alone, so that a cut file cuts its record.
    const std::vector<HousePackType> types = {testTypes()[0]};
    // The size of the undamaged pack, from which a cut near the end is measured: keeping whole - 3
    // bytes removes the tail of the last sprite.
    const size_t whole = writeHousePack(types).size();
    struct Case {
        const char* name;
        HousePackCut cut;
        const char* reason; // the tail of the report; null: the file layer reports
    };
    // Two equal offsets leave a type with an empty record, which is reported as having none. The
    // SHORT cases keep only the first bytes of the file, so 10 bytes end inside the offset table.
    const Case cases[] = {
        {"equal offsets", {.damage = HousePackDamage::EQUAL_OFFSETS, .type = COTTAGE}, "no record"},
        {"17 places", {.damage = HousePackDamage::TOO_MANY_PLACES, .type = COTTAGE}, "more than 16 places"},
        {"cut in the last sprite",
         {.damage = HousePackDamage::SHORT, .keep = whole - 3},
         "record outside the file"},
        {"cut in the offset table", {.damage = HousePackDamage::SHORT, .keep = 10}, "past the offset table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeHouses(types, c.cut);
        // Drops the lines of the previous case, so that the count of one report below belongs to
        // this case alone.
        log_.clear();
        EXPECT_FALSE(loadWith({houseAt(10, 10, COTTAGE)}));
        const std::vector<std::string> reports = logged(LAND_BASE_TAG);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::string("dom.res: house type 3: ") + c.reason + "\n");
        // A failed load is freed like a good one, land before map, because the next case loads
        // both again.
        freeLand();
        freeMap();
    }
}

TEST_F(LandDomTest, ABrokenSpriteFailsTheLandLoad) {
    std::vector<HousePackType> types = testTypes();
    // Drops the last byte of the first sprite of stage 1. The record itself stays well formed, so
    // the fault comes to light only when the sprite's rows are read, and the report comes from the
    // file layer without a house type.
    types[0].sprites[1][0].resize(types[0].sprites[1][0].size() - 1); // a row runs past the frame
    writeHouses(types);
    EXPECT_FALSE(loadWith({houseAt(10, 10, COTTAGE)}));
    EXPECT_EQ(logged("KZFILE"), std::vector<std::string>{"Damaged file dom.res\n"});
}

TEST_F(LandDomTest, TypesNoHouseUsesNeedNoRecord) {
    // The gate's record is missing, but no gate stands on the map.
    writeHouses(testTypes(), {.damage = HousePackDamage::EQUAL_OFFSETS, .type = GATE});
    ASSERT_TRUE(loadWith({houseAt(10, 10, COTTAGE)}));
    // A loaded type answers its kind, which is 0 for the cottage; a type that was skipped answers
    // a value of its own, so the two can be told apart.
    EXPECT_EQ(dom().subTypeClass(COTTAGE), 0);
    EXPECT_EQ(dom().subTypeClass(GATE), HOUSE_KIND_NOT_LOADED);
}

TEST_F(LandDomTest, TheRecordsValuesAreRead) {
    // testTypes builds the same types on every call, so this copy equals the one that loadHouses
    // writes into the file.
    const std::vector<HousePackType> types = testTypes();
    loadHouses({houseAt(10, 10, COTTAGE), houseAt(16, 10, GATE)});
    for (const HousePackType& written : types) {
        SCOPED_TRACE(written.number);
        const HouseType& type = dom().houseType(written.number);
        EXPECT_EQ(type.kind, written.kind);
        EXPECT_EQ(dom().subTypeClass(written.number), written.kind);
        for (int32_t row = 0; row < HOUSE_GRID_SIZE; ++row)
            for (int32_t column = 0; column < HOUSE_GRID_SIZE; ++column)
                EXPECT_EQ(type.grid[row][column], written.grid[row][column]);
        EXPECT_EQ(type.depthFirst, written.depthFirst);
        EXPECT_EQ(type.depthSecond, written.depthSecond);
        EXPECT_EQ(type.sightClearStage, written.sightClearStage);
        EXPECT_EQ(type.exitY, written.exitY);
        // Asserted because the loop below uses the written count to index the places that were
        // read.
        ASSERT_EQ(type.placeCount, static_cast<int32_t>(written.places.size()));
        for (size_t p = 0; p < written.places.size(); ++p) {
            EXPECT_EQ(type.places[p].facing, written.places[p].facing);
            EXPECT_EQ(type.places[p].x, written.places[p].x);
            EXPECT_EQ(type.places[p].y2, written.places[p].y2);
        }
        EXPECT_EQ(type.evacuationStage, written.evacuationStage);
        EXPECT_EQ(type.barLength, written.barLength);
        // Only presence is compared: a sprite written empty must come back as a null pointer, and
        // any other as a pointer.
        for (int32_t stage = 0; stage < HOUSE_STAGES; ++stage)
            for (int32_t sprite = 0; sprite < HOUSE_STAGE_SPRITES; ++sprite)
                EXPECT_EQ(type.sprites[stage][sprite] != nullptr, !written.sprites[stage][sprite].empty());
    }
}

TEST_F(LandDomTest, AGarrisonedTypeReadsBackItsPlacesOnThreeLevelsAndItsValues) {
    HousePackType cottage = makeHouseType(COTTAGE, 0, 2, 1, "Cottage");
    // Nearly every value differs from the others, so a value read into the wrong field would show.
    HouseGarrison garrison;
    garrison.ruinedName = "Cottage ruins";
    garrison.unloadHp = 15;
    garrison.unloadDelay = 11;
    garrison.timeQuantum = 26;
    garrison.delayBeforeFight = 51;
    garrison.bonusSight = 3;
    garrison.selType = "group";
    garrison.armor = {"shell 10 20 30 40 50 60"};
    garrison.protection = {"shell 70 80 90 100 110 120"};
    addHouseGarrison(cottage, 2, 1, garrison);
    HousePackType gate = makeHouseType(GATE, 10, 1, 1, "Gate");
    HouseGarrison network;
    // Only the transfer delay is set here; the other values keep the defaults of HouseGarrison,
    // and the unload delay is checked against that default at the end.
    network.transferDelay = 2;
    addHouseGarrison(gate, 1, 1, network);
    writeHouses({cottage, gate});
    ASSERT_TRUE(loadWith({houseAt(10, 10, COTTAGE), houseAt(16, 10, GATE)}));

    const HouseType& type = dom().houseType(COTTAGE);
    ASSERT_EQ(type.placeCount, 8);
    // Counts the places of each level. The assertion on the group keeps the index inside these
    // three entries.
    int32_t perLevel[3] = {};
    for (int32_t p = 0; p < type.placeCount; ++p) {
        SCOPED_TRACE(p);
        const HousePlace& place = type.places[p];
        const HousePackPlace& written = cottage.places[static_cast<size_t>(p)];
        EXPECT_EQ(place.facing, written.facing);
        EXPECT_EQ(place.x, written.x);
        EXPECT_EQ(place.y, written.y);
        EXPECT_EQ(place.x2, written.x2);
        EXPECT_EQ(place.y2, written.y2);
        EXPECT_EQ(place.group, written.group);
        ASSERT_LT(place.group, 3);
        ++perLevel[place.group];
        // Inside the 2 by 1 cell block, and the window faces out of the wall it stands by.
        EXPECT_GT(place.x, 0);
        // Two cells of 32 pixels give the width 64, and one cell gives the height 32.
        EXPECT_LT(place.x, 64);
        EXPECT_GT(place.y, 0);
        EXPECT_LT(place.y, 32);
        EXPECT_LT(place.facing, 4);
        // The second point lies above the house's base by the rise of the window's level, and up
        // is negative.
        EXPECT_EQ(place.y2, -HOUSE_WINDOW_RISE[place.group]);
    }
    EXPECT_EQ(perLevel[0], 2);
    EXPECT_EQ(perLevel[1], 4);
    EXPECT_EQ(perLevel[2], 2);
    // Soldiers take the floors before the ground.
    EXPECT_EQ(type.places[0].group, 1);
    EXPECT_EQ(type.places[type.placeCount - 1].group, 0);
    EXPECT_STREQ(type.ruinedName, "Cottage ruins");
    EXPECT_EQ(type.unloadHp, 15);
    EXPECT_EQ(type.unloadDelay, 11);
    EXPECT_EQ(type.timeQuantum, 26);
    EXPECT_EQ(type.delayBeforeFight, 51);
    EXPECT_EQ(type.bonusSight, 3);
    EXPECT_EQ(type.selType, selTypeByName("group"));
    EXPECT_EQ(type.transferDelay, 0);
    const int32_t shell = hitIdByName("shell");
    ASSERT_GE(shell, 0);
    // The two lines start with 10 and 70 for the same shot type, so equal bases would mean that
    // one table had been filled from the other's line.
    EXPECT_NE(type.armor[shell][0].base, type.protection[shell][0].base);
    // The block takes row 0 only, so row 1 is the first one beneath it.
    EXPECT_EQ(type.exitY, 1) << "the exit cell lies below the block";

    const HouseType& portal = dom().houseType(GATE);
    EXPECT_EQ(portal.kind, 10);
    EXPECT_EQ(portal.placeCount, 8);
    EXPECT_EQ(portal.transferDelay, 2);
    EXPECT_EQ(portal.unloadDelay, network.unloadDelay);
}

TEST_F(LandDomTest, ThePaletteLoaderReadsATypesPaletteFromTheFile) {
    const std::vector<HousePackType> types = testTypes();
    writeHouses(types);
    // The filler makes bytes that the loader leaves untouched stand out in the comparison.
    std::vector<uint8_t> palette(HOUSE_PALETTE_BYTES, 0xEE);
    EXPECT_EQ(loadHousePalette("3", palette.data(), static_cast<int32_t>(palette.size())),
              HOUSE_PALETTE_BYTES);
    std::vector<uint8_t> expected = types[0].palette;
    // The type's palette may be shorter than the full size; the loader is expected to clear the
    // rest.
    expected.resize(HOUSE_PALETTE_BYTES, 0);
    EXPECT_EQ(palette, expected);
    // The registry's buffer holds 256 colours: the loader never writes past it.
    std::vector<uint8_t> small(512 + 4, 0xEE);
    EXPECT_EQ(loadHousePalette("3", small.data(), 512), 512);
    EXPECT_EQ(small[512], 0xEE);
    // A number past the last type, a negative one and text that is not wholly a number are refused
    // with 0 bytes.
    for (const char* argument : {"1020", "-1", "x", "3x", ""})
        EXPECT_EQ(loadHousePalette(argument, palette.data(), HOUSE_PALETTE_BYTES), 0) << argument;
}

TEST_F(LandDomTest, TheDescriptionFillsLoadedTypesByNumberAndByKind) {
    const std::string longName(40, 'n');
    // The lines pick their types in three ways: "obj" by type number, "type" by kind and "default"
    // for every loaded type. Quotes keep a value with a space together.
    loadHouses({houseAt(10, 10, COTTAGE), houseAt(16, 10, GATE)},
               {"unloadhp type 6 30", "unloaddelay default 12", "ruinedname obj 3 \"Burnt Cottage\"",
                "name obj 5 " + longName, "seltype obj 3 group", "armor obj 3 shell 10 20 30 40 50 60",
                "name obj 7 Unplaced"});
    const HouseType& cottage = dom().houseType(COTTAGE);
    const HouseType& gate = dom().houseType(GATE);
    // The line for kind 6 passes the cottage by, since its kind is 0.
    EXPECT_EQ(cottage.unloadHp, 0);
    EXPECT_EQ(gate.unloadHp, 30);
    EXPECT_EQ(cottage.unloadDelay, 12);
    EXPECT_EQ(gate.unloadDelay, 12);
    EXPECT_STREQ(cottage.name, "Cottage");
    EXPECT_STREQ(cottage.ruinedName, "Burnt Cottage");
    // A name of 40 letters is cut to leave room for the terminating zero.
    EXPECT_EQ(std::string(gate.name), longName.substr(0, HOUSE_NAME_SIZE - 1));
    EXPECT_EQ(cottage.selType, selTypeByName("group"));
    EXPECT_EQ(gate.selType, SEL_TYPE_NONE);
    const int32_t shell = hitIdByName("shell");
    ASSERT_GE(shell, 0);
    // Only the cottage has the armor line, so the gate still has its former value.
    EXPECT_NE(cottage.armor[shell][0].base, gate.armor[shell][0].base);
    // A type that no house uses takes nothing.
    EXPECT_STREQ(dom().houseType(7).name, "");
}

TEST_F(LandDomTest, AnUnknownHouseKeyFailsTheLandLoad) {
    writeHouses(testTypes(), {}, {"windows obj 3 4"});
    EXPECT_FALSE(loadWith({houseAt(10, 10, COTTAGE)}));
    // The report repeats the whole offending line, which lets a map maker find it.
    EXPECT_EQ(logged(LAND_BASE_TAG), std::vector<std::string>{"invalid dom desc line\nwindows obj 3 4"});
}

TEST_F(LandDomTest, TwoStageChangesInOneTickPlayOneEffect) {
    // The effects of the four stages are separated by semicolons and are all the same here, so the
    // stage reached makes no difference to the result.
    loadHouses({houseAt(10, 10, COTTAGE)},
               {"ondmg_addexplosion default boom one 1 ; boom one 1 ; boom one 1 ; boom one 1"});
    House& house = houseRecord(0);
    g_unitTick = 40;
    house.stage = 1;
    // An explosion draws from the synchronised random numbers, so a changed state tells that an
    // effect went off without looking for the explosion itself.
    uint32_t before = syncRandom;
    house.onStageChanged(true, 0);
    EXPECT_NE(syncRandom, before) << "the first change throws its explosion";
    before = syncRandom;
    house.stage = 2;
    house.onStageChanged(true, 0);
    EXPECT_EQ(syncRandom, before) << "the second change in the same tick throws nothing";
    g_unitTick = 41;
    house.stage = 3;
    house.onStageChanged(true, 0);
    EXPECT_NE(syncRandom, before) << "the next tick's change throws again";
    before = syncRandom;
    // A fresh tick, so that the missing effect can only come from the false argument and not from
    // the rule of one effect per tick.
    g_unitTick = 42;
    house.onStageChanged(false, 0);
    EXPECT_EQ(syncRandom, before) << "no change, no effect";
}

TEST_F(LandDomTest, ACellEffectGoesOffAtEveryCellOfTheHouse) {
    loadHouses({houseAt(10, 10, COTTAGE), houseAt(16, 10, GATE)},
               {"ondmg_addexplosion default boom cell 1 ; boom cell 1 ; boom cell 1 ; boom cell 1"});
    applyHouseFootprints();
    // One draw decides each explosion: the cottage's two cells draw twice as often as the gate's one.
    auto drawsOf = [](House& house) {
        // A copy of the generator's state from before the effect; stepping it forward until it
        // meets the current state counts the draws made in between.
        uint32_t state = syncRandom;
        // Each measurement gets its own tick, so that an earlier effect cannot suppress this one.
        g_unitTick += 1;
        house.stage = static_cast<uint8_t>((house.stage + 1) % HOUSE_STAGES);
        house.onStageChanged(true, 0);
        int32_t draws = 0;
        // The limit ends the loop if the two states should never meet.
        while (state != syncRandom && draws < 1000) {
            nextRandom(state);
            ++draws;
        }
        return draws;
    };
    const int32_t cottage = drawsOf(houseRecord(0));
    const int32_t gate = drawsOf(houseRecord(1));
    // Without this check two houses that draw nothing would pass, as 0 equals 2 * 0.
    EXPECT_GT(gate, 0);
    EXPECT_EQ(cottage, 2 * gate);
}

TEST_F(LandDomTest, AShotReachesTheHouseOnlyOnItsOwnHalfCells) {
    loadHouses({houseAt(10, 10, COTTAGE)});
    House& house = houseRecord(0);
    Shot shot{};
    struct Case {
        int32_t x, y;
        bool hits;
    };
    // The cottage covers cells (10, 10) and (11, 10).
    for (const Case c : {Case{pixel(10, 4), pixel(10, 20), true}, Case{pixel(11, 31), pixel(10, 0), true},
                         Case{pixel(12, 1), pixel(10, 5), false}, Case{pixel(10, 4), pixel(11, 1), false},
                         Case{pixel(9, 30), pixel(10, 5), false}, Case{pixel(1), pixel(1), false}}) {
        // The points lie close to the edges: x 383 is the cottage's last pixel column and hits,
        // while 385 and 318 fall just outside on the right and left.
        shot.targetX = static_cast<int16_t>(c.x);
        shot.targetY = static_cast<int16_t>(c.y);
        for (uint8_t stage = 0; stage < HOUSE_STAGES; ++stage) {
            house.stage = stage;
            // A miss answers -1 at every stage; a hit answers the boom type that the house type
            // lists for its current stage.
            const int32_t expected = !c.hits ? -1 : boomTypeByName(stage < 2 ? "small" : "big");
            EXPECT_EQ(houseImpact(shot, 0), expected) << c.x << " " << c.y << " stage " << int{stage};
        }
    }
    EXPECT_EQ(houseImpact(shot, 1), -1) << "no such house";
}

TEST_F(LandDomTest, FootprintsMarkTheHousesCellsAndCreateTheirUnits) {
    loadHouses({houseAt(10, 10, COTTAGE, 1), houseAt(16, 12, GATE)});
    applyHouseFootprints();
    // The whole map is compared, so a mark outside the two houses fails as well.
    for (int32_t y = 0; y < MAP_CELLS; ++y)
        for (int32_t x = 0; x < MAP_CELLS; ++x) {
            uint16_t expected = BUILDING_NONE;
            if (y == 10 && (x == 10 || x == 11))
                expected = BUILDING_HOUSE_FIRST;
            // A cell holds BUILDING_HOUSE_FIRST plus the house's number, and the gate is house 1.
            if (x == 16 && y == 12)
                expected = BUILDING_HOUSE_FIRST + 1;
            EXPECT_EQ(mapGrid.cellBuildings[cellIndex(x, y)], expected) << x << " " << y;
        }
    struct Expected {
        const char* desc;
        int32_t x, y;
    };
    // The house's kind decides its unit's description: kind 0 gets the plain one and the gate's
    // kind 6 the portal.
    const Expected expected[] = {{"house", 10, 10}, {"__testportal", 16, 12}};
    for (int32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        Unit* unit = unitByHandle(houseRecord(n).unit);
        ASSERT_NE(unit, nullptr);
        EXPECT_STREQ(unit->desc->name, expected[n].desc);
        EXPECT_EQ(unit->owner, HOUSE_UNIT_OWNER);
        EXPECT_EQ(unit->squad, HOUSE_UNIT_SQUAD);
        EXPECT_EQ(unit->pixelX(), expected[n].x * 32);
        EXPECT_EQ(unit->pixelY(), expected[n].y * 32);
        EXPECT_FALSE(isHouseDestroyed(n));
    }
    // A house counts as destroyed when its unit is killed and also when the unit is deleted
    // outright, so each way is tried on one house.
    killUnit(*unitByHandle(houseRecord(0).unit), 0, 1);
    EXPECT_TRUE(isHouseDestroyed(0));
    deleteUnit(*unitByHandle(houseRecord(1).unit), true);
    EXPECT_TRUE(isHouseDestroyed(1));
    EXPECT_TRUE(isHouseDestroyed(2)) << "no such house";
}

TEST_F(LandDomTest, HousesAreWrittenBackWithTheirStageAndCanBeLoadedAgain) {
    LandObjectRecord record = houseAt(10, 10, COTTAGE, 1);
    record.x = pixel(10, 17); // the house stands on its cell's corner
    // These two values do not survive the round trip: the expected record below is built without
    // them.
    record.valueB = 9;
    record.reserved = 4;
    loadHouses({record, houseAt(20, 20, GATE, 0)});
    // Changes the live house and not its record, to show that saving takes the current stage.
    houseRecord(1).stage = 3;
    saveMapFromGame();
    const std::vector<LandObjectRecord> written = landRecordsOf(fromgame("map_objects"));
    LandObjectRecord cottage = houseAt(10, 10, COTTAGE, 1);
    cottage.type = LAND_DOM;
    LandObjectRecord gate = houseAt(20, 20, GATE, 3);
    gate.type = LAND_DOM;
    EXPECT_EQ(written, (std::vector<LandObjectRecord>{cottage, gate}));

    // The first houses must be gone before the second load, or the count below would include them.
    freeLand();
    ASSERT_TRUE(loadWith(written));
    ASSERT_EQ(House::countInUse(), 2);
    EXPECT_EQ(houseRecord(1).stage, 3);
    // A freshly loaded house is drawn at its own stage at once, without waiting for a side to see
    // it.
    EXPECT_EQ(houseRecord(1).drawnStage, 3);
    EXPECT_EQ(houseRecord(0).x, pixel(10));
}

TEST_F(LandDomTest, TheSightClearingStageOpensTheMarkedCells) {
    loadHouses({houseAt(10, 10, COTTAGE)});
    ASSERT_EQ(dom().houseType(COTTAGE).sightClearStage, 2);
    // Marks the house's cells 10 and 11 and one neighbour on each side, so that clearing too much
    // would show too.
    for (int32_t x = 9; x <= 12; ++x)
        mapGrid.cellFlags[cellIndex(x, 10)] |= CELL_BLOCKS_SIGHT;
    House& house = houseRecord(0);
    house.stage = 1;
    house.onStageChanged(true, 0);
    EXPECT_NE(flagsAt(10, 10) & CELL_BLOCKS_SIGHT, 0u) << "not yet the sight-clearing stage";
    house.stage = 2;
    // The tick has not moved since the call above: the limit of one effect per tick does not hold
    // back the clearing of sight.
    house.onStageChanged(true, 0);
    EXPECT_EQ(flagsAt(10, 10) & CELL_BLOCKS_SIGHT, 0u);
    EXPECT_EQ(flagsAt(11, 10) & CELL_BLOCKS_SIGHT, 0u);
    EXPECT_NE(flagsAt(9, 10) & CELL_BLOCKS_SIGHT, 0u);
    EXPECT_NE(flagsAt(12, 10) & CELL_BLOCKS_SIGHT, 0u);
}

TEST_F(LandDomTest, TheLocalSideSeesANewStageOnlyWhereItSeesTheHouse) {
    loadHouses({houseAt(10, 10, COTTAGE)});
    applyHouseFootprints();
    House& house = houseRecord(0);
    EXPECT_EQ(house.seenBySides(), 0);
    // The low four bits tell which sides see the cell now and the high four which have seen it:
    // 0x24 is 0x04 for side 2 and 0x20 for side 1. Only the low half counts in seenBySides.
    mapGrid.cellVisibility[cellIndex(11, 10)] = 0x24; // side 2 sees it now, side 1 saw it
    mapGrid.cellVisibility[cellIndex(12, 10)] = 0x01; // not the house's cell
    EXPECT_EQ(house.seenBySides(), 0x04);

    // Setting the stage alone leaves the drawn stage behind; it catches up when the local side
    // gets sight of the house or when a change happens in its view.
    house.stage = 2;
    houseVisibilityChanged(0, 0x04);
    EXPECT_EQ(house.drawnStage, 0) << "the local side is side 0";
    houseVisibilityChanged(0, 0x01);
    EXPECT_EQ(house.drawnStage, 2);

    house.stage = 3;
    house.onStageChanged(true, 0);
    EXPECT_EQ(house.drawnStage, 2) << "unseen by the local side";
    // One visible cell out of the house's two is enough for the local side to see the new stage.
    mapGrid.cellVisibility[cellIndex(10, 10)] = 0x01;
    house.onStageChanged(true, 0);
    EXPECT_EQ(house.drawnStage, 3);
}

} // namespace
