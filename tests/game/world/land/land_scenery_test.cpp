// The scenery that is only drawn ("fre", "trop", "cliff") on a loaded map with the basic description
// set: placing and clipping, the landing paths, writing back, the record packs and palettes (only the
// used records, damaged packs), the levels of the descriptions and what is drawn where.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "game/world/desc/desc.h"
#include "game/world/land/land.h"
#include "game/world/land/land_scenery.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/land_descriptions.h"
#include "tools/sprite/rhombs_writer.h"
#include "tools/sprite/scenery_pack_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// 32 cells of 32 pixels each way: cells run from 0 to 31 and map pixels from 0 to 1023.
constexpr int32_t MAP_CELLS = 32;
// The fre pack holds records 0 to 5, far fewer than the 1020 sub-types a map record may name, so a
// valid sub-type can still lie past the pack.
constexpr int32_t FRE_TYPES = 6;
constexpr int32_t TROP_TYPES = 120; // up to the landing paths 112 and 113
// Sub-types 64 to 69 fall into the second class, which starts at 64.
constexpr int32_t CLIFF_TYPES = 70; // two classes
constexpr int32_t MAP_PIXELS = MAP_CELLS * 32;

// Turns a cell and an offset inside it into the map pixel that records store: pixel(10, 5) is 10 *
// 32 + 5 = 325. Offsets stay within 0 to 31, or the pixel belongs to another cell.
uint16_t pixel(int32_t cell, int32_t offset = 0) {
    return static_cast<uint16_t>(cell * 32 + offset);
}

// What the types queued, in order.
struct Queued {
    int32_t list;
    SpriteListEntry entry;
};
// Shared by recordQueue and the tests. It outlives a single test, so the fixture's constructor
// empties it.
std::vector<Queued> g_queued;

// Stands in for the sprite queue: it copies the entry and answers its index, so the first entry
// gets 0.
int32_t recordQueue(int32_t list, const SpriteListEntry& entry) {
    g_queued.push_back({list, entry});
    return static_cast<int32_t>(g_queued.size()) - 1;
}

// Builds a complete game folder and loads the descriptions before each test, but leaves the land
// itself to loadWith. A test can therefore still change packs, palettes or land descriptions in
// its body, as long as it remounts before it loads.
class LandSceneryTest : public MapTest {
  protected:
    // The checks here are EXPECT because a fatal gtest assertion returns from its function and
    // can't be used in a constructor.
    LandSceneryTest() : writer_(gameFolder()) {
        EXPECT_TRUE(writeBasicDescriptions(gameFolder()));
        EXPECT_TRUE(writeRhombsFiles(gameFolder(), {flatRhomb(1)}, RhombColours{}));
        // Ends with a remount, so all the files written up to here are mounted before the
        // descriptions are loaded.
        writeScenery();
        EXPECT_TRUE(loadMiscDesc());
        // Two passes: every kind has its list loaded before the first one is linked, so linking
        // never meets a kind whose list is still missing.
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->loadList()) << kind->name;
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->linkAll()) << kind->name;
        g_queued.clear();
        setLandSpriteQueue(recordQueue);
    }
    ~LandSceneryTest() override {
        // The land goes first, while the description kinds loaded before it still exist. Tests
        // that already called freeLand reach this as a second call.
        freeLand();
        // Unhooks recordQueue, so that drawing in tests outside this fixture doesn't go on filling
        // g_queued.
        setLandSpriteQueue(nullptr);
        for (DescKind* kind : kinds()) {
            kind->freeGraphicsAll();
            kind->freeAll();
        }
        freeAnimations();
        unmountAll();
    }
    // The order of this list is the order of loading, linking and freeing.
    static std::vector<DescKind*> kinds() {
        return {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    }
    // Needed after each change to the folder's files, whether written or removed. Everything is
    // unmounted first so that the folder is mounted just once, with an empty prefix.
    void remount() {
        unmountAll();
        EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    }
    // The three types' files, whole unless a pack is given.
    void writeScenery() {
        // The generated files are kept in members as well as written out, each type with its own
        // number of records.
        fre_ = makeFlatScenery(FRE_TYPES, 0x80A040);
        trop_ = makeFlatScenery(TROP_TYPES, 0xC0A060);
        cliff_ = makeCliffScenery(CLIFF_TYPES, 0x808080);
        EXPECT_TRUE(writeSceneryFiles(gameFolder(), "fre.res", "fre.pl", fre_));
        EXPECT_TRUE(writeSceneryFiles(gameFolder(), "trop.res", "trop.pl", trop_));
        EXPECT_TRUE(writeSceneryFiles(gameFolder(), "cliff.res", "cliff.pl", cliff_));
        remount();
    }
    // The name is relative to the mounted folder, as in "fre.res"; writeFile starts one level
    // higher, hence the "game/" prefix.
    void replaceFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        writeFile("game/" + name, bytes);
        remount();
    }
    // Passes lines for one type only; the entries of the other types stay empty. Call it before
    // loadWith, because the levels are read when the land is loaded.
    void writeLandLines(size_t type, const std::vector<std::string>& lines) {
        LandDescriptionLines added;
        added[type] = lines;
        EXPECT_TRUE(writeLandDescriptions(writer_, added));
        remount();
    }
    // Loads a map holding the records, then the land; the land load's answer.
    bool loadWith(const std::vector<LandObjectRecord>& records) {
        MapFiles map = namedMap(MAP_CELLS, MAP_CELLS);
        map.objects = records;
        // A map that doesn't load is a mistake in the test and is reported here, while the answer
        // of loadLand is handed back because several tests expect it to be false.
        EXPECT_TRUE(load(map));
        return loadLand();
    }
    // The objects of a type in a cell, head first.
    static std::vector<LandObject*> objectsOf(int32_t type, int32_t x, int32_t y) {
        std::vector<LandObject*> found;
        // All the land objects of a cell share one linked list, whatever their type, so the type
        // has to be filtered out.
        for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr; object = object->next)
            if (object->type == type)
                found.push_back(object);
        return found;
    }
    static LandFre& fre() { return LandFre::instance(); }
    static LandTrop& trop() { return LandTrop::instance(); }
    static LandCliff& cliff() { return LandCliff::instance(); }

    DescWriter writer_;
    SceneryTypeFiles fre_;
    SceneryTypeFiles trop_;
    SceneryTypeFiles cliff_;
};

// The index used in map records and the accessor of each type must lead to the same object. The
// sub-type counts are exclusive limits: 1020 means that 0 to 1019 are accepted.
TEST_F(LandSceneryTest, TheTableHoldsTheSceneryTypes) {
    EXPECT_EQ(&landType(LAND_FRE), &landFre());
    EXPECT_EQ(&landType(LAND_TROP), &landTrop());
    EXPECT_EQ(&landType(LAND_CLIFF), &landCliff());
    EXPECT_STREQ(landFre().name, "fre");
    EXPECT_EQ(landFre().subTypeCount(), 1020);
    EXPECT_EQ(landTrop().subTypeCount(), 256);
    EXPECT_EQ(landCliff().subTypeCount(), 128);
}

// Follows three records from the map file into the cells and out again. Fre and trop keep their
// exact pixel, while a cliff is moved to a multiple of 16 on both axes.
TEST_F(LandSceneryTest, ObjectsStandWhereTheirTypeAlignsThemAndComeBackUnchanged) {
    const std::vector<LandObjectRecord> records = {
        landRecord(pixel(10, 5), pixel(11, 27), LAND_FRE, 3),
        landRecord(pixel(1, 1), pixel(2, 31), LAND_TROP, 40), // in the border ring: only the map counts
        landRecord(pixel(12, 23), pixel(13, 9), LAND_CLIFF, 65),
    };
    ASSERT_TRUE(loadWith(records));
    ASSERT_EQ(objectsOf(LAND_FRE, 10, 11).size(), 1u);
    const LandObject& patch = *objectsOf(LAND_FRE, 10, 11)[0];
    // The record's x is 325: cell 10 starts at 320, which leaves an offset of 5.
    EXPECT_EQ(patch.offsetX, 5);
    EXPECT_EQ(patch.offsetY, 27);
    EXPECT_EQ(patch.data, 3u);
    EXPECT_EQ(patch.sides, LAND_SIDES_ALL);
    ASSERT_EQ(objectsOf(LAND_TROP, 1, 2).size(), 1u);
    ASSERT_EQ(objectsOf(LAND_CLIFF, 12, 13).size(), 1u);
    const LandObject& rock = *objectsOf(LAND_CLIFF, 12, 13)[0];
    // The record asks for offset 23, which is rounded down to 16; in y, offset 9 is rounded down
    // to 0.
    EXPECT_EQ(rock.offsetX, 16) << "the corner of the 16-pixel quarter";
    EXPECT_EQ(rock.offsetY, 0);
    EXPECT_EQ(cliff().subTypeClass(rock.data), 1);

    saveMapFromGame();
    std::vector<LandObjectRecord> expected = records;
    // The aligned position is what gets saved, so the cliff comes back at 400, 416 instead of the
    // 407, 425 it was loaded with.
    expected[2].x = pixel(12, 16);
    expected[2].y = pixel(13, 0);
    const std::vector<LandObjectRecord> written = landRecordsOf(fromgame("map_objects"));
    // Written cell row by cell row: rows 2, 11, 13.
    EXPECT_EQ(written, (std::vector<LandObjectRecord>{expected[1], expected[0], expected[2]}));
}

// A record that can't be placed doesn't fail the load and isn't lost: it makes no object, yet it
// is written back unchanged.
TEST_F(LandSceneryTest, RecordsOffTheMapOrPastTheSubTypesAreClippedAndKept) {
    const std::vector<LandObjectRecord> refused = {
        landRecord(MAP_PIXELS, pixel(5), LAND_FRE, 1),       // one pixel column past the map
        landRecord(pixel(5), MAP_PIXELS + 40, LAND_TROP, 1), // below it
        landRecord(pixel(5), pixel(5), LAND_FRE, 1020),      // past the sub-types
        landRecord(pixel(5), pixel(5), LAND_TROP, 256),      landRecord(pixel(5), pixel(5), LAND_CLIFF, 128),
        landRecord(MAP_PIXELS + 8, pixel(5), LAND_CLIFF, 2),
    };
    // The one valid record goes last, which shows that the refused ones before it don't stop the
    // reading.
    std::vector<LandObjectRecord> records = refused;
    records.push_back(landRecord(pixel(6), pixel(6), LAND_FRE, 1));
    ASSERT_TRUE(loadWith(records));
    // Checks the whole map, so a refused record that landed in some wrong cell would show up too.
    // Only cell 6, 6 may hold an object.
    for (int32_t y = 0; y < MAP_CELLS; ++y)
        for (int32_t x = 0; x < MAP_CELLS; ++x)
            EXPECT_EQ(mapGrid.cellLand[cellIndex(x, y)] != nullptr, x == 6 && y == 6) << x << "," << y;
    saveMapFromGame();
    const std::vector<LandObjectRecord> written = landRecordsOf(fromgame("map_objects"));
    // All seven records are saved. The six refused ones come first, in their original order and
    // with their original pixels; the cliff at 1032 isn't aligned to 1024.
    ASSERT_EQ(written.size(), records.size());
    EXPECT_EQ(std::vector<LandObjectRecord>(written.begin(), written.begin() + refused.size()), refused);
}

// Tries both sides of each limit directly on the type: for fre, 1020 is refused and leaves the
// cell empty, while 1019 is placed.
TEST_F(LandSceneryTest, EachTypeRefusesItsOwnOutOfRangeSubTypes) {
    ASSERT_TRUE(loadWith({}));
    const std::pair<LandType*, uint16_t> cases[] = {
        {&landFre(), 1020}, {&landTrop(), 256}, {&landCliff(), 128}};
    for (const auto& [type, subType] : cases) {
        SCOPED_TRACE(type->name);
        LandObjectRecord record = landRecord(pixel(8), pixel(8), static_cast<uint8_t>(type->index), subType);
        EXPECT_EQ(type->placeFromRecord(record, LAND_SIDES_ALL), nullptr);
        EXPECT_EQ(mapGrid.cellLand[cellIndex(8, 8)], nullptr);
        // Placing checks the sub-type against the type's count and not against the loaded pack, so
        // 1019 works although the fre pack has six records.
        record.subType = static_cast<uint16_t>(subType - 1);
        EXPECT_NE(type->placeFromRecord(record, LAND_SIDES_ALL), nullptr);
        // The next type uses the same cell and expects it to be empty after its refused record.
        mapGrid.objects.remove(8, 8, *mapGrid.cellLand[cellIndex(8, 8)]);
    }
}

// Trop sub-types 112 and 113 clear MARK_NO_LANDING in their cell. Their neighbours 111 and 114 and
// a fre object leave it set, which pins both ends of the range.
TEST_F(LandSceneryTest, OnlyTheLandingPathsMakeTheirCellALandingGround) {
    ASSERT_TRUE(loadWith({
        landRecord(pixel(5), pixel(5), LAND_TROP, 111),
        landRecord(pixel(6, 20), pixel(5, 3), LAND_TROP, 112),
        landRecord(pixel(7), pixel(5), LAND_TROP, 113),
        landRecord(pixel(8), pixel(5), LAND_TROP, 114),
        landRecord(pixel(9), pixel(5), LAND_FRE, 5),
    }));
    EXPECT_NE(marksAt(5, 5) & MARK_NO_LANDING, 0);
    // The path stands at offset 20, 3 inside the cell; the mark belongs to the whole cell, so the
    // offset doesn't matter.
    EXPECT_EQ(marksAt(6, 5) & MARK_NO_LANDING, 0);
    EXPECT_EQ(marksAt(7, 5) & MARK_NO_LANDING, 0);
    EXPECT_NE(marksAt(8, 5) & MARK_NO_LANDING, 0);
    EXPECT_NE(marksAt(9, 5) & MARK_NO_LANDING, 0);
}

// createAt takes map pixels, like a record, and answers null when nothing was made. For cliffs
// that is the answer even with a valid pixel and sub-type.
TEST_F(LandSceneryTest, CliffsAreNeverMadeDuringPlayButPathsAndGroundScenerySometimesAre) {
    ASSERT_TRUE(loadWith({}));
    EXPECT_EQ(landCliff().createAt(pixel(8), pixel(8), 1, 0), nullptr);
    EXPECT_EQ(mapGrid.cellLand[cellIndex(8, 8)], nullptr);
    // The last argument becomes the object's sides, and the new object is linked into the cell of
    // its pixel, here 8, 9.
    LandObject* patch = landFre().createAt(pixel(8, 3), pixel(9, 30), 2, 0x5);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(objectsOf(LAND_FRE, 8, 9), std::vector<LandObject*>{patch});
    EXPECT_EQ(patch->sides, 0x5);
    // Both edges are covered: -1 lies just before the map and 1024 just past its last pixel, 1023.
    EXPECT_EQ(landTrop().createAt(-1, pixel(8), 2, 0), nullptr);
    EXPECT_EQ(landTrop().createAt(pixel(8), MAP_PIXELS, 2, 0), nullptr);
}

// The records on the map decide which graphics are loaded. Sub-type 2 of fre is used twice and
// still needs just its one record.
TEST_F(LandSceneryTest, OnlyTheSubTypesOnTheMapAreLoaded) {
    ASSERT_TRUE(loadWith({
        landRecord(pixel(5), pixel(5), LAND_FRE, 2),
        landRecord(pixel(6), pixel(5), LAND_FRE, 2),
        landRecord(pixel(5), pixel(7), LAND_TROP, 112),
        landRecord(pixel(5), pixel(9), LAND_CLIFF, 64),
    }));
    for (int32_t t = 0; t < FRE_TYPES; ++t)
        EXPECT_EQ(fre().graphics().sprite(t, 0) != nullptr, t == 2) << t;
    EXPECT_NE(trop().graphics().sprite(112, 0), nullptr);
    EXPECT_EQ(trop().graphics().sprite(113, 0), nullptr);
    EXPECT_NE(cliff().graphics().sprite(64, 0), nullptr);
    // A cliff sub-type has two frames, numbered 0 and 1, and they must be separate sprites.
    EXPECT_NE(cliff().graphics().sprite(64, 1), nullptr);
    EXPECT_NE(cliff().graphics().sprite(64, 0), cliff().graphics().sprite(64, 1));
    EXPECT_EQ(cliff().graphics().sprite(65, 0), nullptr);
    // Freeing the land also drops the sprites, so a lookup afterwards gives null instead of a
    // stale pointer.
    freeLand();
    EXPECT_EQ(fre().graphics().sprite(2, 0), nullptr);
}

// With no scenery on the map the packs and palettes aren't opened at all: all six files are gone,
// yet the load succeeds and logs no file error.
TEST_F(LandSceneryTest, AMapWithoutSceneryNeedsNoSceneryFiles) {
    for (const char* name : {"fre.res", "fre.pl", "trop.res", "trop.pl", "cliff.res", "cliff.pl"})
        std::remove((gameFolder() + "/" + name).c_str());
    remount();
    EXPECT_TRUE(loadWith({}));
    EXPECT_TRUE(logged("KZFILE").empty());
}

// Loading the land registers a palette entry that reads the type's palette file each time the
// palettes are applied. Freeing the land must take the entry away again.
TEST_F(LandSceneryTest, TheTypesPaletteEntryGoesWithItsGraphics) {
    ASSERT_TRUE(loadWith({landRecord(pixel(5), pixel(5), LAND_FRE, 2)}));
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES));
    // The colours of the palette file reach the type's palette (converted for the display).
    bool anyColour = false;
    for (uint16_t colour : fre().palette)
        anyColour = anyColour || colour != 0;
    EXPECT_TRUE(anyColour);
    std::remove((gameFolder() + "/fre.pl").c_str());
    remount();
    EXPECT_FALSE(reapplyPalettes(PALETTE_GROUP_PALETTES)) << "the entry reads the file";
    freeLand();
    // The palette file is still missing here, so success can only mean that nothing tries to read
    // it any more.
    EXPECT_TRUE(reapplyPalettes(PALETTE_GROUP_PALETTES)) << "the entry is gone";
    freePalettes();
}

// One pack and the single object loaded against it. A type of LAND_CLIFF selects cliff.res, any
// other value fre.res, and the name becomes part of the test's name.
struct DamageCase {
    const char* name;
    uint8_t type;
    uint16_t subType; // of the one object on the map
    SceneryPackDamage damage;
    const char* report;    // the KZFILE line; null: the land loads
    size_t cutFromEnd = 0; // CUT: the bytes cut off the whole pack
};

class LandSceneryDamage : public LandSceneryTest, public ::testing::WithParamInterface<DamageCase> {};

// Takes a whole pack apart into its records, writes it again with the damage of the case, then
// loads a map with one object. Damage counts only if it touches the record of that object or the
// pack's table.
TEST_P(LandSceneryDamage, ADamagedPackFailsTheLoadOnlyWhereTheMapNeedsIt) {
    const DamageCase& c = GetParam();
    if (c.type == LAND_CLIFF) {
        std::vector<CliffRecordFile> records;
        // Four records are enough for the cliff cases, which name records 0 to 3.
        const SceneryTypeFiles whole = makeCliffScenery(4, 0x808080);
        // The records as the writer made them, read back through the record pack's own table.
        ASSERT_TRUE(writeSceneryFiles(gameFolder(), "cliff.res", "cliff.pl", whole));
        remount();
        uint32_t count = 0;
        uint8_t** pack = KZ_rs2_load("cliff.res", &count);
        ASSERT_NE(pack, nullptr);
        ASSERT_EQ(count, 4u);
        for (uint32_t t = 0; t < count; ++t) {
            // A cliff record starts with two little-endian offsets, counted from the start of the
            // record. The first frame runs from the first offset to the second, the second frame
            // from there to the record's end.
            const uint32_t first = loadU32LE(pack[t]);
            const uint32_t second = loadU32LE(pack[t] + 4);
            // The loader's table has one pointer more than there are records, so the size of the
            // last record can be worked out in the same way.
            const auto size = static_cast<uint32_t>(pack[t + 1] - pack[t]);
            records.push_back({std::vector<uint8_t>(pack[t] + first, pack[t] + second),
                               std::vector<uint8_t>(pack[t] + second, pack[t] + size)});
        }
        // The frames were copied into vectors before this, since the pointers in the table are of
        // no use once the pack is freed.
        KZ_mem_free(pack);
        replaceFile("cliff.res", writeCliffPack(records, c.damage));
    } else {
        uint32_t count = 0;
        uint8_t** pack = KZ_rs2_load("fre.res", &count);
        ASSERT_NE(pack, nullptr);
        std::vector<std::vector<uint8_t>> frames;
        for (uint32_t t = 0; t < count; ++t)
            frames.emplace_back(pack[t], pack[t + 1]);
        KZ_mem_free(pack);
        // A copy, because the parameter is const and the length to keep is known only after the
        // undamaged pack has been built once. With a cut of 3 bytes, all but the last 3 are kept.
        SceneryPackDamage damage = c.damage;
        if (c.cutFromEnd != 0)
            damage.keep = writeSceneryPack(frames).size() - c.cutFromEnd;
        replaceFile("fre.res", writeSceneryPack(frames, damage));
    }
    // Drops whatever was logged while the pack was rebuilt, so the comparison below sees only the
    // lines of this load.
    log_.clear();
    const bool loaded = loadWith({landRecord(pixel(5), pixel(5), c.type, c.subType)});
    if (c.report == nullptr) {
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(logged("KZFILE").empty());
        return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(logged("KZFILE"), std::vector<std::string>{c.report});
}

// Several cases come in pairs with the same damage. Cutting 3 bytes off the end harms just record
// 5, so an object of sub-type 1 loads and one of sub-type 5 fails. The case "subTypePastThePack"
// has an undamaged pack and asks for sub-type 6, while the records end at 5.
INSTANTIATE_TEST_SUITE_P(
    LandScenery, LandSceneryDamage,
    ::testing::Values(
        DamageCase{"cutInTheTable",
                   LAND_FRE,
                   1,
                   {.fault = SceneryPackFault::CUT, .keep = 10},
                   "Damaged file fre.res\n"},
        DamageCase{"cutInTheLastRecordNobodyUses", LAND_FRE, 1, {.fault = SceneryPackFault::CUT}, nullptr, 3},
        DamageCase{"cutInTheLastRecord",
                   LAND_FRE,
                   FRE_TYPES - 1,
                   {.fault = SceneryPackFault::CUT},
                   "Damaged file fre.res\n",
                   3},
        DamageCase{"recordPastTheEnd",
                   LAND_FRE,
                   3,
                   {.fault = SceneryPackFault::RECORD_PAST_END, .record = 3},
                   "Damaged file fre.res\n"},
        DamageCase{"brokenFrame",
                   LAND_FRE,
                   4,
                   {.fault = SceneryPackFault::BROKEN_SPRITE, .record = 4},
                   "Damaged file fre.res\n"},
        DamageCase{"brokenFrameNobodyUses",
                   LAND_FRE,
                   3,
                   {.fault = SceneryPackFault::BROKEN_SPRITE, .record = 4},
                   nullptr},
        DamageCase{"subTypePastThePack", LAND_FRE, FRE_TYPES, {}, "Damaged file fre.res\n"},
        DamageCase{"cliffOffsetInItsHeader",
                   LAND_CLIFF,
                   2,
                   {.fault = SceneryPackFault::OFFSET_IN_HEADER, .record = 2},
                   "Damaged file cliff.res\n"},
        DamageCase{"cliffOffsetAtTheRecordsEnd",
                   LAND_CLIFF,
                   2,
                   {.fault = SceneryPackFault::OFFSET_PAST_RECORD, .record = 2},
                   "Damaged file cliff.res\n"},
        DamageCase{"cliffRecordShorterThanItsOffsets",
                   LAND_CLIFF,
                   1,
                   {.fault = SceneryPackFault::SHORT_HEADER, .record = 1},
                   "Damaged file cliff.res\n"},
        DamageCase{"cliffBrokenFrame",
                   LAND_CLIFF,
                   0,
                   {.fault = SceneryPackFault::BROKEN_SPRITE, .record = 0},
                   "Damaged file cliff.res\n"},
        DamageCase{"cliffBrokenFrameNobodyUses",
                   LAND_CLIFF,
                   3,
                   {.fault = SceneryPackFault::BROKEN_SPRITE, .record = 0},
                   nullptr}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// A pack that is needed but absent also fails the load, with a different report from that of a
// damaged one.
TEST_F(LandSceneryTest, AMissingPackFailsTheLoad) {
    std::remove((gameFolder() + "/trop.res").c_str());
    remount();
    log_.clear();
    EXPECT_FALSE(loadWith({landRecord(pixel(5), pixel(5), LAND_TROP, 1)}));
    EXPECT_EQ(logged("KZFILE"), std::vector<std::string>{"File not found trop.res\n"});
}

// A record of length zero is valid, unlike a broken one: the load succeeds, the sprite stays null,
// and drawing has to cope with that by queueing nothing.
TEST_F(LandSceneryTest, AnEmptyRecordLoadsAndDrawsNothing) {
    uint32_t count = 0;
    uint8_t** pack = KZ_rs2_load("fre.res", &count);
    ASSERT_NE(pack, nullptr);
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t t = 0; t < count; ++t)
        frames.emplace_back(pack[t], pack[t + 1]);
    KZ_mem_free(pack);
    // Record 1 keeps its place in the pack with no bytes, so the numbers of the records after it
    // don't shift.
    frames[1].clear();
    replaceFile("fre.res", writeSceneryPack(frames));
    ASSERT_TRUE(loadWith({landRecord(pixel(5), pixel(5), LAND_FRE, 1)}));
    EXPECT_EQ(fre().graphics().sprite(1, 0), nullptr);
    landFre().draw(5, 5, *objectsOf(LAND_FRE, 5, 5)[0]);
    EXPECT_TRUE(g_queued.empty());
}

// Draws one object of each kind and checks the queued entries in order: one for the fre object,
// then two for the cliff, one for each of its frames.
TEST_F(LandSceneryTest, ScenerySpritesGoIntoTheTypesListsAtTheObjectsPixel) {
    ASSERT_TRUE(loadWith({
        landRecord(pixel(10, 5), pixel(11, 27), LAND_FRE, 3),
        landRecord(pixel(12, 23), pixel(13, 9), LAND_CLIFF, 65),
    }));
    LandObject& patch = *objectsOf(LAND_FRE, 10, 11)[0];
    LandObject& rock = *objectsOf(LAND_CLIFF, 12, 13)[0];
    // Whatever the sides, scenery is always drawn.
    patch.sides = 0;
    rock.sides = 0;
    landFre().draw(10, 11, patch);
    landCliff().draw(12, 13, rock);
    ASSERT_EQ(g_queued.size(), 3u);
    // Map pixels become screen pixels by a diagonal projection, and the depth equals the screen y.
    // For the fre object at 325, 379 that gives x = -54 and y = depth = 704 / 2 = 352.
    const auto expectAt = [](const Queued& queued, int32_t px, int32_t py) {
        EXPECT_EQ(queued.entry.screenX, px - py);
        EXPECT_EQ(queued.entry.screenY, (px + py) / 2);
        EXPECT_EQ(queued.entry.depth, (px + py) / 2);
    };
    EXPECT_EQ(g_queued[0].list, fre().level);
    expectAt(g_queued[0], pixel(10, 5), pixel(11, 27));
    EXPECT_EQ(g_queued[0].entry.sprite, fre().graphics().sprite(3, 0));
    EXPECT_EQ(g_queued[0].entry.palette, fre().palette);
    EXPECT_EQ(g_queued[0].entry.ownerKey, mapGrid.objects.ownerKey(patch));
    EXPECT_EQ(g_queued[1].list, cliff().level);
    EXPECT_EQ(g_queued[1].entry.sprite, cliff().graphics().sprite(65, 0));
    // The second frame goes into a list of its own, and the check at the end makes sure that the
    // two levels really differ in the basic descriptions.
    EXPECT_EQ(g_queued[2].list, cliff().secondLevel);
    EXPECT_EQ(g_queued[2].entry.sprite, cliff().graphics().sprite(65, 1));
    // The cliff is drawn at its aligned pixel 400, 416, not at the 407, 425 of the record, so
    // screen x is -16 and y is 408.
    expectAt(g_queued[2], pixel(12, 16), pixel(13));
    EXPECT_EQ(g_queued[2].entry.palette, cliff().palette);
    EXPECT_NE(cliff().level, cliff().secondLevel);
}

// Description lines for one type and whether the land should load with them; the name becomes part
// of the test's name.
struct LevelCase {
    const char* name;
    size_t type;
    std::vector<std::string> lines; // replacing the level lines
    bool loads;
};

class LandSceneryLevels : public LandSceneryTest, public ::testing::WithParamInterface<LevelCase> {};

// Writes the lines, then loads a map without objects. The descriptions are read even then, so a
// bad line fails the load although no scenery is used.
TEST_P(LandSceneryLevels, TheDescriptionsGiveTheLevelsAndNothingElse) {
    const LevelCase& c = GetParam();
    LandDescriptionLines added;
    added[c.type] = c.lines;
    ASSERT_TRUE(writeLandDescriptions(writer_, added));
    remount();
    log_.clear();
    EXPECT_EQ(loadWith({}), c.loads);
    if (!c.loads) {
        // The load stops with a single report under this tag.
        EXPECT_EQ(logged(LAND_BASE_TAG).size(), 1u);
    }
}

// Level 15 is the highest accepted; 16 and -1 are both refused, as is a key without its value.
// Keys of other land types are errors here, and cliffs take "level1" and "level2" but neither the
// plain "level" nor "level3".
INSTANTIATE_TEST_SUITE_P(
    LandScenery, LandSceneryLevels,
    ::testing::Values(LevelCase{"freLevel", LAND_FRE, {"level 15"}, true},
                      LevelCase{"freLevelPastTheLists", LAND_FRE, {"level 16"}, false},
                      LevelCase{"freNegativeLevel", LAND_FRE, {"level -1"}, false},
                      LevelCase{"freLevelWithoutValue", LAND_FRE, {"level"}, false},
                      LevelCase{"freSubTypeKey", LAND_FRE, {"hp obj 1 10"}, false},
                      LevelCase{"freUnknownKey", LAND_FRE, {"radius 4"}, false},
                      LevelCase{"tropUnknownKey", LAND_TROP, {"stolbnum 2"}, false},
                      LevelCase{"cliffPlainLevel", LAND_CLIFF, {"level 3"}, false},
                      LevelCase{"cliffThirdLevel", LAND_CLIFF, {"level3 3"}, false},
                      LevelCase{"cliffSecondLevelPastTheLists", LAND_CLIFF, {"level2 20"}, false}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// "level1" sets the level of the first frame and "level2" that of the second. The class changes
// between sub-types 63 and 64, and 127, the last valid one, still belongs to class 1.
TEST_F(LandSceneryTest, CliffsReadTheirTwoLevels) {
    writeLandLines(LAND_CLIFF, {"level1 6", "level2 12"});
    ASSERT_TRUE(loadWith({}));
    EXPECT_EQ(cliff().level, 6);
    EXPECT_EQ(cliff().secondLevel, 12);
    EXPECT_EQ(cliff().subTypeClass(63), 0);
    EXPECT_EQ(cliff().subTypeClass(64), 1);
    EXPECT_EQ(cliff().subTypeClass(127), 1);
}

} // namespace
