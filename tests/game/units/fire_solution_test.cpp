// Aiming, firing and the target searches: reach and dead zone limits, ammunition, directions, bursts,
// what a shot spends and earns, and how the searches score, keep and drop targets and stagger.
#include "engine/random/random.h"
#include "game/units/anim_pool.h"
#include "game/units/fire_solution.h"
#include "game/units/session_values.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The fixture gives owner i the side bit 1 << (i % 4). Owners 0 and 4 therefore share bit 0x01,
// while 1 and 2 get 0x02 and 0x04. Changing a number here can move an owner to another side.
constexpr uint32_t OWNER_A = 0;
constexpr uint32_t OWNER_B = 1;      // enemy of A
constexpr uint32_t OWNER_C = 2;      // enemy of A, of another side than B
constexpr uint32_t OWNER_FRIEND = 4; // A's side, not its enemy
// The low four bits hold one bit per side for what is seen now, so 0x0F covers all four sides.
constexpr uint8_t SEEN_BY_ALL = 0x0F;

// The generator step, written out: the draw is the signed new state shifted right by 16.
int32_t modelDraw(uint32_t& state) {
    // Unsigned arithmetic wraps modulo 2^32, which the step relies on. The state is advanced
    // through the reference, so a test that copies syncRandom can follow the game's draws one by
    // one.
    state = state * 1103515245u + 12345u;
    // The shift keeps the sign, so a draw lies in -32768..32767. The masks used on it still give
    // non-negative delays: -1 & 31 is 31.
    return static_cast<int32_t>(state) >> 16;
}

// Sets up an open map that all sides see, with one shooter of owner A at pixel (320, 320) and a
// weapon reaching from 20 to 100 pixels. Tests change the weapon or the shooter, aim inside the
// shooter's tick and then read the result from the global g_fireSolution.
class FireSolutionTest : public UnitCoreTest {
  protected:
    FireSolutionTest() {
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 64, .height = 64, .weather = 0};
        clearMapLayers();
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x)
                mapGrid.cellVisibility[cellIndex(x, y)] = SEEN_BY_ALL;
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            // Enmity is kept per owner as a mask of enemy owners, so it has to be written from
            // both ends below. B and C are enemies of A but not of each other, and the friend has
            // no enemies.
            playerEnemyMask[i] = 0;
            playerSideBit[i] = static_cast<uint8_t>(1u << (i % 4));
        }
        playerEnemyMask[OWNER_A] = (1u << OWNER_B) | (1u << OWNER_C);
        playerEnemyMask[OWNER_B] = 1u << OWNER_A;
        playerEnemyMask[OWNER_C] = 1u << OWNER_A;
        g_experienceCap = UNIT_EXPERIENCE_CAP;
        syncRandom = START_SEED;
        // EXPECT is used because gtest's ASSERT macros return from the function and cannot be used
        // in a constructor. The destructor frees these pools again.
        EXPECT_TRUE(initShotPools());
        // The countdown checks build on this number: 20 plus a draw after a scan with an enemy
        // near, 40 plus a draw without one.
        desc_.scanDelay = 20;

        weapon_.init();
        weapon_.shot = &shotDesc_;
        // Weapon values are pairs: the amount at skill 0 and what is added at full skill, 32768. A
        // second number of 0 makes the value the same at all skills.
        weapon_.range = {100, 0};
        weapon_.deadzone = {20, 0};
        weapon_.damage = {40, 0};
        weapon_.reloadTime = {10, 0};
        weapon_.ammoSlot = 0;
        weapon_.ammoPerShot = 1;

        shooter_ = &make(OWNER_A);
        place(*shooter_, 320, 320);
        shooter_->ammo1 = 10;
        // The solution is global and outlives a test. Aims keep some of the flag bits they find,
        // so bits left by an earlier test would show up in the exact flag comparisons.
        g_fireSolution = FireSolution{};
    }
    ~FireSolutionTest() override { freeShotPools(); }

    // Splits a pixel position into a cell and a fixed-point remainder inside that cell. Pixels
    // must not be negative, because division and remainder round toward zero. Only the position
    // fields are written.
    static void place(Unit& unit, int32_t px, int32_t py) {
        unit.cellX = static_cast<int16_t>(px / CELL_PIXELS);
        unit.cellY = static_cast<int16_t>(py / CELL_PIXELS);
        unit.subX = static_cast<int16_t>((px % CELL_PIXELS) << SUB_PIXEL_SHIFT);
        unit.subY = static_cast<int16_t>((py % CELL_PIXELS) << SUB_PIXEL_SHIFT);
    }

    // Runs the work inside the shooter's tick, where it is the shooting unit.
    void asShooter(const std::function<void()>& work) {
        // The lambda holds the work by reference, so it is valid for this call alone and is
        // cleared after the update. Otherwise the next update would call into work that no longer
        // exists.
        shooter_->onTick = [&work](TestUnit&) { work(); };
        updateUnits(tick_++);
        shooter_->onTick = nullptr;
    }

    // An enemy (or other) unit at a pixel, seen by every side.
    TestUnit& unitAt(uint32_t owner, int32_t px, int32_t py) {
        TestUnit& unit = make(owner);
        place(unit, px, py);
        unit.seenBy = SEEN_BY_ALL;
        return unit;
    }

    // Aims at an offset from the shooter at skill 0, so only the first number of each weapon pair
    // counts. The flags are copied inside the tick, while the distance and direction stay in
    // g_fireSolution for the caller to read afterwards.
    uint8_t aimPointFlags(int32_t dx, int32_t dy) {
        uint8_t flags = 0;
        asShooter([&] {
            FireSolution::aimAtPoint(0, 0, static_cast<int16_t>(g_fireSolution.shooterX + dx),
                                     static_cast<int16_t>(g_fireSolution.shooterY + dy), weapon_);
            flags = g_fireSolution.flags;
        });
        return flags;
    }

    Desc shotDesc_{"shell"};
    UnitDescShot weapon_{};
    TestUnit* shooter_ = nullptr;
    uint32_t tick_ = 1;
};

// Both limits are inclusive: 20 and 100 may fire, 19 and 101 may not. With dy at 0 the measured
// distance equals the offset, and comparing the whole flag byte also shows that no other bit is
// set.
TEST_F(FireSolutionTest, ReachIncludesTheRangeAndTheDeadZoneItself) {
    struct Case {
        int32_t distance;
        uint8_t flags;
    };
    const Case cases[] = {
        {.distance = 100, .flags = FIRE_MAY_FIRE}, {.distance = 101, .flags = FIRE_OUT_OF_REACH},
        {.distance = 20, .flags = FIRE_MAY_FIRE},  {.distance = 19, .flags = FIRE_TOO_CLOSE},
        {.distance = 60, .flags = FIRE_MAY_FIRE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(aimPointFlags(c.distance, 0), c.flags) << c.distance;
        EXPECT_EQ(g_fireSolution.distance, c.distance);
    }
}

TEST_F(FireSolutionTest, DistanceIsOctagonalAndSkillScalesTheRange) {
    weapon_.range = {40, 80}; // 40 at skill 0, 120 at skill 1.0
    asShooter([&] {
        // max 60 + min 40 / 2 = 80
        FireSolution::aimAtPoint(0, 0, static_cast<int16_t>(g_fireSolution.shooterX - 40),
                                 static_cast<int16_t>(g_fireSolution.shooterY + 60), weapon_);
        // The straight-line distance would be about 72, so this value tells the octagonal measure
        // apart from it. At skill 0 the range is 40, and 80 is out of reach.
        EXPECT_EQ(g_fireSolution.distance, 80);
        EXPECT_EQ(g_fireSolution.flags, FIRE_OUT_OF_REACH);
        // Skill 16384 is half of 32768, so the range becomes 40 + 80 / 2 = 80. That equals the
        // distance, and the limit itself is still in reach.
        FireSolution::aimAtPoint(0, 16384, static_cast<int16_t>(g_fireSolution.shooterX - 40),
                                 static_cast<int16_t>(g_fireSolution.shooterY + 60), weapon_);
        EXPECT_EQ(g_fireSolution.flags, FIRE_MAY_FIRE); // range 80 at skill 0.5
    });
}

TEST_F(FireSolutionTest, AmmunitionEqualToTheShotMayFireAndIsSpent) {
    struct Case {
        int32_t slot;
        int32_t perShot;
        uint16_t counter;
        bool noAmmo;
    };
    const Case cases[] = {
        {.slot = 0, .perShot = 5, .counter = 5, .noAmmo = false},
        {.slot = 0, .perShot = 5, .counter = 4, .noAmmo = true},
        {.slot = 1, .perShot = 3, .counter = 3, .noAmmo = false},
        {.slot = 1, .perShot = 3, .counter = 2, .noAmmo = true},
        // A weapon that uses no ammunition keeps the flag unless the counter holds the whole marker.
        {.slot = 0, .perShot = AMMO_UNUSED, .counter = 32766, .noAmmo = true},
        {.slot = 0, .perShot = AMMO_UNUSED, .counter = 32767, .noAmmo = false},
    };
    for (const Case& c : cases) {
        weapon_.ammoSlot = c.slot;
        weapon_.ammoPerShot = c.perShot;
        // Both counters are cleared first, so a case that expects enough ammunition fails if the
        // aim reads the other slot.
        shooter_->ammo1 = shooter_->ammo2 = 0;
        (c.slot == 0 ? shooter_->ammo1 : shooter_->ammo2) = c.counter;
        // 50 pixels is well inside the reach, which leaves the ammunition as the one thing that
        // decides between the two flags.
        const uint8_t flags = aimPointFlags(50, 0);
        EXPECT_EQ((flags & FIRE_NO_AMMO) != 0, c.noAmmo) << c.slot << " " << c.perShot << " " << c.counter;
        EXPECT_EQ((flags & FIRE_MAY_FIRE) != 0, !c.noAmmo);
    }

    weapon_.ammoSlot = 1;
    weapon_.ammoPerShot = 3;
    // The first counter holds an unrelated 7 to show that a shot from slot 1 leaves it alone,
    // while the second goes from 3 to 0.
    shooter_->ammo1 = 7;
    shooter_->ammo2 = 3;
    FireTimer timer;
    asShooter([&] {
        FireSolution::aimAtPoint(0, 0, static_cast<int16_t>(g_fireSolution.shooterX + 50),
                                 static_cast<int16_t>(g_fireSolution.shooterY), weapon_);
        // fireShot is handed nothing but the timer and takes the rest from the aim stored in
        // g_fireSolution, so the aim has to come first. A failing ASSERT here leaves the lambda,
        // not the whole test.
        ASSERT_NE(FireSolution::fireShot(timer), nullptr);
    });
    EXPECT_EQ(shooter_->ammo2, 0);
    EXPECT_EQ(shooter_->ammo1, 7);
}

TEST_F(FireSolutionTest, AimsKeepTheCallersBitsAndRecomputeTheirOwn) {
    // NOT_TURNED and the two top bits must survive the aim. TOO_CLOSE and NO_AMMO are stale, since
    // 50 pixels with 10 rounds is a good shot, and must be cleared.
    g_fireSolution.flags = FIRE_NOT_TURNED | 0xC0 | FIRE_TOO_CLOSE | FIRE_NO_AMMO;
    EXPECT_EQ(aimPointFlags(50, 0), FIRE_NOT_TURNED | 0xC0 | FIRE_MAY_FIRE);
    // The opposite case: a stale permission to fire must go when the new point, at 200 pixels, is
    // beyond the range of 100.
    g_fireSolution.flags = FIRE_MAY_FIRE;
    EXPECT_EQ(aimPointFlags(200, 0), FIRE_OUT_OF_REACH);
}

TEST_F(FireSolutionTest, AnUnseenCellMayBeFiredAtButAnUnseenUnitMayNot) {
    const int32_t px = 320 + 64;
    mapGrid.cellVisibility[cellIndex(px / CELL_PIXELS, 320 / CELL_PIXELS)] = 0xF0; // revealed, not seen now
    EXPECT_EQ(aimPointFlags(64, 0), FIRE_NOT_SEEN | FIRE_MAY_FIRE);

    TestUnit& enemy = unitAt(OWNER_B, px, 320);
    asShooter([&] {
        enemy.seenBy = 0x0E; // every side but the shooter's
        FireSolution::aimAtUnit(0, 0, enemy, weapon_);
        // 64 pixels is within the range, yet an unseen unit is reported as out of reach, which
        // keeps it from being fired at. The target and the distance are stored all the same.
        EXPECT_EQ(g_fireSolution.flags, FIRE_NOT_SEEN | FIRE_OUT_OF_REACH);
        EXPECT_EQ(g_fireSolution.target, &enemy);
        EXPECT_EQ(g_fireSolution.distance, 64);
        enemy.seenBy = SEEN_BY_ALL;
        FireSolution::aimAtUnit(0, 0, enemy, weapon_);
        // The cell under the enemy is still marked as not seen now, and the flag is gone
        // nevertheless: an aim at a unit goes by the unit's own seenBy.
        EXPECT_EQ(g_fireSolution.flags, FIRE_MAY_FIRE);
        EXPECT_EQ(g_fireSolution.targetX, px);
        // An air point is never unseen, and a point aim forgets the target.
        FireSolution::aimAtAirPoint(0, 0, px, 0, 500, weapon_);
        EXPECT_EQ(g_fireSolution.flags, FIRE_OUT_OF_REACH);
        EXPECT_EQ(g_fireSolution.height, 500);
        EXPECT_EQ(g_fireSolution.target, nullptr);
    });
}

// The circle has 32 directions, 8 to a quarter turn, and runs clockwise because y grows downward.
// The offset (64, -2) lies slightly before direction 0 and must round to 0 rather than drop to 31.
TEST_F(FireSolutionTest, DirectionsRunClockwiseFromTheRight) {
    struct Case {
        int32_t dx, dy, direction;
    };
    const Case cases[] = {
        {.dx = 64, .dy = 0, .direction = 0},   {.dx = 0, .dy = 64, .direction = 8},
        {.dx = -64, .dy = 0, .direction = 16}, {.dx = 0, .dy = -64, .direction = 24},
        {.dx = 64, .dy = 64, .direction = 4},  {.dx = -64, .dy = -64, .direction = 20},
        {.dx = 64, .dy = -2, .direction = 0},  {.dx = 64, .dy = -64, .direction = 28},
    };
    for (const Case& c : cases) {
        aimPointFlags(c.dx, c.dy);
        EXPECT_EQ(g_fireSolution.direction, c.direction) << c.dx << "," << c.dy;
        EXPECT_EQ(fireDirection(c.dx, c.dy), c.direction);
    }
}

TEST_F(FireSolutionTest, BurstSoundsAndReloadsFollowTheCount) {
    weapon_.burstShots = {3, 0};
    weapon_.reloadTime = {10, 0};
    weapon_.burstReloadTime = {50, 0};
    // 999 is a value no reload gives, so the first entry also shows that the timer is overwritten.
    // The count starts at 0, meaning a new burst.
    FireTimer timer{.timer = 999, .burst = 0};
    std::vector<int> starts, ends, reloads;
    for (int shot = 1; shot <= 9; ++shot) {
        const uint8_t sounds = advanceBurst(timer, 0, weapon_);
        if ((sounds & BURST_SOUND_START) != 0)
            starts.push_back(shot);
        if ((sounds & BURST_SOUND_END) != 0)
            ends.push_back(shot);
        reloads.push_back(timer.timer);
    }
    EXPECT_EQ(starts, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(ends, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(reloads, (std::vector<int>{10, 10, 50, 10, 10, 50, 10, 10, 50}));
    // Nine shots are three full bursts of three. The count is back at 0 after the last shot of a
    // burst, so the next shot would start a new one.
    EXPECT_EQ(timer.burst, 0);

    // Without bursts the reload time is stored outright and the count is left alone.
    weapon_.burstShots = {0, 5};
    // At the skill of 0 passed below, the pair {0, 5} gives no burst. Adding the reload to -7
    // would leave 3, so the 10 shows that it is stored instead.
    timer = FireTimer{.timer = -7, .burst = 2};
    FireSolution::afterShot(timer, 0, 0, 0, 0, 32768, weapon_);
    EXPECT_EQ(timer.timer, 10);
    EXPECT_EQ(timer.burst, 2);
}

// The weapon's muzzle flash is placed at the shot's point plus its offsets, turned by the shot's
// direction, on its own draw list; a weapon without one places nothing.
TEST_F(FireSolutionTest, TheMuzzleFlashIsPlacedAtTheShotsPointWithItsOffsets) {
    FireTimer timer{};
    // An unchanged head of the free list after the shot shows that no animation instance was taken
    // from it.
    const uint16_t freeBefore = freeAnimatHead();
    FireSolution::afterShot(timer, 0, 320, 320, 5, 32768, weapon_);
    EXPECT_EQ(freeAnimatHead(), freeBefore);

    AniFile file{};
    file.duration = 4;
    AnimatDesc flash("flash");
    flash.fileCount = 1;
    flash.files[0] = &file;
    weapon_.animat = {.animation = &flash, .layer = 3, .standalone = 1, .dx = 8, .dy = -4, .dz = 6};
    FireSolution::afterShot(timer, 0, 320, 320, 5, 32768, weapon_);
    // With its offsets the flash sits at (328, 316), and it is looked up in the cell of that
    // point, not in the cell of the shot.
    const uint16_t index = mapGrid.cellAnimats[cellIndex((320 + 8) / CELL_PIXELS, (320 - 4) / CELL_PIXELS)];
    const AnimatInstance* instance = animatAt(index);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->desc, &flash);
    EXPECT_EQ(instance->variant, 5);
    EXPECT_EQ(instance->file, 0);
    EXPECT_EQ(instance->layers, (1u << 3) | ANIMAT_STANDALONE_BIT);
    // The screen position is the isometric projection: x is 328 - 316 = 12, and y is (328 + 316) /
    // 2 = 322 less the height of 6, so 316.
    EXPECT_EQ(instance->screenX, (320 + 8) - (320 - 4));
    EXPECT_EQ(instance->screenY, ((320 + 8) + (320 - 4)) / 2 - 6);
}

TEST_F(FireSolutionTest, AShotCarriesDamageAndTargetAndEarnsExperienceOnlyAgainstEnemies) {
    weapon_.expa = {100, 32768}; // 100 + the shooter's experience
    weapon_.damage = {40, 20};
    TestUnit& enemy = unitAt(OWNER_B, 320 + 50, 320);
    TestUnit& friendUnit = unitAt(OWNER_FRIEND, 320, 320 + 50);
    struct Case {
        Unit* target;
        uint16_t gain;
    };
    shooter_->experience = 1000;
    // The order of the cases matters, as each gain builds on the one before: 100 + 1000 = 1100
    // makes 2100, then 100 + 2100 = 2200 makes 4300. A shot at a bare point earns too, while one
    // at a friend is fired but earns nothing.
    const Case cases[] = {{.target = nullptr, .gain = 1100},
                          {.target = &enemy, .gain = 2200},
                          {.target = &friendUnit, .gain = 0}};
    uint16_t before = shooter_->experience;
    for (const Case& c : cases) {
        FireTimer timer{.timer = 0, .burst = 0};
        Shot* shot = nullptr;
        asShooter([&] {
            if (c.target == nullptr)
                FireSolution::aimAtPoint(0, 16384, static_cast<int16_t>(g_fireSolution.shooterX + 50),
                                         static_cast<int16_t>(g_fireSolution.shooterY), weapon_);
            else
                FireSolution::aimAtUnit(0, 16384, *c.target, weapon_);
            shot = FireSolution::fireShot(timer);
        });
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->damage, 50); // 40 + 20 at skill 0.5
        EXPECT_EQ(shot->targetId, c.target != nullptr ? c.target->id : SHOT_UNIT_NONE);
        EXPECT_EQ(shooter_->experience - before, c.gain);
        EXPECT_EQ(timer.timer, 10);
        before = shooter_->experience;
    }
}

TEST_F(FireSolutionTest, NoShotMeansNothingSpentHeardOrReloaded) {
    std::vector<Shot*> taken;
    // Draining the pool until it returns null makes the next shot fail although the aim is good.
    // The count check shows that no shot was in use before.
    while (Shot* shot = takeShot(&shotDesc_, 0))
        taken.push_back(shot);
    ASSERT_EQ(taken.size(), static_cast<size_t>(SHOT_POOL_SIZE));
    // 3 and 1 are markers: a reload would set the timer to 10, so both must come through
    // unchanged.
    FireTimer timer{.timer = 3, .burst = 1};
    asShooter([&] {
        FireSolution::aimAtPoint(0, 0, static_cast<int16_t>(g_fireSolution.shooterX + 50),
                                 static_cast<int16_t>(g_fireSolution.shooterY), weapon_);
        EXPECT_EQ(FireSolution::fireShot(timer), nullptr);
    });
    EXPECT_EQ(shooter_->ammo1, 10);
    EXPECT_EQ(timer.timer, 3);
    EXPECT_EQ(timer.burst, 1);

    // A weapon without a shot description makes no shot either.
    freeShotPools();
    ASSERT_TRUE(initShotPools());
    weapon_.shot = nullptr;
    asShooter([&] {
        FireSolution::aimAtPoint(0, 0, static_cast<int16_t>(g_fireSolution.shooterX + 50),
                                 static_cast<int16_t>(g_fireSolution.shooterY), weapon_);
        EXPECT_EQ(FireSolution::fireShot(timer), nullptr);
    });
    EXPECT_EQ(shooter_->ammo1, 10);
}

TEST_F(FireSolutionTest, AStoredSoldierAimsFromItsPlaceAndSpendsAndLearnsItself) {
    TestUnit& enemy = unitAt(OWNER_B, 320 + 115, 320);
    SoldierRecord record;
    record.desc = &desc_;
    record.health = 10;
    // Two rounds are exactly one shot's worth, so the record ends at 0 while the shooter's own 10
    // stay untouched.
    record.ammo1 = 2;
    record.skill = 32000;
    record.id = 7;
    weapon_.ammoPerShot = 2;
    weapon_.expa = {1000, 0};
    FireTimer timer;
    asShooter([&] {
        const int32_t sx = g_fireSolution.shooterX;
        // From 10 pixels further away: 125, beyond the range of 100 unless the bonus of 25 reaches.
        FireSolution::aimFromRecord(1, sx - 10, 320, enemy, record, weapon_, 0, 0, false);
        EXPECT_EQ(g_fireSolution.flags, FIRE_OUT_OF_REACH);
        FireSolution::aimFromRecord(1, sx - 10, 320, enemy, record, weapon_, 25, 0, false);
        EXPECT_EQ(g_fireSolution.flags, FIRE_MAY_FIRE);
        EXPECT_EQ(g_fireSolution.distance, 125);
        EXPECT_EQ(g_fireSolution.record, &record);
        // The distance was measured from the place passed in, 10 pixels to the left, but the
        // stored shooter position remains that of the unit being ticked.
        EXPECT_EQ(g_fireSolution.shooterX, sx);
        // A dead-zone bonus makes it too close.
        FireSolution::aimFromRecord(1, sx - 10, 320, enemy, record, weapon_, 25, 106, false);
        // The dead zone grows to 20 + 106 = 126, one more than the distance of 125.
        EXPECT_EQ(g_fireSolution.flags, FIRE_TOO_CLOSE);
        // Aimed again because the previous aim left the solution too close, and the shot is made
        // from the latest one.
        FireSolution::aimFromRecord(1, sx - 10, 320, enemy, record, weapon_, 25, 0, false);
        ASSERT_NE(FireSolution::fireShotFromRecord(timer), nullptr);
    });
    EXPECT_EQ(record.ammo1, 0);
    EXPECT_EQ(shooter_->ammo1, 10);
    EXPECT_EQ(record.skill, UNIT_EXPERIENCE_CAP); // 32000 + 1000, capped
    EXPECT_EQ(timer.timer, 10);
}

// The search of a unit of owner A at (320, 320).
class TargetSearchTest : public FireSolutionTest {
  protected:
    // Clears the countdown so that the scan runs at once. The target is passed by reference as
    // both the current one and the result, and the return value is true when a unit without a
    // target has gained one.
    bool search(Unit*& target, int32_t extra = 0) {
        countdown_ = 0;
        return chooseTargetInRange(countdown_, *shooter_, 10, 100, false, target, extra);
    }
    uint16_t countdown_ = 0;
};

TEST_F(TargetSearchTest, OfEqualScoresTheNewerUnitWinsAndTheCurrentTargetKeepsItsPlace) {
    TestUnit& older = unitAt(OWNER_B, 380, 320);
    TestUnit& newer = unitAt(OWNER_B, 380, 320);
    Unit* target = nullptr;
    EXPECT_TRUE(search(target));
    EXPECT_EQ(target, &newer);
    target = &older;
    EXPECT_FALSE(search(target)); // it had a target already
    EXPECT_EQ(target, &older);
}

TEST_F(TargetSearchTest, ATargetThatChangesOwnerStaysTargeted) {
    TestUnit& first = unitAt(OWNER_B, 380, 320);
    Unit* target = nullptr;
    ASSERT_TRUE(search(target));
    ASSERT_EQ(target, &first);
    unitAt(OWNER_B, 380, 320); // a newcomer at the same place
    ASSERT_TRUE(changeUnitOwner(first, OWNER_C));
    // Made visible again after the change of owner, so that visibility cannot be the reason for
    // dropping it. C is an enemy of A as well, and the newcomer would win a fresh search.
    first.seenBy = SEEN_BY_ALL;
    EXPECT_FALSE(search(target));
    EXPECT_EQ(target, &first);
}

TEST_F(TargetSearchTest, ADroppedTargetIsReplacedInTheSameCall) {
    TestUnit& first = unitAt(OWNER_B, 350, 320);
    TestUnit& second = unitAt(OWNER_B, 390, 320);
    Unit* target = &first;
    first.seenBy = 0;
    countdown_ = 40; // a dropped target ends the wait
    // Called directly, since search() would clear the countdown of 40 that this case depends on.
    // The result is false although the target changed, because the unit came in with one.
    EXPECT_FALSE(chooseTargetInRange(countdown_, *shooter_, 10, 100, false, target, 0));
    EXPECT_EQ(target, &second);

    target = &second;
    second.state |= UNIT_DEAD;
    EXPECT_FALSE(search(target));
    // The first unit is still unseen and the second is now dead, so no candidate remains and the
    // target is cleared.
    EXPECT_EQ(target, nullptr);
}

TEST_F(TargetSearchTest, ACandidateBeyondTheMaximumCountsOnlyWithoutBetterOnes) {
    TestUnit& beyond = unitAt(OWNER_B, 320 + 110, 320);
    Unit* target = nullptr;
    EXPECT_TRUE(search(target, 20));
    EXPECT_EQ(target, &beyond);
    EXPECT_EQ(shooter_->state & UNIT_NO_ENEMY_NEAR, 0);

    // 110 pixels was accepted through the extra 20 beyond the maximum of 100. A unit at 95 needs
    // no extra reach and takes precedence.
    TestUnit& within = unitAt(OWNER_B, 320 + 95, 320);
    target = nullptr;
    EXPECT_TRUE(search(target, 20));
    EXPECT_EQ(target, &within);

    // Without the extra reach the far one is not a candidate; it still keeps the unit alert.
    deleteUnit(within, true);
    target = nullptr;
    EXPECT_FALSE(search(target));
    EXPECT_EQ(target, nullptr);
    // 110 is beyond the reach of 100 but within twice that, 200, which is the distance that
    // decides whether an enemy counts as near.
    EXPECT_EQ(shooter_->state & UNIT_NO_ENEMY_NEAR, 0);
}

TEST_F(TargetSearchTest, PreferenceWeighsAgainstDistance) {
    TestUnit& nearer = unitAt(OWNER_B, 320 + 40, 320);
    TestUnit& preferred = unitAt(OWNER_B, 320 + 60, 320);
    // The same description: equal preference, the nearer wins.
    Unit* target = nullptr;
    EXPECT_TRUE(search(target));
    EXPECT_EQ(target, &nearer);

    TestUnitDesc other("gun");
    other.targetType = 3;
    preferred.desc = &other;
    // The table belongs to the searching unit's description and is indexed by the target type of
    // the candidate's description.
    desc_.attackPref[3] = 256; // doubles the score
    target = nullptr;
    EXPECT_TRUE(search(target));
    EXPECT_EQ(target, &preferred);
    // The other description is a local that ends with this test, while the unit lives on until the
    // fixture is torn down, so it must not keep pointing there.
    preferred.desc = &desc_;
}

TEST_F(TargetSearchTest, OnlyVisibleEnemiesAndAFreeLineCount) {
    TestUnit& hidden = unitAt(OWNER_B, 360, 320);
    hidden.seenBy = 0x0E;
    unitAt(OWNER_FRIEND, 360, 320);
    Unit* target = nullptr;
    EXPECT_FALSE(search(target));
    EXPECT_EQ(target, nullptr);

    TestUnit& behindWall = unitAt(OWNER_B, 320 + 64, 320);
    // This cell lies between the shooter and the unit 64 pixels to its right. It matters only when
    // the search is told to ask for a free line, as the two calls below show.
    mapGrid.cellFlags[cellIndex(11, 10)] |= CELL_BLOCKS_SIGHT;
    countdown_ = 0;
    EXPECT_FALSE(chooseTargetInRange(countdown_, *shooter_, 10, 100, true, target, 0));
    EXPECT_EQ(target, nullptr);
    EXPECT_TRUE(search(target));
    EXPECT_EQ(target, &behindWall);
}

TEST_F(TargetSearchTest, AReachOfZeroFindsNothing) {
    unitAt(OWNER_B, 320, 320);
    Unit* target = nullptr;
    countdown_ = 0;
    // The unit stands on the shooter's own pixel, so even a distance of 0 is not found with a
    // reach of 0.
    EXPECT_FALSE(chooseTargetInRange(countdown_, *shooter_, 0, 0, false, target, 0));
    EXPECT_EQ(target, nullptr);
    countdown_ = 0;
    EXPECT_FALSE(chooseTargetInRange(countdown_, *shooter_, -5, -1, false, target, 0));
    EXPECT_EQ(target, nullptr);
}

TEST_F(TargetSearchTest, TheSectorCountsOnlyWhatLiesWithinItsHalfWidth) {
    TestUnit& below = unitAt(OWNER_B, 320, 320 + 60); // direction 8
    TestUnit& right = unitAt(OWNER_B, 320 + 60, 320); // direction 0
    Unit* target = nullptr;
    countdown_ = 0;
    EXPECT_TRUE(chooseTargetInSector(countdown_, *shooter_, 10, 100, false, 8, 4, target, 0));
    EXPECT_EQ(target, &below);
    target = nullptr;
    countdown_ = 0;
    EXPECT_TRUE(chooseTargetInSector(countdown_, *shooter_, 10, 100, false, 1, 4, target, 0));
    EXPECT_EQ(target, &right);
    // Facing between them, the one nearer the facing scores higher at equal distance.
    target = nullptr;
    countdown_ = 0;
    // A half width of 16 takes in the full circle. Right is 3 directions from the facing and below
    // is 5, so the smaller turn decides.
    EXPECT_TRUE(chooseTargetInSector(countdown_, *shooter_, 10, 100, false, 3, 16, target, 0));
    EXPECT_EQ(target, &right);
    // Across the wrap: facing 30 is two directions from 0.
    target = nullptr;
    countdown_ = 0;
    EXPECT_TRUE(chooseTargetInSector(countdown_, *shooter_, 10, 100, false, 30, 3, target, 0));
    EXPECT_EQ(target, &right);
    target = nullptr;
    countdown_ = 0;
    // Right is exactly 2 directions away and a half width of 2 refuses it, where 3 accepted it.
    // The limit itself is outside the sector, unlike the weapon's range.
    EXPECT_FALSE(chooseTargetInSector(countdown_, *shooter_, 10, 100, false, 30, 2, target, 0));
    EXPECT_EQ(target, nullptr);
}

TEST_F(TargetSearchTest, ScansAreStaggeredByDrawsOfTheSharedGenerator) {
    // New units wait 0..31 ticks: the draw masked to 31.
    std::vector<uint16_t> starts;
    // The model starts from the live state and must draw as often as the game does. One draw too
    // many or too few on either side makes the later comparisons fail.
    uint32_t model = syncRandom;
    for (int i = 0; i < 64; ++i) {
        uint16_t countdown = 999;
        EXPECT_EQ(randomScanDelay(countdown), countdown);
        EXPECT_EQ(countdown, modelDraw(model) & 31);
        starts.push_back(countdown);
    }
    EXPECT_GT(std::count_if(starts.begin(), starts.end(), [&](uint16_t v) { return v != starts[0]; }), 0);

    // A running countdown only waits: no draw, no change.
    Unit* target = nullptr;
    unitAt(OWNER_B, 360, 320);
    uint16_t countdown = 5;
    const uint32_t before = syncRandom;
    EXPECT_FALSE(chooseTargetInRange(countdown, *shooter_, 10, 100, false, target, 0));
    EXPECT_EQ(countdown, 5);
    // The shared state must stay as it was, since an extra draw here would shift the results of
    // all later users of the generator.
    EXPECT_EQ(syncRandom, before);
    EXPECT_EQ(target, nullptr);

    // An enemy near: the scan delay plus 0..15.
    model = syncRandom;
    countdown = 0;
    EXPECT_TRUE(chooseTargetInRange(countdown, *shooter_, 10, 100, false, target, 0));
    EXPECT_EQ(countdown, 20 + (modelDraw(model) & 15));

    // No enemy within twice the reach: twice the scan delay plus 0..31, and the state bit set.
    model = syncRandom;
    countdown = 0;
    target = nullptr;
    // A reach of 10 doubles to 20, and the enemy 40 pixels away lies beyond it, so the longer wait
    // applies: 40 to 71 ticks.
    EXPECT_FALSE(chooseTargetInRange(countdown, *shooter_, 1, 10, false, target, 0));
    EXPECT_EQ(countdown, 40 + (modelDraw(model) & 31));
    EXPECT_NE(shooter_->state & UNIT_NO_ENEMY_NEAR, 0);

    // The sector search draws once before its scan (0..7) and once after it.
    model = syncRandom;
    countdown = 0;
    target = nullptr;
    EXPECT_FALSE(chooseTargetInSector(countdown, *shooter_, 1, 10, false, 0, 16, target, 0));
    // The two model draws are separate statements because each advances the state, and their order
    // must match the search. The first gives at most 27 and the second at least 40, so the later
    // wait wins here.
    const int32_t first = 20 + (modelDraw(model) & 7);
    const int32_t second = 40 + (modelDraw(model) & 31);
    EXPECT_EQ(countdown, std::max(first, second));
    // Equal states prove that the search made exactly two draws.
    EXPECT_EQ(syncRandom, model);

    // The air search waits out a running countdown and otherwise draws 0..7 (no plane flies).
    Avia* plane = nullptr;
    countdown = 3;
    chooseAirTarget(countdown, *shooter_, 0, 100, plane, 0);
    EXPECT_EQ(countdown, 3);
    model = syncRandom;
    countdown = 0;
    chooseAirTarget(countdown, *shooter_, 0, 100, plane, 0);
    EXPECT_EQ(countdown, 20 + (modelDraw(model) & 7));
    EXPECT_EQ(plane, nullptr);
}

TEST_F(TargetSearchTest, TheWeaponSearchUsesItsReachAtTheUnitsSkill) {
    TestUnit& closeOne = unitAt(OWNER_B, 320 + 15, 320); // inside the dead zone of 20
    TestUnit& farOne = unitAt(OWNER_B, 320 + 90, 320);
    Unit* target = nullptr;
    countdown_ = 0;
    // Of the two enemies the nearer, at 15 pixels, is inside the dead zone, so the one at 90 is
    // taken.
    EXPECT_TRUE(chooseTargetForWeapon(countdown_, *shooter_, weapon_, target, 0));
    EXPECT_EQ(target, &farOne);
    (void)closeOne;
    target = nullptr;
    countdown_ = 0;
    // Facing 16 looks left, while both enemies are at direction 0, 16 steps away and far outside
    // the half width of 4.
    EXPECT_FALSE(chooseTargetInSectorForWeapon(countdown_, *shooter_, weapon_, 16, 4, target, 0));
    EXPECT_EQ(target, nullptr);
}

} // namespace
