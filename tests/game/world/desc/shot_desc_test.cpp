// The statements of shot descriptions: explosions by boom type, hit types, the land they destroy, the
// explosion chance, and the rocket's body and trails.
#include "engine/text/tokenizer.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/shot_desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Misc tables come first, then animations and explosions, because a shot statement names boom
// types, hit types, animations and explosions that must be found while it is parsed. Most tests
// then feed single statements straight into shot_ or rocket_, which are fixture members and so
// start fresh for each test.
class ShotDescTest : public DescTest {
  protected:
    void SetUp() override {
        loadMisc();
        writer_.writeList("animat", {{"animat", "smoke"}, {"animat", "flame"}});
        writer_.writeDesc("animat", "smoke", {"puff 1"});
        writer_.writeDesc("animat", "flame", {"fire 4"});
        writer_.writeList("explosions", {{"standart", "dirt"}, {"standart", "splash"}});
        writer_.writeDesc("explosions", "dirt", {});
        writer_.writeDesc("explosions", "splash", {});
        remount();
        ASSERT_TRUE(animatKind().loadList());
        ASSERT_TRUE(explosionsKind().loadList());
        // Messages from loading are dropped, so a later look at the log sees just what the test's
        // own statements reported.
        log_.clear();
    }
    static bool parse(ShotDesc& desc, const std::string& line) {
        Tokenizer words = statement(line);
        return desc.parseLine(words);
    }
    // Returns the loaded description itself, so tests can compare addresses with what the parser
    // stored. A missing name fails the test but does not stop it.
    static const ExplosionDesc* explosion(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(explosionsKind().find(name, &found, DescNone::REFUSED));
        return asExplosionDesc(found);
    }
    static const Desc* animation(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(animatKind().find(name, &found, DescNone::REFUSED));
        return found;
    }

    InvisShotDesc shot_{"bullet"};
    RocketShotDesc rocket_{"rocket"};
};

// Goes through the list and the description files instead of parse(), so the type word has to pick
// the class. The useh and body keys belong to the rocket's class, which makes their values proof
// that the statements reached the right parser.
TEST_F(ShotDescTest, TypeWordsMakeTheirClassesAndLoadTheirStatements) {
    writer_.writeList("shots", {{"invis", "bullet"}, {"rocket", "missile"}});
    writer_.writeDesc("shots", "bullet", {"hitid shell", "explosion default dirt"});
    writer_.writeDesc("shots", "missile", {"useh 3", "body smoke", "hitid bullet"});
    remount();
    ASSERT_TRUE(shotsKind().loadList());
    Desc* bullet = nullptr;
    Desc* missile = nullptr;
    ASSERT_TRUE(shotsKind().find("bullet", &bullet, DescNone::REFUSED));
    ASSERT_TRUE(shotsKind().find("missile", &missile, DescNone::REFUSED));
    ASSERT_NE(dynamic_cast<InvisShotDesc*>(bullet), nullptr);
    const auto* rocket = dynamic_cast<RocketShotDesc*>(missile);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(asShotDesc(bullet)->hitId, hitIdByName("shell"));
    EXPECT_EQ(asShotDesc(bullet)->explosions[0], explosion("dirt"));
    EXPECT_EQ(rocket->useH, 3);
    EXPECT_EQ(rocket->body, animation("smoke"));
    EXPECT_EQ(rocket->hitId, hitIdByName("bullet"));
    // An animation is a description of another kind, so the conversion answers null for it, just
    // as it does for null itself.
    EXPECT_EQ(asShotDesc(animation("smoke")), nullptr);
    EXPECT_EQ(asShotDesc(nullptr), nullptr);
}

// The chance is kept in 256ths, so 256 stands for 1.0. No hit type is -1 rather than a small
// positive number, because those are real types: shell is 1.
TEST_F(ShotDescTest, DefaultsExplodeAlwaysAndHitNothing) {
    EXPECT_EQ(shot_.hitId, -1);
    EXPECT_EQ(shot_.explosionRnd, 256);
    EXPECT_EQ(shot_.destroyLand, 0u);
    for (const ExplosionDesc* entry : shot_.explosions)
        EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(rocket_.sledCount, 0);
    EXPECT_EQ(rocket_.body, nullptr);
}

TEST_F(ShotDescTest, ABoomTypeEntryOverridesTheDefaultExplosion) {
    ASSERT_TRUE(parse(shot_, "explosion default dirt"));
    // A boom type that was not found would match no place in the loop below, so the lookup is
    // checked before its result is used.
    const int32_t big = boomTypeByName("big");
    ASSERT_GE(big, 0);
    ASSERT_TRUE(parse(shot_, "explosion big splash"));
    for (int32_t boom = 0; boom < BOOM_TABLE_CAPACITY; ++boom)
        EXPECT_EQ(shot_.explosions[boom], boom == big ? explosion("splash") : explosion("dirt")) << boom;
}

// The cases run one after another on the same shot, which starts with dirt for water alone.
// Accepted or refused, each must leave that single entry in place; "explosion water none", for
// example, does not clear it.
TEST_F(ShotDescTest, ExplosionStatementsThatSetNothingOrFail) {
    const int32_t water = boomTypeByName("water");
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"explosion none splash", true},  // the boom type "none" has no entry
        {"explosion default none", true}, // "none" changes nothing
        {"explosion water none", true},    {"explosion volcano splash", false}, // unknown boom type
        {"explosion water crater", false},                                      // unknown explosion
        {"explosion water", false},                                             // no explosion named
    };
    ASSERT_TRUE(parse(shot_, "explosion water dirt"));
    for (const Case& c : cases) {
        EXPECT_EQ(parse(shot_, c.line), c.accepted) << c.line;
        for (int32_t boom = 0; boom < BOOM_TABLE_CAPACITY; ++boom)
            ASSERT_EQ(shot_.explosions[boom], boom == water ? explosion("dirt") : nullptr) << c.line;
    }
}

// Words apply from left to right, and a minus clears what the word would set. "all" gives
// 0xFFFFFFFF, and "-mines" then removes 0x8000, leaving 0xFFFF7FFF. The bits last over several
// statements, case does not matter, and a refused word leaves earlier bits alone: after "tree" and
// "cactus" bit 3 is still set.
TEST_F(ShotDescTest, DestroyLandWordsSetAndClearBits) {
    struct Case {
        std::vector<const char*> lines;
        bool accepted;
        uint32_t bits;
    };
    const Case cases[] = {
        {{"destroyland all", "destroyland -mines"}, true, 0xFFFF7FFFu},
        {{"destroyland tree zabor mines"}, true, (1u << 3) | (1u << 10) | 0x8000u},
        {{"destroyland none"}, true, 0},
        {{"destroyland all -all fre"}, true, 1u << 1},
        {{"destroyland TREE -tree"}, true, 0},
        {{"destroyland tree", "destroyland cactus"}, false, 1u << 3},
    };
    for (const Case& c : cases) {
        InvisShotDesc desc("d");
        bool accepted = true;
        // Just the last answer is kept, so the expected result of a case with two lines is that of
        // its second line.
        for (const char* line : c.lines)
            accepted = parse(desc, line);
        EXPECT_EQ(accepted, c.accepted) << c.lines.back();
        EXPECT_EQ(desc.destroyLand, c.bits) << c.lines.back();
    }
}

TEST_F(ShotDescTest, ValueKeys) {
    struct Case {
        const char* line;
        // A pointer to member lets one table check different fields, provided they are int32_t.
        int32_t ShotDesc::*field;
        int32_t value;
    };
    // Chances are scaled by 256 and rounded to the nearest whole number: 0.3 gives 76.8, stored as
    // 77, where cutting off the fraction would give 76.
    const Case cases[] = {
        {"explosionrnd 1.0", &ShotDesc::explosionRnd, 256},
        {"explosionrnd 0", &ShotDesc::explosionRnd, 0},
        {"explosionrnd 0.5", &ShotDesc::explosionRnd, 128},
        {"explosionrnd 0.3", &ShotDesc::explosionRnd, 77},
        {"checkstolb 1", &ShotDesc::checkStolb, 1},
        {"dz -12", &ShotDesc::dz, -12},
        {"rocket 2", &ShotDesc::rocket, 2},
        {"hitid shell", &ShotDesc::hitId, 1},
    };
    for (const Case& c : cases) {
        InvisShotDesc desc("v");
        ASSERT_TRUE(parse(desc, c.line)) << c.line;
        EXPECT_EQ(desc.*c.field, c.value) << c.line;
    }
    // The key is a switch: 7 is stored as 1, not as 7.
    ASSERT_TRUE(parse(shot_, "abjectiveshot 7"));
    EXPECT_EQ(shot_.abjectiveShot, 1);
    ASSERT_TRUE(parse(shot_, "abjectiveshot 0"));
    EXPECT_EQ(shot_.abjectiveShot, 0);
}

// A known type is set first, so the -1 afterwards shows that the bad name overwrote it. The
// statement still counts as accepted; the log message is the sign of the error.
TEST_F(ShotDescTest, AnUnknownHitTypeIsReportedAndStoresNone) {
    ASSERT_TRUE(parse(shot_, "hitid shell"));
    EXPECT_TRUE(parse(shot_, "hitid laser"));
    EXPECT_EQ(shot_.hitId, -1);
    EXPECT_TRUE(reported("KZ_DESC_MISC", "Invalid HitID laser.\n"));
}

TEST_F(ShotDescTest, UnknownKeysAndShortStatementsAreRefused) {
    EXPECT_FALSE(parse(shot_, "speed 10"));
    EXPECT_FALSE(parse(shot_, "useh 3")); // a rocket's key
    EXPECT_FALSE(parse(shot_, "dz"));
    EXPECT_TRUE(parse(shot_, ""));
}

// Sled numbers in the file start at 1 and table places at 0, so "sled 3" fills sleds[2].
TEST_F(ShotDescTest, SledsTakeTheirNumberedPlaceAndTheHighestCounts) {
    ASSERT_TRUE(parse(rocket_, "sled 3 smoke fl_gun 1 2 3 1"));
    ASSERT_TRUE(parse(rocket_, "sled 1 flame"));
    ASSERT_TRUE(parse(rocket_, "sled2x 1 1"));
    // The count is the highest sled number seen, not the number of statements: sleds 3 and 1 give
    // 3, with an empty place between them.
    EXPECT_EQ(rocket_.sledCount, 3);
    EXPECT_EQ(rocket_.sleds[2].animation, animation("smoke"));
    EXPECT_EQ(rocket_.sleds[2].layer, layerFlagByName("fl_gun"));
    EXPECT_EQ(rocket_.sleds[2].dx, 1);
    EXPECT_EQ(rocket_.sleds[2].dy, 2);
    EXPECT_EQ(rocket_.sleds[2].dz, 3);
    EXPECT_EQ(rocket_.sleds[2].standalone, 1);
    EXPECT_EQ(rocket_.sleds[0].animation, animation("flame"));
    // The statement for this sled stopped after the animation, so the layer falls back to the
    // default.
    EXPECT_EQ(rocket_.sleds[0].layer, ROCKET_SLED_LAYER);
    EXPECT_EQ(rocket_.sleds[1].animation, nullptr);
    EXPECT_EQ(rocket_.sled2x[0], 1);
    EXPECT_EQ(rocket_.sled2x[2], 0);
    // The shot's own keys still apply to a rocket.
    EXPECT_TRUE(parse(rocket_, "dz 5"));
    EXPECT_EQ(rocket_.dz, 5);
}

TEST_F(ShotDescTest, SledNumbersOutsideOneToFourAreRefused) {
    for (const char* line : {"sled 0 smoke", "sled 5 smoke", "sled -1 smoke", "sled2x 0 1", "sled2x 5 1",
                             "sled 2 unknownanim", "sled 2", "body unknownanim"}) {
        EXPECT_FALSE(parse(rocket_, line)) << line;
    }
    // One rocket took all the refused lines, so these checks show that none of them left a count,
    // an animation or a sled2x value behind.
    EXPECT_EQ(rocket_.sledCount, 0);
    for (int32_t k = 0; k < ROCKET_SLED_COUNT; ++k) {
        EXPECT_EQ(rocket_.sleds[k].animation, nullptr);
        EXPECT_EQ(rocket_.sled2x[k], 0);
    }
    EXPECT_TRUE(parse(rocket_, "body none"));
    EXPECT_EQ(rocket_.body, nullptr);
}

} // namespace
