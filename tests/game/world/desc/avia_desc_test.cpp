/*
 * Exercises the aircraft descriptions from text to flying plane. Most tests feed key lines to a
 * description through parse, then check the raw fields, the values link derives from them, the
 * actions the plane offers or the graphics it takes from its files. That order matters: a key only
 * stores what it read, link fills in or refuses what depends on several keys, and sprites come
 * last, when they are asked for or a plane is made. The description kinds and the airfields are
 * global, so helpers that add to them also undo it. Tests that need files write them under the
 * fixture's root and remount first.
 */
#include "game/world/desc/avia_desc.h"

#include "engine/data/data.h"
#include "engine/math/maths.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/unit.h"
#include "game/view/view.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/airfields.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/sprite/avia_graphics_writer.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float PI_F = static_cast<float>(MATH_PI);

// Feeds the lines in order to one description and returns the answer to the last line. A line
// whose refusal is to be tested therefore stands last or alone. An empty list gives false.
bool parse(AviaDesc& desc, const std::vector<std::string>& lines) {
    bool answer = false;
    for (const std::string& line : lines) {
        Tokenizer words = statement(line);
        answer = desc.parseLine(words);
    }
    return answer;
}

// Turns the bit set into an ordered set of flag numbers, so that a whole offer can be compared at
// once and a flag too many fails as surely as one missing.
std::set<int32_t> flagsOf(const FlagSet96& set) {
    std::set<int32_t> flags;
    for (int32_t flag = 0; flag < FlagSet96::COUNT; ++flag)
        if (set.has(flag))
            flags.insert(flag);
    return flags;
}

// A unit that is a visible enemy of some players and a visible target of others.
class TargetDouble final : public Unit {
  public:
    // The two sets are independent, so a unit can be a target for player 3 without being an enemy.
    // The tests use that to tell which of the two questions the description asked.
    TargetDouble(std::set<uint32_t> enemyOf, std::set<uint32_t> targetFor)
        : enemyOf_(std::move(enemyOf)), targetFor_(std::move(targetFor)) {}
    bool isVisibleEnemyOf(uint32_t player) override { return enemyOf_.count(player) != 0; }
    bool isVisibleTargetFor(uint32_t player) override { return targetFor_.count(player) != 0; }

  private:
    std::set<uint32_t> enemyOf_;
    std::set<uint32_t> targetFor_;
};

// A unit description at the head of the units list for the test's time.
class ListedUnit {
  public:
    // Puts the description in front of the global units list, so that a lookup by name finds it
    // without any file being read. The list stores the address of the member, so the object must
    // stay where it is while it is listed.
    explicit ListedUnit(const char* name) : desc_(name) {
        desc_.next = unitsKind().head;
        unitsKind().head = &desc_;
    }
    // Takes the description out only while it is still the head. Several of these must therefore
    // go in the reverse order of their making, which local variables do by themselves. This body
    // runs before the member is destroyed, so the list has let go of it by then.
    ~ListedUnit() {
        if (unitsKind().head == &desc_)
            unitsKind().head = desc_.next;
        desc_.next = nullptr;
    }
    // A copy would hold a second description that the list does not know, and its destructor would
    // find another address at the head.
    ListedUnit(const ListedUnit&) = delete;
    ListedUnit& operator=(const ListedUnit&) = delete;
    UnitDesc& desc() { return desc_; }

  private:
    UnitDesc desc_;
};

class AviaDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }
    // The landing test writes into the global airfields. Resetting them after each test keeps a
    // field with a free place from reaching the next one.
    void TearDown() override { g_airfields = Airfields{}; }

    // The basic set's shots, explosions and animations, loaded: what the aircraft keys name.
    void loadEffects() {
        // The remount comes after the writing so that the loads below find the new files. A failed
        // assertion here leaves only this helper, not the test that called it, though the test is
        // still marked as failed.
        ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
        remount();
        ASSERT_TRUE(loadMiscDesc());
        ASSERT_TRUE(animatKind().loadList());
        ASSERT_TRUE(explosionsKind().loadList());
        ASSERT_TRUE(shotsKind().loadList());
        // Drops what the loading logged, so that a later check for a message can only be met by
        // the test's own lines.
        log_.clear();
    }
    // Writes the graphics files of one aircraft, whole by default or with one chosen damage, and
    // remounts so that they are found. Writing the same name again replaces the earlier set, which
    // the damage test relies on.
    void writeGraphics(const std::string& file, const AviaHotFile& hot,
                       AviaGraphicsDamage damage = AviaGraphicsDamage::NONE) {
        ASSERT_TRUE(writeAviaGraphics(root_ + "/game", file, hot, damage));
        remount();
    }
};

// Builds point blocks whose first argument differs for each one: smokes count up from 10, guns
// from 20 and exits from 30. A block read from the wrong place then does not pass for the right
// one. Exit blocks have their own number of points.
AviaHotFile hotWith(int smokes, int guns, int exits) {
    AviaHotFile hot;
    for (int i = 0; i < smokes; ++i)
        hot.smokes.push_back(aviaCircleBlock(10 + i, AVIA_GRAPHICS_BLOCK_POINTS));
    for (int i = 0; i < guns; ++i)
        hot.guns.push_back(aviaCircleBlock(20 + i, AVIA_GRAPHICS_BLOCK_POINTS));
    for (int i = 0; i < exits; ++i)
        hot.exits.push_back(aviaCircleBlock(30 + i, AVIA_GRAPHICS_EXIT_POINTS));
    return hot;
}

// ---- classes and defaults

TEST_F(AviaDescTest, EachTypeWordMakesItsClassWithItsTypeSortieAndOrderLimit) {
    struct Case {
        const char* word;
        int32_t type;
        int32_t sortie;
        int32_t maxOrders;
    };
    const Case cases[] = {{"bomber", AVIA_TYPE_BOMBER, 5, 3},
                          {"spyplane", AVIA_TYPE_SPY, 1, 12},
                          {"transport", AVIA_TYPE_TRANSPORT, 5, 1},
                          {"boxer", AVIA_TYPE_BOXER, 5, 1},
                          {"interceptor", AVIA_TYPE_INTERCEPTOR, 5, 1}};
    for (const Case& c : cases) {
        // The word chooses the class to be made, and the second argument is the name of the new
        // description. The result is not in the list yet, so the test links it there itself.
        Desc* made = aviaKind().create(c.word, "plane");
        ASSERT_NE(made, nullptr) << c.word;
        made->next = aviaKind().head; // freed with the kind
        aviaKind().head = made;
        auto* plane = dynamic_cast<AviaDesc*>(made);
        ASSERT_NE(plane, nullptr) << c.word;
        EXPECT_EQ(plane->typeCode, c.type) << c.word;
        EXPECT_EQ(plane->sortieSize, c.sortie) << c.word;
        EXPECT_EQ(plane->maxOrders, c.maxOrders) << c.word;
    }
    // The kind's list runs newest first: the transport is the third from the head.
    EXPECT_NE(dynamic_cast<AviaTransportDesc*>(aviaKind().head->next->next), nullptr);
    // Each description was pushed in front of the one before, so the head is the interceptor, next
    // comes the boxer and then the transport.
    EXPECT_NE(dynamic_cast<AviaBoxerDesc*>(aviaKind().head->next), nullptr);
    aviaKind().freeAll();
    // An unknown word makes no object at all, so there is nothing to link or free here, only the
    // message.
    EXPECT_EQ(aviaKind().create("zeppelin", "z"), nullptr);
    EXPECT_TRUE(reported("AVIA_DESC", "Invalid AviaType zeppelin.\n"));
}

TEST_F(AviaDescTest, AFreshTypeHasTheStatedDefaults) {
    // Nothing is parsed or linked in this test, so these are the constructor's values. The -1 in
    // speeds, altitudes and the scan radius means "not given", and link replaces it. The crash
    // time is kept at 25 to the unit of its key, so 1625 equals a "crashtime" of 65, and the
    // action time of 750 an "actiontime" of 30.
    AviaBomberDesc bomber("b");
    EXPECT_EQ(bomber.sight.base, 1);
    EXPECT_EQ(bomber.sight.spread, 1);
    EXPECT_EQ(bomber.health, 1);
    EXPECT_EQ(bomber.fallDownSpeed, 1.0f);
    EXPECT_EQ(bomber.fallSpeed, -1.0f);
    EXPECT_EQ(bomber.crashTime, 1625);
    EXPECT_EQ(bomber.bombStartDistance, 100000.0f);
    EXPECT_EQ(bomber.bombsNumber, 32767);
    EXPECT_EQ(bomber.bombAltitude, -1);
    AviaSpyDesc spy("s");
    EXPECT_EQ(spy.spyFlySpeed, -1.0f);
    AviaInterceptorDesc fighter("f");
    EXPECT_EQ(fighter.scanDelay, 90);
    EXPECT_EQ(fighter.actionTime, 750);
    // Both weapons start alike: no limit to a burst but the largest int32, a full circle of 2 pi
    // for the direction difference, and -1 where link is to fill in. They differ only in the
    // ammunition flag checked below.
    for (const AviaWeapon* weapon : {&fighter.ground, &fighter.air}) {
        EXPECT_EQ(weapon->burstShots, 2147483647);
        EXPECT_FLOAT_EQ(weapon->maxDDir, 2.0f * PI_F);
        EXPECT_EQ(weapon->scanRadius, -1);
        EXPECT_EQ(weapon->flySpeed, -1.0f);
        EXPECT_EQ(weapon->altitude, -1);
    }
    EXPECT_EQ(fighter.ground.useAmmo, 0);
    EXPECT_EQ(fighter.air.useAmmo, 1);
}

TEST_F(AviaDescTest, ATypeNameGivesItsTypeCodeAndAnyOtherFive) {
    // The lookup is exact and case sensitive. It knows "spy", while the word that creates the
    // class is "spyplane", so that word gives 5 here like any unknown name. Five is the first
    // number after the real type codes 0 to 4.
    const std::pair<const char*, int32_t> cases[] = {
        {"bomber", 0},      {"spy", 1},      {"transport", 2}, {"boxer", 3},
        {"interceptor", 4}, {"spyplane", 5}, {"Bomber", 5},    {"", 5}};
    for (const auto& [name, type] : cases)
        EXPECT_EQ(aviaTypeIndex(name), type) << name;
}

// ---- keys

TEST_F(AviaDescTest, BaseKeysAreReadAndScaled) {
    loadEffects();
    // Several values are changed on the way in. The file name is put in lower case, "turnspeed
    // 180" is read as degrees and becomes pi, and "crashtime 4" becomes 4 * 25 = 100. "sight 0 40"
    // is held to 1 and 31 cells and stored as base 1 and spread 31 - 1 = 30.
    AviaSpyDesc plane("p");
    ASSERT_TRUE(
        parse(plane, {"file Wings", "flyspeed 4.5", "altitude 200.75", "fallspeed 2", "falldownspeed 3.5",
                      "turnspeed 180", "sight 0 40", "health 70", "scorevalue 30", "crashtime 4",
                      "explosion bigboom", "fallsmoke boom", "flysmoke none"}));
    EXPECT_STREQ(plane.fileName, "wings");
    EXPECT_EQ(plane.flySpeed, 4.5f);
    EXPECT_EQ(plane.altitude, 200.75f);
    EXPECT_EQ(plane.fallSpeed, 2.0f);
    EXPECT_EQ(plane.fallDownSpeed, 3.5f);
    EXPECT_FLOAT_EQ(plane.turnSpeed, PI_F);
    EXPECT_EQ(plane.sight.base, 1);
    EXPECT_EQ(plane.sight.spread, 30);
    EXPECT_EQ(plane.health, 70);
    EXPECT_EQ(plane.scoreValue, 30);
    EXPECT_EQ(plane.crashTime, 100);
    // The description keeps pointers to the listed effects, so the test looks the same names up
    // and compares addresses. "flysmoke none" is accepted and gives null, unlike "none" for a
    // bomb's shot, which is refused.
    Desc* bigboom = nullptr;
    Desc* boom = nullptr;
    ASSERT_TRUE(explosionsKind().find("bigboom", &bigboom, DescNone::REFUSED));
    ASSERT_TRUE(explosionsKind().find("boom", &boom, DescNone::REFUSED));
    EXPECT_EQ(plane.explosion, bigboom);
    EXPECT_EQ(plane.fallSmoke, boom);
    EXPECT_EQ(plane.flySmoke, nullptr);
}

TEST_F(AviaDescTest, ShortSightIsReportedUnderTheAircraftTag) {
    // The count in the message includes the key itself: "sight 5" is two words where three are
    // needed. The refused line leaves the default base as it was.
    AviaBomberDesc plane("p");
    EXPECT_FALSE(parse(plane, {"sight 5"}));
    EXPECT_TRUE(reported("DESC_AVIA_PLANE", "to few params (2) for sight"));
    EXPECT_EQ(plane.sight.base, 1);
}

TEST_F(AviaDescTest, UnknownKeysAndNamesAreRefused) {
    loadEffects();
    struct Case {
        const char* line;
        const char* tag;
        const char* text; // null: refused without a message of its own
    };
    const Case cases[] = {
        {"wingspan 11", nullptr, nullptr},
        {"explosion ghost", "KZ_DESC", "Unknown explosions desc ghost"},
        {"bombid none", "KZ_DESC", "Unknown shots desc none"},
        {"bombid ghost", "KZ_DESC", "Unknown shots desc ghost"},
        {"para jumper", nullptr, nullptr}, // a bomber has no cargo
        {"shot_grn_id bullet", nullptr, nullptr},
    };
    // Each case gets a fresh bomber and an empty log, so neither a field nor a message of an
    // earlier case can decide the answer. Keys of other classes are refused like unknown ones: the
    // cargo and interceptor keys mean nothing to a bomber.
    for (const Case& c : cases) {
        AviaBomberDesc plane("p");
        log_.clear();
        EXPECT_FALSE(parse(plane, {c.line})) << c.line;
        if (c.text != nullptr) {
            EXPECT_TRUE(reported(c.tag, c.text)) << c.line;
        }
    }
}

TEST_F(AviaDescTest, SoundsAreForcedWithAFifthOfTheVolumeUnlessGiven) {
    // A sound key may carry a volume after the name. Without one the volume is 0.2, and with one,
    // as in "fallsound dive 0.7", it is taken as given. The forced flag is 1 either way, also for
    // the keys that belong to a single class.
    AviaInterceptorDesc plane("p");
    ASSERT_TRUE(parse(plane, {"idlesound engine", "fallsound dive 0.7", "shot_air_sound gun"}));
    EXPECT_FLOAT_EQ(plane.idleSound.volume, 0.2f);
    EXPECT_EQ(plane.idleSound.forced, 1);
    EXPECT_FLOAT_EQ(plane.fallSound.volume, 0.7f);
    EXPECT_EQ(plane.fallSound.forced, 1);
    EXPECT_FLOAT_EQ(plane.air.sound.volume, 0.2f);
    EXPECT_EQ(plane.air.sound.forced, 1);
    AviaBomberDesc bomber("b");
    ASSERT_TRUE(parse(bomber, {"bombsound whistle"}));
    EXPECT_FLOAT_EQ(bomber.bombSound.volume, 0.2f);
    EXPECT_EQ(bomber.bombSound.forced, 1);
}

TEST_F(AviaDescTest, ClassKeysFillTheirFields) {
    loadEffects();
    // These are the values as parsed, before any link. The start distance is still 300 here, and
    // link later squares it.
    AviaBomberDesc bomber("b");
    ASSERT_TRUE(parse(bomber, {"bombid shell", "bombdamage 150", "bombspeed 6", "bombaccuracy 16",
                               "bombreloadtime 10", "bombaltitude 90", "bombsnumber 6", "bombdistance 40.5",
                               "bombstartdistance 300", "bombflyspeed 4"}));
    Desc* shell = nullptr;
    ASSERT_TRUE(shotsKind().find("shell", &shell, DescNone::REFUSED));
    EXPECT_EQ(bomber.bombShot, shell);
    EXPECT_EQ(bomber.bombDamage, 150);
    EXPECT_EQ(bomber.bombSpeed, 6);
    EXPECT_EQ(bomber.bombAccuracy, 16);
    EXPECT_EQ(bomber.bombReloadTime, 10);
    EXPECT_EQ(bomber.bombAltitude, 90);
    EXPECT_EQ(bomber.bombsNumber, 6);
    EXPECT_EQ(bomber.bombDistance, 40.5f);
    EXPECT_EQ(bomber.bombStartDistance, 300.0f);
    EXPECT_EQ(bomber.bombFlySpeed, 4.0f);

    AviaSpyDesc spy("s");
    ASSERT_TRUE(parse(spy, {"fuel 1500", "spyflyspeed 2.5"}));
    EXPECT_EQ(spy.fuel, 1500);
    EXPECT_EQ(spy.spyFlySpeed, 2.5f);

    // The unit has to be listed before the line is parsed, because "para" is looked up at once.
    // The ground form differs: its name waits until link.
    ListedUnit jumper("jumper");
    AviaBoxerDesc boxer("x");
    ASSERT_TRUE(parse(
        boxer, {"para jumper", "reloadtime 20", "maxdistance 48", "dropflyspeed 2", "dropaltitude 70"}));
    EXPECT_EQ(boxer.para, &jumper.desc());
    EXPECT_EQ(boxer.reloadTime, 20);
    EXPECT_EQ(boxer.maxDistance, 48.0f);
    EXPECT_EQ(boxer.dropFlySpeed, 2.0f);
    EXPECT_EQ(boxer.dropAltitude, 70);
    // A boxer must have something to drop, so "none" is refused just like a name that is not in
    // the list.
    EXPECT_FALSE(parse(boxer, {"para none"}));
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc none"));
    EXPECT_FALSE(parse(boxer, {"para ghost"}));
}

TEST_F(AviaDescTest, InterceptorWeaponKeysFillTheWeaponTheirPrefixNames) {
    loadEffects();
    // The prefix "shot_grn_" or "shot_air_" picks the weapon and the rest of the key picks the
    // field, so both weapons share one set of keys. The air damage is checked to be still 0 to
    // show that the ground keys did not spill over.
    AviaInterceptorDesc fighter("f");
    ASSERT_TRUE(parse(fighter, {"shot_grn_id bullet",
                                "shot_grn_damage 8",
                                "shot_grn_speed 9",
                                "shot_grn_accuracy 3",
                                "shot_grn_reload 5",
                                "shot_grn_burstreload 30",
                                "shot_grn_burstshots 4",
                                "shot_grn_mindistance 16",
                                "shot_grn_maxdistance 256",
                                "shot_grn_maxddir 90",
                                "shot_grn_ammo 100",
                                "shot_grn_useammo 1",
                                "shot_grn_flyspeed 6",
                                "shot_grn_altitude 50",
                                "shot_grn_scanradius 400",
                                "shot_air_id shell",
                                "shot_air_maxdistance 320",
                                "shotanimation flash",
                                "scandelay 60",
                                "actiontime 40"}));
    Desc* bullet = nullptr;
    Desc* shell = nullptr;
    Desc* flash = nullptr;
    ASSERT_TRUE(shotsKind().find("bullet", &bullet, DescNone::REFUSED));
    ASSERT_TRUE(shotsKind().find("shell", &shell, DescNone::REFUSED));
    ASSERT_TRUE(animatKind().find("flash", &flash, DescNone::REFUSED));
    const AviaWeapon& g = fighter.ground;
    EXPECT_EQ(g.shot, bullet);
    EXPECT_EQ(g.damage, 8);
    EXPECT_EQ(g.speed, 9);
    EXPECT_EQ(g.accuracy, 3);
    EXPECT_EQ(g.reload, 5);
    EXPECT_EQ(g.burstReload, 30);
    EXPECT_EQ(g.burstShots, 4);
    EXPECT_EQ(g.minDistance, 16);
    EXPECT_EQ(g.maxDistance, 256);
    // The angle is given in degrees and kept in radians, so 90 becomes pi / 2.
    EXPECT_FLOAT_EQ(g.maxDDir, PI_F / 2.0f);
    EXPECT_EQ(g.ammo, 100);
    EXPECT_EQ(g.useAmmo, 1);
    EXPECT_EQ(g.flySpeed, 6.0f);
    EXPECT_EQ(g.altitude, 50);
    EXPECT_EQ(g.scanRadius, 400);
    EXPECT_EQ(fighter.air.shot, shell);
    EXPECT_EQ(fighter.air.maxDistance, 320);
    EXPECT_EQ(fighter.air.damage, 0);
    EXPECT_EQ(fighter.shotAnimation, flash);
    EXPECT_EQ(fighter.scanDelay, 60);
    // The action time is scaled, 40 * 25 = 1000, while the scan delay above is kept just as
    // written.
    EXPECT_EQ(fighter.actionTime, 1000);

    // Refused are a missing or unknown shot, an unknown field after a good prefix, an unknown
    // prefix, and an animation that is not listed.
    for (const char* bad : {"shot_grn_id none", "shot_air_id ghost", "shot_grn_wingspan 3",
                            "shot_sea_damage 4", "shotanimation ghost"})
        EXPECT_FALSE(parse(fighter, {bad})) << bad;
    // An animation is optional, so "none" is accepted and clears the "flash" set before. A
    // weapon's shot has no such way back.
    ASSERT_TRUE(parse(fighter, {"shotanimation none"}));
    EXPECT_EQ(fighter.shotAnimation, nullptr);
}

// ---- link

TEST_F(AviaDescTest, LinkFillsWhatDefaultsToThePlanesOwnValues) {
    // Every description in this test sets "turnspeed 9", because link refuses a plane that cannot
    // turn. Fields still at -1 take the plane's own fly speed, and given ones, as in the second
    // plane, are kept.
    AviaSpyDesc slow("s");
    ASSERT_TRUE(parse(slow, {"flyspeed 4", "turnspeed 9"}));
    ASSERT_TRUE(slow.link());
    EXPECT_EQ(slow.fallSpeed, 4.0f); // no "fallspeed": falls at its fly speed
    EXPECT_EQ(slow.spyFlySpeed, 4.0f);
    AviaSpyDesc given("g");
    ASSERT_TRUE(parse(given, {"flyspeed 4", "fallspeed 2", "spyflyspeed 3", "turnspeed 9"}));
    ASSERT_TRUE(given.link());
    EXPECT_EQ(given.fallSpeed, 2.0f);
    EXPECT_EQ(given.spyFlySpeed, 3.0f);

    // The missing bomb altitude is the plane's altitude cut to a whole number, 240.9 to 240. The
    // start distance is squared, 300 * 300 = 90000. The default of 100000 goes through the same
    // step, which gives the 1e10 below.
    AviaBomberDesc bomber("b");
    ASSERT_TRUE(parse(bomber, {"altitude 240.9", "bombstartdistance 300", "turnspeed 9"}));
    ASSERT_TRUE(bomber.link());
    EXPECT_EQ(bomber.bombAltitude, 240);
    EXPECT_EQ(bomber.bombStartDistance, 90000.0f);
    AviaBomberDesc unset("u");
    ASSERT_TRUE(parse(unset, {"bombaltitude 80", "turnspeed 9"}));
    ASSERT_TRUE(unset.link());
    EXPECT_EQ(unset.bombAltitude, 80);
    EXPECT_EQ(unset.bombStartDistance, 1e10f);

    // The drop distance is squared as well, 64 * 64 = 4096, and the missing drop altitude is 180.5
    // cut to 180.
    AviaTransportDesc transport("t");
    ASSERT_TRUE(parse(transport, {"altitude 180.5", "maxdistance 64", "turnspeed 9"}));
    ASSERT_TRUE(transport.link());
    EXPECT_EQ(transport.maxDistance, 4096.0f);
    EXPECT_EQ(transport.dropAltitude, 180);

    // The ground weapon gives only its range, so it takes the plane's speed and altitude and scans
    // 512 beyond its range, 256 + 512 = 768. The air weapon gives all three values and keeps them,
    // which shows that each weapon is filled on its own.
    AviaInterceptorDesc fighter("f");
    ASSERT_TRUE(parse(fighter, {"flyspeed 7", "altitude 160.2", "shot_grn_maxdistance 256",
                                "shot_air_flyspeed 9", "shot_air_altitude 30", "shot_air_scanradius 100", "turnspeed 9"}));
    ASSERT_TRUE(fighter.link());
    EXPECT_EQ(fighter.ground.flySpeed, 7.0f);
    EXPECT_EQ(fighter.ground.altitude, 160);
    EXPECT_EQ(fighter.ground.scanRadius, 256 + 512);
    EXPECT_EQ(fighter.air.flySpeed, 9.0f);
    EXPECT_EQ(fighter.air.altitude, 30);
    EXPECT_EQ(fighter.air.scanRadius, 100);
}

TEST_F(AviaDescTest, TheGroundFormIsResolvedAtLinkAndAnUnknownOneFailsIt) {
    ListedUnit hangar("hangar");
    AviaSpyDesc known("k");
    ASSERT_TRUE(parse(known, {"unitform hangar", "turnspeed 9"}));
    // Parsing stores only the name, so a description may name a unit that is read later. Link
    // turns it into the pointer and clears the name.
    ASSERT_NE(known.unitFormName, nullptr);
    EXPECT_EQ(known.unitForm, nullptr);
    ASSERT_TRUE(known.link());
    EXPECT_EQ(known.unitForm, &hangar.desc());
    EXPECT_EQ(known.unitFormName, nullptr);

    // "none" is a valid answer for the ground form: link succeeds and the pointer stays null.
    AviaSpyDesc none("n");
    ASSERT_TRUE(parse(none, {"unitform none", "turnspeed 9"}));
    ASSERT_TRUE(none.link());
    EXPECT_EQ(none.unitForm, nullptr);

    // The unlisted name passes the parse and is reported only at link.
    AviaSpyDesc lost("l");
    ASSERT_TRUE(parse(lost, {"unitform ghost"}));
    EXPECT_FALSE(lost.link());
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc ghost"));
}

TEST_F(AviaDescTest, APlaneThatCannotTurnIsRefusedAtLink) {
    // Zero and negative turn speeds are both accepted as keys and refused at link, with the
    // plane's name in the message. A plane without the key is refused too, as the last case shows.
    for (const char* turn : {"turnspeed 0", "turnspeed -5"}) {
        AviaSpyDesc stiff("stiff");
        ASSERT_TRUE(parse(stiff, {"flyspeed 4", turn}));
        EXPECT_FALSE(stiff.link()) << turn;
        EXPECT_TRUE(reported("DESC_AVIA_PLANE", "turnspeed of stiff must be above 0")) << turn;
    }
    AviaSpyDesc unset("unset");
    ASSERT_TRUE(parse(unset, {"flyspeed 4"}));
    EXPECT_FALSE(unset.link());
}

TEST_F(AviaDescTest, AnInterceptorWhoseAirShotCannotBeLedOrWhoseAmmunitionIsNoCountIsRefusedAtLink) {
    loadEffects();
    // Each case has its own name, which link puts in the message, so an expected text cannot be
    // met by the message of an earlier case. An air shot without a speed counts as not above 0.
    // The speed is asked for only when there is an air shot, so the ground-only planes pass that
    // check without one.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* error; // null: linked
    } cases[] = {
        {"airspeed0",
         {"shot_air_id shell", "shot_air_speed 0"},
         "shot_air_speed of airspeed0 must be above 0"},
        {"airspeedneg",
         {"shot_air_id shell", "shot_air_speed -3"},
         "shot_air_speed of airspeedneg must be above 0"},
        {"airunset", {"shot_air_id shell"}, "shot_air_speed of airunset must be above 0"},
        {"airfast", {"shot_air_id shell", "shot_air_speed 12"}, nullptr},
        // Without an air weapon nothing is led; the ground weapon is not led either.
        {"groundonly", {"shot_grn_id bullet", "shot_grn_speed 0"}, nullptr},
        {"useammo2",
         {"shot_grn_id bullet", "shot_grn_useammo 2"},
         "shot_grn_useammo of useammo2 must be 0 or 1"},
        {"useammoneg",
         {"shot_air_id shell", "shot_air_speed 12", "shot_air_useammo -1"},
         "shot_air_useammo of useammoneg must be 0 or 1"},
        {"useammo0", {"shot_air_id shell", "shot_air_speed 12", "shot_air_useammo 0"}, nullptr},
    };
    for (const auto& c : cases) {
        AviaInterceptorDesc fighter(c.name);
        // The case is const, so its lines are copied before the turn speed is added. With it, only
        // the weapon rules can make link fail.
        std::vector<std::string> lines = c.lines;
        lines.emplace_back("turnspeed 9");
        ASSERT_TRUE(parse(fighter, lines)) << c.name;
        EXPECT_EQ(fighter.link(), c.error == nullptr) << c.name;
        if (c.error != nullptr)
            EXPECT_TRUE(reported("DESC_AVIA_PLANE", c.error)) << c.name;
    }
}

TEST_F(AviaDescTest, SightGrowsWithTheAltitudeFactorWithinOneToThirtyOneCells) {
    AviaSpyDesc plane("p");
    // The pair is kept as base 6 and spread 6, and a factor of 32768 stands for the whole spread.
    // Half of that gives 6 + 6 * 16384 / 32768 = 9. A hundredfold factor gives 606 or -594, which
    // are held to 31 and 1.
    ASSERT_TRUE(parse(plane, {"sight 6 12"}));
    EXPECT_EQ(plane.sightRadius(0), 6);
    EXPECT_EQ(plane.sightRadius(16384), 9);
    EXPECT_EQ(plane.sightRadius(32768), 12);
    EXPECT_EQ(plane.sightRadius(32768 * 100), 31);
    EXPECT_EQ(plane.sightRadius(-32768 * 100), 1);
}

// ---- actions

TEST_F(AviaDescTest, EachClassOffersItsOwnActionsOnlyWhileItMayQueueMore) {
    loadEffects();
    AviaBomberDesc bomber("b");
    AviaSpyDesc spy("s");
    AviaTransportDesc transport("t");
    AviaBoxerDesc boxer("x");
    AviaInterceptorDesc armed("a");
    ASSERT_TRUE(parse(armed, {"shot_grn_id bullet"}));
    // Unarmed here means without a ground shot: this one does have an air shot, and still only 48
    // is offered to it.
    AviaInterceptorDesc unarmed("u");
    ASSERT_TRUE(parse(unarmed, {"shot_air_id bullet"}));
    struct Case {
        const AviaDesc* plane;
        std::set<int32_t> own;
    };
    const Case cases[] = {{&bomber, {44}}, {&spy, {46}},       {&transport, {45}},
                          {&boxer, {45}},  {&armed, {47, 48}}, {&unarmed, {48}}};
    const std::set<int32_t> always = {2, 43, 49};
    // One order below the limit the class's own actions are open, and at the limit only the common
    // three are left. For the bomber that means 2 queued orders against 3. A new flag set is used
    // for each call, so flags of the first cannot remain in the second.
    for (const Case& c : cases) {
        FlagSet96 open;
        c.plane->listActions(open, c.plane->maxOrders - 1);
        std::set<int32_t> expected = always;
        expected.insert(c.own.begin(), c.own.end());
        EXPECT_EQ(flagsOf(open), expected) << c.plane->name;
        FlagSet96 full;
        c.plane->listActions(full, c.plane->maxOrders);
        EXPECT_EQ(flagsOf(full), always) << c.plane->name;
    }
}

TEST_F(AviaDescTest, ActionsAreAllowedByClassAndQueueRoom) {
    loadEffects();
    AviaBomberDesc bomber("b");
    AviaSpyDesc spy("s");
    AviaBoxerDesc boxer("x");
    AviaInterceptorDesc armed("a");
    ASSERT_TRUE(parse(armed, {"shot_grn_id bullet"}));
    AviaInterceptorDesc unarmed("u");
    // This unit is a target for player 3 but nobody's enemy, so action 19 being allowed on it
    // shows that visibility as a target is enough. The hidden one is neither, and 19 is refused.
    TargetDouble seen({}, {3});
    TargetDouble hidden({}, {});
    struct Case {
        const AviaDesc* plane;
        int32_t action;
        Unit* target;
        int32_t queued;
        int32_t allowed;
    };
    // The action numbers here are not the flags of listActions: the bomber lists 44 there and is
    // asked for 17 here. Action 14 is allowed even with 99 orders queued, while a class action
    // needs fewer than the plane's limit. Action 19 also needs a ground shot and a target that
    // player 3 can see.
    const Case cases[] = {
        {&bomber, 14, nullptr, 99, 1}, {&bomber, 17, nullptr, 2, 1},  {&bomber, 17, nullptr, 3, 0},
        {&bomber, 15, nullptr, 0, 0},  {&spy, 15, nullptr, 11, 1},    {&spy, 15, nullptr, 12, 0},
        {&spy, 17, nullptr, 0, 0},     {&boxer, 16, nullptr, 0, 1},   {&boxer, 16, nullptr, 1, 0},
        {&armed, 18, nullptr, 0, 1},   {&armed, 18, nullptr, 1, 0},   {&armed, 19, &seen, 0, 1},
        {&armed, 19, &seen, 1, 0},     {&armed, 19, &hidden, 0, 0},   {&armed, 19, nullptr, 0, 0},
        {&unarmed, 19, &seen, 0, 0},   {&unarmed, 18, nullptr, 0, 1}, {&unarmed, 2, nullptr, 0, 0},
        {&unarmed, 20, nullptr, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plane->canDoAction(c.action, 0, 0, c.target, 3, c.queued), c.allowed)
            << c.plane->name << " action " << c.action << " queued " << c.queued;
}

TEST_F(AviaDescTest, LandingNeedsAnAirfieldWithAFreePlaceAroundTheCell) {
    AviaSpyDesc plane("p");
    // Only this record is filled in. Its area starts at cell 10, 10 and its single parking place
    // at 11, 11 is free while the occupant is 0.
    Airfield& field = g_airfields.records[2];
    field.areaA = {10, 10, 12, 12};
    field.parkingCount = 1;
    field.parking[0] = {.x = 11, .y = 11, .value = 0, .occupant = 0};
    // Positions are divided by 32 to get cells. 11 * 32 + 31 = 383 is still column 11, and row 10
    // is the edge of the area and counts as inside. Column 13 in the next check lies outside.
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_LAND, 11 * 32 + 31, 10 * 32, nullptr, 0, 0), 1);
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_LAND, 13 * 32, 10 * 32, nullptr, 0, 0), 0);
    // With its only place taken the field no longer accepts a landing, although the cell is well
    // inside the area.
    field.parking[0].occupant = 1;
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_LAND, 11 * 32, 11 * 32, nullptr, 0, 0), 0);
    // A cell on row 0 is no airfield index: airfield 2 is not asked by number.
    field.parking[0].occupant = 0;
    // The position is cell 2, 0, since 5 / 32 is 0. The field has a free place again, so only its
    // distance from the cell can cause the refusal.
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_LAND, 2 * 32, 5, nullptr, 0, 0), 0);
}

TEST_F(AviaDescTest, TheDefaultActionIsTheClassesUnlessAPlainFlyIsAskedOrTheQueueIsFull) {
    loadEffects();
    AviaBomberDesc bomber("b");
    AviaSpyDesc spy("s");
    AviaTransportDesc transport("t");
    AviaInterceptorDesc armed("a");
    ASSERT_TRUE(parse(armed, {"shot_grn_id bullet"}));
    AviaInterceptorDesc unarmed("u");
    // Both units are visible targets for player 3, but only the first is an enemy. The pair shows
    // that 19 is the default against an enemy, while a friendly unit needs flag 2.
    TargetDouble enemy({3}, {3});
    TargetDouble friendly({}, {3});
    struct Case {
        const AviaDesc* plane;
        Unit* target;
        uint32_t flags;
        int32_t queued;
        int32_t action;
    };
    // Flag 4 or a full queue gives the plain 14 for any class here. Flag 2 turns an interceptor's
    // 18 into 19 only if it has a ground shot and a target, so it changes nothing for the unarmed
    // plane or for an empty spot. The spy with 11 queued still gets its own 15, as its limit is
    // 12.
    const Case cases[] = {
        {&bomber, nullptr, 0, 0, 17}, {&bomber, nullptr, 4, 0, 14},    {&bomber, nullptr, 0, 3, 14},
        {&spy, nullptr, 0, 11, 15},   {&transport, nullptr, 1, 0, 16}, {&transport, nullptr, 0, 1, 14},
        {&armed, &enemy, 0, 0, 19},   {&armed, &friendly, 0, 0, 18},   {&armed, &friendly, 2, 0, 19},
        {&armed, nullptr, 2, 0, 18},  {&armed, &enemy, 4, 0, 14},      {&unarmed, &enemy, 0, 0, 18},
        {&unarmed, &enemy, 2, 0, 18}, {&unarmed, &friendly, 2, 0, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plane->defaultAction(0, 0, c.target, 3, c.flags, c.queued), c.action)
            << c.plane->name << " flags " << c.flags << " queued " << c.queued;
    // The target is asked about the player the command is for.
    EXPECT_EQ(armed.defaultAction(0, 0, &enemy, 4, 0, 0), 18);
}

// ---- graphics

TEST_F(AviaDescTest, InformationFilesGiveThePointBlocksAndTheSpritesComeFromThePack) {
    // Two smokes, one gun and three exits: the counts all differ, so a mix-up between them shows.
    const AviaHotFile hot = hotWith(2, 1, 3);
    writeGraphics("wings", hot);
    AviaBomberDesc plane("p");
    ASSERT_TRUE(parse(plane, {"file wings"}));
    ASSERT_TRUE(plane.loadInfo());
    EXPECT_EQ(plane.smokeCount, 2);
    EXPECT_EQ(plane.gunCount, 1);
    EXPECT_EQ(plane.exitCount, 3);
    ASSERT_NE(plane.smokeOffsets, nullptr);
    ASSERT_NE(plane.gunOffsets, nullptr);
    ASSERT_NE(plane.exitOffsets, nullptr);
    // The blocks of one sort lie one after another in a single array, so the second smoke block
    // starts at AVIA_SMOKE_POINTS. Checking the second one also proves the step between blocks.
    // The exits below are checked at their third block for the same reason.
    for (int32_t i = 0; i < AVIA_SMOKE_POINTS; ++i) {
        EXPECT_EQ(plane.smokeOffsets[AVIA_SMOKE_POINTS + i].x, hot.smokes[1][static_cast<size_t>(i)].x) << i;
        EXPECT_EQ(plane.smokeOffsets[AVIA_SMOKE_POINTS + i].y, hot.smokes[1][static_cast<size_t>(i)].y) << i;
        EXPECT_EQ(plane.gunOffsets[i].x, hot.guns[0][static_cast<size_t>(i)].x) << i;
    }
    for (int32_t i = 0; i < AVIA_EXIT_POINTS; ++i)
        EXPECT_EQ(plane.exitOffsets[2 * AVIA_EXIT_POINTS + i].y, hot.exits[2][static_cast<size_t>(i)].y) << i;
    EXPECT_FALSE(plane.spritesLoaded);
    ASSERT_NE(plane.pack, nullptr);
    EXPECT_EQ(plane.pack->data, nullptr); // found, not loaded before the first plane

    ASSERT_TRUE(plane.loadSprites());
    EXPECT_TRUE(plane.spritesLoaded);
    for (const SpriteFrame* sprite : plane.sprites)
        ASSERT_NE(sprite, nullptr);
    EXPECT_NE(plane.sprites[0], plane.sprites[1]);
    // The pack starts with a table of 4-byte offsets, one more than there are sprites, so the
    // first sprite begins right after it.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(plane.sprites[0]) - plane.pack->data,
              4 * (AVIA_SPRITE_COUNT + 1)); // the first sprite follows the offset table
}

TEST_F(AviaDescTest, ATypeWithoutExitsGetsOneBehindItAtMinusEight) {
    writeGraphics("glider", hotWith(1, 0, 0));
    AviaSpyDesc plane("p");
    ASSERT_TRUE(parse(plane, {"file glider"}));
    ASSERT_TRUE(plane.loadInfo());
    // The count stays 0 although the array exists and holds one point. Missing guns are handled
    // differently: their array is null.
    EXPECT_EQ(plane.exitCount, 0);
    ASSERT_NE(plane.exitOffsets, nullptr);
    EXPECT_EQ(plane.exitOffsets[0].x, -8);
    EXPECT_EQ(plane.exitOffsets[0].y, -8);
    EXPECT_EQ(plane.gunOffsets, nullptr);
}

TEST_F(AviaDescTest, TypesNamingOneFileShareItsPackUntilTheLastLetsGo) {
    writeGraphics("shared", hotWith(1, 1, 1));
    AviaBomberDesc first("a");
    AviaInterceptorDesc second("b");
    ASSERT_TRUE(parse(first, {"file shared"}));
    ASSERT_TRUE(parse(second, {"file shared"}));
    ASSERT_TRUE(first.loadSprites()); // the information files are read on the way
    ASSERT_TRUE(second.loadSprites());
    ASSERT_EQ(first.pack, second.pack);
    // Kept apart because the test still reads the reference count and the data pointer after both
    // descriptions have let go. The pack's record outlives its data.
    CData* pack = first.pack;
    EXPECT_EQ(pack->refCount, 2u);
    EXPECT_EQ(first.sprites[100], second.sprites[100]);
    ASSERT_TRUE(first.loadSprites()); // once loaded, no second reference
    EXPECT_EQ(pack->refCount, 2u);
    // Giving the graphics back takes one reference, 2 to 1, and clears this description's sprite
    // pointers. The data stays because the second type still draws from it, and goes when the
    // count reaches 0.
    first.freeGraphics();
    EXPECT_FALSE(first.spritesLoaded);
    EXPECT_EQ(first.sprites[100], nullptr);
    EXPECT_NE(pack->data, nullptr);
    second.freeGraphics();
    EXPECT_EQ(pack->refCount, 0u);
    EXPECT_EQ(pack->data, nullptr);
    // The next plane of the type loads them again.
    ASSERT_TRUE(first.loadSprites());
    EXPECT_NE(first.sprites[100], nullptr);
}

// A plane unit on the map takes its flying form's sprites when the mission places it, before the
// loading reads every description's information again: its sprites must survive that reading.
TEST_F(AviaDescTest, ReadingTheInformationAgainKeepsSpritesInUse) {
    writeGraphics("parked", hotWith(1, 1, 1));
    AviaBomberDesc plane("p");
    ASSERT_TRUE(parse(plane, {"file parked"}));
    ASSERT_TRUE(plane.loadSprites());
    // Sprites are in use at this point, so the reading must leave them loaded and the reference
    // count at 1. A second count would keep the data in memory after the last type let go.
    ASSERT_TRUE(plane.loadInfo());
    EXPECT_TRUE(plane.spritesLoaded);
    for (const SpriteFrame* sprite : plane.sprites)
        ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(plane.pack->refCount, 1u) << "taken again, not twice";
    // Without sprites in use the reading takes none.
    plane.freeGraphics();
    ASSERT_TRUE(plane.loadInfo());
    EXPECT_FALSE(plane.spritesLoaded);
}

TEST_F(AviaDescTest, DamagedOrMissingGraphicsFailWithTheirMessageAndKeepNothing) {
    struct Case {
        const char* name;
        AviaGraphicsDamage damage;
        bool infoLoads; // the damage shows only when the sprites are taken
        const char* tag;
        const char* text;
    };
    // The first five damages are found when the information files are read, the last three only
    // when the pack's data is loaded. A count in the .inf that is too large is reported against
    // the .hot, which is too short for it.
    const Case cases[] = {
        {"inf short", AviaGraphicsDamage::INF_SHORT, false, "KZFILE", "Damaged file broken.inf\n"},
        {"inf count past the hot", AviaGraphicsDamage::INF_HUGE_COUNT, false, "KZFILE",
         "Damaged file broken.hot\n"},
        {"hot short", AviaGraphicsDamage::HOT_SHORT, false, "KZFILE", "Damaged file broken.hot\n"},
        {"no pack", AviaGraphicsDamage::NO_PACK, false, "KZFILE", "File not found broken.pck\n"},
        {"no col", AviaGraphicsDamage::NO_COL, false, "KZFILE", "File not found broken.col\n"},
        {"pack table short", AviaGraphicsDamage::PACK_SHORT_TABLE, true, "KZFILE",
         "Damaged file broken.pck\n"},
        {"pack offset past", AviaGraphicsDamage::PACK_OFFSET_PAST, true, "KZFILE",
         "Damaged file broken.pck\n"},
        {"pack sprite cut", AviaGraphicsDamage::PACK_CUT_SPRITE, true, "KZFILE", "Damaged file broken.pck\n"},
    };
    for (const Case& c : cases) {
        // All cases use the same file name, so each one overwrites the files of the one before.
        // The log is cleared because several cases expect the same text.
        writeGraphics("broken", hotWith(1, 1, 1), c.damage);
        log_.clear();
        AviaBomberDesc plane("p");
        ASSERT_TRUE(parse(plane, {"file broken"}));
        EXPECT_EQ(plane.loadInfo(), c.infoLoads) << c.name;
        // Taking the sprites must fail in both sorts of case: either the information cannot be
        // read on the way or the pack itself is refused.
        EXPECT_FALSE(plane.loadSprites()) << c.name;
        EXPECT_TRUE(reported(c.tag, c.text)) << c.name;
        EXPECT_FALSE(plane.spritesLoaded) << c.name;
        EXPECT_FALSE(plane.holdsPack) << c.name;
        EXPECT_EQ(plane.sprites[0], nullptr) << c.name;
        // After failed information no point blocks or counts may remain. Where the information was
        // good the pack is known, but the failed sprite load must have given its reference back.
        if (!c.infoLoads) {
            EXPECT_EQ(plane.smokeOffsets, nullptr) << c.name;
            EXPECT_EQ(plane.smokeCount, 0) << c.name;
        } else {
            EXPECT_EQ(plane.pack->refCount, 0u) << c.name;
        }
        // A plane is never made without its sprites, so the caller has to expect null here.
        EXPECT_EQ(plane.createPlane(), nullptr) << c.name;
    }
}

TEST_F(AviaDescTest, ATypeWithoutFileFailsItsGraphicsPass) {
    AviaSpyDesc plane("p");
    EXPECT_FALSE(plane.loadInfo());
    // Without a "file" key the name is empty, so the message shows the bare extension.
    EXPECT_TRUE(reported("KZFILE", "File not found .inf\n"));
    EXPECT_FALSE(plane.loadSprites());
}

TEST_F(AviaDescTest, MakingAPlaneLoadsTheSpritesFirst) {
    writeGraphics("wings", hotWith(1, 1, 1));
    AviaBomberDesc plane("p");
    ASSERT_TRUE(parse(plane, {"file wings"}));
    // The caller owns the new plane. It is declared after the description, so it is destroyed
    // first and its pointer to the description stays valid to the end.
    std::unique_ptr<Avia> made(plane.createPlane());
    EXPECT_TRUE(plane.spritesLoaded);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<AviaBomber*>(made.get()), nullptr);
    EXPECT_EQ(made->desc, &plane);
    EXPECT_EQ(made->health, plane.health);
}

// ---- the written set

TEST_F(AviaDescTest, TheBasicSetHasOneLoadingTypeOfEachClass) {
    ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
    remount();
    ASSERT_TRUE(loadMiscDesc());
    // This runs the whole sequence on the written set: read and link all kinds, then read the
    // graphics information of every aircraft. Sprites are not loaded until the loop asks for them
    // type by type.
    ASSERT_TRUE(readAndLinkDescriptionKinds());
    ASSERT_TRUE(aviaKind().loadGraphicsAll());

    std::set<int32_t> types;
    for (const AviaKind& kind : aviaKinds()) {
        Desc* found = nullptr;
        ASSERT_TRUE(aviaKind().find(kind.name.c_str(), &found, DescNone::REFUSED)) << kind.name;
        auto& plane = static_cast<AviaDesc&>(*found);
        types.insert(plane.typeCode);
        // The expected counts are worked out from the same tables the files were written from, so
        // adding a point block to the set needs no change here.
        const AviaInfCounts counts = aviaInfCountsOf(aviaHotOf(kind.file));
        EXPECT_EQ(plane.smokeCount, static_cast<int32_t>(counts.smokes)) << kind.name;
        EXPECT_EQ(plane.gunCount, static_cast<int32_t>(counts.guns)) << kind.name;
        EXPECT_EQ(plane.exitCount, static_cast<int32_t>(counts.exits)) << kind.name;
        ASSERT_TRUE(plane.loadSprites()) << kind.name;
        // A fall speed still at -1 would mean that link had not run for this type.
        EXPECT_NE(plane.fallSpeed, -1.0f) << kind.name;
    }
    // The set of codes drops duplicates, so it shows that each of the five classes occurs, not how
    // often.
    EXPECT_EQ(types, (std::set<int32_t>{0, 1, 2, 3, 4}));

    Desc* fighter = nullptr;
    ASSERT_TRUE(aviaKind().find("fighter", &fighter, DescNone::REFUSED));
    EXPECT_TRUE(static_cast<AviaInterceptorDesc*>(fighter)->hasGroundWeapon());
    // The aeroplane on the ground is drawn by its aircraft, whose sprites now load.
    Desc* airplane = nullptr;
    ASSERT_TRUE(unitsKind().find("airplane", &airplane, DescNone::REFUSED));
    // This goes through another kind: the unit's description takes its picture from the aircraft
    // it is tied to, so it depends on both kinds being linked.
    EXPECT_TRUE(static_cast<PlaneDesc*>(airplane)->loadSprites());
}

} // namespace
