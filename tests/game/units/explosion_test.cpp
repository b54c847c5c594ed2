// Explosions going off on a map: nothing near the edge, animations placed around the point, and the
// added shots thrown around it with the shared generator's draws in their fixed order.
#include "engine/file/file.h"
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/units/anim_pool.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/units.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/text_map.h"
#include "tools/desc/desc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The two seeds differ, and each test compares a generator with its own seed or replayed state to
// tell which one was drawn from.
constexpr uint32_t SEED = 0x2468ACE1u;
constexpr uint32_t LOCAL_SEED = 0x13579BDFu;

// The generators as the game steps them, kept apart from the code under test.
struct Generator {
    uint32_t state;
    // One step of the generator, returning the upper 16 bits of the new state with their sign; the
    // callers mask the sign off. From state 1 the next state is 1103527590, so draw() gives 16838
    // and byte() would give 198.
    int32_t draw() {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>(state) >> 16;
    }
    int32_t rand15() { return draw() & 0x7FFF; }
    int32_t byte() { return draw() & 0xFF; }
    // A value from a to b of the pair "a b".
    int32_t between(int32_t a, int32_t b) {
        // Scales a 15-bit draw to the range, with the product in 64 bits so that it cannot
        // overflow. The upper end is not reached when a < b: between(2, 4) gives at most 2 + 32767
        // * 2 / 32768 = 3. Equal ends still use up one draw.
        return a + static_cast<int32_t>(int64_t{rand15()} * (b - a) / 32768);
    }
};

// Writes small description files to a temporary folder and loads them through the real kinds, so
// explosions run from parsed text. A test calls boom() for its explosion, sets it off, then reads
// the pools and generators; restart() gives a fresh state between cases.
class ExplosionTest : public FileTest {
  protected:
    ExplosionTest()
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
        restart();
        writer_.writeList("animat", {{"animat", "fire"}, {"animat", "smoke"}});
        // Three files for fire and one for smoke, so that the random choice of a file can be
        // checked with and without a real choice.
        writer_.writeDesc("animat", "fire", {"flame 1", "flame2 1", "flame3 1"});
        writer_.writeDesc("animat", "smoke", {"puff 1"});
        writer_.writeList("shots", {{"invis", "frag"}});
        writer_.writeDesc("shots", "frag", {});
        // The files have to be written before this mount, and the mount made before the lists are
        // loaded.
        remount();
        EXPECT_TRUE(animatKind().loadList());
        EXPECT_TRUE(shotsKind().loadList());
    }
    ~ExplosionTest() override {
        // Shots point at their descriptions, and explosions name shots and animations, so the
        // users are freed before the kinds they refer to.
        freeShotPools();
        explosionsKind().freeAll();
        shotsKind().freeAll();
        animatKind().freeAll();
        freeAnimations();
        unmountAll();
        mapInfo = MapInfo{};
    }

    // Empty pools and map chains, generators at their seeds.
    static void restart() {
        ASSERT_TRUE(initShotPools());
        // The cells hold indices into the animation pool, so their chains are emptied along with
        // the pools; an old head would lead animatsOf() to instances of an earlier case.
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        syncRandom = SEED;
        localRandom = LOCAL_SEED;
    }
    // Mounts the folder again, so that files written since are found.
    void remount() {
        unmountAll();
        makeFolder("game");
        EXPECT_NE(mountDirectory(path("game/").c_str(), ""), 0u);
    }
    // The explosion "boom" of the statements, loaded and linked.
    const ExplosionDesc& boom(const std::vector<std::string>& lines) {
        // Frees the explosion of the previous call, so a reference returned earlier must not be
        // used after calling boom() again.
        explosionsKind().freeAll();
        writer_.writeList("explosions", {{"standart", "boom"}});
        writer_.writeDesc("explosions", "boom", lines);
        remount();
        EXPECT_TRUE(explosionsKind().loadList());
        // Linking comes after loading: it resolves the names of animations and shots, whose kinds
        // the constructor has already loaded.
        EXPECT_TRUE(explosionsKind().linkAll());
        Desc* desc = nullptr;
        EXPECT_TRUE(explosionsKind().find("boom", &desc, DescNone::REFUSED));
        const ExplosionDesc* explosion = asExplosionDesc(desc);
        EXPECT_NE(explosion, nullptr);
        return *explosion;
    }
    static const Desc* find(DescKind& kind, const char* name) {
        Desc* desc = nullptr;
        EXPECT_TRUE(kind.find(name, &desc, DescNone::REFUSED));
        return desc;
    }
    static std::vector<const Shot*> waiting() {
        std::vector<const Shot*> shots;
        for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
            shots.push_back(shot);
        return shots;
    }
    static int32_t placedAnimats() {
        // Counts what is missing from the free list, so an instance is found whatever cell it was
        // put in. With one placed, the list is one short of ANIMAT_POOL_SIZE and the result is 1.
        int32_t free = 0;
        for (uint16_t i = freeAnimatHead(); i != ANIMAT_NONE; i = animatAt(i)->next)
            ++free;
        return ANIMAT_POOL_SIZE - free;
    }
    // The instances of cell (x, y), head first.
    static std::vector<const AnimatInstance*> animatsOf(int32_t x, int32_t y) {
        std::vector<const AnimatInstance*> found;
        for (uint16_t i = mapGrid.cellAnimats[cellIndex(x, y)]; i != ANIMAT_NONE; i = animatAt(i)->next)
            found.push_back(animatAt(i));
        return found;
    }

    TextMap map_; // 20 x 16 cells: 640 x 512 map units
    DescWriter writer_;
};

// An explosion that shows an animation and always throws one shot: whether it went off is seen in
// both, and in the shared generator.
const std::vector<std::string> SHOWN_AND_THROWN = {"animats 1", "animat_1 smoke", "addshot frag",
                                                   "addshotrnd 1.0", "addshotnum 1 1"};

TEST_F(ExplosionTest, NothingGoesOffWithinTheEdgeMargin) {
    const ExplosionDesc& explosion = boom(SHOWN_AND_THROWN);
    const int32_t right = mapInfo.width * 32;
    const int32_t bottom = mapInfo.height * 32;
    struct Case {
        int32_t x, y;
        bool goesOff;
    };
    // The margin is 56 map units on each side, and the limit itself still goes off: x = 56 and x =
    // right - 56 do, 55 and right - 55 do not. A point off the map is refused as well.
    const Case cases[] = {
        {55, 200, false},         {56, 200, true},           {200, 55, false},
        {200, 56, true},          {right - 56, 200, true},   {right - 55, 200, false},
        {200, bottom - 56, true}, {200, bottom - 55, false}, {-300, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        restart();
        explosion.explode(c.x, c.y, 0, 0, 1);
        EXPECT_EQ(placedAnimats(), c.goesOff ? 1 : 0);
        EXPECT_EQ(waiting().size(), c.goesOff ? 1u : 0u);
        // A refused explosion must leave both generators untouched. One that goes off moves the
        // shared generator for the shot and the local one for the animation.
        EXPECT_EQ(syncRandom != SEED, c.goesOff);
        EXPECT_EQ(localRandom != LOCAL_SEED, c.goesOff);
    }
}

TEST_F(ExplosionTest, OnlyExplosionDescriptionsGoOffThroughTheForwarder) {
    const ExplosionDesc& explosion = boom(SHOWN_AND_THROWN);
    // Neither a null description nor one of another kind may show anything or draw from the shared
    // generator.
    explodeDesc(nullptr, 200, 200, 0, 0, 0);
    explodeDesc(find(animatKind(), "smoke"), 200, 200, 0, 0, 0);
    EXPECT_EQ(placedAnimats(), 0);
    EXPECT_EQ(syncRandom, SEED);
    explodeDesc(&explosion, 200, 200, 0, 0, 0);
    EXPECT_EQ(placedAnimats(), 1);
    EXPECT_EQ(waiting().size(), 1u);
}

TEST_F(ExplosionTest, AnimationsArePlacedAroundThePointWithTheVariantAndLayer) {
    // The three numbers after the flag are offsets in x, y and height. The slot set to "none"
    // places nothing and takes no local draw, which the final comparison of states confirms.
    const ExplosionDesc& explosion = boom({"animats 3", "animat_1 fire fl_smoke 5 -6 7 1", "animat_2 none",
                                           "animat_3 smoke fl_gun -10 12 0 0"});
    const int32_t x = 200, y = 300, height = 20, variant = 9;
    explosion.explode(x, y, height, variant, 0);
    EXPECT_EQ(syncRandom, SEED); // effects only: the shared generator is not drawn
    EXPECT_EQ(placedAnimats(), 2);
    Generator local{LOCAL_SEED};
    struct Expected {
        const char* animation;
        int32_t x, y, z, fileCount, layers;
    };
    // The two offsets put the instances in different cells, (6, 9) and (5, 9), so each chain holds
    // exactly one.
    const Expected expected[] = {
        {"fire", x + 5, y - 6, height + 7, 3, 0x40 | 0x80},
        {"smoke", x - 10, y + 12, height, 1, 0x08},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.animation);
        // Picks a file from 0 to fileCount - 1: the largest draw with three files gives 32767 * 3
        // >> 15 = 2. With a single file the result is 0, but the draw is still made.
        const int32_t file = (local.rand15() * e.fileCount) >> 15;
        const std::vector<const AnimatInstance*> found = animatsOf(e.x / 32, e.y / 32);
        ASSERT_EQ(found.size(), 1u);
        const AnimatInstance& instance = *found[0];
        EXPECT_EQ(instance.desc, find(animatKind(), e.animation));
        // For fire at (205, 294) with height 27, x - y is -89, stored in 16 bits as 65447; screenY
        // is 499 / 2 - 27 = 222 and depth is 249.
        EXPECT_EQ(instance.screenX, static_cast<uint16_t>(e.x - e.y));
        EXPECT_EQ(instance.screenY, static_cast<uint16_t>((e.x + e.y) / 2 - e.z));
        EXPECT_EQ(instance.depth, (e.x + e.y) / 2);
        EXPECT_EQ(instance.file, file);
        EXPECT_EQ(instance.variant, variant);
        EXPECT_EQ(instance.layers, e.layers);
    }
    EXPECT_EQ(localRandom, local.state);
}

TEST_F(ExplosionTest, AddedShotsAreThrownAroundThePointInTheDrawOrder) {
    const ExplosionDesc& explosion = boom({"addshot frag", "addshotrnd 1.0", "addshotnum 2 4",
                                           "addshotaccuracy 32 96", "addshotdelay 3 9", "addshotdmg 70000"});
    const int32_t x = 300, y = 250;
    explosion.explode(x, y, 40, 17, 3);

    Generator sync{SEED};
    // Replays the expected draws in order: the chance, the count, then angle, distance and delay
    // for each shot. Swapping any two would change the values that follow.
    sync.byte(); // the chance: 1.0 throws whatever the byte
    const int32_t count = sync.between(2, 4);
    struct Thrown {
        int32_t targetX, targetY, delay;
    };
    std::vector<Thrown> thrown;
    for (int32_t i = 0; i < count; ++i) {
        // Maps the 15-bit draw to a full circle: 8192 gives a quarter turn, pi / 2. Sine goes to x
        // and cosine to y, so angle 0 points towards larger y.
        const double angle = sync.rand15() * MATH_PI / 16384;
        const int32_t distance = sync.between(32, 96);
        const int32_t delay = sync.between(3, 9);
        // The point is added before the cast, so the whole coordinate is cut to an integer, not
        // the offset: 300 - 20.5 becomes 279, where cutting the offset first would give 280.
        thrown.push_back({static_cast<int32_t>(x + mathSin(angle) * distance),
                          static_cast<int32_t>(y + mathCos(angle) * distance), delay});
    }
    EXPECT_EQ(syncRandom, sync.state);

    // Each new shot waits at the head of the list: the last thrown comes first.
    const std::vector<const Shot*> shots = waiting();
    ASSERT_EQ(shots.size(), thrown.size());
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        // Reads the list from its end to match throwing order: with three shots, i = 0 takes
        // shots[2].
        const Shot& shot = *shots[shots.size() - 1 - i];
        EXPECT_EQ(shot.desc, find(shotsKind(), "frag"));
        EXPECT_EQ(shot.counter, thrown[i].delay);
        EXPECT_EQ(shot.startX, x);
        EXPECT_EQ(shot.startY, y);
        EXPECT_EQ(shot.targetX, thrown[i].targetX);
        EXPECT_EQ(shot.targetY, thrown[i].targetY);
        EXPECT_EQ(shot.targetZ, 0);
        EXPECT_EQ(shot.shooterId, SHOT_SHOOTER_NONE);
        EXPECT_EQ(shot.targetId, SHOT_UNIT_NONE);
        // The damage keeps only its low 16 bits: 70000 becomes 4464.
        EXPECT_EQ(shot.damage, 70000 & 0xFFFF);
        EXPECT_EQ(shot.step, 0);
        EXPECT_EQ(shot.totalSteps, 1);
        EXPECT_EQ(shot.direction, 0);
        EXPECT_EQ(shot.owner, 3);
    }
    // The targets lie around the point at the thrown distances.
    for (const Thrown& t : thrown) {
        // The drawn distances run from 32 to 95, and cutting both coordinates to integers shifts a
        // target by less than 1.5 units, so the limits of 30 and 98 leave room for rounding.
        const double d = std::hypot(t.targetX - x, t.targetY - y);
        EXPECT_GE(d, 30.0);
        EXPECT_LE(d, 98.0);
    }
}

TEST_F(ExplosionTest, ChanceOneAlwaysThrowsAndChanceZeroOnlyOnAZeroByte) {
    const ExplosionDesc& always = boom({"addshot frag", "addshotrnd 1.0", "addshotnum 1 1"});
    for (uint32_t seed = 0; seed < 256; ++seed) {
        // Repeats the seed's byte through the state, as 0x12 gives 0x12121212, for 256 varied
        // starting states.
        syncRandom = seed * 0x01010101u;
        // The shots pile up over the loop because nothing restarts the pools, so each pass checks
        // for one more than before.
        const size_t before = waiting().size();
        always.explode(200, 200, 0, 0, 0);
        ASSERT_EQ(waiting().size(), before + 1) << seed;
    }
    const ExplosionDesc& rare = boom({"addshot frag", "addshotrnd 0", "addshotnum 1 1"});
    // States whose next byte is 0 and is not.
    uint32_t zeroByte = 0;
    uint32_t otherByte = 0;
    // Starts at 1 because 0 marks a state not found yet. Each pass overwrites one of the two, and
    // the loop ends once both are set.
    for (uint32_t s = 1; zeroByte == 0 || otherByte == 0; ++s) {
        Generator g{s};
        (g.byte() == 0 ? zeroByte : otherByte) = s;
    }
    // Clears the shots of the loop above. It also resets the shared generator, so the chosen state
    // has to be set after it.
    restart();
    syncRandom = otherByte;
    rare.explode(200, 200, 0, 0, 0);
    EXPECT_TRUE(waiting().empty());
    syncRandom = zeroByte;
    rare.explode(200, 200, 0, 0, 0);
    EXPECT_EQ(waiting().size(), 1u);
}

TEST_F(ExplosionTest, CountOfZeroThrowsNothingAfterTheChanceSucceeds) {
    const ExplosionDesc& explosion = boom({"addshot frag", "addshotrnd 1.0", "addshotnum 0 0"});
    explosion.explode(200, 200, 0, 0, 0);
    EXPECT_TRUE(waiting().empty());
    Generator sync{SEED};
    sync.byte();
    // The count draws even though its range is 0 to 0.
    sync.rand15();
    EXPECT_EQ(syncRandom, sync.state); // the chance and the count, nothing more
}

TEST_F(ExplosionTest, ShotsBeyondAnExhaustedPoolAreSkippedWithTheirDraws) {
    const ExplosionDesc& explosion = boom(
        {"addshot frag", "addshotrnd 1.0", "addshotnum 3 3", "addshotaccuracy 10 20", "addshotdelay 1 5"});
    Desc* frag = nullptr;
    ASSERT_TRUE(shotsKind().find("frag", &frag, DescNone::REFUSED));
    // Takes all records but one, so the first of the three shots gets a record and the other two
    // find the pool empty.
    for (int32_t i = 0; i < SHOT_POOL_SIZE - 1; ++i)
        ASSERT_NE(takeShot(frag, 0), nullptr);
    const Shot* before = waitingShots();
    explosion.explode(200, 200, 0, 0, 0);
    EXPECT_NE(waitingShots(), before); // one record was left for the first shot
    EXPECT_EQ(freeShots(), nullptr);
    Generator sync{SEED};
    sync.byte();
    sync.rand15();
    // Three draws for each of three shots, although only one was thrown. The shared generator thus
    // ends in the same state however full the pool is.
    for (int i = 0; i < 3 * 3; ++i)
        sync.rand15();
    EXPECT_EQ(syncRandom, sync.state);
}

} // namespace
