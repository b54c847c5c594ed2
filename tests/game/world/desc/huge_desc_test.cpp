/*
 * Checks how the descriptions of huge units and of their turrets turn text lines and binary files
 * into places, firing arcs, extents, sample points, barrels and sprites. The file tests write a
 * set of wagon or turret files into the game folder, remount it, parse a "file" line and then call
 * loadInfo, loadSprites or createUnit. The tests of keys and geometry work on the description
 * alone. Two things are shared: the global units list, in which unit names are looked up, and the
 * sprite block of a file, which is counted by reference. Damaged files must be refused and
 * reported in the log.
 */
#include "game/world/desc/huge_desc.h"

#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/static_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/huge_info_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds the lines in order and returns the answer to the last one only. An earlier refusal does
// not show in the result, so callers that pass several lines also check the fields these should
// have set.
int parse(UnitDesc& desc, const std::vector<std::string>& lines) {
    int answer = 0;
    for (const std::string& line : lines) {
        Tokenizer words = statement(line);
        answer = desc.parseLine(words);
    }
    return answer;
}

// A minimal soldier description of the "art" kind whose sprites always load.
class ArtDouble final : public UnitDesc {
  public:
    // The UDF_ values are bit numbers, not masks, so each is shifted into place. The shifted one
    // is 64 bits wide because classFlags may use bits beyond the 32nd.
    explicit ArtDouble(const char* descName) : UnitDesc(descName) {
        for (int bit : {UDF_STATIC, UDF_WALKER, UDF_SOLDIER, UDF_ART})
            classFlags |= uint64_t{1} << bit;
    }
    // Reports success without touching a file and leaves a mark in spritesLoaded, by which a test
    // can tell that the load was asked for.
    bool loadSprites() override {
        spritesLoaded = 1;
        return true;
    }
};

// Puts descriptions at the head of the units list for the test's time, the last given first.
class ListedIn {
  public:
    // Lookups by name walk the global units list, so a description on the stack has to be linked
    // into it before another can refer to it. The list does not own the descriptions: declare them
    // before the ListedIn, so that they outlive it.
    explicit ListedIn(std::vector<UnitDesc*> descs) : descs_(std::move(descs)) {
        for (UnitDesc* desc : descs_) {
            desc->next = unitsKind().head;
            unitsKind().head = desc;
        }
    }
    // Unlinks in the reverse of the order they were put in, so each description is at the head
    // when its turn comes. One that is not at the head is left alone, which means nested ListedIn
    // objects must end in reverse order too.
    ~ListedIn() {
        for (auto it = descs_.rbegin(); it != descs_.rend(); ++it)
            if (unitsKind().head == *it) {
                unitsKind().head = (*it)->next;
                (*it)->next = nullptr;
            }
    }
    // A copy would run the destructor a second time over the same descriptions.
    ListedIn(const ListedIn&) = delete;
    ListedIn& operator=(const ListedIn&) = delete;

  private:
    std::vector<UnitDesc*> descs_;
};

class HugeDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }

    // Does not remount, so that several files can be written in a row. A caller that uses it
    // directly has to call remount before loading.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(writeBytesFile(root_ + "/game/" + name, bytes));
    }
    // The wagon's files under the name `file`; the ".inf" and ".hot" given, or the wagon's own.
    void writeWagon(const std::string& file, const std::vector<uint8_t>& inf,
                    const std::vector<uint8_t>& hot) {
        std::vector<uint8_t> col;
        writeFile(file + ".inf", inf);
        writeFile(file + ".hot", hot);
        // hugeSpritePack fills `col` as it builds the pack, so the ".col" file can be written only
        // after this line.
        writeFile(file + ".pck", hugeSpritePack(col));
        writeFile(file + ".col", col);
        remount();
    }
    void writeWagon(const std::string& file) {
        const HugeHotFile hot = hugeWagonHot();
        // The counts are taken from the hot file itself, so the two files agree. The 2 is the
        // number of crew places among the wagon's four.
        writeWagon(file, writeHugeInf(hugeInfCountsOf(hot, 2)), writeHugeHot(hot));
    }
    // The barrel count and the tables are given separately, so that a test can make them disagree.
    void writeTurret(const std::string& file, uint32_t barrels, const std::vector<UnitPointTable>& tables) {
        std::vector<uint8_t> col;
        writeFile(file + ".inf", writeTurretInf(barrels));
        writeFile(file + ".hot", writeUnitHot(tables));
        writeFile(file + ".pck", turretSpritePack(col));
        writeFile(file + ".col", col);
        remount();
    }
};

TEST_F(HugeDescTest, SampleGridsAreCentredAtThirtyTwoPixelSteps) {
    struct Case {
        int32_t length;
        int32_t count;
        int32_t offset;
    };
    // The length is cut into whole steps of 32 and half the rest goes before the first point: 100
    // holds three steps, leaving 4, so it starts at 2. 150 holds four, leaving 22, so it starts at
    // 11.
    const Case cases[] = {
        {100, 3, 2}, // 2, 34, 66
        {54, 1, 27}, // under 55 pixels: one point in the middle
        {10, 1, 5},  {0, 1, 0}, {150, 4, 11},
    };
    for (const Case& c : cases) {
        const HugeSampleAxis axis = hugeSampleAxis(c.length);
        EXPECT_EQ(axis.count, c.count) << c.length;
        EXPECT_EQ(axis.offset, c.offset) << c.length;
    }
}

TEST_F(HugeDescTest, ArcDirectionsRoundToTheNearestOfThirtyTwo) {
    struct Case {
        int32_t du, dv, direction;
    };
    // Direction 0 points along negative u and 16 along positive u, with 11.25 degrees to a step.
    // (5, 1) lies 11.3 degrees past 16, about one step, which gives 17.
    const Case cases[] = {{1, 0, 16},  {-1, 0, 0},  {0, 1, 24}, {0, -1, 8},
                          {-8, 8, 28}, {8, -8, 12}, {5, 1, 17}};
    for (const Case& c : cases)
        EXPECT_EQ(hugeArcDirection(c.du, c.dv), c.direction) << c.du << "," << c.dv;
}

TEST_F(HugeDescTest, TheInformationFilesGivePlacesTurretsListsExtentsAndSamples) {
    writeWagon("wagon");
    // The description's name differs from the file's on purpose: the files are found through the
    // "file" line.
    HugeDesc wagon("armwagon");
    ASSERT_EQ(parse(wagon, {"file wagon"}), 1);
    ASSERT_TRUE(wagon.loadInfo());
    EXPECT_EQ(wagon.hotValue, 1);
    // The box's x values come sorted: a = 100, b = 0.
    EXPECT_EQ(wagon.boxX0, 0);
    EXPECT_EQ(wagon.boxX1, 100);
    EXPECT_EQ(wagon.boxY0, 0);
    EXPECT_EQ(wagon.boxY1, 40);
    // (40, 0) turns to (20, -20): 20 + 20 / 2.
    EXPECT_EQ(wagon.frontExtent, 30);
    EXPECT_EQ(wagon.rearExtent, 30);

    ASSERT_EQ(wagon.placeCount, 4);
    EXPECT_EQ(wagon.crewPlaceCount, 2);
    // A place keeps both its screen offset and the turned one, u = x / 2 + y and v = y - x / 2.
    // For (-20, -4) that is -10 - 4 = -14 and -4 + 10 = 6.
    const HugePlace& first = wagon.places[0]; // (-20, -4)
    EXPECT_EQ(first.x, -20);
    EXPECT_EQ(first.y, -4);
    EXPECT_EQ(first.u, -14);
    EXPECT_EQ(first.v, 6);
    // Equal arc points: the full circle.
    EXPECT_EQ(first.arcStart, 0);
    EXPECT_EQ(first.arcEnd, 32);

    ASSERT_EQ(wagon.turretCount, 1);
    // An arc may start at a higher direction than it ends, so code that tests a direction against
    // it cannot expect start to be below end.
    EXPECT_EQ(wagon.turrets[0].place.arcStart, 28);
    EXPECT_EQ(wagon.turrets[0].place.arcEnd, 12);

    // Asserted before the first list is indexed. Unlike the places, these points are kept only in
    // turned form: (-30, 6) becomes -15 + 6 = -9 and 6 + 15 = 21.
    ASSERT_EQ(wagon.pointCounts[0], 2);
    EXPECT_EQ(wagon.pointCounts[1], 1);
    EXPECT_EQ(wagon.pointCounts[2], 1);
    EXPECT_EQ(wagon.pointLists[0][0].x, -9); // (-30, 6) turned
    EXPECT_EQ(wagon.pointLists[0][0].y, 21);

    // 100 x 40 pixels: three columns at 2, 34, 66 in one row at 20.
    ASSERT_EQ(wagon.sampleColumns, 3);
    // The 40 pixel side is under 55, so it gets a single row in its middle.
    ASSERT_EQ(wagon.sampleRows, 1);
    const int32_t columns[] = {2, 34, 66};
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(wagon.samplePoints[c].x, columns[c]);
        EXPECT_EQ(wagon.samplePoints[c].y, 20);
    }
    EXPECT_NE(wagon.colours.colourBlock, nullptr);
    // The information step already finds the shared data block and loads the colours, but takes no
    // hold on the block.
    EXPECT_NE(wagon.data, nullptr);
    EXPECT_FALSE(wagon.holdsData); // the block is taken only when the sprites are wanted
}

TEST_F(HugeDescTest, DamagedInformationFilesAreRefused) {
    const HugeHotFile hot = hugeWagonHot();
    const HugeInfCounts counts = hugeInfCountsOf(hot, 2);
    // Changes a copy of the good counts, so each case differs from a valid file in one respect and
    // leaves the next case untouched.
    auto infWith = [&](auto change) {
        HugeInfCounts changed = counts;
        change(changed);
        return writeHugeInf(changed);
    };
    const std::vector<uint8_t> goodInf = writeHugeInf(counts);
    const std::vector<uint8_t> goodHot = writeHugeHot(hot);
    // The y ends must already be in order, whereas swapped x ends are accepted and sorted, as the
    // test above shows.
    HugeHotFile upsideDown = hot;
    upsideDown.boxC = 40;
    upsideDown.boxD = 0;
    HugeHotFile tooWide = hot;
    tooWide.boxA = -70000;
    struct Case {
        const char* what;
        std::vector<uint8_t> inf;
        std::vector<uint8_t> hot;
        const char* damaged;
    };
    // Counts that are wrong in themselves, being negative or above the 32 turret records, are
    // blamed on the ".inf". Counts that only ask for more than the points file holds are blamed on
    // the ".hot". Two counts of 0x7FFFFFFF add up past the signed 32-bit range, so the size check
    // must not rest on such a sum.
    const Case cases[] = {
        {"short inf", std::vector<uint8_t>(goodInf.begin(), goodInf.end() - 1), goodHot, "w.inf"},
        {"negative places", infWith([](HugeInfCounts& c) { c.riderPlaces = -1; }), goodHot, "w.inf"},
        {"negative list", infWith([](HugeInfCounts& c) { c.lists[2] = -5; }), goodHot, "w.inf"},
        {"33 turrets", infWith([](HugeInfCounts& c) { c.turrets = 33; }), goodHot, "w.inf"},
        {"places past the hot file", infWith([](HugeInfCounts& c) { c.riderPlaces = 3; }), goodHot, "w.hot"},
        {"huge counts", infWith([](HugeInfCounts& c) { c.crewPlaces = c.riderPlaces = 0x7FFFFFFF; }), goodHot,
         "w.hot"},
        {"list past the hot file", infWith([](HugeInfCounts& c) { c.lists[0] = 1000; }), goodHot, "w.hot"},
        {"hot file cut", goodInf, std::vector<uint8_t>(goodHot.begin(), goodHot.end() - 4), "w.hot"},
        {"box upside down", goodInf, writeHugeHot(upsideDown), "w.hot"},
        {"box too wide", goodInf, writeHugeHot(tooWide), "w.hot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pack and colours are good in each case, so only the information files can be the cause
        // of a refusal.
        writeWagon("w", c.inf, c.hot);
        log_.clear();
        HugeDesc wagon("wagon");
        ASSERT_EQ(parse(wagon, {"file w"}), 1);
        EXPECT_FALSE(wagon.loadInfo());
        // loadSprites reads the information files by itself when they are not loaded, so it must
        // fail on the same damage and not go on without places.
        EXPECT_FALSE(wagon.loadSprites());
        EXPECT_EQ(wagon.spritesLoaded, 0u);
        EXPECT_TRUE(reported("KZFILE", std::string("Damaged file ") + c.damaged + "\n"));
    }
}

TEST_F(HugeDescTest, TurretRecordKeysFillTheRecordsTheyName) {
    HugeDesc turretKind("gun");
    ListedIn listed({&turretKind});
    HugeDesc wagon("wagon");
    // Directions wrap round the circle of 32: 40 becomes 8 and -1 becomes 31. "GUN" finds the
    // description "gun", so the lookup ignores case.
    ASSERT_EQ(parse(wagon, {"turret_3_defaultdir 40", "turret_31_unit GUN", "turret_0_defaultdir -1"}), 1);
    EXPECT_EQ(wagon.turrets[3].defaultDir, 8);
    EXPECT_EQ(wagon.turrets[31].unit, &turretKind);
    EXPECT_EQ(wagon.turrets[0].defaultDir, 31);
    // Records that no line named keep their defaults, a direction of TURRET_DEFAULT_DIR_NONE and
    // no unit.
    EXPECT_EQ(wagon.turrets[1].defaultDir, TURRET_DEFAULT_DIR_NONE);
    EXPECT_EQ(wagon.turrets[1].unit, nullptr);
    log_.clear();
    // This key gives "none" no special meaning; it is looked up like a unit name and reported as
    // unknown.
    EXPECT_EQ(parse(wagon, {"turret_2_unit none"}), 0);
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc none"));
    EXPECT_EQ(parse(wagon, {"turret_2_unit ghost"}), 0);
    // Only 32 records exist to name.
    EXPECT_EQ(parse(wagon, {"turret_32_unit gun"}), 0);
    EXPECT_EQ(parse(wagon, {"turret_x_unit gun"}), 0);
}

// The lines are parsed before the files are read, and both write to the same turret record.
// loadInfo may fill in the place but has to leave the unit and the default direction as parsed.
TEST_F(HugeDescTest, ParsedTurretRecordsSurviveTheInformationFiles) {
    writeWagon("wagon");
    HugeDesc turretKind("gun");
    ListedIn listed({&turretKind});
    HugeDesc wagon("wagon");
    ASSERT_EQ(parse(wagon, {"file wagon", "turret_0_unit gun", "turret_0_defaultdir 4"}), 1);
    ASSERT_TRUE(wagon.loadInfo());
    ASSERT_EQ(wagon.turretCount, 1);
    EXPECT_EQ(wagon.turrets[0].unit, &turretKind);
    EXPECT_EQ(wagon.turrets[0].defaultDir, 4);
    EXPECT_EQ(wagon.turrets[0].place.x, 0);
    EXPECT_EQ(wagon.turrets[0].place.y, -8);
}

TEST_F(HugeDescTest, HugeKeysReadTheirWordsAndScales) {
    HugeDesc wagon("wagon");
    ASSERT_EQ(parse(wagon, {"engine 0.5 0.999", "speedfactor 1.5", "fixrailtime 40", "fixrailradius 3",
                            "anifixrail 1 2 6", "anifixrail 2 3", "iscruiser 2", "expa_crush 10 30",
                            "fileupleft Wagon2", "collisionexplosion none"}),
              1);
    // Engine values are 256ths cut toward zero: 0.5 gives 128 and 0.999 gives 255, not 256. The
    // speed factor is 16.16 fixed point, so 1.5 is 98304.
    EXPECT_EQ(wagon.engineValues[0], 128);
    EXPECT_EQ(wagon.engineValues[1], 255);
    EXPECT_EQ(wagon.speedFactor, 98304);
    EXPECT_EQ(wagon.fixRailTime, 40);
    EXPECT_EQ(wagon.fixRailRadius, 3);
    // The first number counts from 1, so "1" fills entry 0, followed by the pair and the delay.
    // The second line leaves the delay out and gets the default.
    EXPECT_EQ(wagon.fixRailAnimation[0].pair, 2);
    EXPECT_EQ(wagon.fixRailAnimation[0].delay, 6);
    EXPECT_EQ(wagon.fixRailAnimation[1].pair, 3);
    EXPECT_EQ(wagon.fixRailAnimation[1].delay, HUGE_WORKER_DELAY_DEFAULT);
    // Stored as a plain flag: 2 becomes 1, and -1 further down becomes 0.
    EXPECT_EQ(wagon.isCruiser, 1);
    EXPECT_EQ(wagon.expaCrush.base, 10);
    EXPECT_EQ(wagon.expaCrush.spread, 20);
    // Arrival names are lowered when parsed, and a corner that no line gave stays an empty string.
    EXPECT_STREQ(wagon.arrivalNames[HUGE_ARRIVAL_UP_LEFT], "wagon2");
    EXPECT_STREQ(wagon.arrivalNames[HUGE_ARRIVAL_DOWN_LEFT], "");
    ASSERT_EQ(parse(wagon, {"iscruiser -1"}), 1);
    EXPECT_EQ(wagon.isCruiser, 0);
    // There are only two entries, so a third is refused.
    EXPECT_EQ(parse(wagon, {"anifixrail 3 1"}), 0);
    log_.clear();
    EXPECT_EQ(parse(wagon, {"expa_crush 10"}), 0);
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (2) for expa_crush"));
    EXPECT_EQ(parse(wagon, {"smokeani"}), 0);
}

// Arrival names are kept as text while parsing and looked up in link, so they may name
// descriptions read later. An unknown one costs a report but not the link.
TEST_F(HugeDescTest, AnUnknownArrivalNameIsReportedButTheLinkHolds) {
    HugeDesc other("wagon2");
    ListedIn listed({&other});
    HugeDesc wagon("wagon");
    ASSERT_EQ(parse(wagon, {"fileupright wagon2", "filedownright Ghost"}), 1);
    log_.clear();
    EXPECT_TRUE(wagon.link());
    // Comparing the whole list shows that nothing else was reported: "wagon2" was found and the
    // two corners left empty were not looked up. The name appears in the lowered form.
    EXPECT_EQ(errors("KZ_DESC"), std::vector<std::string>{"Unknown units desc ghost"});
}

TEST_F(HugeDescTest, TurretTypesAreKnownWordsInAnyCase) {
    struct Case {
        const char* word;
        int32_t type;
    };
    const Case cases[] = {{"atg", TURRET_TYPE_ATG},           {"gaub", TURRET_TYPE_GAUB},
                          {"zenit", TURRET_TYPE_ZENIT},       {"Zenit", TURRET_TYPE_ZENIT},
                          {"atg_gaub", TURRET_TYPE_ATG_GAUB}, {"ATG_ZENIT", TURRET_TYPE_ATG_ZENIT}};
    for (const Case& c : cases) {
        TurretDesc turret("t");
        // A type is set beforehand, so the line under test has to replace it rather than add to
        // it.
        ASSERT_EQ(parse(turret, {"turret_type gaub", std::string("turret_type ") + c.word}), 1) << c.word;
        EXPECT_EQ(turret.turretType, c.type) << c.word;
    }
    TurretDesc turret("t");
    log_.clear();
    EXPECT_EQ(parse(turret, {"turret_type Tiger"}), 0);
    // The message repeats the word as it was written, with its capital letter.
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "Unknown turret_typs Tiger"));
    ASSERT_EQ(parse(turret, {"shot1_damage 30 40", "shot2_range 3 5", "turndelay 2 3"}), 1);
    EXPECT_EQ(turret.weapon1.damage.base, 30);
    EXPECT_EQ(turret.weapon2.range.spread, 2);
    EXPECT_EQ(turret.turnDelay.base, 2);
    EXPECT_EQ(parse(turret, {"shot_damage 1 2"}), 0); // a turret's weapons are numbered
}

// Directions 0 to 3 run along +x, +y, -x and -y. Toward a rising coordinate the front extent of 10
// applies, toward a falling one the rear extent of 4. The reversed form acts as addExtent does for
// the opposite direction, and subtractExtent undoes addExtent: for direction 2 these give 96 and
// 104.
TEST_F(HugeDescTest, ExtentsStepAlongTheAxisOfEachDirection) {
    HugeDesc wagon("wagon");
    wagon.frontExtent = 10;
    wagon.rearExtent = 4;
    struct Case {
        int32_t dir;
        int32_t addX, addY;
        int32_t reversedX, reversedY;
        int32_t subtractX, subtractY;
    };
    const Case cases[] = {
        {0, 110, 200, 96, 200, 90, 200},
        {1, 100, 210, 100, 196, 100, 190},
        {2, 96, 200, 110, 200, 104, 200},
        {3, 100, 196, 100, 210, 100, 204},
    };
    for (const Case& c : cases) {
        int32_t x = 100, y = 200;
        wagon.addExtent(c.dir, x, y);
        EXPECT_EQ(x, c.addX) << c.dir;
        EXPECT_EQ(y, c.addY) << c.dir;
        x = 100, y = 200;
        wagon.addExtentReversed(c.dir, x, y);
        EXPECT_EQ(x, c.reversedX) << c.dir;
        EXPECT_EQ(y, c.reversedY) << c.dir;
        x = 100, y = 200;
        wagon.subtractExtent(c.dir, x, y);
        EXPECT_EQ(x, c.subtractX) << c.dir;
        EXPECT_EQ(y, c.subtractY) << c.dir;
    }
}

TEST_F(HugeDescTest, DescriptionsOfOneFileShareOneBlockUntilTheLastLetsGo) {
    writeWagon("wagon");
    HugeDesc first("first");
    HugeDesc second("second");
    ASSERT_EQ(parse(first, {"file wagon"}), 1);
    ASSERT_EQ(parse(second, {"file wagon"}), 1);
    // loadSprites reads the information files itself when they were not read.
    ASSERT_TRUE(first.loadSprites());
    ASSERT_TRUE(second.loadSprites());
    ASSERT_EQ(first.data, second.data);
    // Kept apart from the descriptions, because freeGraphics clears their own pointers while the
    // block still has to be examined.
    CData* block = first.data;
    EXPECT_EQ(block->refCount, 2u);
    for (int32_t i = 0; i < HUGE_SPRITE_COUNT; ++i) {
        EXPECT_NE(first.sprites[i], nullptr) << i;
        EXPECT_EQ(first.sprites[i], second.sprites[i]) << i;
    }
    // A second load takes no second reference.
    ASSERT_TRUE(first.loadSprites());
    EXPECT_EQ(block->refCount, 2u);
    // Letting go clears the first description's sprites and places and lowers the count, while the
    // block's memory stays for the second.
    first.freeGraphics();
    EXPECT_EQ(first.data, nullptr);
    EXPECT_EQ(first.sprites[0], nullptr);
    EXPECT_EQ(first.places, nullptr);
    EXPECT_EQ(block->refCount, 1u);
    EXPECT_NE(block->data, nullptr);
    second.freeGraphics();
    // With the last reference gone the block's data is released, but the CData record itself
    // remains and can still be read.
    EXPECT_EQ(block->refCount, 0u);
    EXPECT_EQ(block->data, nullptr);
}

TEST_F(HugeDescTest, ADamagedSharedPackIsRefusedAndHoldsNoReference) {
    writeWagon("wagon");
    std::vector<uint8_t> col;
    std::vector<uint8_t> pack = hugeSpritePack(col);
    // Overwrites the pack's seventh 32-bit word, at byte 24, with the length of the pack, the
    // first position past its end.
    storeU32LE(pack.data() + 4 * 6, static_cast<uint32_t>(pack.size()));
    writeFile("wagon.pck", pack);
    remount();
    HugeDesc wagon("wagon");
    ASSERT_EQ(parse(wagon, {"file wagon"}), 1);
    EXPECT_FALSE(wagon.loadSprites());
    EXPECT_TRUE(reported("KZFILE", "Damaged file wagon.pck\n"));
    // The block stays known to the description after the failure, but a count of 0 shows that the
    // failed load kept no hold on it.
    ASSERT_NE(wagon.data, nullptr);
    EXPECT_EQ(wagon.data->refCount, 0u);
    EXPECT_EQ(wagon.spritesLoaded, 0u);
}

TEST_F(HugeDescTest, ATrainNeedsItsWorkersToMakeAUnit) {
    writeWagon("wagon");
    ArtDouble art("art");
    // Declared after the double, so the double is taken out of the list before it is destroyed.
    ListedIn listed({&art});
    HugeDesc without("bare");
    ASSERT_EQ(parse(without, {"file wagon", "art none"}), 1);
    // The wagon's own files are complete; the missing "art" description alone prevents the unit.
    EXPECT_EQ(without.createUnit(), nullptr);
    HugeDesc wagon("wagon");
    ASSERT_EQ(parse(wagon, {"file wagon", "art art"}), 1);
    std::unique_ptr<Unit> unit(wagon.createUnit());
    EXPECT_NE(unit, nullptr);
    // Making the wagon's unit also loads the sprites of the workers it will need.
    EXPECT_EQ(art.spritesLoaded, 1u);
    EXPECT_EQ(wagon.spritesLoaded, 1u);
}

TEST_F(HugeDescTest, TurretsReadTheirBarrelsAndSharedSprites) {
    UnitPointTable barrel0;
    UnitPointTable barrel1;
    // The two barrels differ in both coordinates, so a wrong barrel or a wrong direction shows in
    // the values read back.
    for (int32_t d = 0; d < 32; ++d) {
        barrel0.push_back({d, 1});
        barrel1.push_back({-d, 2});
    }
    writeTurret("tur", 2, {barrel0, barrel1});
    TurretDesc turret("turret");
    ASSERT_EQ(parse(turret, {"file tur"}), 1);
    ASSERT_TRUE(turret.loadInfo());
    ASSERT_EQ(turret.barrelCount, 2);
    // All barrels lie in one array with 32 directions each, so barrel b in direction d is at b *
    // 32 + d. The points are not turned, unlike the wagon's lists.
    EXPECT_EQ(turret.barrelPoints[5].x, 5); // as stored
    EXPECT_EQ(turret.barrelPoints[32 + 7].x, -7);
    EXPECT_EQ(turret.barrelPoints[32 + 7].y, 2);
    // The sprites were not loaded so far; createUnit does it.
    std::unique_ptr<Unit> unit(turret.createUnit());
    ASSERT_NE(unit, nullptr);
    for (int32_t i = 0; i < TURRET_SPRITE_COUNT; ++i)
        EXPECT_NE(turret.sprites[i], nullptr) << i;
    turret.freeGraphics();
    EXPECT_EQ(turret.barrelPoints, nullptr);
    EXPECT_EQ(turret.sprites[0], nullptr);
}

TEST_F(HugeDescTest, ATurretWhoseBarrelsDoNotFitItsPointsFileIsRefused) {
    // Three barrels are claimed but only two tables written.
    writeTurret("tur", 3, {circlePointTable(4), circlePointTable(5)});
    TurretDesc turret("turret");
    ASSERT_EQ(parse(turret, {"file tur"}), 1);
    EXPECT_FALSE(turret.loadInfo());
    EXPECT_TRUE(reported("KZFILE", "Damaged file tur.hot\n"));
    // 0x80000000 barrels times 32 directions is 0 in 32 bits, so a size computed that way would
    // appear to fit the file. Taken as a signed number the count is negative.
    writeTurret("big", 0x80000000u, {circlePointTable(4)});
    TurretDesc huge("huge");
    ASSERT_EQ(parse(huge, {"file big"}), 1);
    EXPECT_FALSE(huge.loadInfo());
    EXPECT_EQ(huge.barrelPoints, nullptr);
    // Only the ".inf" exists for this name, so the refusal has to come from its length, before the
    // points file is wanted.
    writeFile("short.inf", std::vector<uint8_t>(15, 0));
    remount();
    TurretDesc shorter("shorter");
    ASSERT_EQ(parse(shorter, {"file short"}), 1);
    EXPECT_FALSE(shorter.loadInfo());
    EXPECT_TRUE(reported("KZFILE", "Damaged file short.inf\n"));
}

} // namespace
