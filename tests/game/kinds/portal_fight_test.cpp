// The fight inside a portal: a bout of unarmed fighters, vehicles running riflemen over by their
// "press_possibility", the defenders' win that restarts the journeys, and the assault that takes the
// portal while occupants above level 0 who never fought stay.
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/kinds/portal_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hw = house_world;
namespace pw = portal_world;

// Stages fights by entering soldiers of both sides into one portal: the first side owns it and
// sits in occupants, while enemies who enter go into attackers and set fighting to 1. The tests
// then edit ammunition, health or whole records directly, so that the result of a bout is known
// beforehand, and step the fight with bout(). Attackers are followed by id with attackerSlotOf and
// defenders with placeOf, since a bout can empty or move a record.
constexpr int32_t UNARMED_LOSS = 10;
constexpr int32_t BOUTS = 20;

class PortalFightTest : public PortalWorld {
  protected:
    // The next tick runs a bout at once.
    void bout(PortalUnit& unit) {
        unit.fightDelay = 0;
        runTicks(1);
    }

    // Both counters must be zero, as a fighter with either kind of ammunition left still counts as
    // armed.
    static void disarm(SoldierRecord& record) {
        record.ammo1 = 0;
        record.ammo2 = 0;
    }

    // A slot is empty when its desc is null, so that is tested before the id. The result is -1
    // once the attacker has died, and also once he has moved into the portal as an occupant.
    static int32_t attackerSlotOf(const PortalUnit& unit, uint32_t id) {
        for (int32_t k = 0; k < HOUSE_UNIT_PLACES; ++k)
            if (unit.attackers[k].desc != nullptr && unit.attackers[k].id == id)
                return k;
        return -1;
    }
};

TEST_F(PortalFightTest, WhenNobodyIsArmedEveryFighterLosesTenAndOneAtExactlyTenDies) {
    struct Case {
        int32_t attackerHealth;
        bool dies;
    };
    // With a loss of 10, an attacker at 10 reaches 0 and dies, while one at 11 is left with 1 and
    // the fight goes on.
    for (const Case c : {Case{UNARMED_LOSS, true}, Case{UNARMED_LOSS + 1, false}}) {
        restartBattle();
        PortalUnit& gate = portal(pw::NEAR_GATE);
        std::vector<uint32_t> defenders = {enter(gate, hw::US), enter(gate, hw::US)};
        const uint32_t attacker = enter(gate, hw::THEM);
        ASSERT_EQ(gate.fighting, 1);
        for (SoldierRecord& record : gate.occupants)
            disarm(record);
        SoldierRecord& stormer = gate.attackers[attackerSlotOf(gate, attacker)];
        disarm(stormer);
        stormer.health = static_cast<uint16_t>(c.attackerHealth);
        bout(gate);
        // The defenders lose their ten in both cases, even when the attacker dies in the same
        // bout.
        for (const uint32_t id : defenders)
            EXPECT_EQ(gate.occupants[placeOf(gate, id)].health, hw::SOLDIER_HEALTH - UNARMED_LOSS);
        // The slot is looked up again because a death empties it; a negative result here means he
        // died.
        const int32_t slot = attackerSlotOf(gate, attacker);
        EXPECT_EQ(slot < 0, c.dies) << "attacker at " << c.attackerHealth;
        if (!c.dies) {
            EXPECT_EQ(gate.attackers[slot].health, c.attackerHealth - UNARMED_LOSS);
            EXPECT_EQ(gate.fighting, 1);
        } else {
            EXPECT_EQ(gate.fighting, 0) << "the defenders hold the portal";
            EXPECT_EQ(gate.owner, hw::US);
        }
    }
}

TEST_F(PortalFightTest, AVehicleRunsARiflemanOverOnlyWhenTheDrawExceedsItsPressPossibility) {
    struct Case {
        int32_t press;
        bool runOver;
    };
    for (const Case c : {Case{100, false}, Case{0, true}}) {
        restartBattle();
        // The value belongs to the description, which all tanks share, and not to the occupant's
        // record. Each case therefore writes its own before the tank goes in.
        dynamic_cast<VehicleDesc&>(unitDesc("tank")).pressPossibility = c.press;
        PortalUnit& depot = portal(pw::NEAR_DEPOT);
        ASSERT_NE(enter(depot, hw::US, "tank"), 0u);
        // The tank fires nothing: only its tracks can hurt the rifleman, whose rifle hardly scratches it.
        disarm(depot.occupants[0]);
        const uint32_t rifleman = enter(depot, hw::THEM);
        ASSERT_GE(attackerSlotOf(depot, rifleman), 0);
        bool goneEarly = false;
        // Stops as soon as the fight is over, so BOUTS is only the upper limit.
        for (int32_t b = 0; b < BOUTS && depot.fighting != 0; ++b) {
            bout(depot);
            // Only a loss in the first three bouts counts as being run over. With a press value of
            // 0 a bout spares the rifleman only on a draw of 0, so three bouts leave ample chance.
            goneEarly = goneEarly || (b < 3 && attackerSlotOf(depot, rifleman) < 0);
        }
        EXPECT_NE(depot.occupants[0].desc, nullptr) << "the tank outlasts the rifle";
        if (c.runOver) {
            EXPECT_TRUE(goneEarly) << "run over unless the draw is 0";
        } else {
            EXPECT_GE(attackerSlotOf(depot, rifleman), 0) << "never run over in " << BOUTS << " bouts";
        }
    }
}

TEST_F(PortalFightTest, DefendersWhoWinStartEveryJourneyAgain) {
    PortalUnit& gate = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    ASSERT_NE(enter(far, hw::US), 0u);
    const uint32_t traveller = enter(gate, hw::US);
    send(gate, exitOf(far), &far);
    // Some of the journey must have passed, or finding remaining equal to total at the end would
    // prove nothing.
    runTicks(10);
    const int32_t place = placeOf(gate, traveller);
    ASSERT_LT(gate.remaining[place], gate.total[place]);
    const uint32_t attacker = enter(gate, hw::THEM);
    SoldierRecord& stormer = gate.attackers[attackerSlotOf(gate, attacker)];
    disarm(stormer);
    // With one health point left he dies in the first bout, so the defenders' win takes a single
    // call.
    stormer.health = 1;
    const int32_t before = gate.remaining[place];
    // No bout may fall into these five ticks: it would kill the stormer and set remaining back to
    // total.
    runTicks(5);
    EXPECT_EQ(gate.remaining[place], before) << "journeys stand still during a fight";
    bout(gate);
    ASSERT_EQ(gate.fighting, 0);
    EXPECT_EQ(attackerSlotOf(gate, attacker), -1);
    // The journey begins again at its full time and does not resume from where it stood.
    EXPECT_EQ(gate.remaining[place], gate.total[place]);
}

TEST_F(PortalFightTest, TheAssaultTakesTheFreePlacesInOrderAndTheUpperOccupantStays) {
    PortalUnit& gate = portal(pw::NEAR_GATE);
    std::vector<uint32_t> garrison;
    // Every place is filled so that the one at index PORTAL_LEVEL1 is sure to be taken.
    for (int32_t k = 0; k < hw::PORTAL_PLACES; ++k)
        garrison.push_back(enter(gate, hw::US));
    const uint32_t upper = gate.occupants[hw::PORTAL_LEVEL1].id;
    ASSERT_NE(upper, 0u);
    // The level-0 defenders are gone: the one upstairs never fights.
    for (int32_t p = 0; p < hw::PORTAL_LEVEL1; ++p)
        gate.occupants[p] = SoldierRecord{};
    std::vector<uint32_t> stormers;
    // There are as many stormers as the portal has places, but only the places below PORTAL_LEVEL1
    // are free, so not all of them can stay.
    for (int32_t k = 0; k < hw::PORTAL_PLACES; ++k)
        stormers.push_back(enter(gate, hw::THEM));
    ASSERT_EQ(gate.fighting, 1);
    bout(gate);
    EXPECT_EQ(gate.fighting, 0);
    EXPECT_EQ(gate.owner, hw::THEM);
    EXPECT_EQ(gate.occupants[hw::PORTAL_LEVEL1].id, upper) << "the occupant above level 0 stays";
    // Places are given out in order of entry: the first stormer to enter gets place 0, the second
    // place 1.
    for (int32_t p = 0; p < hw::PORTAL_LEVEL1; ++p)
        EXPECT_EQ(gate.occupants[p].id, stormers[p]) << "place " << p;
    for (const SoldierRecord& slot : gate.attackers)
        EXPECT_EQ(slot.desc, nullptr);
    // The one without a place got out at the exit.
    bool out = false;
    // The stormers share one description, so the one put out is recognised by his owner and the
    // description pointer of the new occupant of place 0.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        out = out || (unit->owner == hw::THEM && unit->desc == gate.occupants[0].desc);
    EXPECT_TRUE(out);
}

} // namespace
