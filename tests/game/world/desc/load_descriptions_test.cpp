// The session's description step on a test game folder: the misc tables, then the five kinds in
// the session's order, then each kind linked in the same order.
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/world/desc/desc_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/sprite/effect_animations.h"

namespace {

// Each test writes its own text files, remounts them and then runs the same loading step, so a
// test can spoil one file of a good folder and see what that changes. The loaded descriptions live
// in the global kind objects, not in the fixture.
class LoadDescriptionsTest : public DescTest {
  protected:
    // Ends with a remount, so a test that rewrites a file afterwards has to remount again before
    // it loads, as the bad description test does.
    void writeGameFolder() {
        writeMiscFiles();
        writer_.writeTexts({{"T34Name", "T-34/85 medium tank"}});
        writer_.writeList("animat", {{"animat", "flash"}, {"animat", "dust"}});
        writer_.writeDesc("animat", "flash", {"- muzzle flash", "* frames come with the graphics"});
        writer_.writeDesc("animat", "dust", {});
        writer_.writeList("explosions", {{"standart", "boom"}, {"standart", "splash"}});
        writer_.writeDesc("explosions", "boom", {"-"});
        writer_.writeDesc("explosions", "splash", {});
        writer_.writeList("shots", {{"invis", "bullet"}, {"rocket", "rs82"}});
        writer_.writeDesc("shots", "bullet", {});
        writer_.writeDesc("shots", "rs82", {});
        // An entry that starts with "-" is a comment in the list and makes no unit.
        writer_.writeList("units", {{"- infantry first", ""}, {"guner", "rifleman"}, {"tank", "t34"}});
        // The last line includes units\common, so the morale of 30000 checked below reaches the
        // rifleman only through that include.
        writer_.writeDesc("units", "rifleman",
                          {"name Rifleman", "health 10", "soundtype soldier", "native russian",
                           "targettype sold", "#units\\common"});
        writer_.writeLines("units\\common", {"moralemax 30000", "dieexplosion none"});
        // This unit exercises the references: $T34Name goes through the texts written above, while
        // boom and rifleman name descriptions that become pointers when the kinds are linked.
        writer_.writeDesc("units", "t34",
                          {"name $T34Name", "shortname T-34", "health 400", "sight 4 9", "armor shell 56 200",
                           "dieexplosion boom", "crew_unit rifleman", "crew_number 4",
                           "idlesnd_move engine 0.2 perm", "soundtype tanker"});
        writer_.writeList("avia", {{"bomber", "il2"}, {"spyplane", "po2"}});
        writer_.writeDesc("avia", "il2", {"turnspeed 4"});
        writer_.writeDesc("avia", "po2", {"turnspeed 6"});
        remount();
    }
    // The same steps as the session, in its order.
    int loadDescriptionStep() {
        // The misc tables come first because description lines use their names: "armor shell"
        // below has to find shell as hit type 1.
        if (!loadMiscDesc())
            return 0;
        return readAndLinkDescriptionKinds() ? 1 : 0;
    }
};

TEST_F(LoadDescriptionsTest, ATestGameFolderOfEveryKindLoadsAndLinks) {
    writeGameFolder();
    ASSERT_EQ(loadDescriptionStep(), 1);
    for (const auto& line : log_.lines())
        EXPECT_EQ(line.find("---------Error---------"), std::string::npos) << line;

    Desc* found = nullptr;
    // One name from each kind. The check of the kind pointer shows that the object found belongs
    // to the kind that was searched, not merely that some description has that name.
    for (auto [kind, name] : {std::pair{&animatKind(), "dust"},
                              {&explosionsKind(), "splash"},
                              {&shotsKind(), "rs82"},
                              {&unitsKind(), "rifleman"},
                              {&aviaKind(), "po2"}}) {
        EXPECT_EQ(kind->find(name, &found, DescNone::REFUSED), 1) << name;
        EXPECT_EQ(found->kind, kind);
    }
    ASSERT_EQ(unitsKind().find("t34", &found, DescNone::REFUSED), 1);
    auto* t34 = static_cast<UnitDesc*>(found);
    Desc* rifleman = nullptr;
    ASSERT_TRUE(unitsKind().find("rifleman", &rifleman, DescNone::REFUSED));
    Desc* boom = nullptr;
    ASSERT_TRUE(explosionsKind().find("boom", &boom, DescNone::REFUSED));
    EXPECT_STREQ(t34->displayName, "T-34/85 medium tank");
    EXPECT_STREQ(t34->shortName, "T-34");
    // Comparing pointers rather than names shows that linking stored the very object that the
    // lookup returns.
    EXPECT_EQ(t34->crewUnit, rifleman);
    EXPECT_EQ(t34->dieExplosion, boom);
    // Armour is stored as 256 minus the written value: "armor shell 56 200" gives 256 - 56 = 200
    // as the base. The 200 checked here is not the second number of the line.
    EXPECT_EQ(t34->armor[1][0].base, 200);
    EXPECT_EQ(t34->soundType, 1);
    EXPECT_FLOAT_EQ(t34->idleSoundMove.volume, 0.2f);
    EXPECT_EQ(static_cast<UnitDesc*>(rifleman)->moraleMax, 30000);
    EXPECT_EQ(static_cast<UnitDesc*>(rifleman)->native, NATION_RUSSIAN);

    // The teardown order of the session empties every kind.
    DescKind* reverse[] = {&aviaKind(), &unitsKind(), &shotsKind(), &explosionsKind(), &animatKind()};
    // Two separate passes: graphics are released for all five kinds while their descriptions still
    // exist, and only then are the descriptions freed. Going backwards frees units before the
    // explosions they point to.
    for (DescKind* kind : reverse)
        kind->freeGraphicsAll();
    for (DescKind* kind : reverse) {
        kind->freeAll();
        EXPECT_EQ(kind->head, nullptr);
    }
}

TEST_F(LoadDescriptionsTest, TheBasicSetLoadsAndLinksWithoutAnyError) {
    ASSERT_TRUE(writeBasicDescriptions(root_ + "/game"));
    remount();
    ASSERT_EQ(loadDescriptionStep(), 1);
    EXPECT_TRUE(log_.linesStartingWith("---------Error").empty());
    Desc* tank = nullptr;
    ASSERT_EQ(unitsKind().find("tank", &tank, DescNone::REFUSED), 1);
    EXPECT_STREQ(static_cast<UnitDesc*>(tank)->crewUnit->name, "rifleman");
    EXPECT_STREQ(static_cast<UnitDesc*>(tank)->displayName, "Medium tank");
    EXPECT_NE(aviaKind().head, nullptr);

    // The effects link across their kinds and their animation files load with their palettes.
    Desc* bigBoom = nullptr;
    ASSERT_TRUE(explosionsKind().find("bigboom", &bigBoom, DescNone::REFUSED));
    // bigboom refers to a shot and the rocket refers back to bigboom. With references running both
    // ways between two kinds, no reading order could resolve them all, hence the linking after
    // reading.
    const ExplosionDesc* explosion = asExplosionDesc(bigBoom);
    ASSERT_NE(explosion, nullptr);
    ASSERT_NE(explosion->addShot, nullptr);
    EXPECT_STREQ(explosion->addShot->name, "frag");
    Desc* rocket = nullptr;
    ASSERT_TRUE(shotsKind().find("rocket", &rocket, DescNone::REFUSED));
    // The cast gives null unless the shot was created as a rocket, so this also checks the type
    // chosen for it.
    const auto* rocketShot = dynamic_cast<const RocketShotDesc*>(rocket);
    ASSERT_NE(rocketShot, nullptr);
    ASSERT_NE(rocketShot->body, nullptr);
    EXPECT_EQ(rocketShot->explosions[0], explosion);
    ASSERT_TRUE(loadAnimations());
    for (const EffectAnimation& effect : effectAnimations()) {
        const AniFile* file = findAniFile(effect.name.c_str());
        ASSERT_NE(file, nullptr) << effect.name;
        // The file must hold the variants' frames in full: 2 variants of 6 frames need 12.
        EXPECT_EQ(file->frameCount, effect.variants * effect.framesPerVariant) << effect.name;
        EXPECT_NE(file->palette, nullptr) << effect.name;
    }
    freeAnimations();
}

TEST_F(LoadDescriptionsTest, ABadDescriptionFailsTheStep) {
    writeGameFolder();
    // Only this one description is replaced, so the failure comes from its unknown key. The report
    // names the kind, the description and the whole line.
    writer_.writeDesc("avia", "po2", {"wingspan 11"});
    remount();
    EXPECT_EQ(loadDescriptionStep(), 0);
    EXPECT_TRUE(reported("KZ_DESC", "Error in avia \"po2\" desc line: wingspan 11\n"));
}

} // namespace
