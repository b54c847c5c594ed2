// What a unit says and shows: speech events and their timers, the acknowledgement tables, the status
// panel's record and the cursor's relation words.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"
#include "game/world/desc/sound_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

namespace {

// A unit with the root speech and status behaviour.
class SpeakingUnit : public Unit {};

class SpeakingDesc : public UnitDesc {
  public:
    // Sound type 2 and native 1 choose the [2][1] part of the sound tables used below. Health 200
    // and ammo1 50 are the full values against which percentages are measured, and ammo2 0 means
    // there is no second weapon value to show.
    SpeakingDesc() : UnitDesc("rifleman") {
        native = 1;
        soundType = 2;
        health = 200;
        ammo1 = 50;
        ammo2 = 0;
    }
    Unit* createUnit() const override { return new SpeakingUnit(); }
};

class UnitSpeechTest : public UnitCoreTest {
  protected:
    UnitSpeechTest() {
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 64, .height = 64, .weather = 0};
        clearMapLayers();
        soundTables = SoundTables{};
        // Well above zero, so that tests can set timers before, at and after the current tick.
        g_unitTick = 1000;
        for (int p = 0; p < PLAYER_COUNT; ++p) {
            // Each player starts as a friend of itself alone and an enemy of nobody; tests that
            // need other relations change the masks.
            playerFriendMask[p] = static_cast<uint16_t>(1u << p);
            playerEnemyMask[p] = 0;
        }
    }
    ~UnitSpeechTest() override {
        // The units point to desc_, which is destroyed right after this body, so they have to go
        // first. The map size is reset only after them as well.
        resetUnitRegistry();
        mapInfo = MapInfo{};
        g_unitTick = 0;
    }

    Unit& speaker(int32_t x, int32_t y, uint32_t owner = 0) {
        Unit* unit = createUnit(&desc_, owner);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        // The position is given to the unit's own fields and to the map, so that the two agree on
        // where it stands.
        unit->enterCell(x, y);
        return *unit;
    }

    SpeakingDesc desc_;
};

TEST_F(UnitSpeechTest, AnEventDueNowIsNotSpokenItsTimerOnlyComesUpToThreeTicksSooner) {
    Unit& unit = speaker(20, 20);
    Unit& listener = speaker(21, 20);
    // The shift is drawn from syncRandom, so many seeds are tried and the limits have to hold for
    // each draw.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        syncRandom = seed;
        // Equal to the current tick, which does not count as past yet. The event stays unspoken
        // and the timer ends between 997 and 1000.
        unit.speechTimers[SCREAM_UNDER_ATTACK] = g_unitTick;
        listener.speechTimers[SCREAM_UNDER_ATTACK] = 0;
        unit.sayEvent(SCREAM_UNDER_ATTACK, 1);
        EXPECT_LE(unit.speechTimers[SCREAM_UNDER_ATTACK], g_unitTick);
        EXPECT_GE(unit.speechTimers[SCREAM_UNDER_ATTACK], g_unitTick - 3);
        EXPECT_EQ(listener.speechTimers[SCREAM_UNDER_ATTACK], 0u); // nothing was said
    }
    // Near tick 0 a timer never wraps round to the far future.
    g_unitTick = 0;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        syncRandom = seed;
        // With up to 3 ticks taken off, an unsigned timer of 1 could become 4294967294 and silence
        // the event practically for good. It has to stop at 0.
        unit.speechTimers[0] = 1;
        unit.sayEvent(0, 1);
        EXPECT_LE(unit.speechTimers[0], 1u);
    }
}

TEST_F(UnitSpeechTest, ASpokenEventSilencesTheSameEventAroundForItsDelay) {
    soundTables.scream[2][1][SCREAM_ENEMY_IN_SIGHT][0].value = 100;
    Unit& unit = speaker(20, 20);
    // The reach is a square: 12 cells off on both axes is inside, while the far unit, 13 off on
    // one axis, is outside although it is closer in a straight line.
    Unit& near = speaker(32, 8); // 12 cells off on both axes
    Unit& far = speaker(33, 20);
    near.speechTimers[SCREAM_START_ATTACK] = 7;
    far.speechTimers[SCREAM_ENEMY_IN_SIGHT] = 0;
    // One tick in the past, so this time the event is really spoken.
    unit.speechTimers[SCREAM_ENEMY_IN_SIGHT] = g_unitTick - 1;
    near.speechTimers[SCREAM_ENEMY_IN_SIGHT] = 0;
    unit.sayEvent(SCREAM_ENEMY_IN_SIGHT, 1);
    for (Unit* silenced : {&unit, &near}) {
        // At tick 1000 with a table value of 100 the timer lands from 1100 to 1199: the delay
        // itself plus a random part smaller than the delay.
        EXPECT_GE(silenced->speechTimers[SCREAM_ENEMY_IN_SIGHT], g_unitTick + 100);
        EXPECT_LT(silenced->speechTimers[SCREAM_ENEMY_IN_SIGHT], g_unitTick + 200);
    }
    EXPECT_EQ(near.speechTimers[SCREAM_START_ATTACK], 7u); // other events keep their timers
    EXPECT_EQ(far.speechTimers[SCREAM_ENEMY_IN_SIGHT], 0u);

    // A later timer stays.
    near.speechTimers[SCREAM_ENEMY_IN_SIGHT] = g_unitTick + 5000;
    unit.speechTimers[SCREAM_ENEMY_IN_SIGHT] = 0;
    unit.sayEvent(SCREAM_ENEMY_IN_SIGHT, 1);
    // The new timer would be below 1200 and the old one is 6000. Speaking may only lengthen a
    // silence, never shorten one.
    EXPECT_EQ(near.speechTimers[SCREAM_ENEMY_IN_SIGHT], g_unitTick + 5000);
}

TEST_F(UnitSpeechTest, AlertEventsOnlyRaiseTheAlertAndTouchNoTimer) {
    // Gives event 0 a delay, so that an alert number handled like that ordinary event would leave
    // a trace in the listener's timers.
    soundTables.scream[2][1][0][0].value = 100;
    Unit& unit = speaker(20, 20);
    Unit& listener = speaker(20, 21);
    const uint32_t seed = syncRandom = 12345;
    for (int32_t event : {128, 129, 200}) {
        unit.sayEvent(event, 1);
        unit.say(event);
    }
    // An unchanged seed proves that no random number was drawn for any of these events.
    EXPECT_EQ(syncRandom, seed);
    for (uint32_t timer : listener.speechTimers)
        EXPECT_EQ(timer, 0u);
}

TEST_F(UnitSpeechTest, AcknowledgementsComeFromTheTablesOfTheSoundTypeNationAndVoice) {
    Unit& unit = speaker(20, 20);
    // The first argument picks the voice: up to 16383 gives voice 0, from 16384 on voice 1. The
    // two calls test both sides of that border.
    EXPECT_EQ(unit.selectSound(16383), &soundTables.select[2][1][0]);
    EXPECT_EQ(unit.selectSound(16384), &soundTables.select[2][1][1]);
    EXPECT_EQ(unit.orderAckSound(0, 45), &soundTables.ack[2][1][4][0]);
    EXPECT_EQ(unit.orderAckSound(20000, 3), &soundTables.ack[2][1][3][1]);
    // Without a speech nation there is no table row to index, so both lookups must return null
    // before they use the value.
    desc_.native = UNIT_SPEECH_NATION_NONE;
    EXPECT_EQ(unit.selectSound(0), nullptr);
    EXPECT_EQ(unit.orderAckSound(0, 3), nullptr);
}

TEST_F(UnitSpeechTest, TheStatusRecordScalesEachValueAndHidesWhatThePlayerMayNotSee) {
    Unit& unit = speaker(20, 20);
    unit.health = 50;
    unit.ammo1 = 10;
    unit.experience = 16384;
    unit.morale = 0;
    UnitStatusInfo info;
    EXPECT_FALSE(unit.statusInfo(info));
    EXPECT_EQ(info.kind, STATUS_KIND_UNIT);
    EXPECT_STREQ(info.name, desc_.displayName);
    EXPECT_EQ(info.health, 50);
    // 50 of 200 is 25 percent; in the same way ammo1 below is 10 of 50, or 20 percent.
    EXPECT_EQ(info.healthPercent, 25);
    EXPECT_EQ(info.skill, 500); // 16384 x 125 / 4096
    EXPECT_EQ(info.skillPercent, 50);
    EXPECT_EQ(info.experience, 500);
    EXPECT_EQ(info.experiencePercent, 50);
    EXPECT_EQ(info.morale, 500); // 32767 x 10 / 655
    EXPECT_EQ(info.moralePercent, 50);
    EXPECT_EQ(info.ammo1, 10);
    EXPECT_EQ(info.ammo1Percent, 20);
    EXPECT_EQ(info.ammo2, STATUS_VALUE_NONE); // the second weapon has no ammunition
    EXPECT_EQ(info.ammo2Percent, STATUS_PERCENT_NONE);

    // Under an officer the panel skill is at least 3277 plus half the experience.
    unit.experience = 1000;
    unit.state |= 1u << UNIT_OFFICER_SHIFT;
    EXPECT_FALSE(unit.statusInfo(info));
    // (3277 + 500) * 125 / 4096 gives 115, where the bare experience of 1000 would give only 30.
    EXPECT_EQ(info.skill, (3277 + 500) * 125 / 4096);

    // A stranger's ammunition is not shown; a scratch is at least 1 percent.
    Unit& stranger = speaker(21, 20, 3);
    // 1 of 200 is 0 in whole percent. The record lifts it to 1, so a unit that still has health
    // never shows as having none.
    stranger.health = 1;
    EXPECT_FALSE(stranger.statusInfo(info));
    EXPECT_EQ(info.ammo1, STATUS_VALUE_NONE);
    EXPECT_EQ(info.ammo1Percent, STATUS_PERCENT_NONE);
    EXPECT_EQ(info.healthPercent, 1);
}

TEST_F(UnitSpeechTest, TheStatusRecordSurvivesDescriptionsWithoutAScale) {
    Unit& unit = speaker(20, 20);
    // Both scales are divisors, so a zero health maximum and an empty morale range have to give 0
    // percent and not a division by zero.
    desc_.health = 0;
    desc_.moraleMax = -32767; // no morale range at all
    unit.health = 10;
    unit.morale = 100;
    UnitStatusInfo info;
    EXPECT_FALSE(unit.statusInfo(info));
    EXPECT_EQ(info.healthPercent, 0);
    EXPECT_EQ(info.moralePercent, 0);
}

TEST_F(UnitSpeechTest, AnUnmannedUnitShowsNoSkillExperienceOrMorale) {
    // The description asks for a crew of 2 and nobody is put aboard, which makes the unit
    // unmanned.
    desc_.crewNumber = 2;
    Unit& unit = speaker(20, 20);
    unit.health = 200;
    UnitStatusInfo info;
    // Returns true here and false for the units in the tests above. Health is still filled in;
    // only the values that belong to a crew are hidden.
    EXPECT_TRUE(unit.statusInfo(info));
    EXPECT_EQ(info.healthPercent, 100);
    EXPECT_EQ(info.skill, STATUS_VALUE_NONE);
    EXPECT_EQ(info.experience, STATUS_VALUE_NONE);
    EXPECT_EQ(info.morale, STATUS_VALUE_NONE);
    EXPECT_EQ(info.skillPercent, STATUS_PERCENT_NONE);
    EXPECT_EQ(info.experiencePercent, STATUS_PERCENT_NONE);
    EXPECT_EQ(info.moralePercent, STATUS_PERCENT_NONE);
}

TEST_F(UnitSpeechTest, TheRelationToTheLocalPlayer) {
    Net::localPlayer = 0;
    playerFriendMask[0] = 0b0011;
    playerEnemyMask[0] = 0b0100;
    const struct {
        uint32_t owner;
        uint32_t relation;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {UNIT_OWNER_NOBODY, 2}};
    // Own units give 1, enemies 3 and all others 2. Friend 1, player 3, who is in neither mask,
    // and the nobody owner therefore look the same.
    for (const auto& c : cases) {
        Unit& unit = speaker(20, 20, c.owner);
        // Filled with 9, which is none of the expected values, so a word that is not written shows
        // up.
        uint32_t words[3] = {9, 9, 9};
        unit.relationToLocalPlayer(words);
        EXPECT_EQ(words[0], 2u) << c.owner;
        EXPECT_EQ(words[1], c.relation) << c.owner;
        EXPECT_EQ(words[2], 0u) << c.owner;
    }
}

} // namespace
