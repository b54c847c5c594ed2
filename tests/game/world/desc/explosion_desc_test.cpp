// Explosion descriptions: their statements, the animation references they hold and the added shot
// they name, resolved once the shots are loaded.
#include "engine/heap/tagged_heap.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/shot_desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives each test two loaded animations and one shot that is written but not loaded. Animation
// references are resolved while a statement is read, so the animations must be there before an
// explosion loads; the added shot is looked up at link time, so tests that link load the shots
// themselves.
class ExplosionDescTest : public DescTest {
  protected:
    ExplosionDescTest() {
        loadMisc();
        writer_.writeList("animat", {{"animat", "fire"}, {"animat", "smoke"}});
        writer_.writeDesc("animat", "fire", {"flame 1"});
        writer_.writeDesc("animat", "smoke", {"puff 1"});
        writer_.writeList("shots", {{"invis", "frag"}});
        writer_.writeDesc("shots", "frag", {});
        remount();
        EXPECT_TRUE(animatKind().loadList());
    }
    ~ExplosionDescTest() override { freeAnimations(); }

    // Loads one explosion "boom" of the statements; whether every statement was accepted.
    bool loadBoom(const std::vector<std::string>& lines) {
        // Many tests call this repeatedly. Emptying the kind first leaves one "boom" in the list,
        // so a pointer from boom() must be fetched again after each call.
        explosionsKind().freeAll();
        writer_.writeList("explosions", {{"standart", "boom"}});
        writer_.writeDesc("explosions", "boom", lines);
        remount();
        return explosionsKind().loadList();
    }
    static ExplosionDesc* boom() {
        Desc* desc = nullptr;
        EXPECT_TRUE(explosionsKind().find("boom", &desc, DescNone::REFUSED));
        // asExplosionDesc() hands out a pointer to const, and the cast lets callers keep a plain
        // one. It gives null when the lookup found nothing.
        return const_cast<ExplosionDesc*>(asExplosionDesc(desc));
    }
    // The tests compare the returned pointer with the one in a reference, which checks that the
    // reference leads to the loaded animation itself and not merely to one of the same name.
    static const AnimatDesc* animat(const char* name) {
        Desc* desc = nullptr;
        EXPECT_TRUE(animatKind().find(name, &desc, DescNone::REFUSED));
        return dynamic_cast<const AnimatDesc*>(desc);
    }
};

TEST_F(ExplosionDescTest, StandartMakesAnExplosionThatDoesNothingByDefault) {
    ASSERT_TRUE(loadBoom({}));
    const ExplosionDesc* d = boom();
    ASSERT_NE(d, nullptr);
    // The "no crater" value has to differ from 0, because 0 is a crater group of its own, as "vor
    // 0" shows.
    EXPECT_EQ(d->craterKind, EXPLOSION_NO_CRATER);
    EXPECT_EQ(d->animCount, 0);
    EXPECT_EQ(d->anims, nullptr);
    EXPECT_EQ(d->sound.scheme, nullptr);
    EXPECT_EQ(d->addShotName, nullptr);
    EXPECT_EQ(d->noDamage, 0);
    // The conversion answers null both for a null description and for one of another kind, so
    // callers can pass the result of a lookup straight on.
    EXPECT_EQ(asExplosionDesc(nullptr), nullptr);
    EXPECT_EQ(asExplosionDesc(animat("fire")), nullptr);
}

TEST_F(ExplosionDescTest, StatementsFillTheDescription) {
    struct Case {
        const char* line;
        std::function<int32_t(const ExplosionDesc&)> field;
        int32_t expected;
    };
    // Ranges are kept as base and spread, the second number less the first: "2 5" gives 2 and 3,
    // "10 6" gives a spread of -4. A missing second number counts as 0, so "addshotnum 4" has a
    // spread of 0 - 4 = -4. The chance is scaled to 255 and cut down: 0.5 gives 127.5, stored as
    // 127.
    const Case cases[] = {
        {"vor 3", [](const ExplosionDesc& d) { return d.craterKind; }, 3},
        {"vor 15", [](const ExplosionDesc& d) { return d.craterKind; }, 15},
        {"vor none", [](const ExplosionDesc& d) { return d.craterKind; }, EXPLOSION_NO_CRATER},
        {"vor -1", [](const ExplosionDesc& d) { return d.craterKind; }, EXPLOSION_NO_CRATER},
        {"VOR 0", [](const ExplosionDesc& d) { return d.craterKind; }, 0},
        {"nodamage 1", [](const ExplosionDesc& d) { return d.noDamage; }, 1},
        {"addshotdmg 120", [](const ExplosionDesc& d) { return d.addShotDamage; }, 120},
        {"addshotrnd 1.0", [](const ExplosionDesc& d) { return d.addShotChance; }, 255},
        {"addshotrnd 0.5", [](const ExplosionDesc& d) { return d.addShotChance; }, 127},
        {"addshotrnd 0", [](const ExplosionDesc& d) { return d.addShotChance; }, 0},
        {"addshotnum 2 5", [](const ExplosionDesc& d) { return d.addShotCount.base; }, 2},
        {"addshotnum 2 5", [](const ExplosionDesc& d) { return d.addShotCount.spread; }, 3},
        {"addshotnum 4", [](const ExplosionDesc& d) { return d.addShotCount.spread; }, -4},
        {"addshotdelay 10 6", [](const ExplosionDesc& d) { return d.addShotDelay.spread; }, -4},
        {"addshotaccuracy 16 48", [](const ExplosionDesc& d) { return d.addShotDistance.base; }, 16},
        {"addshotaccuracy 16 48", [](const ExplosionDesc& d) { return d.addShotDistance.spread; }, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is loaded into a new explosion, so values set by an earlier case cannot make a
        // later one pass.
        ASSERT_TRUE(loadBoom({c.line}));
        EXPECT_EQ(c.field(*boom()), c.expected);
    }
}

TEST_F(ExplosionDescTest, SoundIsReadWithItsOptions) {
    // With just a name given, the volume falls back to 0.7 and the sound is not forced.
    ASSERT_TRUE(loadBoom({"sound blast"}));
    EXPECT_FLOAT_EQ(boom()->sound.volume, 0.7f);
    EXPECT_EQ(boom()->sound.forced, 0);
    // The delay is written in seconds and stored in thousandths, so 1.5 becomes 1500. The last
    // number sets forced.
    ASSERT_TRUE(loadBoom({"sound blast 0.25 load 1.5 1"}));
    const SoundRef& sound = boom()->sound;
    EXPECT_FLOAT_EQ(sound.volume, 0.25f);
    EXPECT_EQ(sound.delay, 1500u);
    EXPECT_EQ(sound.forced, 1);
}

TEST_F(ExplosionDescTest, AnimationReferencesFillTheirPlaces) {
    // References may come in any order: number 3 is given before number 1. Numbers count from 1
    // and array places from 0, so "animat_3" fills anims[2], and place 1 stays cleared because no
    // line names it.
    ASSERT_TRUE(loadBoom({"animats 3", "animat_3 smoke fl_gun 5 -6 7 1", "animat_1 fire"}));
    const ExplosionDesc* d = boom();
    ASSERT_EQ(d->animCount, 3);
    ASSERT_NE(d->anims, nullptr);
    struct Case {
        const AnimatDesc* animation;
        int layer, dx, dy, dz, standalone;
    };
    const Case cases[] = {
        {animat("fire"), 6, 0, 0, 0, 0}, // the layer of explosion effects, no offsets
        {nullptr, 0, 0, 0, 0, 0},        // never given: cleared
        {animat("smoke"), 3, 5, -6, 7, 1},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const AnimRef& ref = d->anims[i];
        EXPECT_EQ(ref.animation, cases[i].animation);
        EXPECT_EQ(ref.layer, cases[i].layer);
        EXPECT_EQ(ref.dx, cases[i].dx);
        EXPECT_EQ(ref.dy, cases[i].dy);
        EXPECT_EQ(ref.dz, cases[i].dz);
        EXPECT_EQ(ref.standalone, cases[i].standalone);
    }
}

TEST_F(ExplosionDescTest, SecondAnimatsStartsAFreshArray) {
    // The reference to "fire" belongs to the first array and must not survive the second
    // "animats". The new array has one place, which "animat_1" fills.
    ASSERT_TRUE(loadBoom({"animats 2", "animat_2 fire", "animats 1", "animat_1 smoke"}));
    const ExplosionDesc* d = boom();
    ASSERT_EQ(d->animCount, 1);
    EXPECT_EQ(d->anims[0].animation, animat("smoke"));
    // An empty list leaves no array.
    ASSERT_TRUE(loadBoom({"animats 2", "animats 0"}));
    EXPECT_EQ(boom()->animCount, 0);
    EXPECT_EQ(boom()->anims, nullptr);
}

TEST_F(ExplosionDescTest, StatementsWithoutAPlaceOrValueAreRefused) {
    // The last line of each case is the one to be refused. Any line before it is valid and only
    // sets the stage, for example by giving the array its size, so the message must quote the last
    // line.
    const std::vector<std::string> cases[] = {
        {"bang 1"},                        // unknown key
        {"animat_1 fire"},                 // before "animats"
        {"animats 2", "animat_3 fire"},    // past the count
        {"animats 2", "animat_0 fire"},    // references count from 1
        {"animats 2", "animat_1x fire"},   // not a number
        {"animats 2", "animat_ fire"},     // no number
        {"animats 1", "animat_1 ghost"},   // unknown animation
        {"animats 1", "animat_1 fire up"}, // unknown layer
        {"animats -1"},
        {"vor 16"}, // a crater group past the crater sub-types
        {"vor -2"},
        {"sound"},
        {"sound blast 1 forever"},
        {"addshotnum 2147483647 -2"}, // the spread does not fit
    };
    for (const std::vector<std::string>& lines : cases) {
        SCOPED_TRACE(lines.back());
        EXPECT_FALSE(loadBoom(lines));
        EXPECT_TRUE(reported("KZ_DESC", "Error in explosions \"boom\" desc line: " + lines.back() + "\n"));
        // Without this, the message of one case could satisfy the check of the next.
        log_.clear();
    }
}

TEST_F(ExplosionDescTest, LinkResolvesTheAddedShotAndFreesItsName) {
    // The shots must be loaded before linkAll(), which looks up the added shot by name among them.
    ASSERT_TRUE(shotsKind().loadList());
    // The second statement replaces the first. If "lost" were kept, the link would fail, since no
    // such shot is listed. "FRAG" is stored in lower case.
    ASSERT_TRUE(loadBoom({"addshot lost", "addshot FRAG"}));
    ExplosionDesc* d = boom();
    ASSERT_NE(d->addShotName, nullptr);
    EXPECT_STREQ(d->addShotName, "frag");
    // Until the link the name lives in a heap block of its own, recognised here by its tag;
    // afterwards addShotName is null and addShot points to the shot.
    EXPECT_EQ(std::string(KZ_mem_tag(d->addShotName), 8), "tmpsname");
    ASSERT_TRUE(explosionsKind().linkAll());
    Desc* frag = nullptr;
    ASSERT_TRUE(shotsKind().find("frag", &frag, DescNone::REFUSED));
    ASSERT_NE(asShotDesc(frag), nullptr);
    EXPECT_EQ(d->addShot, asShotDesc(frag));
    EXPECT_EQ(d->addShotName, nullptr);

    // "none" is a valid way to ask for no shot: the link succeeds and the pointer stays null.
    ASSERT_TRUE(loadBoom({"addshot none"}));
    EXPECT_TRUE(explosionsKind().linkAll());
    EXPECT_EQ(boom()->addShot, nullptr);
}

TEST_F(ExplosionDescTest, UnknownAddedShotFailsTheLink) {
    ASSERT_TRUE(shotsKind().loadList());
    // Loading accepts an unknown shot because the name is merely stored at that point. The mistake
    // comes out in linkAll().
    ASSERT_TRUE(loadBoom({"addshot shrapnel"}));
    EXPECT_FALSE(explosionsKind().linkAll());
    EXPECT_TRUE(reported("KZ_DESC", "Unknown shots desc shrapnel"));
    EXPECT_EQ(boom()->addShot, nullptr);
}

} // namespace
