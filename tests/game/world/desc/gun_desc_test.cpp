// Towed gun descriptions: their keys and clamps, the weapons each kind reads, the tow points and
// towing distance of ".hot", the sprites with the anti-aircraft gun's own wreck places, the wreck
// pictures, and the units they make with their crew soldier.
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/gun_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Four = std::array<int32_t, GUN_CREW_PLACES>;

// Shared ground for two styles of test: some build a description directly and feed it lines with
// parse(), others write files and load whole kinds through loadWithCrew(). The helpers write
// sprite packs and point tables into the data folder, and a remount() is needed before the code
// under test reads them.
class GunDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }
    void TearDown() override {
        // Graphics are freed through the unit descriptions that hold them, so this must come
        // before the descriptions themselves are freed.
        unitsKind().freeGraphicsAll();
        unitsKind().freeAll();
        // Animations are loaded only in tests that called writeFlashes(), so only those have any
        // to free.
        if (withFlashes_)
            animatKind().freeAll();
        freePalettes();
    }

    // Feeds the statements in order; the answer of the last.
    static bool parse(UnitDesc& desc, const std::vector<std::string>& lines) {
        // Refusals of earlier lines go unnoticed, so a test that depends on each line has to call
        // this once per line. An empty list answers false.
        bool answer = false;
        for (const std::string& line : lines) {
            Tokenizer words = statement(line);
            answer = desc.parseLine(words);
        }
        return answer;
    }

    // A plain array would be compared by address; as std::array the four values are compared one
    // by one.
    static Four four(const int32_t (&values)[GUN_CREW_PLACES]) {
        return {values[0], values[1], values[2], values[3]};
    }

    // A table of 32 equal points.
    static UnitPointTable sameEverywhere(int32_t x, int32_t y) { return UnitPointTable(32, UnitPoint{x, y}); }

    // The pack and colours of a gun kind under the file name.
    void writeGunGraphics(const std::string& file, const GunSpriteLayout& layout) {
        // The pack writer returns the pack and fills the colour bytes through this parameter. Both
        // files get the same base name, because a description names them with one "file" key.
        std::vector<uint8_t> col;
        const std::vector<uint8_t> pack = gunSpritePack(layout, col);
        writeFile("game/" + file + ".pck", pack);
        writeFile("game/" + file + ".col", col);
    }

    // A crew soldier "art" with its sprites and the shared soldier palette, the shots the demo guns
    // fire, then the further unit descriptions; shots and units are loaded and linked.
    void loadWithCrew(std::vector<DescListEntry> units,
                      const std::vector<std::pair<std::string, std::vector<std::string>>>& descs) {
        writer_.writeList("shots", {{"invis", "bullet"}, {"invis", "shell"}});
        writer_.writeDesc("shots", "bullet", {});
        writer_.writeDesc("shots", "shell", {});
        writer_.writeDesc("units", "art", {"name Gun crew", "file crew", "health 10"});
        writeFile("game/crew.rs2", writeSoldierSprites(drawSoldierBlocks(SOLDIER_BADGE_CREW)));
        writeFile("game/sold.pl", writeSoldierPalette());
        for (const auto& [name, lines] : descs)
            writer_.writeDesc("units", name, lines);
        // The soldier goes to the front of the list file because "art art" in a gun is resolved
        // while its line is read; listed after the guns, it would still be unknown and the load
        // would fail.
        units.insert(units.begin(), DescListEntry{"art", "art"});
        writer_.writeList("units", units);
        remount();
        if (withFlashes_) {
            // A failed ASSERT leaves just this function, not the calling test. A test that goes on
            // after it would then work with kinds that are not fully loaded.
            ASSERT_TRUE(animatKind().loadList());
        }
        ASSERT_TRUE(shotsKind().loadList());
        ASSERT_TRUE(unitsKind().loadList());
        ASSERT_TRUE(unitsKind().linkAll());
        // Drops the messages of the setup, so a test sees only what its own calls report.
        log_.clear();
    }

    // The muzzle flashes the demo guns' shots show, written and loaded with the next loadWithCrew.
    void writeFlashes() {
        std::vector<DescListEntry> animations;
        ASSERT_TRUE(writeArmourFlashes(writer_, root_ + "/game", animations));
        // Tells loadWithCrew() to load the animations and TearDown() to free them. This function
        // must run before loadWithCrew(), whose remount makes the written files visible.
        withFlashes_ = true;
        ASSERT_TRUE(writer_.writeList("animat", animations));
    }

    bool withFlashes_ = false;

    // The name must belong to a gun in the loaded units, since the result of the cast is
    // dereferenced at once. The reference is good until the units are freed.
    static GunDesc& gun(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED));
        return *dynamic_cast<GunDesc*>(found);
    }
};

TEST_F(GunDescTest, EachTypeWordMakesItsGunClassWithTheBitsOfItsBases) {
    // set lists class bits that must be present and clear those that must be absent. The
    // anti-aircraft gun carries the anti-tank bit as well as its own, while "gaub" has neither.
    struct Case {
        const char* type;
        std::vector<int> set;
        std::vector<int> clear;
    };
    const Case cases[] = {
        {"atg", {UDF_MOVING, UDF_VEHICLE, UDF_GUN, UDF_ATG}, {UDF_ARMOUR, UDF_SZENIT, UDF_GAUB, UDF_STATIC}},
        {"szenit", {UDF_VEHICLE, UDF_GUN, UDF_ATG, UDF_SZENIT}, {UDF_ARMOUR, UDF_GAUB}},
        {"gaub", {UDF_VEHICLE, UDF_GUN, UDF_GAUB}, {UDF_ARMOUR, UDF_ATG, UDF_SZENIT}},
    };
    std::vector<DescListEntry> list;
    for (const Case& c : cases) {
        list.push_back({c.type, std::string("g") + c.type});
        // The descriptions are empty, so the values checked below are the defaults of a gun.
        writer_.writeDesc("units", std::string("g") + c.type, {});
    }
    writer_.writeList("units", list);
    remount();
    ASSERT_TRUE(unitsKind().loadList());
    // A plain unit description with the soldier bit set by hand is enough: the gun decides by the
    // class bit and not by the C++ type. The second one lacks the bit and must be refused.
    UnitDesc soldier("soldier");
    soldier.classFlags |= uint64_t{1} << UDF_SOLDIER;
    UnitDesc other("other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Desc* found = nullptr;
        ASSERT_TRUE(unitsKind().find((std::string("g") + c.type).c_str(), &found, DescNone::REFUSED));
        auto* desc = dynamic_cast<GunDesc*>(found);
        ASSERT_NE(desc, nullptr);
        for (int bit : c.set)
            EXPECT_TRUE(desc->hasFlag(bit)) << bit;
        for (int bit : c.clear)
            EXPECT_FALSE(desc->hasFlag(bit)) << bit;
        EXPECT_TRUE(desc->isMobile());
        EXPECT_FALSE(desc->isSelfPropelled());
        EXPECT_TRUE(desc->acceptsPassenger(soldier));
        EXPECT_FALSE(desc->acceptsPassenger(other));
        EXPECT_EQ(desc->stockValue(), 2);
        EXPECT_EQ(desc->towingTypeMask, 1);
        EXPECT_EQ(desc->towingTypeIndex, 0);
        // Default directions apply as they are; a "solddirection" line replaces the four together,
        // with missing numbers filled in.
        EXPECT_EQ(four(desc->soldDirection), (Four{0, -4, 16, 16}));
    }
    EXPECT_NE(dynamic_cast<SzenitDesc*>(&gun("gszenit")), nullptr);
    // The howitzer-like separation of classes matters for casts: a "gaub" gun is a GunDesc but not
    // an AtgDesc, matching its clear anti-tank bit.
    EXPECT_EQ(dynamic_cast<AtgDesc*>(&gun("ggaub")), nullptr);
}

TEST_F(GunDescTest, CrewPlaceKeysStoreFourValuesDirectionsTwoStepsOn) {
    struct Case {
        const char* line;
        int32_t (GunDesc::*field)[GUN_CREW_PLACES];
        Four expected;
    };
    // Directions are stored two higher than written: 1 becomes 3 and -6 becomes -4. Missing
    // numbers count as 0, so a direction left out becomes 2, while an omitted radius stays 0.
    const Case cases[] = {
        {"solddirection 0 0 0 0", &GunDesc::soldDirection, {2, 2, 2, 2}},
        {"solddirection 1 -6", &GunDesc::soldDirection, {3, -4, 2, 2}},
        {"soldangle 1 2 3 4", &GunDesc::soldAngle, {1, 2, 3, 4}},
        {"soldradius 5", &GunDesc::soldRadius, {5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GaubDesc desc("g");
        ASSERT_TRUE(parse(desc, {c.line}));
        EXPECT_EQ(four(desc.*c.field), c.expected);
    }
}

TEST_F(GunDescTest, StockAndCrewToMoveAreClamped) {
    struct Case {
        const char* line;
        int32_t GunDesc::*field;
        int32_t expected;
    };
    // Stock is held between 1 and 2, so 5 gives 2 and -3 gives 1. The crew needed to move has a
    // lower bound of 1, and 3 is kept as written.
    const Case cases[] = {
        {"stock 5", &GunDesc::stock, 2},           {"stock 0", &GunDesc::stock, 1},
        {"stock -3", &GunDesc::stock, 1},          {"stock 1", &GunDesc::stock, 1},
        {"soldtomove 0", &GunDesc::soldToMove, 1}, {"soldtomove -4", &GunDesc::soldToMove, 1},
        {"soldtomove 3", &GunDesc::soldToMove, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AtgDesc desc("a");
        ASSERT_TRUE(parse(desc, {c.line}));
        EXPECT_EQ(desc.*c.field, c.expected);
    }
    AtgDesc desc("a");
    ASSERT_TRUE(parse(desc, {"stock 0"}));
    EXPECT_EQ(desc.stockValue(), 1);
}

TEST_F(GunDescTest, TwoSoldierBonusKeepsItsValueForAnUnknownWord) {
    AtgDesc desc("a");
    ASSERT_TRUE(parse(desc, {"twosoldbonus burstreload"}));
    EXPECT_EQ(desc.twoSoldierBonus, TWO_SOLDIER_BURST_RELOAD);
    ASSERT_TRUE(parse(desc, {"twosoldbonus accuracy"}));
    EXPECT_EQ(desc.twoSoldierBonus, TWO_SOLDIER_ACCURACY);
    // The unknown word is accepted without an error. The value before it is accuracy, so the check
    // after it can tell "kept" from "set back to another value".
    ASSERT_TRUE(parse(desc, {"twosoldbonus faster"}));
    EXPECT_EQ(desc.twoSoldierBonus, TWO_SOLDIER_ACCURACY);
    ASSERT_TRUE(parse(desc, {"twosoldbonus reload"}));
    EXPECT_EQ(desc.twoSoldierBonus, TWO_SOLDIER_RELOAD);
}

TEST_F(GunDescTest, TowingTypeIsTheBitAndPlaceOfItsPriceTypeName) {
    // The price types are "light" and "heavy".
    struct Case {
        const char* line;
        int32_t mask;
        int32_t index;
    };
    // The mask is 1 shifted by the place of the name: "heavy" is at place 1 and gives 2. "all"
    // sets every bit, which reads as -1. An unknown name is accepted but leaves mask 0, and the
    // index is 0 in both of these cases.
    const Case cases[] = {
        {"canbetowed heavy", 2, 1},
        {"canbetowed light", 1, 0},
        {"canbetowed all", -1, 0},
        {"canbetowed boat", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GaubDesc desc("g");
        ASSERT_TRUE(parse(desc, {c.line}));
        EXPECT_EQ(desc.towingTypeMask, c.mask);
        EXPECT_EQ(desc.towingTypeIndex, c.index);
    }
}

TEST_F(GunDescTest, ProtectionFillsTheGunsOwnTableAndBonusSightIsAGunKey) {
    GaubDesc desc("g");
    ASSERT_TRUE(parse(desc, {"protection shell 10 20 30 40 50 60", "bonus_sight 3", "maxgund 7",
                             "gunturndelay 4", "animaterun 0"}));
    // The row is what the base key makes of the same words; the base table keeps its defaults.
    UnitDesc plain("p");
    // The same words go through the base class key as a reference, so the test does not have to
    // repeat how protection numbers are converted.
    ASSERT_TRUE(parse(plain, {"protection shell 10 20 30 40 50 60"}));
    const int shell = 1;
    for (int i = 0; i < PROTECTION_ENTRIES; ++i) {
        EXPECT_EQ(desc.gunProtection[shell][i].base, plain.protection[shell][i].base);
        EXPECT_EQ(desc.gunProtection[shell][i].spread, plain.protection[shell][i].spread);
        // 256 with spread 0 is the untouched default. Finding it here proves that the gun key did
        // not also write into the table inherited from the base.
        EXPECT_EQ(desc.protection[shell][i].base, 256);
        EXPECT_EQ(desc.protection[shell][i].spread, 0);
    }
    // Guards the comparison above: had neither table been filled, both would hold the default and
    // still be equal.
    EXPECT_NE(desc.gunProtection[shell][0].base, 256);
    EXPECT_EQ(desc.bonusSight, 3);
    EXPECT_EQ(desc.maxGund, 7);
    EXPECT_EQ(desc.gunTurnDelay, 4);
    EXPECT_EQ(desc.animateRun, 0);
    EXPECT_FALSE(parse(desc, {"protection sabre 1 2 3 4 5 6"}));
    // Keys of the vehicle still reach it.
    ASSERT_TRUE(parse(desc, {"movespeed 0.5 1"}));
    // Speeds are stored in 256ths, so 0.5 becomes 128.
    EXPECT_EQ(desc.moveSpeed.base, 128);
}

TEST_F(GunDescTest, EachKindFillsTheWeaponsOfItsPrefixes) {
    AtgDesc atg("a");
    // "shot_" fills the first weapon and "shot1_" the second. The prefix is what chooses the
    // weapon; the rest of the key names the value.
    ASSERT_TRUE(parse(atg, {"shot_damage 5 9", "shot1_damage 7 8", "newtypegaub 3"}));
    EXPECT_EQ(atg.weapon.damage.base, 5);
    EXPECT_EQ(atg.weapon2.damage.base, 7);
    EXPECT_EQ(atg.newTypeGaub, 3);
    // The spread would be 2147483647 + 2147483648 = 4294967295, more than a signed 32-bit number
    // holds, so the line is refused.
    EXPECT_FALSE(parse(atg, {"shot_damage -2147483648 2147483647"}));
    EXPECT_FALSE(parse(atg, {"shot2_damage 1 2"}));

    SzenitDesc szenit("s");
    ASSERT_TRUE(parse(szenit, {"shot1_damage 7 8", "shot1_range 3 4", "newtypegaub 1"}));
    // On this kind "shot1_" leads to a weapon of its own. The inherited weapon2 must stay at zero,
    // so code that wants the second weapon has to know which kind of gun it has.
    EXPECT_EQ(szenit.szenitWeapon2.damage.base, 7);
    EXPECT_EQ(szenit.szenitWeapon2.range.base, 3);
    EXPECT_EQ(szenit.weapon2.damage.base, 0);
    EXPECT_EQ(szenit.weapon2.range.base, 0);
    EXPECT_EQ(szenit.newTypeGaub, 1);

    GaubDesc gaub("g");
    ASSERT_TRUE(parse(gaub, {"shot_range 10 16"}));
    EXPECT_EQ(gaub.weapon.range.spread, 6);
    // This kind has one weapon and no "newtypegaub" key, so lines that the other two kinds take
    // are refused here.
    EXPECT_FALSE(parse(gaub, {"shot1_damage 1 2"}));
    EXPECT_FALSE(parse(gaub, {"newtypegaub 1"}));
}

TEST_F(GunDescTest, AnAntiAircraftGunWhoseAirShotHasNoSpeedIsRefusedAtLink) {
    // Loads just the crew soldier and the shots, so that "art art" in the cases below finds its
    // unit.
    loadWithCrew({}, {});
    struct Case {
        const char* speed;
        bool linked;
    };
    // Both ends of the speed range must be above zero: a zero at either end, or a negative range,
    // makes the link fail.
    const Case cases[] = {{"shot1_speed 3 5", true},
                          {"shot1_speed 0 5", false},
                          {"shot1_speed 4 0", false},
                          {"shot1_speed -2 -1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        log_.clear();
        SzenitDesc szenit("s");
        ASSERT_TRUE(parse(szenit, {"art art", c.speed}));
        // Parsing accepts each of these speeds; the check comes in link(). A refusal must also
        // leave a message, and a success must leave none.
        EXPECT_EQ(szenit.link(), c.linked);
        EXPECT_EQ(log_.linesStartingWith("KZ_UNITS_DESC").empty(), c.linked);
    }
}

TEST_F(GunDescTest, CrewSoldierIsAUnitDescriptionOrNone) {
    loadWithCrew({}, {});
    AtgDesc desc("a");
    ASSERT_TRUE(parse(desc, {"art art"}));
    // The soldier is the one unit in the list, so head is the description the gun must point to.
    EXPECT_EQ(desc.crewSoldier, &static_cast<UnitDesc&>(*unitsKind().head));
    // The pointer is set before this line, so the null afterwards shows that "none" clears an
    // earlier soldier.
    ASSERT_TRUE(parse(desc, {"art none"}));
    EXPECT_EQ(desc.crewSoldier, nullptr);
    EXPECT_FALSE(parse(desc, {"art ghost"}));
}

TEST_F(GunDescTest, TowDistanceIsTheMeanTowPointLengthLessSixPixels) {
    GunPointTable zero = {};
    // Nothing holds the result at zero: a mean length of 0 less 6 pixels gives -6.
    EXPECT_EQ(gunTowDistance(zero), -6.0f);

    // (14, 1) on the screen is (8, -6) along the map axes, 10 pixels long.
    GunPointTable table;
    // Screen points become map points by x / 2 + y and y - x / 2: (14, 1) gives 7 + 1 = 8 and 1 -
    // 7 = -6, with length sqrt(64 + 36) = 10.
    for (UnitHotPoint& point : table)
        point = {14, 1};
    table[0] = {-3, 0}; // halving rounds down: (-2, 2)
    // 31 points of length 10 and one of sqrt(8), about 2.83, have a mean near 9.78, which leaves
    // about 3.78 after the 6 pixels.
    const float expected = (31 * 10.0f + 2.8284271f) / 32 - 6.0f;
    EXPECT_NEAR(gunTowDistance(table), expected, 1e-4);
    // The function converts the table in place, so it must run once on points as stored; a second
    // call would turn them again.
    EXPECT_EQ(table[5].x, 8);
    EXPECT_EQ(table[5].y, -6);
    EXPECT_EQ(table[0].x, -2);
    EXPECT_EQ(table[0].y, 2);
}

TEST_F(GunDescTest, LoadInfoTurnsTowPointsAndKeepsTheOtherTablesAsStored) {
    // Three tables, of which only the first holds tow points. The other two must come out with the
    // very numbers written here.
    writeFile("game/pak.hot",
              writeUnitHot({sameEverywhere(14, 1), sameEverywhere(5, 6), sameEverywhere(-7, 3)}));
    writeFile("game/flak.hot",
              writeUnitHot({sameEverywhere(14, 1), sameEverywhere(1, 2), sameEverywhere(3, 4),
                            sameEverywhere(5, 6), sameEverywhere(7, 8)}));
    remount();
    AtgDesc atg("a");
    ASSERT_TRUE(parse(atg, {"file pak"}));
    ASSERT_TRUE(atg.loadInfo());
    EXPECT_EQ(atg.points[0][31].x, 8);
    EXPECT_EQ(atg.points[0][31].y, -6);
    EXPECT_EQ(atg.points[1][0].x, 5);
    EXPECT_EQ(atg.points[2][31].x, -7);
    EXPECT_EQ(atg.points[2][31].y, 3);
    // All tow points are 10 pixels long after the turn, so the distance is 10 - 6 = 4.
    EXPECT_NEAR(atg.towDistance, 4.0f, 1e-4);

    SzenitDesc szenit("s");
    ASSERT_TRUE(parse(szenit, {"file flak"}));
    ASSERT_TRUE(szenit.loadInfo());
    EXPECT_EQ(szenit.points[0][0].x, 8);
    // The four tables after the tow points land in extraPoints, in file order: the second table of
    // the file is extraPoints[0] and the fifth is extraPoints[3].
    EXPECT_EQ(szenit.extraPoints[0][0].x, 1);
    EXPECT_EQ(szenit.extraPoints[3][31].x, 7);
    EXPECT_EQ(szenit.extraPoints[3][31].y, 8);
    EXPECT_EQ(szenit.points[1][0].x, 0); // the kind has no second or third table
    EXPECT_NEAR(szenit.towDistance, 4.0f, 1e-4);
}

TEST_F(GunDescTest, ShortOrMissingHotFileFailsTheInformationStep) {
    struct Case {
        const char* name;
        std::unique_ptr<GunDesc> desc;
        size_t bytes; // of a file of five whole tables; 0: no file
        const char* message;
    };
    // A table takes 256 bytes, 32 points of 8 bytes. Three tables make 768, which is enough for
    // two of the kinds, while the anti-aircraft gun needs all five, 1280 bytes.
    const std::vector<uint8_t> full = writeUnitHot(std::vector<UnitPointTable>(5, sameEverywhere(2, 2)));
    Case cases[] = {
        {"one byte short", std::make_unique<GaubDesc>("g"), 767, "Damaged file gun.hot\n"},
        {"anti-tank gun's length", std::make_unique<SzenitDesc>("s"), 768, "Damaged file gun.hot\n"},
        {"empty", std::make_unique<AtgDesc>("a"), 0, "Damaged file gun.hot\n"},
        {"missing", std::make_unique<AtgDesc>("a"), 0, "File not found gun.hot\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected message also decides the setup: a "Damaged" case writes a file cut to the
        // given length, even to 0 bytes, and the "not found" case removes the file left by the
        // case before.
        if (std::string(c.message).starts_with("Damaged"))
            writeFile("game/gun.hot", std::vector<uint8_t>(full.begin(), full.begin() + c.bytes));
        else
            std::remove(path("game/gun.hot").c_str());
        remount();
        log_.clear();
        ASSERT_TRUE(parse(*c.desc, {"file gun"}));
        EXPECT_FALSE(c.desc->loadInfo());
        EXPECT_TRUE(reported("KZFILE", c.message)) << c.message;
        // Even where the first table is complete in the file, as with 768 bytes for the
        // anti-aircraft gun, a failed load leaves it at zero.
        EXPECT_EQ(c.desc->points[0][0].x, 0);
    }
}

TEST_F(GunDescTest, SpritesLoadOnceAndTheAntiAircraftGunReadsItsWreckWhereItsPackKeepsIt) {
    writeGunGraphics("pak", GUN_LAYOUT);
    writeGunGraphics("flak", SZENIT_LAYOUT);
    remount();
    AtgDesc atg("a");
    SzenitDesc szenit("s");
    ASSERT_TRUE(parse(atg, {"file pak"}));
    ASSERT_TRUE(parse(szenit, {"file flak"}));

    ASSERT_TRUE(atg.loadSprites());
    EXPECT_EQ(atg.graphics.spriteCount, GUN_SPRITE_COUNT);
    EXPECT_NE(atg.graphics.colourBlock, nullptr);
    const SpriteFrame** table = atg.graphics.sprites;
    // The second call succeeds and keeps the same table, so pointers into it stay good when the
    // sprites are asked for again.
    ASSERT_TRUE(atg.loadSprites());
    EXPECT_EQ(atg.graphics.sprites, table); // not loaded again

    ASSERT_TRUE(szenit.loadSprites());
    EXPECT_EQ(szenit.graphics.spriteCount, SZENIT_SPRITE_COUNT);
    // The wreck is read where this kind's pack keeps it; the barrel shadows below it stay.
    for (int32_t d = 0; d < GUN_DIRECTIONS; ++d) {
        ASSERT_NE(szenit.graphics.sprites[SZENIT_WRECK_FIRST + d], nullptr);
        // The places where the other guns keep their wreck hold different sprites in this pack.
        // Equal pointers would mean that the wreck had been copied over them.
        EXPECT_NE(szenit.graphics.sprites[GUN_WRECK_FIRST + d],
                  szenit.graphics.sprites[SZENIT_WRECK_FIRST + d]);
        EXPECT_NE(szenit.graphics.sprites[GUN_WRECK_SHADOW_FIRST + d],
                  szenit.graphics.sprites[SZENIT_WRECK_SHADOW_FIRST + d]);
        const GunWreckPicture picture = szenit.wreckPicture(static_cast<uint32_t>(d), 2);
        EXPECT_EQ(picture.wreck, szenit.graphics.sprites[SZENIT_WRECK_FIRST + d]);
        EXPECT_EQ(picture.shadow, szenit.graphics.sprites[SZENIT_WRECK_SHADOW_FIRST + d]);
    }

    // Freeing clears the table pointer and the loaded mark together, so the description does not
    // claim sprites it no longer has.
    szenit.freeGraphics();
    EXPECT_EQ(szenit.graphics.sprites, nullptr);
    EXPECT_EQ(szenit.spritesLoaded, 0u);
    atg.freeGraphics();
}

TEST_F(GunDescTest, WreckPictureIsTheWreckAndShadowOfTheDirection) {
    writeGunGraphics("pak", GUN_LAYOUT);
    remount();
    GaubDesc desc("g");
    ASSERT_TRUE(parse(desc, {"file pak"}));
    // Asked before the sprites are loaded, the picture comes back empty and nothing is loaded on
    // the way.
    const GunWreckPicture before = desc.wreckPicture(3, 9);
    EXPECT_EQ(before.wreck, nullptr);
    EXPECT_EQ(before.shadow, nullptr);

    ASSERT_TRUE(desc.loadSprites());
    // Bits above the low 16 are not part of the direction.
    const GunWreckPicture picture = desc.wreckPicture(0x70005, 9);
    EXPECT_EQ(picture.wreck, desc.graphics.sprites[GUN_WRECK_FIRST + 5]);
    EXPECT_NE(picture.wreck, nullptr);
    EXPECT_EQ(picture.wreckColours, desc.graphics.colourBlock);
    EXPECT_EQ(picture.wreckLayer, 9);
    EXPECT_EQ(picture.shadow, desc.graphics.sprites[GUN_WRECK_SHADOW_FIRST + 5]);
    // The shadow is drawn with a palette mark in place of the gun's colours, and on a fixed layer,
    // whatever layer the caller gave for the wreck.
    EXPECT_EQ(picture.shadowPalette, SHADOW_PALETTE_MARK);
    EXPECT_EQ(picture.shadowLayer, GUN_SHADOW_LAYER);

    // 32 is just past the last direction, 31, and is not wrapped round to 0: both sprites come
    // back null.
    const GunWreckPicture outside = desc.wreckPicture(32, 9);
    EXPECT_EQ(outside.wreck, nullptr);
    EXPECT_EQ(outside.shadow, nullptr);
    desc.freeGraphics();
}

TEST_F(GunDescTest, AGunMakesAUnitOnlyWithItsCrewSoldierAndSprites) {
    writeGunGraphics("pak", GUN_LAYOUT);
    // Three guns that each differ in one thing: a complete one, one without a crew soldier, and
    // one whose sprite files do not exist.
    loadWithCrew({{"atg", "manned"}, {"atg", "crewless"}, {"gaub", "nopack"}},
                 {{"manned", {"file pak", "art art"}},
                  {"crewless", {"file pak", "art none"}},
                  {"nopack", {"file lost", "art art"}}});
    GunDesc& manned = gun("manned");
    GunDesc& crewless = gun("crewless");
    GunDesc& nopack = gun("nopack");

    EXPECT_EQ(crewless.createUnit(), nullptr);
    // The missing soldier is noticed before the sprites are loaded, although the pack of this gun
    // is there.
    EXPECT_EQ(crewless.spritesLoaded, 0u);

    EXPECT_EQ(nopack.createUnit(), nullptr);
    // Either of the two missing files may be the one reported, so the test does not fix the order
    // in which they are opened.
    EXPECT_TRUE(reported("KZFILE", "File not found lost.col\n") ||
                reported("KZFILE", "File not found lost.pck\n"));

    // The caller owns the unit. As a local of the test it is gone before TearDown() frees the
    // descriptions.
    std::unique_ptr<Unit> unit(manned.createUnit());
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(manned.spritesLoaded, 0u);
    // Making the gun also loads the sprites of its crew soldier.
    EXPECT_NE(manned.crewSoldier->spritesLoaded, 0u);
    const SpriteFrame** table = manned.graphics.sprites;
    std::unique_ptr<Unit> second(manned.createUnit());
    ASSERT_NE(second, nullptr);
    // The second unit shares the sprite table loaded for the first.
    EXPECT_EQ(manned.graphics.sprites, table);
}

TEST_F(GunDescTest, TheDemoGunsLoadTheirFilesAndMakeUnits) {
    std::vector<DescListEntry> guns;
    ASSERT_TRUE(writeGunDescriptions(writer_, root_ + "/game", guns));
    ASSERT_EQ(guns.size(), 6u) << "three kinds and the enemy's twin of each";
    // Must come before loadWithCrew(), which loads the animations only once they have been
    // announced here.
    writeFlashes();
    // No further descriptions are passed, since writeGunDescriptions() has written them; the list
    // entries in guns are still needed for the list file.
    loadWithCrew(guns, {});
    for (const DescListEntry& entry : guns) {
        SCOPED_TRACE(entry.name);
        GunDesc& desc = gun(entry.name.c_str());
        ASSERT_TRUE(desc.loadInfo());
        // A positive distance means that the tow points in the demo file lie more than 6 pixels
        // out on average; a file of zeros would give -6.
        EXPECT_GT(desc.towDistance, 0.0f);
        EXPECT_NE(desc.weapon.shot, nullptr);
        std::unique_ptr<Unit> unit(desc.createUnit());
        EXPECT_NE(unit, nullptr);
    }
    // The log was cleared at the end of loadWithCrew(), so this covers the point tables and the
    // sprite files read in the loop.
    EXPECT_TRUE(log_.linesStartingWith("KZFILE").empty());
}

} // namespace
