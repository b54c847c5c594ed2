/*
 * Records a run's world digests tick by tick and compares two such runs, while starting the paired
 * runs from different local seeds, so that equal trails show the battle does not depend on that
 * local state.
 */
#include "tests/game/battle/battle_runs.h"

#include "engine/random/random.h"
#include "game/view/map_view/map_view.h"
#include "tools/digest/world_digest.h"

namespace {

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;

} // namespace

void DigestTrail::addTick() {
    digests.push_back(worldDigest());
    lines.push_back(worldDigestLines());
}

void expectSameTrail(const DigestTrail& first, const DigestTrail& second) {
    // ASSERT_EQ leaves only this helper, so the calling test carries on; it also keeps the loop
    // from indexing past a shorter second trail.
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t tick = 0; tick < first.digests.size(); ++tick) {
        if (first.digests[tick] != second.digests[tick]) {
            ADD_FAILURE() << "the worlds differ after tick " << tick + 1;
            EXPECT_EQ(first.lines[tick], second.lines[tick]);
            return;
        }
    }
}

void beginEffectsRun(EffectsRun effects, int32_t emptyX, int32_t emptyY) {
    localRandom = effects == EffectsRun::PLAIN ? FIRST_LOCAL_SEED : SECOND_LOCAL_SEED;
    if (effects == EffectsRun::DISTURBED)
        MapView::setCamera(emptyX, emptyY);
}

void stepEffectsRun(EffectsRun effects) {
    if (effects == EffectsRun::DISTURBED)
        (void)nextRandom(localRandom);
}
