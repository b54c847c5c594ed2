// The armed tracked vehicles: their keys, link, information files, borrowed graphics and units, on
// the basic set with the armour descriptions the tools write.
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/sprite/unit_info_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the tests below. Some tests call writeSet and then loadSet or loadAndLink to work on
// descriptions found by name in the units list. Others build a TankDesc, ApcDesc, MzenitDesc or
// SamoDesc on the stack and feed it lines through parse, which needs no set on disk.
class GunVehicleTest : public DescTest {
  protected:
    // The basic set with the armour descriptions and the extra descriptions after them.
    void writeSet(const std::vector<std::pair<DescListEntry, std::vector<std::string>>>& extra = {}) {
        // An ASSERT that fails in this void helper returns from the helper only. The calling test
        // runs on, and its own ASSERT on loadSet is what stops it.
        ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
        // The basic set's reconnaissance plane lands as its aeroplane and its droppers' passengers come
        // down as its paratrooper with the crew figures' pictures, which the list keeps; the enemy's
        // twins of the plane and of the armour's crew are the enemy's rifleman and aeroplane.
        std::vector<DescListEntry> units = {{"guner", "rifleman"}, {"guner", "ru_rifleman"},
                                            {"plane", "airplane"}, {"plane", "ru_airplane"},
                                            {"art", "art"},        {"para", "jumper"}};
        // The units list goes through this call and is written to disk only after the extra
        // entries have been appended to it, so one list names the basic units, the armour and the
        // extras.
        ASSERT_TRUE(writeArmourDescriptions(writer_, root_ + "/game", units));
        for (const auto& [entry, lines] : extra) {
            units.push_back(entry);
            ASSERT_TRUE(writer_.writeDesc("units", entry.name, lines));
        }
        ASSERT_TRUE(writer_.writeList("units", units));
        // The files were written behind the back of the mounted game folder, so it is mounted
        // afresh before anything is read. Tests that change or remove files later do the same.
        remount();
    }
    // The session's description steps: every kind read, then every kind linked.
    static bool loadAndLink() {
        // Stops at the first step that fails, so the kinds are not read when the miscellaneous
        // descriptions did not load.
        if (!loadMiscDesc())
            return false;
        return readAndLinkDescriptionKinds();
    }
    // Up to the units' information files.
    static bool loadSet() { return loadAndLink() && unitsKind().loadGraphicsAll(); }
    // Gives null for a name that is not in the units list. The downcast relies on that list
    // holding nothing but UnitDesc objects.
    static UnitDesc* unit(const char* name) {
        Desc* found = nullptr;
        if (!unitsKind().find(name, &found, DescNone::REFUSED))
            return nullptr;
        return static_cast<UnitDesc*>(found);
    }
    // Null both for an unknown name, since a dynamic_cast of null is null, and for a unit that is
    // not a gun vehicle.
    static GunVehicleDesc* vehicle(const char* name) { return dynamic_cast<GunVehicleDesc*>(unit(name)); }
    // Runs one description line through the parser. The answer becomes a bool, so 0 reads as a
    // refused line and anything else as an accepted one.
    static bool parse(UnitDesc& desc, const std::string& line) {
        Tokenizer words = statement(line);
        return desc.parseLine(words);
    }
    // Counts opens since the log was last cleared. The match is on the start of the line, so a
    // name without its extension would count longer names too: "tank" would also match
    // "tank2.pck".
    size_t opens(const std::string& file) const {
        return log_.linesStartingWith("file opened: " + file).size();
    }
    std::string path(const std::string& file) const { return root_ + "/game/" + file; }
};

// Loads the whole set and compares the five vehicle kinds bit by bit, so that a flag set by
// mistake fails as surely as one left out.
TEST_F(GunVehicleTest, FlagsAndPassengerRulesOfEachKind) {
    writeSet();
    ASSERT_TRUE(loadSet());
    EXPECT_TRUE(log_.linesStartingWith("---------Error").empty());
    // The passenger for the checks below. Its soldier flag is asserted first, because the
    // acceptsPassenger results mean nothing if it is not a soldier.
    UnitDesc* rifleman = unit("rifleman");
    ASSERT_NE(rifleman, nullptr);
    ASSERT_TRUE(rifleman->hasFlag(UDF_SOLDIER));
    struct Row {
        const char* name;
        std::vector<int> bits; // of 4..9, those set
    };
    const Row rows[] = {
        {"tank", {4, 5}}, {"tank2", {4, 5, 6}}, {"mzenit", {4, 5, 7}}, {"apc", {4, 5, 8}}, {"samo", {4, 9}},
    };
    for (const Row& row : rows) {
        UnitDesc* desc = unit(row.name);
        ASSERT_NE(desc, nullptr) << row.name;
        // Bits 0 to 3 are common to all five kinds, so they are not repeated in the rows.
        for (int bit = 0; bit <= 3; ++bit)
            EXPECT_TRUE(desc->hasFlag(bit)) << row.name << " bit " << bit;
        // Bits 4 to 9 tell the kinds apart. Each must equal the row exactly: for "samo" bits 4 and
        // 9 are set and 5 to 8 must be clear.
        for (int bit = 4; bit <= 9; ++bit) {
            const bool expected = std::find(row.bits.begin(), row.bits.end(), bit) != row.bits.end();
            EXPECT_EQ(desc->hasFlag(bit), expected) << row.name << " bit " << bit;
        }
        EXPECT_FALSE(desc->hasFlag(23)) << row.name;
        EXPECT_TRUE(desc->acceptsPassenger(*rifleman)) << row.name;
        // A soldier is taken in, another vehicle is not. The canEnter checks turn the question
        // round: the vehicle itself may go into neither a soldier nor a tank.
        EXPECT_FALSE(desc->acceptsPassenger(*unit("samo"))) << row.name;
        EXPECT_FALSE(desc->canEnter(*rifleman)) << row.name;
        EXPECT_FALSE(desc->canEnter(*unit("tank"))) << row.name;
        EXPECT_TRUE(desc->isMobile()) << row.name;
        EXPECT_TRUE(desc->isSelfPropelled()) << row.name;
    }
}

// The automatic reach is worked out in link, not while parsing, so the order of the movespeed and
// davirange lines does not matter to it.
TEST_F(GunVehicleTest, AutoDriveOverReachComesFromTheMovementSpeed) {
    TankDesc tank("t");
    // Speeds are kept in 256ths, so this is base 512 and spread 256. Link takes eight times the
    // speed over 256: 512 * 8 / 256 = 16 and 256 * 8 / 256 = 8.
    ASSERT_TRUE(parse(tank, "movespeed 2 3"));
    ASSERT_TRUE(parse(tank, "davirange auto"));
    ASSERT_TRUE(tank.link());
    EXPECT_EQ(tank.daviRange.base, 16);
    EXPECT_EQ(tank.daviRange.spread, 8);
    EXPECT_EQ(tank.daviRangeFor(0), 16);
    // The argument picks a point in the range. At 32767 the product 8 * 32767 / 32768 is cut to 7,
    // so the result is 23 and the full 24 is not reached.
    EXPECT_EQ(tank.daviRangeFor(32767), 23); // 16 + 8 * 32767 / 32768

    // A reach given in the file stays as given.
    SamoDesc samo("s");
    ASSERT_TRUE(parse(samo, "movespeed 2 3"));
    ASSERT_TRUE(parse(samo, "davirange 2 5"));
    ASSERT_TRUE(samo.link());
    // The file gives the two ends, while the field keeps the lower end and the distance to the
    // upper: 2 and 5 - 2 = 3.
    EXPECT_EQ(samo.daviRange.base, 2);
    EXPECT_EQ(samo.daviRange.spread, 3);

    // A backward-only speed divides toward zero.
    ApcDesc slow("a");
    // -0.2 is -51 in 256ths and the spread is 51. -408 / 256 is about -1.6 and becomes -1;
    // rounding down would give -2. No davirange line is parsed here, so the automatic reach is
    // also the default.
    ASSERT_TRUE(parse(slow, "movespeed -0.2 0"));
    ASSERT_TRUE(slow.link());
    EXPECT_EQ(slow.daviRange.base, -1); // -51 * 8 / 256
    EXPECT_EQ(slow.daviRange.spread, 1);
}

// The key needs both ends of the range. The count in the message includes the key itself, hence 2
// for one number, and the refused line leaves the default in place.
TEST_F(GunVehicleTest, ADriveOverReachWithOneNumberIsRefused) {
    loadMisc();
    TankDesc tank("t");
    EXPECT_FALSE(parse(tank, "davirange 4"));
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (2) for davirange"));
    EXPECT_EQ(tank.daviRange.base, DAVI_RANGE_AUTO);
}

// Link raises the base from 5 to 15 and keeps the spread of 4, so the alarm range 5 to 9 becomes
// 15 to 19. Weapon 2 gets a range of 6400, which would give a far larger result if it were taken
// into account.
TEST_F(GunVehicleTest, WeaponOneRangeWidensTheAlarmRange) {
    TankDesc tank("t");
    ASSERT_TRUE(parse(tank, "alarmrange 5 9"));
    ASSERT_TRUE(parse(tank, "shot1_range 320 400"));
    ASSERT_TRUE(parse(tank, "shot2_range 6400 6400")); // weapon 2 does not count
    ASSERT_TRUE(tank.link());
    EXPECT_EQ(tank.alarmRange.base, 15);
    EXPECT_EQ(tank.alarmRange.spread, 4);
}

TEST_F(GunVehicleTest, TowingTypesAndTheirSpeeds) {
    loadMisc();
    struct Case {
        const char* line;
        bool light, heavy;
    };
    // The key alone clears both types, "all" sets both, and an unknown word is passed over without
    // refusing the line.
    const Case cases[] = {
        {"havepricep all", true, true},
        {"havepricep", false, false},
        {"havepricep heavy", false, true},
        {"havepricep light unknown", true, false},
    };
    // Starts each case from a fresh description with both types set, so a type missing from the
    // line under test must be seen to go away.
    for (const Case& c : cases) {
        ApcDesc apc("a");
        ASSERT_TRUE(parse(apc, "havepricep light heavy")); // replaced, not added to
        ASSERT_TRUE(parse(apc, c.line)) << c.line;
        EXPECT_EQ(apc.tows(0), c.light) << c.line;
        EXPECT_EQ(apc.tows(1), c.heavy) << c.line;
    }

    ApcDesc apc("a");
    // Tow speeds are 16.16 fixed point and start at 1.0, which is 65536. So 0.5 is stored as 32768
    // and 0.25 as 16384.
    EXPECT_EQ(apc.towSpeed[1], 65536);
    ASSERT_TRUE(parse(apc, "pricepspeed heavy 0.5"));
    ASSERT_TRUE(parse(apc, "pricepspeed nothing 0.25")); // an unknown type selects the first
    EXPECT_EQ(apc.towSpeed[1], 32768);
    EXPECT_EQ(apc.towSpeed[0], 16384);
    // A missing number reads as 0 and the line still counts as accepted. It overwrites the 16384
    // that the unknown type name put into the first entry.
    ASSERT_TRUE(parse(apc, "pricepspeed light"));
    EXPECT_EQ(apc.towSpeed[0], 0);
    // The entry that no line named keeps its default of 1.0.
    EXPECT_EQ(apc.towSpeed[2], 65536);
}

// The same shot2_ keys end in different fields by kind: airWeapon for the flak tank, weapon2 for
// the tank. The set is loaded first because shot2_id looks its shot up among the descriptions
// already read.
TEST_F(GunVehicleTest, TheFlakTankReadsShotTwoKeysAsItsAntiAircraftGun) {
    writeSet();
    ASSERT_TRUE(loadSet());
    Desc* shell = nullptr;
    ASSERT_TRUE(shotsKind().find("shell", &shell, DescNone::REFUSED));

    MzenitDesc flak("f");
    ASSERT_TRUE(parse(flak, "shot2_id shell"));
    ASSERT_TRUE(parse(flak, "shot2_range 384 448"));
    ASSERT_TRUE(parse(flak, "airscandelay 6"));
    EXPECT_EQ(flak.airWeapon.shot, shell);
    EXPECT_EQ(flak.airWeapon.range.base, 384);
    // The second weapon must stay empty, which shows that the values were redirected and not
    // stored twice.
    EXPECT_EQ(flak.weapon2.shot, nullptr);
    EXPECT_EQ(flak.weapon2.range.base, 0);
    EXPECT_EQ(flak.airScanDelay, 6);

    TankDesc tank("t");
    ASSERT_TRUE(parse(tank, "shot2_id shell"));
    EXPECT_EQ(tank.weapon2.shot, shell);
    // The shot1_ prefix alone is not enough; a key whose remainder is unknown is refused.
    EXPECT_FALSE(parse(tank, "shot1_nosuchkey 1"));
    EXPECT_FALSE(parse(tank, "airscandelay 6")); // only the flak tank knows it
}

TEST_F(GunVehicleTest, AFlakTankWhoseAntiAircraftShotHasNoSpeedIsRefusedAtLink) {
    writeSet();
    ASSERT_TRUE(loadSet());
    struct Case {
        const char* speed;
        bool linked;
    };
    // Both ends of the range must be above 0. "0 5" fails on its lower end, "4 -4" on its upper
    // end although the first number is positive, and "-2 -1" on both.
    const Case cases[] = {{"shot2_speed 3 5", true},
                          {"shot2_speed 0 5", false},
                          {"shot2_speed 4 -4", false},
                          {"shot2_speed -2 -1", false},
                          {nullptr, false}}; // no speed at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed != nullptr ? c.speed : "no speed");
        // Errors of an earlier case would otherwise be counted in this one.
        log_.clear();
        MzenitDesc flak("f");
        // The shot itself is valid in each case, so the speed alone decides whether link succeeds.
        ASSERT_TRUE(parse(flak, "shot2_id shell"));
        if (c.speed != nullptr)
            ASSERT_TRUE(parse(flak, c.speed));
        EXPECT_EQ(flak.link(), c.linked);
        const std::vector<std::string> errors = log_.linesStartingWith("KZ_UNITS_DESC");
        EXPECT_EQ(errors.empty(), c.linked);
        // The check for an empty list repeats the expectation above, because EXPECT does not stop
        // the test and errors[0] must not be read from an empty vector.
        if (!c.linked && !errors.empty())
            EXPECT_NE(errors[0].find("f: the anti-aircraft shot needs a speed above 0 (shot2_speed)"),
                      std::string::npos)
                << errors[0];
    }
}

// The name is resolved while the line is parsed, so riderDesc answers at once without another
// link. "none" takes back an earlier choice, and an unknown name refuses the line and is reported.
TEST_F(GunVehicleTest, RidersAreAUnitDescriptionOrNone) {
    writeSet();
    ASSERT_TRUE(loadSet());
    GunVehicleDesc* tank = vehicle("tank");
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(parse(*tank, "soldonarmor rifleman"));
    EXPECT_EQ(tank->riderDesc(), unit("rifleman"));
    ASSERT_TRUE(parse(*tank, "soldonarmor none"));
    EXPECT_EQ(tank->riderDesc(), nullptr);
    EXPECT_FALSE(parse(*tank, "soldonarmor nobody"));
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc nobody"));
}

// Compares what the loader put into the descriptions with the tables the writing tool computes for
// the same pictures, so reader and writer are held to one layout.
TEST_F(GunVehicleTest, InformationFilesFillHeaderPlacesHitchAndBarrels) {
    writeSet();
    ASSERT_TRUE(loadSet());
    for (const ArmourKind& kind : armourKinds()) {
        const GunVehicleDesc* desc = vehicle(kind.type.c_str());
        ASSERT_NE(desc, nullptr) << kind.type;
        EXPECT_EQ(desc->crewPlaces, static_cast<int32_t>(kind.places.crew)) << kind.type;
        EXPECT_EQ(desc->riderPlaces, static_cast<int32_t>(kind.places.riders)) << kind.type;
        // The header tables and the places are those the writer drew for the kind's pictures.
        const std::vector<UnitPointTable> tables = armourHotTables(armourArt(kind));
        // The file starts with the header tables, three for a UDF_TANK vehicle and two otherwise,
        // and the places follow with one table each.
        const size_t header = desc->hasFlag(UDF_TANK) ? 3 : 2;
        // Checked before the loops, since they index the tables by header plus place.
        ASSERT_GE(tables.size(), header + static_cast<size_t>(desc->placeCount())) << kind.type;
        for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d) {
            EXPECT_EQ(desc->headerPoint(0, d).x, tables[0][d].x) << kind.type << " " << d;
            EXPECT_EQ(desc->headerPoint(1, d).y, tables[1][d].y) << kind.type << " " << d;
            for (int32_t place = 0; place < desc->placeCount(); ++place)
                EXPECT_EQ(desc->placePoint(place, d).x, tables[header + place][d].x) << kind.type;
        }
    }
    // An x of MUZZLE_NONE in a header table marks a muzzle that is not there; the plain tank has
    // none in table 2.
    EXPECT_EQ(vehicle("tank")->headerPoint(2, 5).x, MUZZLE_NONE);

    // The carrier's hitch points are the first table after the header, turned to map offsets.
    const auto* apc = static_cast<const ApcDesc*>(vehicle("apc"));
    // The kind is picked by position. The assertion on the next line fails the test if the order
    // of armourKinds changes, before the wrong tables are compared.
    const std::vector<UnitPointTable> apcTables = armourHotTables(armourArt(armourKinds()[2]));
    ASSERT_EQ(armourKinds()[2].type, "apc");
    for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d) {
        // A copy, because screenToMapOffset changes its arguments in place.
        UnitPoint hitch = apcTables[3][d];
        screenToMapOffset(hitch.x, hitch.y);
        EXPECT_EQ(apc->hitchPoints[d].x, hitch.x) << d;
        EXPECT_EQ(apc->hitchPoints[d].y, hitch.y) << d;
    }
    // The flak tank's barrels start at header table 1.
    const auto* flak = static_cast<const MzenitDesc*>(vehicle("mzenit"));
    const std::vector<UnitPointTable> flakTables = armourHotTables(armourArt(armourKinds()[3]));
    ASSERT_EQ(armourKinds()[3].type, "mzenit");
    for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d) {
        EXPECT_EQ(flak->muzzlePoint(0, d).x, flak->headerPoint(1, d).x) << d;
        EXPECT_EQ(flak->muzzlePoint(1, d).y, flak->headerPoint(2, d).y) << d;
        // Barrel n reads table n + 1, so barrel 7 is table 8 and a flak tank's file needs at least
        // nine tables. Tables 3 and up serve its places as well.
        EXPECT_EQ(flak->muzzlePoint(7, d).x, flakTables[8][d].x) << d;
    }
}

TEST_F(GunVehicleTest, ABorrowChainIsCompleteOnceTheFirstSourceLoads) {
    // The "!" before a name makes a description borrow from another instead of having files of its
    // own. "last" borrows from "middle", which itself borrows from "lender".
    writeSet({{{"tank", "lender"}, {"file tank"}},
              {{"tank2", "middle"}, {"file !lender"}},
              {{"apc", "last"}, {"file !middle"}}});
    ASSERT_TRUE(loadSet());
    GunVehicleDesc* lender = vehicle("lender");
    GunVehicleDesc* middle = vehicle("middle");
    GunVehicleDesc* last = vehicle("last");
    ASSERT_TRUE(lender && middle && last);
    // The information step gave the borrowers the lender's tables, not files of their own.
    for (const GunVehicleDesc* borrower : {middle, last}) {
        EXPECT_EQ(borrower->placeCount(), lender->placeCount());
        EXPECT_EQ(borrower->headerPoint(1, 4).x, lender->headerPoint(1, 4).x);
        // Comparing addresses shows that the tables are shared; equal copies would pass a
        // comparison of values.
        EXPECT_EQ(&borrower->placePoint(0, 0), &lender->placePoint(0, 0));
        EXPECT_EQ(borrower->spritesLoaded, 0u);
    }
    // A borrower has no file name of its own, so an attempt to open its files would show up as a
    // search for ".inf".
    EXPECT_FALSE(reported("KZFILE", "File not found .inf\n"));

    // Loading the lender alone must serve both borrowers, "last" through "middle", although
    // neither was asked to load.
    ASSERT_TRUE(lender->loadSprites());
    for (const GunVehicleDesc* borrower : {middle, last}) {
        EXPECT_EQ(borrower->spritesLoaded, 1u);
        EXPECT_EQ(borrower->graphics().sprites, lender->graphics().sprites);
        EXPECT_EQ(borrower->graphics().colourBlock, lender->graphics().colourBlock);
        // The owned flag is what separates the lender's memory from a borrowed view of it when
        // graphics are freed.
        EXPECT_FALSE(borrower->graphics().owned);
    }
    // Borrowers free nothing of the lender's.
    last->freeGraphics();
    middle->freeGraphics();
    EXPECT_EQ(last->graphics().sprites, nullptr);
    ASSERT_NE(lender->graphics().sprites, nullptr);
    // The last sprite is looked at as well as the array, so a release that left only the array
    // standing would be noticed.
    EXPECT_NE(lender->graphics().sprites[TANK_SPRITE_COUNT - 1], nullptr);
    EXPECT_EQ(lender->placeCount(), 3);
}

// Turned down at both stages: the information step and the sprite step each refuse a "samo" as the
// source for a tank.
TEST_F(GunVehicleTest, BorrowingNeedsATurretedSource) {
    writeSet({{{"tank", "wrong"}, {"file !samo"}}});
    // Stops short of the graphics step, so the test can load the source and the borrower itself,
    // one after the other.
    ASSERT_TRUE(loadAndLink());
    GunVehicleDesc* wrong = vehicle("wrong");
    ASSERT_NE(wrong, nullptr);
    // The source is loaded first each time. The refusal that follows is then due to its kind and
    // not to a source that was not ready.
    ASSERT_TRUE(vehicle("samo")->loadInfo());
    EXPECT_FALSE(wrong->loadInfo());
    ASSERT_TRUE(vehicle("samo")->loadSprites());
    EXPECT_FALSE(wrong->loadSprites());
    EXPECT_EQ(wrong->graphics().sprites, nullptr);
    EXPECT_EQ(wrong->placeCount(), 0);
}

// createUnit loads the sprites when the first unit is made; later units reuse them.
TEST_F(GunVehicleTest, ASecondUnitDoesNotLoadTheSpritesAgain) {
    writeSet();
    ASSERT_TRUE(loadSet());
    const GunVehicleDesc* tank = vehicle("tank");
    // From here the log holds only what the units cause, so the number of pack opens can be
    // compared before and after the second unit.
    log_.clear();
    std::unique_ptr<Unit> first(tank->createUnit());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tank->spritesLoaded, 1u);
    const size_t packOpens = opens("tank.pck");
    EXPECT_GE(packOpens, 1u);
    const auto* sprites = tank->graphics().sprites;
    std::unique_ptr<Unit> second(tank->createUnit());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(opens("tank.pck"), packOpens);
    EXPECT_EQ(tank->graphics().sprites, sprites);
    std::unique_ptr<Unit> samo(vehicle("samo")->createUnit());
    ASSERT_NE(samo, nullptr);
    EXPECT_EQ(vehicle("samo")->graphics().spriteCount, SAMO_SPRITE_COUNT);
}

TEST_F(GunVehicleTest, NoUnitWithoutSprites) {
    writeSet();
    ASSERT_TRUE(loadSet());
    // The pack is removed only after loadSet, which reads the information files and not the
    // sprites. The missing file therefore first matters when a unit is wanted.
    std::remove(path("tank2.pck").c_str());
    remount();
    EXPECT_EQ(vehicle("tank2")->createUnit(), nullptr);
    EXPECT_TRUE(reported("KZFILE", "File not found tank2.pck\n"));
    EXPECT_EQ(vehicle("tank2")->spritesLoaded, 0u);

    // Riders that lead back to the vehicle itself end instead of loading forever.
    GunVehicleDesc* tank = vehicle("tank");
    // The shortest possible loop. Loading a vehicle's sprites also follows its riders, so without
    // a stop this would recurse until the stack ran out.
    tank->riders = tank;
    EXPECT_FALSE(tank->loadSprites());
    EXPECT_EQ(tank->createUnit(), nullptr);
    // Undone by hand so that the loop does not outlast this check.
    tank->riders = nullptr;
}

TEST_F(GunVehicleTest, AVehicleWithoutPlacesHasNoPlacePoints) {
    writeSet();
    ASSERT_TRUE(loadSet());
    const GunVehicleDesc* tank2 = vehicle("tank2");
    EXPECT_EQ(tank2->placeCount(), 0);
    // With no places there is no table to index, and placePoint answers with a zero point instead.
    EXPECT_EQ(tank2->placePoint(0, 0).x, 0);
    vehicle("tank2")->freeGraphics();
    EXPECT_EQ(tank2->placeCount(), 0);
}

TEST_F(GunVehicleTest, DamagedInformationFilesAreRefused) {
    loadMisc();
    // Builds a file body of the wanted number of tables. Their content does not matter here, only
    // how many there are.
    auto tables = [&](size_t count) { return std::vector<UnitPointTable>(count, circlePointTable(3)); };
    struct Case {
        const char* name;
        const char* kind; // "tank", "apc", "mzenit" or "samo"
        std::vector<uint8_t> inf;
        std::vector<uint8_t> hot;
        const char* message;
    };
    const std::vector<uint8_t> noPlaces = writeUnitInf(0, 0);
    // Each kind needs its header tables plus what it reads beyond them. One crew and one rider
    // place need 3 + 2 tables and get 4; the carrier needs a fourth table for its hitch. Two
    // counts of 0xFFFFFFFF plus the 3 header tables would wrap to 1 in 32 bits, which five tables
    // would satisfy, so the sum must not be taken that way.
    const Case cases[] = {
        {"inf shorter than its counts", "tank", std::vector<uint8_t>(16, 0), writeUnitHot(tables(3)),
         "Damaged file x.inf\n"},
        {"empty inf", "tank", {}, writeUnitHot(tables(3)), "Damaged file x.inf\n"},
        {"places past the end of hot", "tank", writeUnitInf(1, 1), writeUnitHot(tables(4)),
         "Damaged file x.hot\n"},
        {"place counts that overflow", "tank", writeUnitInf(0xFFFFFFFFu, 0xFFFFFFFFu),
         writeUnitHot(tables(5)), "Damaged file x.hot\n"},
        {"hot shorter than the header", "tank", noPlaces, std::vector<uint8_t>(700, 0),
         "Damaged file x.hot\n"},
        {"samo hot shorter than its header", "samo", noPlaces, writeUnitHot(tables(1)),
         "Damaged file x.hot\n"},
        {"carrier without hitch points", "apc", noPlaces, writeUnitHot(tables(3)), "Damaged file x.hot\n"},
        {"flak tank without all barrels", "mzenit", writeUnitInf(1, 0), writeUnitHot(tables(5)),
         "Damaged file x.hot\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytesFile(path("x.inf"), c.inf));
        ASSERT_TRUE(writeBytesFile(path("x.hot"), c.hot));
        remount();
        // The cases share the file name "x" and several share a message, so an older report must
        // not satisfy this one.
        log_.clear();
        std::unique_ptr<GunVehicleDesc> desc;
        const std::string kind = c.kind;
        if (kind == "tank")
            desc = std::make_unique<TankDesc>("x");
        else if (kind == "apc")
            desc = std::make_unique<ApcDesc>("x");
        else if (kind == "mzenit")
            desc = std::make_unique<MzenitDesc>("x");
        else
            desc = std::make_unique<SamoDesc>("x");
        // Sets the file name directly, as a "file" line would, because these descriptions are
        // never parsed.
        std::strcpy(desc->fileName, "x");
        EXPECT_FALSE(desc->loadInfo()) << c.name;
        EXPECT_EQ(desc->placeCount(), 0) << c.name;
        EXPECT_TRUE(reported("KZFILE", c.message)) << c.name;
    }

    // The same kinds load files that hold what they read.
    ASSERT_TRUE(writeBytesFile(path("x.inf"), writeUnitInf(1, 0)));
    // Nine tables are just enough: table 0 and the eight barrels in tables 1 to 8. The one place
    // reads table 3.
    ASSERT_TRUE(writeBytesFile(path("x.hot"), writeUnitHot(tables(9))));
    remount();
    MzenitDesc flak("x");
    std::strcpy(flak.fileName, "x");
    EXPECT_TRUE(flak.loadInfo());
    EXPECT_EQ(flak.placeCount(), 1);

    // A missing file is reported as not found, apart from the damaged files above.
    std::remove(path("x.hot").c_str());
    remount();
    TankDesc tank("x");
    std::strcpy(tank.fileName, "x");
    EXPECT_FALSE(tank.loadInfo());
    EXPECT_TRUE(reported("KZFILE", "File not found x.hot\n"));
}

TEST_F(GunVehicleTest, PlacesBeyondTheEighthAreNotUsed) {
    loadMisc();
    struct Case {
        uint32_t crew, riders;
        int32_t keptCrew, keptRiders;
    };
    // Crew places are kept first and riders get what is left of eight. With 5 and 5 that is 5 crew
    // and 3 riders; with 10 and 2 the crew takes all eight and no rider place remains.
    const Case cases[] = {{2, 3, 2, 3}, {5, 5, 5, 3}, {8, 1, 8, 0}, {10, 2, 8, 0}, {0, 12, 0, 8}};
    for (const Case& c : cases) {
        // Header tables, then one table per place of its own radius, so that each place is told apart.
        std::vector<UnitPointTable> tables(3, circlePointTable(1));
        // Tables are written for the dropped places too, so the file is complete and the load
        // succeeds; only the use of the places is cut.
        for (uint32_t place = 0; place < c.crew + c.riders; ++place)
            tables.push_back(circlePointTable(10 + static_cast<int32_t>(place)));
        ASSERT_TRUE(writeBytesFile(path("x.inf"), writeUnitInf(c.crew, c.riders)));
        ASSERT_TRUE(writeBytesFile(path("x.hot"), writeUnitHot(tables)));
        remount();
        TankDesc tank("x");
        std::strcpy(tank.fileName, "x");
        ASSERT_TRUE(tank.loadInfo()) << c.crew << "+" << c.riders;
        EXPECT_EQ(tank.crewPlaces, c.keptCrew) << c.crew << "+" << c.riders;
        EXPECT_EQ(tank.riderPlaces, c.keptRiders) << c.crew << "+" << c.riders;
        EXPECT_EQ(tank.placeCount(), c.keptCrew + c.keptRiders);
        // The places kept read the tables where the file put them.
        for (int32_t place = 0; place < tank.placeCount(); ++place) {
            // The three header tables come first, so place n is table 3 + n, crew before riders.
            const UnitPoint expected = tables[3 + static_cast<size_t>(place)][5];
            EXPECT_EQ(tank.placePoint(place, 5).x, expected.x) << place;
            EXPECT_EQ(tank.placePoint(place, 5).y, expected.y) << place;
        }
        EXPECT_EQ(tank.placePoint(8, 5).x, 0) << "no ninth place";
    }
}

} // namespace
