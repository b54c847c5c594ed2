// Officers lifting the morale around them, on the map and among stored soldiers, and medics healing
// stored soldiers.
#include "engine/random/random.h"
#include "game/units/session_values.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_area.h"
#include "game/units/unit_container.h"
#include "game/units/unit_registry.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An independent model of the synchronised generator's 15-bit draws.
struct DrawModel {
    uint32_t state;
    int32_t next() {
        // One linear congruential step, relying on unsigned wrap-around. The draw is bits 16 to 30
        // of the new state, so it lies in 0 to 32767, and multiplying it by n and dividing by
        // 32768 gives 0 to n - 1.
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
};

// Places units by pixel position and runs the map version of the officer influence on them. The
// descriptions differ in what the rule looks at: being an officer, and the morale maximum.
class OfficerInfluenceTest : public UnitCoreTest {
  protected:
    OfficerInfluenceTest() {
        officerDesc_.classFlags |= uint64_t{1} << UDF_SOLDIER;
        officerDesc_.officerRadius = {2, 0};
        cappedDesc_.moraleMax = 50;
        flooredDesc_.moraleMax = -32767;
    }

    // Splits each pixel coordinate into a cell and a remainder shifted up to sub-pixel units.
    // Division and remainder truncate toward zero, so x and y must not be negative; the smallest
    // used is 320 - 20 = 300.
    TestUnit& at(TestUnitDesc& desc, uint32_t owner, int32_t x, int32_t y, int16_t morale) {
        Unit* unit = createUnit(&desc, owner);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x / CELL_PIXELS);
        unit->cellY = static_cast<int16_t>(y / CELL_PIXELS);
        unit->subX = static_cast<int16_t>((x % CELL_PIXELS) << SUB_PIXEL_SHIFT);
        unit->subY = static_cast<int16_t>((y % CELL_PIXELS) << SUB_PIXEL_SHIFT);
        unit->morale = morale;
        return *static_cast<TestUnit*>(unit);
    }

    TestUnitDesc officerDesc_{"officer"};
    TestUnitDesc cappedDesc_{"capped"};
    TestUnitDesc flooredDesc_{"floored"};
};

TEST_F(OfficerInfluenceTest, UnitsOfTheOwnerWithinTheRadiusStepTowardTheLevel) {
    constexpr int32_t X = 320, Y = 320, RADIUS = 64, LEVEL = 100;
    struct Case {
        const char* what;
        TestUnitDesc* desc;
        uint32_t owner;
        int32_t dx, dy;
        int16_t morale;
        bool dead;
        int16_t expectedMorale;
        uint16_t expectedInfluence;
    };
    // A unit below both the level and its own maximum gains a point; otherwise it loses one, down
    // to the floor. There is no resting point: 100 at level 100 becomes 99, and 50 at a maximum of
    // 50 becomes 49. The influence is set to 3 even where the morale cannot move.
    const Case cases[] = {
        {"below the level", &desc_, 1, 10, 10, 0, false, 1, 3},
        {"at the level", &desc_, 1, 0, 0, LEVEL, false, LEVEL - 1, 3},
        {"above the level", &desc_, 1, -20, 5, 400, false, 399, 3},
        {"at its moralemax", &cappedDesc_, 1, 5, 0, 50, false, 49, 3},
        {"broken", &desc_, 1, 0, 30, -32767, false, -32766, 3},
        {"at the floor", &flooredDesc_, 1, 30, 0, -32767, false, -32767, 3},
        {"on the radius", &desc_, 1, 64, 0, 0, false, 1, 3},
        {"octagonally past it", &desc_, 1, 64, 2, 0, false, 0, 0},
        {"of another owner", &desc_, 2, 0, 0, 0, false, 0, 0},
        {"dead", &desc_, 1, 0, 0, 0, true, 0, 0},
        {"an officer", &officerDesc_, 1, 0, 0, 0, false, 0, 0},
    };
    std::vector<TestUnit*> units;
    for (const Case& c : cases) {
        TestUnit& unit = at(*c.desc, c.owner, X + c.dx, Y + c.dy, c.morale);
        if (c.dead)
            unit.state |= UNIT_DEAD;
        units.push_back(&unit);
    }
    applyOfficerInfluence(1, X, Y, RADIUS, LEVEL);
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(units[i]->morale, cases[i].expectedMorale);
        EXPECT_EQ(units[i]->officerInfluence(), cases[i].expectedInfluence);
    }
}

// Influence and healing among soldier records, which need no units in the registry. The experience
// cap is a global, so it is set before each test and put back after it.
class StoredSoldierTest : public ::testing::Test {
  protected:
    StoredSoldierTest() {
        for (UnitDesc* desc : {&private_, &tired_, &officer_, &medic_}) {
            desc->classFlags |= uint64_t{1} << UDF_SOLDIER;
            desc->health = 10;
        }
        officer_.officerRadius = {3, 0};
        officer_.moraleAutoIncrease = 40;
        officer_.moraleMax = 120;
        private_.moraleMax = 150;
        tired_.moraleMax = 100;
        medic_.classFlags |= uint64_t{1} << UDF_MEDIC;
        kit_.init();
        kit_.damage = {2, 4};
        kit_.expa = {100, 200};
        kit_.reloadTime = {0, 0}; // a period of 0 or 1: every step heals
        // The medic holds a pointer to the kit, so a test that changes kit_ later changes what the
        // medic uses.
        medic_.soldierWeapon2 = &kit_;
        g_experienceCap = UNIT_EXPERIENCE_CAP;
    }
    ~StoredSoldierTest() override { g_experienceCap = UNIT_EXPERIENCE_CAP; }

    SoldierRecord record(const UnitDesc& desc, int16_t morale, uint16_t health = 10) const {
        SoldierRecord r;
        r.desc = &desc;
        r.morale = morale;
        r.health = health;
        r.id = 1;
        return r;
    }

    UnitDesc private_{"private"};
    UnitDesc tired_{"tired"};
    UnitDesc officer_{"officer"};
    UnitDesc medic_{"medic"};
    UnitDescShot kit_{};
};

// The officer moves first: 100 + 40 is cut to 120, and the others are then compared with 120, not
// 100. A soldier steps by one point and is capped afterwards, so 300 goes to 299 and then to 150.
// Unlike on the map, a soldier level with the officer stays.
TEST_F(StoredSoldierTest, AnOfficerRaisesItselfAndPullsTheOthersOnePointTowardItsMorale) {
    SoldierRecord officer = record(officer_, 100);
    SoldierRecord records[] = {
        record(private_, 50),   // below: up
        record(private_, 300),  // above: down, then capped at its moralemax
        record(private_, 120),  // at the officer's new morale: stays
        record(tired_, 100),    // below the officer but at its moralemax: stays
        record(officer_, -500), // another officer: left alone
        SoldierRecord{},        // an empty place
    };
    applyOfficerInfluenceToStored(officer, records, 6, true);
    EXPECT_EQ(officer.morale, 120); // +40 stopped at its moralemax
    EXPECT_EQ(records[0].morale, 51);
    EXPECT_EQ(records[1].morale, 150);
    EXPECT_EQ(records[2].morale, 120);
    EXPECT_EQ(records[3].morale, 100);
    EXPECT_EQ(records[4].morale, -500);
    EXPECT_EQ(records[5].desc, nullptr);
}

// The flag governs only the officer's own raise: with false the crew still moves, here from 150
// down to 149. An officer already above its maximum is neither raised nor cut back.
TEST_F(StoredSoldierTest, WithoutSelfRaiseOrAboveItsCeilingTheOfficerKeepsItsMorale) {
    SoldierRecord officer = record(officer_, 100);
    SoldierRecord crew[] = {record(private_, 150)};
    applyOfficerInfluenceToStored(officer, crew, 1, false);
    EXPECT_EQ(officer.morale, 100);
    EXPECT_EQ(crew[0].morale, 149);
    SoldierRecord proud = record(officer_, 200); // above its moralemax of 120
    applyOfficerInfluenceToStored(proud, crew, 0, true);
    EXPECT_EQ(proud.morale, 200);
}

TEST_F(StoredSoldierTest, AMedicHealsOnePatientWithOneKitAndGainsExperience) {
    SoldierRecord medic = record(medic_, 0);
    medic.skill = 16384; // effective skill 0.5: heals 2 + 2, gains 100 + 100
    medic.ammo2 = 8;
    SoldierRecord patient = record(private_, 0, 5);
    SoldierRecord* candidates[] = {&patient};
    healStoredSoldier(medic, candidates, 1);
    EXPECT_EQ(patient.health, 9);
    EXPECT_EQ(medic.ammo2, 7);
    EXPECT_EQ(medic.skill, 16384 + 200);
    // Never past the patient's full health.
    healStoredSoldier(medic, candidates, 1);
    // 9 + 4 would be 13, so the heal is cut to 10, yet it costs a whole kit.
    EXPECT_EQ(patient.health, 10);
    EXPECT_EQ(medic.ammo2, 6);
    // A patient at full health uses no kit.
    healStoredSoldier(medic, candidates, 1);
    EXPECT_EQ(medic.ammo2, 6);
}

TEST_F(StoredSoldierTest, ExperienceStopsAtTheCap) {
    SoldierRecord medic = record(medic_, 0);
    // The gain is 100 + 200 x almost 1, so without the cap the sum would come near 33000.
    medic.skill = 32700;
    medic.ammo2 = 1;
    SoldierRecord patient = record(private_, 0, 1);
    SoldierRecord* candidates[] = {&patient};
    healStoredSoldier(medic, candidates, 1);
    EXPECT_EQ(medic.skill, UNIT_EXPERIENCE_CAP);
    EXPECT_EQ(medic.ammo2, 0);
}

TEST_F(StoredSoldierTest, NoKitOrNoHealingWeaponDrawsNothingAndHealsNobody) {
    SoldierRecord patient = record(private_, 0, 3);
    SoldierRecord* candidates[] = {&patient};
    SoldierRecord empty = record(medic_, 0);
    empty.ammo2 = 0;
    SoldierRecord unarmed = record(private_, 0);
    unarmed.ammo2 = 5;
    // Starts from a known state, so the comparison at the end shows that neither call took a draw.
    // A needless draw would shift the later synchronised results.
    syncRandom = 12345;
    healStoredSoldier(empty, candidates, 1);
    healStoredSoldier(unarmed, candidates, 1);
    EXPECT_EQ(patient.health, 3);
    EXPECT_EQ(unarmed.ammo2, 5);
    EXPECT_EQ(syncRandom, 12345u);
}

TEST_F(StoredSoldierTest, OneChanceInThePeriodAndARandomPatient) {
    kit_.reloadTime = {5, 0};
    SoldierRecord medic = record(medic_, 0);
    medic.ammo2 = 60000;
    // The vector keeps its size from here on, so the pointers in candidates stay valid.
    std::vector<SoldierRecord> patients(3, record(private_, 0, 0));
    SoldierRecord* candidates[] = {&patients[0], &patients[1], &patients[2]};
    syncRandom = 0xC0FFEE;
    DrawModel model{syncRandom};
    int expectedHeals[3] = {};
    int heals = 0;
    for (int step = 0; step < 200; ++step) {
        // Back to 0 each step, so all three stay eligible and a heal shows as exactly 2. The skill
        // share of 4 adds a point only from an effective skill of 8192 up.
        for (SoldierRecord& p : patients)
            p.health = 0;
        healStoredSoldier(medic, candidates, 3);
        // With a period of 5 a draw up to 6553 heals, as 6553 x 5 = 32765 but 6554 x 5 = 32770.
        const bool chance = int64_t{model.next()} * 5 < 32768;
        int expectedPatient = -1;
        // The second draw is taken only after a hit; 10922 is the last value that picks patient 0.
        if (chance)
            expectedPatient = static_cast<int>(int64_t{model.next()} * 3 / 32768);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(patients[static_cast<size_t>(i)].health, i == expectedPatient ? 2 : 0) << step;
        if (expectedPatient >= 0) {
            ++expectedHeals[expectedPatient];
            ++heals;
        }
    }
    // Equal states mean the draws kept in step: one on a step without a heal, two on a step with
    // one.
    EXPECT_EQ(syncRandom, model.state);
    // About one step in five heals, and each patient's turn comes.
    EXPECT_GT(heals, 20);
    EXPECT_LT(heals, 80);
    for (int count : expectedHeals)
        EXPECT_GT(count, 0);
}

} // namespace
