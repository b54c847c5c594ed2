// Shots on a fixture map: how launch scatters and times a flight, what comes down where (the
// ground's explosion, the units by hit area, the shooter that flies into its target), the life of a
// shot through the pool, and the rocket's trails and body picture.
#include "engine/file/file.h"
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/anim_pool.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/text_map.h"
#include "tools/desc/desc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr uint32_t SEED = 0x0BADF00Du;

// The shared generator as the game steps it, kept apart from the code under test.
struct Generator {
    uint32_t state;
    int32_t draw() {
        // The multiplication wraps modulo 2^32. Seen as signed, the upper half of the state gives
        // a draw from -32768 to 32767, and the sign stays until rand15 masks it off.
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>(state) >> 16;
    }
    int32_t rand15() { return draw() & 0x7FFF; }
};

// A unit that records the hits it takes and answers a chosen boom type; it launches its shots with
// its weapon.
class Target : public Unit {
  public:
    int32_t takeHit(Shot&, bool noDamage) override {
        ++hits;
        // Holds what the latest hit was told, so it speaks for all hits only when hits is 1.
        lastNoDamage = noDamage;
        return answer;
    }
    int32_t launchShot(Shot& shot) override {
        // A unit without a weapon launches nothing and answers 0, which lets most tests leave
        // weapon unset.
        return weapon != nullptr ? fireShotFromDesc(shot, *weapon, 1) : 0;
    }
    int hits = 0;
    bool lastNoDamage = false;
    // An index into the boom type names: 2 is "small" and selects that explosion, while -1 leaves
    // the shot with its default explosion.
    int32_t answer = -1;
    // Borrowed, not owned: the weapon has to outlive every shot that may still be launched with
    // it.
    const UnitDescShot* weapon = nullptr;
};

class TargetDesc : public UnitDesc {
  public:
    explicit TargetDesc(const char* name, bool huge = false) : UnitDesc(name) {
        // A round number keeps percentages of health easy to follow, as in the test of the shooter
        // that flies into its target.
        health = 100;
        if (huge)
            classFlags |= uint64_t{1} << UDF_HUGE;
    }
    // The helper place casts the created unit to Target without a check, which holds because this
    // factory makes nothing else.
    Unit* createUnit() const override { return new Target(); }
};

class ShotFlightTest : public FileTest {
  protected:
    ShotFlightTest()
        : map_({
              "............",
              "............",
              "............",
              "............",
              "............",
              "............",
              "............",
              "............",
          }),
          writer_(root_ + "/game") {
        resetUnitRegistry();
        // The order and shot pools are set up before any test creates units or shots, and the
        // destructor frees them after the registry has let go of its units.
        EXPECT_TRUE(g_orderPool.init());
        EXPECT_TRUE(initShotPools());
        syncRandom = SEED;
        Net::localPlayer = 0;
        setTables();
        writer_.writeList("animat", {{"animat", "dirt_fx"}, {"animat", "splash_fx"}, {"animat", "trail"}});
        writer_.writeDesc("animat", "dirt_fx", {"d 1"});
        writer_.writeDesc("animat", "splash_fx", {"s 1"});
        writer_.writeDesc("animat", "trail", {"t 1"});
        writer_.writeList("explosions", {{"standart", "dirt"}, {"standart", "splash"}, {"standart", "soft"}});
        writer_.writeDesc("explosions", "dirt", {"animats 1", "animat_1 dirt_fx"});
        writer_.writeDesc("explosions", "splash", {"animats 1", "animat_1 splash_fx"});
        // Shares its animation with "dirt" and differs in nodamage alone, so a test can tell from
        // lastNoDamage whether the flag reached the units.
        writer_.writeDesc("explosions", "soft", {"animats 1", "animat_1 dirt_fx", "nodamage 1"});
        // The files have to be written before the folder is mounted and the lists are loaded.
        // Animations load ahead of the explosions, which refer to them by name and are linked
        // last.
        remount();
        EXPECT_TRUE(animatKind().loadList());
        EXPECT_TRUE(explosionsKind().loadList());
        EXPECT_TRUE(explosionsKind().linkAll());
    }
    ~ShotFlightTest() override {
        resetUnitRegistry();
        freeShotPools();
        g_orderPool.free();
        // Freed in the reverse order of dependence: shots name explosions, and explosions name
        // animations.
        shotsKind().freeAll();
        explosionsKind().freeAll();
        animatKind().freeAll();
        freeAnimations();
        unmountAll();
        // These tables are global, so they go back to their empty state and the next test does not
        // inherit the kinds set here.
        miscTables = MiscTables{};
        mapInfo = MapInfo{};
    }

    // Ground kinds "ground" (0) and "water" (1), then the boom type "small"; hit types by their area.
    static void setTables() {
        // The position in this array is the type number used elsewhere: setGroundKind with 1 makes
        // water, and a Target that answers 2 asks for "small".
        const char* booms[] = {"ground", "water", "small"};
        for (int i = 0; i < 3; ++i)
            std::strcpy(miscTables.boomTypes.names[i], booms[i]);
        miscTables.boomTypes.count = 3;
        miscTables.groundTypeCount = 2;
        // The word in each row is what a description's hitid statement names; the area constant
        // decides which units an impact reaches.
        miscTables.hitTypes[0] = HitType{"one", 16, 0, HIT_AREA_ONE, 0};
        miscTables.hitTypes[1] = HitType{"all", 64, 0, HIT_AREA_ALL, 0};
        miscTables.hitTypes[2] = HitType{"air", 64, 0, HIT_AREA_AIR, 0};
        miscTables.hitTypeCount = 3;
    }
    void remount() {
        // Unmounting first leaves a single mount of the folder however often a test writes new
        // descriptions.
        unmountAll();
        makeFolder("game");
        EXPECT_NE(mountDirectory(path("game/").c_str(), ""), 0u);
    }
    // The shot description "s" of the type word and statements, loaded.
    const ShotDesc& shotDesc(const std::vector<std::string>& lines, const char* type = "invis") {
        // Drops the description made by the previous call, so a reference from an earlier shotDesc
        // must not be used once this has been called again.
        shotsKind().freeAll();
        writer_.writeList("shots", {{type, "s"}});
        writer_.writeDesc("shots", "s", lines);
        remount();
        EXPECT_TRUE(shotsKind().loadList());
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find("s", &desc, DescNone::REFUSED));
        const ShotDesc* shot = asShotDesc(desc);
        EXPECT_NE(shot, nullptr);
        return *shot;
    }
    static Shot& newShot(const ShotDesc& desc, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
        // The argument is the delay in ticks, so shots made here do not wait before they set off.
        Shot* shot = desc.create(0);
        EXPECT_NE(shot, nullptr);
        // Positions are pixels held in 16 bits, so arguments have to stay within -32768 to 32767.
        shot->startX = static_cast<int16_t>(sx);
        shot->startY = static_cast<int16_t>(sy);
        shot->targetX = static_cast<int16_t>(tx);
        shot->targetY = static_cast<int16_t>(ty);
        return *shot;
    }
    static Target& place(const TargetDesc& desc, uint32_t owner, int32_t cx, int32_t cy) {
        Unit* unit = createUnit(&desc, owner);
        EXPECT_NE(unit, nullptr);
        // A cell is 32 pixels wide and the unit stands at its centre: cell 8 gives 8 * 32 + 16 =
        // 272.
        unit->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                              .x = static_cast<uint32_t>(cx * 32 + 16),
                              .y = static_cast<uint32_t>(cy * 32 + 16)});
        // Enters the unit into the map's cell layer, where an area impact looks for it. It has to
        // follow initFromRecord, which sets cellX and cellY from the pixel position.
        unit->enterCell(unit->cellX, unit->cellY);
        return static_cast<Target&>(*unit);
    }
    static void setGroundKind(int32_t cx, int32_t cy, uint32_t kind) {
        uint32_t& flags = mapGrid.cellFlags[cellIndex(cx, cy)];
        // The old kind is cleared before the new one is set, otherwise the bits of both would mix;
        // the other flags of the cell are kept.
        flags = (flags & ~CELL_GROUND_KIND_MASK) | (kind << CELL_GROUND_KIND_SHIFT);
    }
    static const Desc* animation(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(animatKind().find(name, &found, DescNone::REFUSED));
        return found;
    }
    // The animations of the instances of cell (x, y).
    static std::vector<const Desc*> animatsOf(int32_t x, int32_t y) {
        std::vector<const Desc*> found;
        // The cell holds the index of its first instance and each instance the index of the next,
        // up to ANIMAT_NONE.
        for (uint16_t i = mapGrid.cellAnimats[cellIndex(x, y)]; i != ANIMAT_NONE; i = animatAt(i)->next)
            found.push_back(animatAt(i)->desc);
        return found;
    }
    // Screen x, screen y and depth of the instances of cell (x, y), sorted.
    static std::vector<std::tuple<int, int, int>> placesOf(int32_t x, int32_t y) {
        std::vector<std::tuple<int, int, int>> found;
        for (uint16_t i = mapGrid.cellAnimats[cellIndex(x, y)]; i != ANIMAT_NONE; i = animatAt(i)->next)
            found.emplace_back(animatAt(i)->screenX, animatAt(i)->screenY, animatAt(i)->depth);
        // Sorted because the order within a cell's list depends on when each instance was added,
        // which these tests do not check.
        std::sort(found.begin(), found.end());
        return found;
    }

    TextMap map_; // 20 x 16 cells
    DescWriter writer_;
};

TEST_F(ShotFlightTest, AccuracyZeroLandsExactlyOnTheTargetWithItsStepsAndDirection) {
    const ShotDesc& desc = shotDesc({});
    struct Case {
        int32_t tx, ty, tz, speed;
        int32_t totalSteps, direction;
    };
    // Steps are the distance divided by the speed, plus the first step: 160 / 8 + 1 = 21. In the
    // last case 160 + 80 / 2 = 200 and 200 + 64 / 2 = 232, so 232 / 10 + 1 = 24. A full turn has
    // 32 directions, 8 to a quarter; (160, 80) lies at about 26.6 degrees, and divided by 11.25
    // that gives 2.
    const Case cases[] = {
        {480, 320, 0, 8, 21, 0},  {320, 480, 0, 8, 21, 8},   {160, 320, 0, 8, 21, 16},
        {320, 160, 0, 8, 21, 24}, {480, 400, 64, 10, 24, 2}, // planar 200, with the height 232
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tx) + "," + std::to_string(c.ty));
        // Seeded again for each case, because the check at the end counts draws from this very
        // state.
        syncRandom = SEED;
        Shot& shot = newShot(desc, 320, 320, c.tx, c.ty);
        shot.targetZ = static_cast<int16_t>(c.tz);
        desc.launch(shot, c.speed, 0, 300, 1);
        EXPECT_EQ(shot.targetX, c.tx);
        EXPECT_EQ(shot.targetY, c.ty);
        EXPECT_EQ(shot.totalSteps, c.totalSteps);
        EXPECT_EQ(shot.step, 1);
        EXPECT_EQ(shot.direction, c.direction);
        Generator g{SEED};
        g.draw();
        g.draw();
        EXPECT_EQ(syncRandom, g.state); // the scatter's two draws are made even without scatter
    }
}

TEST_F(ShotFlightTest, FlightLengthsAtTheEndsOfTheSpeedRange) {
    const ShotDesc& desc = shotDesc({});
    struct Case {
        int32_t speed, firstStep, totalSteps;
    };
    // With 60000 pixels between the ends on each axis, speed 1 would need more steps than the
    // 16-bit step counter can hold, so the length stops at 65534. Without a usable speed the
    // flight is one step longer than its first step: 1 gives 2, and 5 gives 6.
    const Case cases[] = {
        {1, 1, 65534}, // a long flight at a crawl stops at the longest one
        {0, 1, 2},     // no speed: the shortest flight, on every peer alike
        {-3, 1, 2},
        {0, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Shot& shot = newShot(desc, -30000, -30000, 30000, 30000);
        shot.startZ = -30000;
        shot.targetZ = 30000;
        // Accuracy and range are both 0, so the scatter, which otherwise divides by the range, has
        // to cope with a zero range as well.
        desc.launch(shot, c.speed, 0, 0, c.firstStep);
        EXPECT_EQ(shot.totalSteps, c.totalSteps);
        EXPECT_EQ(shot.step, c.firstStep);
    }
}

TEST_F(ShotFlightTest, ScatterGrowsWithDistanceOverRange) {
    const ShotDesc& desc = shotDesc({});
    for (uint32_t seed : {1u, 77u, 0xDEADBEEFu}) {
        syncRandom = seed;
        Shot& shot = newShot(desc, 320, 320, 480, 320);
        desc.launch(shot, 8, 800, 100, 1);
        // Scatter radius 800 x 160 / 100 + 800 / 8 at most.
        Generator g{seed};
        // The angle is drawn before the radius, and swapping the two would move every landing
        // point. Dividing by 16384 spreads the 15-bit draw over a full turn.
        const double angle = g.rand15() * MATH_PI / 16384;
        // 800 * 160 / 100 = 1280 and 800 / 8 = 100 make 1380. Multiplying by a 15-bit draw and
        // shifting by 15 gives a radius from 0 to 1379.
        const int32_t radius = (g.rand15() * 1380) >> 15;
        // Sine goes to x and cosine to y. The product is cut toward zero before the target is
        // added, so the rounding is the same on either side of the target.
        EXPECT_EQ(shot.targetX, 480 + static_cast<int32_t>(mathSin(angle) * radius)) << seed;
        EXPECT_EQ(shot.targetY, 320 + static_cast<int32_t>(mathCos(angle) * radius)) << seed;
    }
}

TEST_F(ShotFlightTest, ExplosionChanceZeroNeverExplodesAndOneAlwaysUsesTheGround) {
    setGroundKind(10, 8, 1); // water
    struct Case {
        const char* chance;
        const Desc* land;
        const Desc* water;
    };
    // A null entry stands for no explosion at all, and the checks below then expect an empty cell.
    const Case cases[] = {
        {"explosionrnd 0", nullptr, nullptr},
        {"explosionrnd 1.0", animation("dirt_fx"), animation("splash_fx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        // The hit type "air" and a map without units leave the explosion as the only effect to
        // look at.
        const ShotDesc& desc =
            shotDesc({"hitid air", "explosion ground dirt", "explosion water splash", c.chance});
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            // Pools and map layers start afresh for each seed. An animation left from the last
            // pass would lengthen the lists compared below, and clearing means that the water has
            // to be set again.
            ASSERT_TRUE(initShotPools());
            clearMapLayers();
            setGroundKind(10, 8, 1);
            syncRandom = seed;
            // 8 * 32 + 5 lies in cell 8 and 10 * 32 + 5 in cell 10, so one shot lands on plain
            // ground and the other on water.
            Shot& onLand = newShot(desc, 100, 100, 8 * 32 + 5, 8 * 32 + 5);
            desc.impact(onLand);
            Shot& onWater = newShot(desc, 100, 100, 10 * 32 + 5, 8 * 32 + 5);
            desc.impact(onWater);
            // Two draws for two landings, also at chance 0 and 1.0 where the outcome is already
            // settled. Skipping the draw there would shift every later value of the shared
            // generator.
            Generator g{seed};
            g.draw();
            g.draw();
            EXPECT_EQ(syncRandom, g.state); // one byte drawn per landing
            EXPECT_EQ(animatsOf(8, 8),
                      c.land ? std::vector<const Desc*>{c.land} : std::vector<const Desc*>{});
            EXPECT_EQ(animatsOf(10, 8),
                      c.water ? std::vector<const Desc*>{c.water} : std::vector<const Desc*>{});
        }
    }
}

TEST_F(ShotFlightTest, AreaOneHitsOnlyItsTargetUnitAndItsAnswerChoosesTheExplosion) {
    const ShotDesc& desc = shotDesc({"hitid one", "explosion default dirt", "explosion small splash"});
    TargetDesc targetDesc("t");
    Target& unit = place(targetDesc, 1, 8, 8);
    unit.answer = 2; // "small"

    // Lands in the unit's own cell but names no target, so the unit is left alone and the default
    // explosion is used.
    Shot& unaimed = newShot(desc, 100, 100, 8 * 32 + 16, 8 * 32 + 16);
    desc.impact(unaimed);
    EXPECT_EQ(unit.hits, 0);
    EXPECT_EQ(animatsOf(8, 8), std::vector<const Desc*>{animation("dirt_fx")});

    // Removes the first explosion so that the second can be checked alone. It also takes the unit
    // out of its cell, hence the new enterCell.
    clearMapLayers();
    unit.enterCell(8, 8);
    Shot& aimed = newShot(desc, 100, 100, 8 * 32 + 16, 8 * 32 + 16);
    aimed.targetId = unit.id;
    desc.impact(aimed);
    EXPECT_EQ(unit.hits, 1);
    // The unit's answer 2 selects the explosion for "small" in place of the default one.
    EXPECT_EQ(animatsOf(8, 8), std::vector<const Desc*>{animation("splash_fx")});
}

TEST_F(ShotFlightTest, AreaHitsReachTwoCellsAroundAndHugeUnitsOnce) {
    const ShotDesc& desc = shotDesc({"hitid all", "explosion default soft"});
    TargetDesc small("t");
    TargetDesc huge("h", true);
    // Measured from the impact cell (10, 8), centre is at offset 0, corner at (2, 2), still inside
    // the square, and outside at (3, 0), just beyond it.
    Target& centre = place(small, 1, 10, 8);
    Target& corner = place(small, 1, 12, 10);
    Target& outside = place(small, 1, 13, 8);
    Target& ship = place(huge, 1, 10, 8);
    // The ship covers two cells of the square; the cover layer names it on both.
    mapGrid.cellHugeCover[cellIndex(10, 8)] = ship.id;
    mapGrid.cellHugeCover[cellIndex(11, 9)] = ship.id;

    Shot& shot = newShot(desc, 100, 100, 10 * 32 + 16, 8 * 32 + 16);
    desc.impact(shot);
    EXPECT_EQ(centre.hits, 1);
    EXPECT_EQ(corner.hits, 1);
    EXPECT_EQ(outside.hits, 0);
    // The ship is found on more than one cell of the square, yet one impact may hit it only once.
    EXPECT_EQ(ship.hits, 1);
    // The explosion "soft" does no damage: every hit is told so.
    EXPECT_TRUE(centre.lastNoDamage);
    EXPECT_TRUE(ship.lastNoDamage);
}

TEST_F(ShotFlightTest, AShooterThatFliesIntoItsTargetLosesItsShareOfHealth) {
    const ShotDesc& desc = shotDesc({"hitid air"});
    TargetDesc kamikazeDesc("k");
    kamikazeDesc.kamikazePctg = 50;
    Target& shooter = place(kamikazeDesc, 0, 5, 5);
    Shot& shot = newShot(desc, 100, 100, -40, 200); // lands off the map: nothing else happens
    shot.shooterId = shooter.id;
    desc.impact(shot);
    // 100 * 50 / 100 + 1 = 51 points are lost, which leaves 49. The extra point means that even a
    // share rounded down to 0 costs something.
    EXPECT_EQ(shooter.health, 100 - (100 * 50 / 100 + 1));
}

TEST_F(ShotFlightTest, AShotWaitsFliesToWhereItsTargetStandsNowAndComesDown) {
    const ShotDesc& desc = shotDesc({"hitid one", "explosion default dirt"});
    UnitDescShot weapon{};
    weapon.init();
    weapon.shot = const_cast<ShotDesc*>(&desc);
    weapon.speed = {16, 0};
    weapon.accuracy = {0, 0};
    weapon.range = {300, 0};
    TargetDesc unitDesc("t");
    Target& shooter = place(unitDesc, 0, 6, 8);
    // launchShot reads this pointer when the delay is over, so it has to be set before the updates
    // begin.
    shooter.weapon = &weapon;
    Target& enemy = place(unitDesc, 1, 12, 8);

    // The delay of two ticks keeps the shot in the waiting list before it is launched.
    Shot* shot = desc.create(2);
    ASSERT_NE(shot, nullptr);
    shot->shooterId = shooter.id;
    shot->targetId = enemy.id;
    shot->startX = static_cast<int16_t>(shooter.pixelX());
    shot->startY = static_cast<int16_t>(shooter.pixelY());
    // Deliberately not the enemy's position: the shot can only come down on the enemy if launching
    // replaces this with the place where the target stands at that moment.
    shot->targetX = 0;
    shot->targetY = 0;
    int ticks = 0;
    // The limit of 100 ends the loop even if the shot stayed in one of the lists for good; the
    // tick count below would then fail.
    while ((waitingShots() != nullptr || flyingShots() != nullptr) && ticks < 100) {
        updateShots();
        ++ticks;
    }
    EXPECT_EQ(enemy.hits, 1);
    // Read from the pool slot after the flight has ended, so no other shot may be created before
    // these checks.
    EXPECT_EQ(shot->targetX, enemy.pixelX());
    EXPECT_EQ(shot->targetY, enemy.pixelY());
    // Two ticks of delay, the launch tick, then 192 / 16 = 12 steps from step 1.
    EXPECT_EQ(ticks, 2 + 1 + 11);
    EXPECT_EQ(animatsOf(12, 8), std::vector<const Desc*>{animation("dirt_fx")});
}

TEST_F(ShotFlightTest, AShotWhoseShooterWentAwayEndsWithoutImpact) {
    const ShotDesc& desc = shotDesc({"hitid all", "explosion default dirt"});
    TargetDesc unitDesc("t");
    Target& enemy = place(unitDesc, 1, 10, 8);
    Shot& gone = newShot(desc, 100, 100, 10 * 32, 8 * 32);
    // SHOT_UNIT_NONE marks a shooter that has gone, and such a shot is dropped. SHOT_SHOOTER_NONE
    // below marks a shot that had no shooter to begin with, and that one still comes down.
    gone.shooterId = SHOT_UNIT_NONE;
    Shot& thrown = newShot(desc, 100, 100, 10 * 32, 8 * 32);
    thrown.shooterId = SHOT_SHOOTER_NONE;
    // A single step, so that one update is enough to bring the shot down.
    thrown.totalSteps = 1;
    updateShots();
    EXPECT_EQ(waitingShots(), nullptr);
    EXPECT_EQ(flyingShots(), nullptr);
    EXPECT_EQ(enemy.hits, 1); // only the thrown shot came down
    // A shot that has ended has its shooter set to SHOT_UNIT_NONE, even if it started with
    // SHOT_SHOOTER_NONE.
    EXPECT_EQ(thrown.shooterId, SHOT_UNIT_NONE);
}

TEST_F(ShotFlightTest, RocketSledsAreLeftAlongThePathAndAtTheHalfSteps) {
    struct Case {
        const char* useH;
        int32_t height, halfHeight; // of the arc at half steps 6 and 7 of 20
    };
    // At half step 10 of 20 the arc peaks at 3 * 10 = 30. Half step 6 lies 4.8 below that and half
    // step 7 lies 2.7 below; with the drops cut to 4 and 2 the heights are 26 and 28.
    const Case cases[] = {{"useh 0", 0, 0}, {"useh 3", 26, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useH);
        const ShotDesc& desc =
            shotDesc({"sled 1 trail", "sled2x 1 1", "sled 2 trail fl_gun 0 0 5", c.useH}, "rocket");
        ASSERT_TRUE(initShotPools());
        clearMapLayers();
        Shot& shot = newShot(desc, 320, 320, 640, 320);
        shot.totalSteps = 10;
        shot.step = 3;
        // The trails belong to the step the shot had before the call: step 3 of 10 is half step 6
        // of 20. An answer of 1 means that the flight goes on.
        EXPECT_EQ(desc.flyStep(shot), 1);
        EXPECT_EQ(shot.step, 4);
        // At half step 6 the path is at x 416, at half step 7 at x 432; both in cell (13, 10).
        const std::vector<std::tuple<int, int, int>> expected = {
            {416 - 320, (416 + 320) / 2 - c.height - 5, (416 + 320) / 2},
            {416 - 320, (416 + 320) / 2 - c.height, (416 + 320) / 2},
            {432 - 320, (432 + 320) / 2 - c.halfHeight, (432 + 320) / 2},
        };
        EXPECT_EQ(placesOf(13, 10), expected);
    }
    const ShotDesc& last = shotDesc({"sled 1 trail"}, "rocket");
    Shot& shot = newShot(last, 320, 320, 640, 320);
    shot.totalSteps = 10;
    shot.step = 9;
    // Going from step 9 to 10 reaches totalSteps, and the answer 0 reports the end of the flight.
    EXPECT_EQ(last.flyStep(shot), 0);
}

TEST_F(ShotFlightTest, RocketBodyPictureAndFrameCounter) {
    const auto& straight = static_cast<const RocketShotDesc&>(shotDesc({"body trail", "dz 7"}, "rocket"));
    // The test fills in the frame numbers of the loaded animation by hand: 40 frames in groups of
    // 4 make 10 directions that have pictures.
    AniFile& file = *straight.body->files[0];
    file.framesPerVariant = 4;
    file.frameCount = 40;
    file.speed = 512;
    file.duration = 3;
    Shot& shot = newShot(straight, 320, 320, 640, 480);
    shot.targetZ = 40;
    shot.totalSteps = 8;
    shot.step = 4;
    shot.direction = 2;
    shot.counter = 3;
    // The rocket is at (480, 400) in cell (15, 12), height 20.
    RocketPicture picture{};
    EXPECT_FALSE(straight.picture(shot, 100, 50, picture)); // the local side does not see the cell
    // Makes the cell seen for local player 0, which the test class sets. Nothing else changes
    // between the refused and the accepted call.
    mapGrid.cellVisibility[cellIndex(15, 12)] = 1;
    ASSERT_TRUE(straight.picture(shot, 100, 50, picture));
    EXPECT_EQ(picture.at.x, 480);
    EXPECT_EQ(picture.at.y, 400);
    EXPECT_EQ(picture.at.z, 20);
    // The view's corner (100, 50) is taken off the screen position: 480 - 400 = 80 across and (480
    // + 400) / 2 = 440 down. The height of 20 lifts the picture but is left out of the depth, to
    // which dz adds 7.
    EXPECT_EQ(picture.screenX, 80 - 100);
    EXPECT_EQ(picture.screenY, 440 - 50 - 20);
    EXPECT_EQ(picture.depth, 440 - 50 + 7);
    // Direction 2 starts at frame 8, and counter 3 at speed 512 moves on by 1536 / 1024 = 1, which
    // makes frame 9.
    EXPECT_EQ(picture.frame, 2 * 4 + 3 * 512 / 1024);
    // 31 * 4 = 124 lies beyond the 40 frames, so no picture is given instead of a frame that does
    // not exist.
    shot.direction = 31; // past the file's frames
    EXPECT_FALSE(straight.picture(shot, 100, 50, picture));

    // The frame counter runs through the body's first file and starts again.
    std::vector<int> counters;
    Shot& flying = newShot(straight, 320, 320, 640, 480);
    // Long enough that the four steps below do not end the flight.
    flying.totalSteps = 100;
    for (int i = 0; i < 4; ++i) {
        (void)straight.flyStep(flying);
        counters.push_back(flying.counter);
    }
    // The duration of 3 set above is the length of the cycle, so the third step brings the counter
    // back to 0.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1}));

    // On an arc only the arc counts: 2 x 8 at the middle, 12 two steps before it.
    const auto& arc = static_cast<const RocketShotDesc&>(shotDesc({"body trail", "useh 2"}, "rocket"));
    // Loading the arc description dropped the previous one, so straight and the shots made from it
    // are no longer used from here on.
    Shot& high = newShot(arc, 320, 320, 640, 480);
    high.targetZ = 40;
    high.totalSteps = 8;
    // The peak is 2 * 8 = 16 at step 4. Halfway back to the start the drop is a quarter of that,
    // 16 - 4 = 12, and at step 0 it is all of it. The target height of 40 would show in each of
    // these if it were still counted.
    for (auto [step, height] : {std::pair{4, 16}, std::pair{2, 12}, std::pair{0, 0}}) {
        high.step = static_cast<uint16_t>(step);
        const int32_t x = 320 + 320 * step / 8;
        const int32_t y = 320 + 160 * step / 8;
        // Each step puts the rocket in another cell, and picture refuses a cell that the local
        // side does not see, so each one is opened first.
        mapGrid.cellVisibility[cellIndex(x / 32, y / 32)] = 1;
        ASSERT_TRUE(arc.picture(high, 0, 0, picture)) << step;
        EXPECT_EQ(picture.at.z, height) << step;
    }
}

} // namespace
