#pragma once
// What the battles fought on a kinds test world share: the world set back to the battle's start before
// each run (no units, no crew record ids handed out, no shots or orders, the field drawn anew with room
// for the remains of the fallen, the game generator at START_SEED, the next tick 1), and a tick that
// keeps the world digest, with the effects generator stepped first when asked, so that two runs can
// be compared tick by tick.
#include "engine/random/random.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"
#include "tests/game/units/text_map.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Two runs of a battle agree on the world digest after every tick.
inline void expectSameDigests(const std::vector<uint64_t>& first, const std::vector<uint64_t>& second) {
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tick " << t + 1;
}

template <typename World> class FixtureBattle : public World {
  protected:
    using World::World;

    ~FixtureBattle() override {
        LandUnit::instance().freeGraphics();
        mapGrid.objects.free();
    }

    void restartBattle(const std::vector<std::string>& field, uint32_t landObjects) {
        this->restartUnits();
        field_ = std::make_unique<TextMap>(field);
        LandUnit::instance().freeGraphics();
        ASSERT_TRUE(mapGrid.objects.init(landObjects));
    }

    void stepBattle(std::vector<uint64_t>& digests, bool disturb) {
        if (disturb)
            static_cast<void>(nextRandom(localRandom));
        this->runTicks(1);
        digests.push_back(worldDigest());
    }

  private:
    std::unique_ptr<TextMap> field_;
};
