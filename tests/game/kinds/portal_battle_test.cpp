// A battle carried through a network: a squad ordered into the near gate is sent onto the far gate,
// which the enemy holds with an exhausted garrison; the squad arrives as the assault, fights it out
// inside and takes the far gate. Every step is a plain order. The battle is fought twice from the same
// start, the second time with the effects generator stepped before every tick; both agree on the world
// digest after every tick.
#include "engine/random/random.h"
#include "game/units/unit_registry.h"
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/portal_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace hw = house_world;
namespace pw = portal_world;

constexpr int32_t SQUAD = 3;
constexpr int32_t GARRISON = 2;
constexpr int32_t BOARDING_TICKS = 300;
constexpr int32_t BATTLE_TICKS = 600;

struct Outcome {
    std::vector<uint64_t> digests;
    bool boarded = false;   // the whole squad sat in the near gate
    bool travelled = false; // journeys were under way
    bool fought = false;    // a fight ran inside the far gate
    uint32_t farOwner = 0;
    int32_t farOccupants = 0;
    uint32_t nearOwner = 0;
};

class PortalBattleTest : public PortalWorld {
  protected:
    static int32_t occupants(const PortalUnit& unit) {
        int32_t n = 0;
        for (const SoldierRecord& record : unit.occupants)
            n += record.desc != nullptr ? 1 : 0;
        return n;
    }

    Outcome fight(bool disturb) {
        Outcome out;
        restartBattle();
        PortalUnit& near = portal(pw::NEAR_GATE);
        PortalUnit& far = portal(pw::FAR_GATE);
        // The far gate's garrison has no ammunition left.
        for (int32_t k = 0; k < GARRISON; ++k)
            enter(far, hw::THEM);
        for (SoldierRecord& record : far.occupants) {
            record.ammo1 = 0;
            record.ammo2 = 0;
        }
        for (int32_t k = 0; k < SQUAD; ++k) {
            Unit& soldier = makeSoldier(hw::US, {near.cellX - 1 + k, near.cellY + 4});
            soldier.queueOrder(ORDER_GOIN, 0, unitHandle(&near).value);
        }
        for (int32_t t = 1; t <= BOARDING_TICKS + BATTLE_TICKS; ++t) {
            if (t == BOARDING_TICKS + 1)
                near.queueOrderAt(ORDER_TRANSFER, static_cast<uint16_t>(far.pixelX()),
                                  static_cast<uint16_t>(far.pixelY()), &far);
            if (disturb)
                static_cast<void>(nextRandom(localRandom));
            runTicks(1);
            out.digests.push_back(worldDigest());
            out.boarded = out.boarded || (occupants(near) == SQUAD && near.owner == hw::US);
            out.travelled = out.travelled || near.transitCount != 0;
            out.fought = out.fought || far.fighting != 0;
        }
        out.farOwner = far.owner;
        out.farOccupants = occupants(far);
        out.nearOwner = near.owner;
        return out;
    }
};

TEST_F(PortalBattleTest, ASquadTravelsThroughTheNetworkAndTakesTheFarGateAlikeInTwoRuns) {
    localRandom = 1;
    const Outcome first = fight(false);
    localRandom = 0x9E3779B9u;
    const Outcome second = fight(true);

    EXPECT_TRUE(first.boarded) << "the squad went into the near gate";
    EXPECT_TRUE(first.travelled) << "and was sent on";
    EXPECT_TRUE(first.fought) << "the assault was fought out inside the far gate";
    EXPECT_EQ(first.farOwner, hw::US) << "and won";
    EXPECT_GT(first.farOccupants, 0);
    EXPECT_EQ(first.nearOwner, hw::NOBODY) << "the emptied near gate belongs to nobody";

    expectSameDigests(first.digests, second.digests);
}

} // namespace
