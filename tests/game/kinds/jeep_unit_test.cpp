// The jeep's own record: its set-up from a mission record, its seats and what its digest holds.
#include "tests/game/kinds/jeep_world.h"

#include "engine/random/random.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace gw = gun_world;
namespace jw = jeep_world;

// Reads the wait bounds from the loaded misc table, so the set-up test follows the data set
// instead of repeating its numbers.
class JeepUnitTest : public JeepWorld {
  protected:
    // The computer player's wait pair {a, b - a} of "misc\misc" as its two file values.
    static void pairBounds(AiWaitPair which, int32_t& low, int32_t& high) {
        // The table keeps a start and a width, not two ends: a base of 20 with a spread of 40
        // gives back low 20 and high 60.
        const ValuePair& pair = miscTables.settings.aiWaitPairs[which];
        low = pair.base;
        high = pair.base + pair.spread;
    }
};

TEST_F(JeepUnitTest, SetUpDrawsTheComputerPlayersWaitsAndStartsUnseenWithoutBars) {
    int32_t attackLow = 0, attackHigh = 0, zoneLow = 0, zoneHigh = 0, moveLow = 0, moveHigh = 0;
    pairBounds(AI_TANK_WAIT_START_ATTACK, attackLow, attackHigh);
    pairBounds(AI_TANK_WAIT_TO_ZONE_MOVE, zoneLow, zoneHigh);
    pairBounds(AI_TANK_WAIT_RND_MOVE, moveLow, moveHigh);
    // Gathers the distinct waits of twenty set-ups. A constant would satisfy the bounds below, so
    // only a second value shows that a draw took place.
    std::set<int32_t> randomMoveWaits;
    for (int32_t round = 0; round < 20; ++round) {
        // Created directly rather than through makeJeep, because the fields must be spoiled
        // between creation and the set-up from the record.
        auto* jeep = dynamic_cast<JeepUnit*>(createUnit(&jeepDesc(), gw::US));
        ASSERT_NE(jeep, nullptr);
        // Every bit is set beforehand so that the expected 0xFE proves both halves: bit 0 is
        // cleared and the other seven survive.
        jeep->aiFlags = 0xFF;
        jeep->screenRecord.y = 100;
        jeep->screenRecord.bars = 0;
        jeep->screenRecord.flags = 0x33;
        jeep->initFromRecord({.health = jw::HEALTH, .x = 100, .y = 100, .direction = 5});
        EXPECT_EQ(jeep->aiFlags, 0xFE) << "bit 0 cleared, the others kept";
        EXPECT_GE(jeep->aiWaitAttack, attackLow);
        EXPECT_LE(jeep->aiWaitAttack, attackHigh);
        // The zone and random move waits are held at a quarter of the table's values, while the
        // attack wait above is held whole. Truncating division keeps the order, so the bounds may
        // be divided the same way: 10 to 21 becomes 2 to 5.
        EXPECT_GE(jeep->aiWaitZoneMove, zoneLow / 4);
        EXPECT_LE(jeep->aiWaitZoneMove, zoneHigh / 4);
        EXPECT_GE(jeep->aiWaitRandomMove, moveLow / 4);
        EXPECT_LE(jeep->aiWaitRandomMove, moveHigh / 4);
        randomMoveWaits.insert(jeep->aiWaitRandomMove);
        EXPECT_EQ(jeep->screenRecord.y, UNIT_RECORD_HIDDEN);
        EXPECT_EQ(jeep->screenRecord.bars & 0xFF, UNIT_BAR_NONE) << "no health bar";
        EXPECT_EQ(jeep->screenRecord.flags, 0);
        EXPECT_EQ(jeep->body, 5);
    }
    // This needs a pair wide enough to leave different values after the division by 4; a pair of 8
    // to 11 would give 2 each time.
    EXPECT_GT(randomMoveWaits.size(), 1u) << "the waits are drawn";
}

TEST_F(JeepUnitTest, EachSeatHasItsOffsetPerBodyDirectionAndOnlyFourSeatsExist) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(2, 2));
    JeepDesc& d = jeepDesc();
    // A seat the table marks as missing answers the mark.
    d.riderPoints[2][9] = UnitHotPoint{JEEP_NO_SEAT, JEEP_NO_SEAT};
    // Walks the whole table, the entry just overwritten included, so a mix-up of seat and
    // direction shows up wherever their entries differ.
    for (int32_t direction = 0; direction < BODY_DIRECTIONS; ++direction) {
        jeep.body = static_cast<uint8_t>(direction);
        for (int32_t seat = 0; seat < JEEP_SEATS; ++seat) {
            int32_t dx = 0;
            int32_t dy = 0;
            jeep.riderOffset(seat, dx, dy);
            EXPECT_EQ(dx, d.riderPoints[seat][direction].x) << seat << " " << direction;
            EXPECT_EQ(dy, d.riderPoints[seat][direction].y) << seat << " " << direction;
        }
    }
    // Pins the marked entry to the constant itself, since the loop above only compares the answer
    // with the table.
    jeep.body = 9;
    int32_t dx = 0;
    int32_t dy = 0;
    jeep.riderOffset(2, dx, dy);
    EXPECT_EQ(dx, JEEP_NO_SEAT);
    // One below the first seat, one past the last and one further out. Both outputs return to 0
    // each round, so the mark has to be written anew and cannot be left over from the seat before.
    for (const int32_t seat : {-1, JEEP_SEATS, JEEP_SEATS + 3}) {
        dx = 0;
        dy = 0;
        jeep.riderOffset(seat, dx, dy);
        EXPECT_EQ(dx, JEEP_NO_SEAT) << seat;
        EXPECT_EQ(dy, JEEP_NO_SEAT) << seat;
    }
}

TEST_F(JeepUnitTest, ARiderWithoutASeatFiresFromTheJeepItself) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(2, 2));
    ASSERT_TRUE(addRiders(jeep, 2));
    // Three cells of 32 pixels are 96 pixels, inside the rifle's range of 128. The large health
    // keeps the target alive while the riders shoot.
    Unit& enemy = makeTarget(TextMap::at(5, 2), "fx_gunner", 20000);
    // Seat 0 is missing for every direction; seat 1 sits where the table says.
    JeepDesc& d = jeepDesc();
    // All directions of seat 0 are marked, so the outcome does not hang on where the body points
    // when the rider fires.
    for (UnitHotPoint& point : d.riderPoints[0])
        point = UnitHotPoint{JEEP_NO_SEAT, JEEP_NO_SEAT};
    // Stops at the first tick in which passenger 0 has spent ammunition, so its shot is looked for
    // while still fresh; thirty ticks is the limit if it holds fire.
    for (int32_t t = 0; t < 30 && jeep.container.passengers[0].ammo1 == jw::RIDER_AMMO1; ++t)
        runTicks(1);
    // Without this stop, a rider that never fired would be reported as a shot from the wrong
    // place.
    ASSERT_LT(jeep.container.passengers[0].ammo1, jw::RIDER_AMMO1);
    bool fromTheJeep = false;
    // Both the flying and the waiting list are searched, as a new shot may be in either. Rider 1
    // may have fired too, so one match among all the shots is enough.
    for (const Shot* shot = flyingShots(); shot != nullptr; shot = shot->next)
        fromTheJeep = fromTheJeep || (shot->startX == jeep.pixelX() && shot->startY == jeep.pixelY());
    for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
        fromTheJeep = fromTheJeep || (shot->startX == jeep.pixelX() && shot->startY == jeep.pixelY());
    EXPECT_TRUE(fromTheJeep);
    (void)enemy;
}

TEST_F(JeepUnitTest, TheDigestHoldsTheComputerPlayersFieldsAndTheFireMasksButNotTheScreenRecord) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(2, 2));
    const uint64_t start = worldDigest();
    jeep.screenRecord.x = 77;
    jeep.screenRecord.bars = 12;
    jeep.screenRecord.flags = 0x81;
    EXPECT_EQ(worldDigest(), start);
    struct Change {
        const char* field;
        void (*apply)(JeepUnit&);
    };
    // Each entry flips a bit or adds one, which alters the field whatever it held; assigning a
    // fixed value might change nothing.
    const Change changes[] = {
        {"ai flags", [](JeepUnit& j) { j.aiFlags ^= 0x10; }},
        {"attack wait", [](JeepUnit& j) { ++j.aiWaitAttack; }},
        {"zone wait", [](JeepUnit& j) { ++j.aiWaitZoneMove; }},
        {"random move wait", [](JeepUnit& j) { ++j.aiWaitRandomMove; }},
        {"out of range mask", [](JeepUnit& j) { j.firedOutOfRange ^= 1; }},
        {"no solution mask", [](JeepUnit& j) { j.firedNoSolution ^= 2; }},
    };
    // The changes pile up on one jeep, so the digest is taken again before each one. Comparing
    // with the first digest would let an earlier change hide a field that is left out.
    for (const Change& change : changes) {
        const uint64_t before = worldDigest();
        change.apply(jeep);
        EXPECT_NE(worldDigest(), before) << change.field;
    }
}

} // namespace
