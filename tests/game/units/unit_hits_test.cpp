// How a unit takes shots: hit types, fall-off and chance, protection by direction, damage shifts and
// difficulty, morale shots and surrender, health, experience, stats and death with escaping crew.
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A unit that keeps the root hit rules, takes hits against its own protection table from its facing
// and records what it says.
class HitUnit : public Unit {
  public:
    // Hands the shared damage rule this unit's own position, facing and skill, so takeHit runs the
    // real calculation. Tests that need a special direction, distance or skill call
    // computeShotDamage themselves.
    int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) override {
        return computeShotDamage(*this, pixelX(), pixelY(), hitDistance, facing, effectiveSkill(),
                                 desc->protection, PROTECTION_BY_DIRECTION, shot, boomKind, noDamage);
    }
    // Only the event number is kept; the second argument plays no part in these tests.
    void sayEvent(int32_t event, int32_t) override { said.push_back(event); }

    // Zero places each shot taken through takeHit at the centre, where there is no fall-off.
    int32_t hitDistance = 0;
    int32_t facing = 0;
    std::vector<int32_t> said;
};

// Makes the registry create HitUnit objects, which is what allows the fixture to cast the created
// unit down to HitUnit.
class HitDesc : public UnitDesc {
  public:
    explicit HitDesc(const char* name) : UnitDesc(name) {}
    Unit* createUnit() const override { return new HitUnit(); }
};

// A hit type whose armour step lets every damage through unchanged.
constexpr int32_t HIT_PLAIN = 0;
// A hit type whose armour step blocks by the protection value: t = 256 - protection.
constexpr int32_t HIT_ARMOURED = 1;

class UnitHitsTest : public UnitCoreTest {
  protected:
    // Sets up neutral rules before each test: no fall-off, no damage shifts and no host context. A
    // shot of 100 then does 100, and a test changes only the rule it is about.
    UnitHitsTest() {
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 32, .height = 32, .weather = 0};
        clearMapLayers();
        miscTables.hitTypeCount = 2;
        setHitType(HIT_PLAIN, 100, 0, HIT_AREA_ALL, 0);
        setHitType(HIT_ARMOURED, 100, 0, HIT_AREA_ALL, 0);
        miscTables.settings.damageSlope[HIT_PLAIN] = 0.0f;
        miscTables.settings.damageIntercept[HIT_PLAIN] = -1.0e6f;
        miscTables.settings.shotDelta[HIT_PLAIN] = 1;
        miscTables.settings.damageSlope[HIT_ARMOURED] = 1.0f;
        miscTables.settings.damageIntercept[HIT_ARMOURED] = 0.0f;
        miscTables.settings.shotDelta[HIT_ARMOURED] = 1;
        for (Player& p : players)
            p.incomingShift = p.outgoingShift = 0;
        // Owners 0 and 1 are enemies; both sides see everything.
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            playerEnemyMask[i] = 0;
            // Players four apart share a side bit, so owners 0 and 4 are on one side while 0 and 1
            // are not.
            playerSideBit[i] = static_cast<uint8_t>(1u << (i % 4));
        }
        // Enmity is stored per player and set in both directions here, so either owner's shots
        // count as hostile to the other.
        playerEnemyMask[0] = 1u << 1;
        playerEnemyMask[1] = 1u << 0;
        // A global that one of the tests lowers, so it is restored for each new fixture.
        g_experienceCap = UNIT_EXPERIENCE_CAP;
        hostContext = nullptr;
        desc_.health = 100;
        desc_.native = 0;
        initProtectionTable(desc_.protection);
        initProtectionTable(desc_.armor);
    }
    // The units must go while desc_ still exists, since they refer to it; the destructor body runs
    // before the members are destroyed.
    ~UnitHitsTest() override {
        resetUnitRegistry();
        mapInfo = MapInfo{};
        // The difficulty test points this at its own local variables, which are gone by now, so
        // the pointer must not survive the test.
        hostContext = nullptr;
        miscTables = MiscTables{};
    }

    static void setHitType(int32_t index, int32_t reach, int32_t step, int32_t area, int32_t chance) {
        miscTables.hitTypes[index] = HitType{"", reach, step, area, chance};
    }

    // Health is written after creation, which lets a test start with a damaged unit while the
    // maximum stays at the descriptor's 100.
    HitUnit& unit(uint32_t owner, int16_t health = 100) {
        Unit* u = createUnit(&desc_, owner);
        EXPECT_NE(u, nullptr);
        u->health = static_cast<uint16_t>(health);
        u->cellX = 10;
        u->cellY = 10;
        return *static_cast<HitUnit*>(u);
    }
    // Fields not set here keep their defaults, so the shot names neither a shooter nor a target
    // until a test fills them in.
    static Shot shot(uint32_t owner, uint16_t damage, int32_t hitType = HIT_PLAIN) {
        Shot s;
        s.owner = static_cast<uint8_t>(owner);
        s.damage = damage;
        s.hitType = hitType;
        return s;
    }

    HitDesc desc_{"tank"};
};

TEST_F(UnitHitsTest, EffectiveSkillOfABrokenSpiritIsZeroAndAnOfficerLiftsIt) {
    HitUnit& u = unit(0);
    u.morale = -20000;
    u.experience = 10000;
    EXPECT_EQ(u.effectiveSkill(), 0);
    // Plain assignment, so the officer bit is the only one set. The skill becomes 8277, of which
    // 5000 is half of the experience.
    u.state = static_cast<uint16_t>(1u << UNIT_OFFICER_SHIFT);
    EXPECT_EQ(u.effectiveSkill(), 3277 + 5000);
}

// The push is the damage less the resistance, 100 - 30 = 70. It lowers morale from 0 to -70, but
// at 30000, above the rage value of 21844, it raises it to 30070. From 32750 the sum would be
// 32820 and stops at 32767.
TEST_F(UnitHitsTest, MoraleShotPushesMoraleBeyondItsResistance) {
    desc_.moraleResist = 30;
    desc_.moraleRage = 21844;
    const struct {
        const char* name;
        uint32_t shooterOwner;
        int16_t morale;
        int16_t after;
        int32_t answer;
    } cases[] = {
        {"an enemy lowers it", 1, 0, -70, -1 /* radboomtype not given */},
        {"above the rage it raises it", 1, 30000, 30070, -1},
        {"raised, never past the top", 1, 32750, 32767, -1},
        {"a friend's morale shot is ignored", 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        HitUnit& u = unit(0);
        u.morale = c.morale;
        Shot s = shot(c.shooterOwner, 100);
        s.moraleShot = true;
        EXPECT_EQ(u.takeHit(s, false), c.answer) << c.name;
        EXPECT_EQ(u.morale, c.after) << c.name;
        // A morale shot costs no health, whichever way the morale moves.
        EXPECT_EQ(u.health, 100) << c.name;
    }
}

// A shift of 1 halves the damage of 1 down to 0. The unit still learns who attacked it, but the
// traces of a real hit must stay as they were: health, experience, the time of the last hit and
// the announcements.
TEST_F(UnitHitsTest, DamageShiftedToNothingOnlyTellsTheUnitWhoShot) {
    players[0].incomingShift = 1;
    HitUnit& target = unit(0);
    HitUnit& shooter = unit(1);
    // The target's side has to see the shooter for this case, so the bit is set by hand.
    shooter.seenBy = playerSideBit[0];
    target.lastHitTick = 5;
    // Far from the stored tick 5, so a wrongly updated lastHitTick would be noticed.
    g_unitTick = 1000;
    Shot s = shot(1, 1);
    s.shooterId = shooter.id;
    target.takeHit(s, false);
    EXPECT_EQ(target.attacker, &shooter);
    EXPECT_EQ(target.attackerAge, 0);
    EXPECT_EQ(target.attackerDamage, 0);
    EXPECT_EQ(target.health, 100);
    EXPECT_EQ(target.experience, 0);
    EXPECT_EQ(target.ticksSinceHit, UNIT_TICKS_SINCE_HIT_MAX);
    EXPECT_EQ(target.lastHitTick, 5u);
    EXPECT_TRUE(target.said.empty());
}

TEST_F(UnitHitsTest, ARealHitCostsHealthGivesExperienceAndIsAnnounced) {
    // The first number is in 256ths: 512 / 256 = 2, so losing 30 health gives 60 experience.
    desc_.expaLoseHp = {512, 0}; // two points of experience per point of health
    HitUnit& target = unit(0);
    g_unitTick = 1000;
    Shot s = shot(1, 30);
    target.takeHit(s, false);
    EXPECT_EQ(target.health, 70);
    EXPECT_EQ(target.experience, 60);
    EXPECT_EQ(target.ticksSinceHit, 0);
    EXPECT_EQ(target.lastHitTick, 1000u);
    EXPECT_EQ(target.lastAttackerOwner, 1);
    EXPECT_EQ(target.said, (std::vector<int32_t>{2, 128}));
    // A second hit soon after is not announced again.
    g_unitTick = 1100;
    target.said.clear();
    target.takeHit(s, false);
    // Counts the two announcements alone instead of asking for an empty list, so other things the
    // unit may say do not fail the test.
    EXPECT_EQ(std::count(target.said.begin(), target.said.end(), 2), 0);
    EXPECT_EQ(std::count(target.said.begin(), target.said.end(), 128), 0);
    EXPECT_EQ(target.health, 40);
}

// Repeats the roll on a copy of the generator and compares the outcome seed by seed, so the test
// fixes the exact formula and not just the average. A miss is reported as -1, which differs from a
// hit without damage.
TEST_F(UnitHitsTest, ChanceToHitRollsAgainstTheSkillScaledChance) {
    // Low pair 40 % at skill 0, high pair 30 % at full skill.
    setHitType(HIT_PLAIN, 100, 0, HIT_AREA_ONE, 3040);
    HitUnit& target = unit(0);
    HitUnit& shooter = unit(1);
    const struct {
        const char* name;
        bool withShooter;
        int32_t chance;
    } cases[] = {{"no shooting unit", false, 40}, {"a fully skilled shooter", true, 30}};
    // The highest experience, so the chance comes from the high pair alone.
    shooter.experience = 32768;
    for (const auto& c : cases) {
        int hits = 0;
        for (uint32_t seed = 1; seed < 400; ++seed) {
            syncRandom = seed * 7919u;
            // Copied before the call, because the calculation advances syncRandom itself.
            uint32_t copy = syncRandom;
            // Takes 15 bits of the new value and scales them to 0 through 99; the largest, 32767 *
            // 100 / 32768, is cut to 99.
            const uint32_t roll = ((nextRandom(copy) >> 16) & 0x7FFF) * 100 / 32768;
            // The comparison includes the chance itself, so 40 hits on the rolls 0 to 40.
            const bool expectHit = static_cast<int32_t>(roll) <= c.chance;
            Shot s = shot(1, 20);
            s.shooterId = c.withShooter ? shooter.id : SHOT_SHOOTER_NONE;
            int32_t boom = 0;
            const int32_t damage =
                computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 0, s, boom, false);
            EXPECT_EQ(damage, expectHit ? 20 : -1) << c.name << " seed " << seed;
            hits += expectHit ? 1 : 0;
        }
        // Guards the test itself: among the 399 seeds both outcomes have to occur, or the
        // comparison above would prove little.
        EXPECT_GT(hits, 0) << c.name;
        EXPECT_LT(hits, 399) << c.name;
    }
}

// The product of damage and distance is cut to a multiple of the step before it is divided by the
// reach. For a step of 30 at distance 40, 100 * 40 = 4000 is cut to 3990, 3990 / 100 gives 39, and
// 100 - 39 leaves 61. Reaching nothing is reported as -1, not 0.
TEST_F(UnitHitsTest, DamageFallsOffWithDistanceInSteps) {
    HitUnit& target = unit(0);
    const struct {
        const char* name;
        int32_t reach, step, area, distance, damage;
    } cases[] = {
        {"no fall-off at the centre", 100, 10, HIT_AREA_ALL, 0, 100},
        {"half way", 100, 10, HIT_AREA_ALL, 50, 50},
        {"the steps cut the product of damage and distance", 100, 10, HIT_AREA_ALL, 59, 41},
        {"a coarse step", 100, 30, HIT_AREA_ALL, 40, 61},
        {"negative distance counts as 0", 100, 10, HIT_AREA_ALL, -5, 100},
        {"at the reach nothing", 100, 10, HIT_AREA_ALL, 100, -1},
        {"a step of 0 has no fall-off", 100, 0, HIT_AREA_ALL, 90, 100},
        {"a reach of 0 reaches nothing", 0, 10, HIT_AREA_ALL, 0, -1},
        {"splash on a unit not aimed at halves", 100, 10, HIT_AREA_ONE2X, 50, 25},
        {"air hits never hurt units", 100, 10, HIT_AREA_AIR, 0, -1},
    };
    for (const auto& c : cases) {
        setHitType(HIT_PLAIN, c.reach, c.step, c.area, 0);
        // The shot names no target, so for the HIT_AREA_ONE2X row the unit counts as one not aimed
        // at, and the 50 left at half way becomes 25.
        Shot s = shot(1, 100);
        int32_t boom = 0;
        EXPECT_EQ(computeShotDamage(target, 0, 0, c.distance, 0, 0, desc_.protection, 0, s, boom, false),
                  c.damage)
            << c.name;
    }
    setHitType(HIT_PLAIN, 100, 10, HIT_AREA_ALL, 0);
    Shot s = shot(1, 100);
    // The fixture sets up two hit types, so 7 is out of range and must be turned away before any
    // table is read with it.
    s.hitType = 7; // beyond the hit types the tables know
    int32_t boom = 0;
    EXPECT_EQ(computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 0, s, boom, false), -1);
}

// The kind comes back through the reference argument beside the damage. A shot at the centre gives
// 4 when it was not aimed at this unit and 9 when it was; at distance 20 it gives -1, even for the
// aimed shot.
TEST_F(UnitHitsTest, ExplosionKindFollowsWhereAndWhomTheShotHit) {
    desc_.radBoomType = 4;
    desc_.dirBoomType = 9;
    HitUnit& target = unit(0);
    setHitType(HIT_PLAIN, 100, 10, HIT_AREA_ALL, 5);
    Shot s = shot(1, 100);
    int32_t boom = 0;
    EXPECT_EQ(computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 0, s, boom, false), 100);
    EXPECT_EQ(boom, 4);
    s.targetId = target.id;
    // With noDamage set the result is 0, yet the explosion kind is still worked out, so callers
    // can ask for the effect alone.
    EXPECT_EQ(computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 0, s, boom, true), 0);
    EXPECT_EQ(boom, 9);
    EXPECT_EQ(computeShotDamage(target, 0, 0, 20, 0, 0, desc_.protection, 0, s, boom, false), 80);
    EXPECT_EQ(boom, -1);
}

// The difference between the shot's and the unit's direction runs over 32 steps, with 0 from
// behind and 16 at the front. Between the three columns the value moves evenly: from 200 to 120
// over 8 steps is 10 a step, so a difference of 4 gives 160.
TEST_F(UnitHitsTest, ProtectionIsInterpolatedBetweenBackSideAndFront) {
    HitUnit& target = unit(0);
    // Front 40, side 120, back 200 at skill 0; the front grows to 72 at full skill.
    desc_.protection[HIT_ARMOURED][0] = {40, 32};
    desc_.protection[HIT_ARMOURED][1] = {120, 0};
    desc_.protection[HIT_ARMOURED][2] = {200, 0};
    const struct {
        int32_t shotDirection, hitDirection, skill, protection;
    } cases[] = {
        {0, 0, 0, 200},     // from behind
        {4, 0, 0, 160},     // half way to the side
        {8, 0, 0, 120},     // side
        {12, 0, 0, 80},     // half way to the front
        {16, 0, 0, 40},     // front
        {20, 0, 0, 80},     // the other side folds onto the same values
        {0, 24, 0, 120},    // differences wrap round 32
        {16, 0, 32768, 72}, // the front at full skill
    };
    for (const auto& c : cases) {
        Shot s = shot(1, 1000, HIT_ARMOURED);
        s.direction = static_cast<uint8_t>(c.shotDirection);
        int32_t expected = 1000;
        // The expected damage goes through the same armour step, so the test checks which
        // protection was picked and does not repeat the armour rule.
        applyHitArmor(HIT_ARMOURED, expected, c.protection);
        int32_t boom = 0;
        EXPECT_EQ(computeShotDamage(target, 0, 0, 0, c.hitDirection, c.skill, desc_.protection,
                                    PROTECTION_BY_DIRECTION, s, boom, false),
                  expected)
            << c.shotDirection << " " << c.hitDirection;
    }
    // A column asked by index.
    Shot s = shot(1, 1000, HIT_ARMOURED);
    int32_t expected = 1000;
    applyHitArmor(HIT_ARMOURED, expected, 120);
    int32_t boom = 0;
    // A column number in place of PROTECTION_BY_DIRECTION picks that column whatever the
    // directions are; here it is the side's 120.
    EXPECT_EQ(computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 1, s, boom, false), expected);
}

// Outgoing shifts multiply by powers of two and incoming ones divide: 100 with 2 out and 1 in
// becomes 400 and then 200.
TEST_F(UnitHitsTest, OwnersShiftTheDamageTheyDealAndTake) {
    HitUnit& target = unit(0);
    const struct {
        int32_t outgoing, incoming, shotOwner, damage;
    } cases[] = {
        {2, 0, 1, 400},
        {0, 1, 1, 50},
        {2, 1, 1, 200},
        {2, 0, 12, 100},
        {40, 0, 1, INT32_MAX} // a shift beyond 31 counts as 31; the damage saturates,
    };
    for (const auto& c : cases) {
        players[1].outgoingShift = c.outgoing;
        // Owner 12 gets the shift as well, so its row, still at 100, shows that the shift is not
        // applied to shots of that owner.
        players[12].outgoingShift = c.outgoing;
        players[0].incomingShift = c.incoming;
        Shot s = shot(static_cast<uint32_t>(c.shotOwner), 100);
        int32_t boom = 0;
        EXPECT_EQ(computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 0, s, boom, false), c.damage)
            << c.outgoing << " " << c.incoming << " " << c.shotOwner;
    }
}

// Easy multiplies the local player's shots by four and halves the hits on that player; hard
// doubles those hits and leaves the shots alone. In a network game the setting must do nothing.
TEST_F(UnitHitsTest, DifficultyFavoursOneSideInSinglePlayOnly) {
    SharedRecord shared{};
    HostContext context{};
    context.shared = &shared;
    // The calculation finds the difficulty through this global, so the record can be changed from
    // row to row without setting it again.
    hostContext = &context;
    Net::localPlayer = 0;
    HitUnit& mine = unit(0);
    HitUnit& theirs = unit(1);
    const struct {
        const char* name;
        uint32_t difficulty;
        bool network;
        bool fromLocal;
        int32_t damage;
    } cases[] = {
        {"easy: the local player's shots count four times", 0, false, true, 160},
        {"easy: hits on the local player halve", 0, false, false, 20},
        {"normal: unchanged", 1, false, true, 40},
        {"hard: hits on the local player double", 2, false, false, 80},
        {"hard: the local player's shots unchanged", 2, false, true, 40},
        {"network games know no difficulty", 0, true, true, 40},
        {"network games know no difficulty, hard", 2, true, false, 40},
    };
    for (const auto& c : cases) {
        shared.setup.difficulty = c.difficulty;
        shared.setup.network = c.network ? 1 : 0;
        Shot s = shot(c.fromLocal ? 0 : 1, 40);
        int32_t boom = 0;
        // The target is the side opposite the shooter, since the rule looks at whether the local
        // player deals the damage or takes it.
        HitUnit& target = c.fromLocal ? theirs : mine;
        EXPECT_EQ(computeShotDamage(target, 0, 0, 0, 0, 0, desc_.protection, 0, s, boom, false), c.damage)
            << c.name;
    }
}

// Giving up replaces the damage: the result is -1, the health stays at 100 and the unit passes to
// the shooter's owner. Its morale restarts half way between the two thresholds, (-10000 - 20000) /
// 2 = -15000.
TEST_F(UnitHitsTest, BrokenUnitSurrendersToTheShooterInsteadOfTakingDamage) {
    desc_.moraleNoAttack = -10000;
    desc_.moraleRndMove = -20000;
    HitUnit& u = unit(0);
    u.morale = -32767;
    // Gives the unit something to lose, so the empty queue at the end shows that surrender drops
    // the old owner's orders.
    u.queueOrder(ORDER_MOVE, packOrderPoint(3, 3), 0);
    Shot s = shot(1, 50);
    EXPECT_EQ(u.takeHit(s, false), -1);
    EXPECT_EQ(u.owner, 1);
    EXPECT_EQ(u.morale, -15000);
    EXPECT_EQ(u.health, 100);
    EXPECT_EQ(u.orderQueue, ORDER_NODE_NONE);
}

// A fall that reaches the bottom, -32767, ends in surrender and resets morale to (-10922 - 21844)
// / 2 = -16383. A unit already at the bottom surrenders on a further fall, while a rise just adds
// 1. At the top, 32000 + 5000 stops at 32767.
TEST_F(UnitHitsTest, MoraleChangesStayInsideTheirRange) {
    HitUnit& u = unit(0);
    const struct {
        int16_t morale;
        int32_t delta;
        int16_t after;
        bool surrendered;
    } cases[] = {
        {32000, 5000, 32767, false},   // never wraps into the broken range
        {-32000, -5000, -16383, true}, // reaching the bottom by a fall is giving up
        {-32767, -1, -16383, true},
        {-32767, 1, -32766, false},
    };
    desc_.moraleNoAttack = -10922;
    desc_.moraleRndMove = -21844;
    for (const auto& c : cases) {
        u.morale = c.morale;
        EXPECT_EQ(u.changeMorale(c.delta, 0, 0), c.surrendered) << c.morale << " " << c.delta;
        EXPECT_EQ(u.morale, c.after) << c.morale << " " << c.delta;
    }
}

// The percentage names a level to reach and not an amount to add, and a raise or a lowering that
// would go the other way does nothing. Morale counts 655 for each percent away from 50, so 75
// gives 25 * 655 = 16375 and 25 gives -16375.
TEST_F(UnitHitsTest, AdjustStatMovesOneStatOnlyInTheAskedDirection) {
    // Half of this maximum is 20, the level that both ammunition rows reach, one from below and
    // one from above.
    desc_.ammo1 = 40;
    desc_.ammo2 = 0;
    const struct {
        const char* name;
        int32_t kind;
        bool raise;
        int32_t percent;
        int32_t moraleMax;
        int16_t morale, moraleAfter;
        uint16_t health, healthAfter;
        uint16_t ammo1, ammo1After;
        uint16_t experience, experienceAfter;
    } cases[] = {
        {"morale raised to 75 %", 3, true, 75, 32767, 0, 16375, 100, 100, 0, 0, 0, 0},
        {"morale raised, capped", 3, true, 75, 10000, 0, 10000, 100, 100, 0, 0, 0, 0},
        {"morale not lowered by a raise", 3, true, 25, 32767, 0, 0, 100, 100, 0, 0, 0, 0},
        {"morale lowered to 25 %", 3, false, 25, 32767, 0, -16375, 100, 100, 0, 0, 0, 0},
        {"morale of a strange percentage stays in range", 3, true, 200, 32767, 0, 32767, 100, 100, 0, 0, 0,
         0},
        {"health lowered to a tenth", 0, false, 10, 32767, 0, 0, 100, 10, 0, 0, 0, 0},
        {"health lowered to 0 keeps one point", 0, false, 0, 32767, 0, 0, 100, 1, 0, 0, 0, 0},
        {"health not raised past what it is", 0, true, 50, 32767, 0, 0, 80, 80, 0, 0, 0, 0},
        {"ammunition raised", 1, true, 50, 32767, 0, 0, 100, 100, 5, 20, 0, 0},
        {"ammunition lowered", 1, false, 50, 32767, 0, 0, 100, 100, 30, 20, 0, 0},
        {"experience raised", 2, true, 50, 32767, 0, 0, 100, 100, 0, 0, 100, 16384},
        {"experience at most 1.0", 2, true, 150, 32767, 0, 0, 100, 100, 0, 0, 100, 32768},
        {"other kinds leave the unit alone", 5, true, 100, 32767, 7, 7, 50, 50, 3, 3, 9, 9},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        // Set before the unit is created, so the limit is in place for its whole life.
        desc_.moraleMax = c.moraleMax;
        HitUnit& u = unit(0, static_cast<int16_t>(c.health));
        u.morale = c.morale;
        u.ammo1 = c.ammo1;
        u.experience = c.experience;
        u.adjustStat(c.kind, c.raise, c.percent);
        EXPECT_EQ(u.morale, c.moraleAfter) << c.name;
        EXPECT_EQ(u.health, c.healthAfter) << c.name;
        EXPECT_EQ(u.ammo1, c.ammo1After) << c.name;
        EXPECT_EQ(u.experience, c.experienceAfter) << c.name;
    }
}

// The sum is cut to the cap, not refused: 30000 + 5000 ends at 32768. After the global is lowered,
// 19000 + 5000 ends at 20000.
TEST_F(UnitHitsTest, ExperienceIsCappedBySessionValue) {
    HitUnit& u = unit(0);
    u.experience = 30000;
    u.addExperience(5000);
    EXPECT_EQ(u.experience, 32768);
    g_experienceCap = 20000;
    u.experience = 19000;
    u.addExperience(5000);
    EXPECT_EQ(u.experience, 20000);
}

// Healing from 90 by 30 stops at the maximum of 100. The first call names owner 12 and leaves no
// attacker on record, while the loss caused by owner 1 is remembered.
TEST_F(UnitHitsTest, ChangeHealthHealsToTheMaximumAndKillsAtZero) {
    HitUnit& u = unit(0, 90);
    u.changeHealth(30, 0, 12);
    EXPECT_EQ(u.health, 100);
    EXPECT_EQ(u.lastAttackerOwner, UNIT_LAST_ATTACKER_NONE);
    u.changeHealth(-10, 0, 1);
    EXPECT_EQ(u.health, 90);
    EXPECT_EQ(u.lastAttackerOwner, 1);
    // Far more than the health left, so the unit dies here instead of going below zero.
    damageUnit(u, -500, 4 | 8, 1);
    EXPECT_FALSE(u.isAlive());
    EXPECT_EQ(u.health, 100); // the wreck's own hit points
}

// A cry needs a heavy loss, a result below half and a lucky bit from the shared generator. From
// 100, a loss of 60 leaves 40 and may cry; a loss of 20 leaves 80 and may not.
TEST_F(UnitHitsTest, AHardBlowBelowHalfSometimesCriesOut) {
    const struct {
        const char* name;
        int16_t before;
        int32_t delta;
        bool mayCry;
    } cases[] = {
        {"a hard blow below half", 100, -60, true},
        {"a small blow below half", 40, -6, false},
        {"a hard blow above half", 100, -20, false},
    };
    for (const auto& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            resetUnitRegistry();
            HitUnit& u = unit(0, c.before);
            // The multiplication wraps at 32 bits and spreads the small seeds over the whole
            // range.
            syncRandom = seed * 2654435761u;
            uint32_t copy = syncRandom;
            // Predicts the draw on a copy taken before the call. Since the copy takes one step,
            // the cry has to use the first number drawn.
            const bool bitClear = ((nextRandom(copy) >> 16) & 1u) == 0;
            u.changeHealth(c.delta, 0, 1);
            const bool cried = !u.said.empty() && u.said[0] == 3;
            EXPECT_EQ(cried, c.mayCry && bitClear) << c.name << " seed " << seed;
        }
    }
}

// A wreck loses health at half rate: the hit of 40 takes 20, from 30 to 10, and the next one stops
// at 0. Nobody gains experience from it.
TEST_F(UnitHitsTest, DeadUnitWearsDownWithoutEffect) {
    HitUnit& u = unit(0, 30);
    u.state |= UNIT_DEAD;
    Shot s = shot(1, 40);
    u.takeHit(s, false);
    EXPECT_EQ(u.health, 10);
    u.takeHit(s, false);
    EXPECT_EQ(u.health, 0);
    EXPECT_EQ(u.experience, 0);
}

// The higher of the two values counts, in 256ths of the damage. At first that is the protection's
// 128 against the armour's 64, giving 100 * 128 / 256 = 50; full experience adds 128 more and lets
// the whole 100 through.
TEST_F(UnitHitsTest, ExpectedDamageTakesTheWeakerOfArmourAndProtection) {
    desc_.armor[HIT_PLAIN][0] = {64, 0};
    desc_.protection[HIT_PLAIN][0] = {128, 128};
    HitUnit& u = unit(0);
    EXPECT_EQ(u.expectedDamage(HIT_PLAIN, 100), 50);
    u.experience = 32768;
    EXPECT_EQ(u.expectedDamage(HIT_PLAIN, 100), 100);
    // A negative hit type must give 0 and not index the tables.
    EXPECT_EQ(u.expectedDamage(-1, 100), 0);
}

// Each crew place gets its own chance, not each soldier aboard: one soldier in a vehicle with
// three places yields three at certain chance. An empty vehicle yields none, and flag 2 suppresses
// the escape altogether.
TEST_F(UnitHitsTest, CrewEscapesFromADyingVehicleByItsChance) {
    TestUnitDesc soldier("soldier");
    soldier.classFlags |= uint64_t{1} << UDF_SOLDIER;
    desc_.crewUnit = &soldier;
    desc_.crewNumber = 3;
    const struct {
        const char* name;
        int32_t chance; // out of 256
        uint32_t flags;
        int32_t crew;
        int escaped;
    } cases[] = {
        {"certain escape: every place", 256, 0, 1, 3},
        {"no chance: nobody", 0, 0, 1, 0},
        {"a death without escape", 256, 2, 1, 0},
        {"no crew aboard: nobody", 256, 0, 0, 0},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        clearMapLayers();
        // The counter lives in the descriptor, outside the registry, so resetting the units does
        // not reset it.
        soldier.made = 0;
        desc_.crewVer = {c.chance, 0};
        HitUnit& u = unit(0);
        // The crew slots must be allocated before they are filled below.
        u.container.allocate(&u, desc_.crewNumber, 0);
        for (int32_t i = 0; i < c.crew; ++i)
            u.container.crew[i].desc = &soldier;
        u.container.crewCount = c.crew;
        u.die(c.flags | 4 | 8, 1);
        EXPECT_EQ(soldier.made, c.escaped) << c.name;
        EXPECT_FALSE(u.isAlive()) << c.name;
        // The crew is gone from the vehicle whether or not anyone escaped.
        EXPECT_EQ(u.container.crewCount, 0) << c.name;
        EXPECT_EQ(u.lastAttackerOwner, 1) << c.name;
    }
    // The soldier descriptor is a local that ends with this test, while desc_ lives on until the
    // fixture is destroyed.
    desc_.crewUnit = nullptr;
    desc_.crewNumber = 0;
}

// Removal takes the units off the list completely and leaves no wreck behind, so one entry
// remains, that of the other player.
TEST_F(UnitHitsTest, RemovedPlayersUnitsAreDestroyedAndGone) {
    HitUnit& u = unit(3);
    HitUnit& other = unit(4);
    // Looking the survivor up by its saved id shows that the registry still maps it to the same
    // object.
    const uint16_t otherId = other.id;
    removePlayerUnits(3);
    EXPECT_EQ(unitById(otherId), &other);
    int left = 0;
    for (Unit* v = unitList; v != nullptr; v = v->nextUnit)
        ++left;
    EXPECT_EQ(left, 1);
    static_cast<void>(u);
}

} // namespace
