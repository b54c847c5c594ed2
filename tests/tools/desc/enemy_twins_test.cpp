// The enemy's twins of the basic set's vehicles, guns, emplacement and aircraft, written by the tools and
// read back by the game's own description readers: each twin is a kind of the same class and values as
// its own kind, drawn from graphics files of its own, and whatever it names (escaping crew, workers,
// flying and landed forms) is the enemy's own twin.
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {
// Loading the graphics of every unit kind makes a twin whose files cannot be read fail while the
// set loads, before any values are compared.
constexpr BasicSetSteps WITH_GRAPHICS = {.graphics = true};

// Aircraft are looked up in their own kind table, which findUnit does not search. The result is
// null for an unknown name and for an entry of another class, so callers assert it before use.
AviaDesc* avia(const std::string& name) {
    Desc* found = nullptr;
    if (!aviaKind().find(name.c_str(), &found, DescNone::REFUSED))
        return nullptr;
    return dynamic_cast<AviaDesc*>(found);
}

class EnemyTwinsTest : public BasicSetTest {};
} // namespace

TEST(EnemyKinds, TheTwinsLinesNameTheEnemysFilesKindsAndCamouflage) {
    const std::string own = INFANTRY_OWN_CAMOUFLAGE;
    const std::string enemy = INFANTRY_ENEMY_CAMOUFLAGE;
    struct Row {
        std::string line;
        std::string twin;
    };
    // The prefix goes on the name, behind a leading "!" where there is one. The rows that stay as
    // they are set the limits: "none" is no kind to rename, "art" keeps its shared crew soldier,
    // and "filed 3" shows that a keyword must match whole, not just begin with "file".
    const Row rows[] = {
        {"file van", "file ru_van"},
        {"file !van", "file !ru_van"},
        {"crew_unit rifleman", "crew_unit ru_rifleman"},
        {"soldonarmor rifleman", "soldonarmor ru_rifleman"},
        {"planeform scout", "planeform ru_scout"},
        {"unitform airplane", "unitform ru_airplane"},
        {"unitform none", "unitform none"},
        {"camouflage " + own, "camouflage " + enemy},
        {"art art", "art art"},
        {"health 80", "health 80"},
        {"- van with a ladder", "- van with a ladder"},
        {"filed 3", "filed 3"},
    };
    // Each line is passed alone and compared with a list of one, so a line dropped or added fails
    // as well as a wrong rewrite.
    for (const Row& row : rows)
        EXPECT_EQ(enemyKindLines({row.line}), std::vector<std::string>{row.twin}) << row.line;
    EXPECT_EQ(enemyKindName("pak"), "ru_pak");
}

TEST_F(EnemyTwinsTest, EveryTwinIsItsKindsClassWithItsOwnGraphicsAndTheEnemysCrew) {
    loadBasicSet(WITH_GRAPHICS);
    for (const char* name : {"van", "scoutvan", "jeep", "lorry", "katyusha", "airplane", "pak", "howitzer",
                             "flak", "mgnest", "tank", "apc"}) {
        SCOPED_TRACE(name);
        const UnitDesc* own = findUnit<UnitDesc>(name);
        const UnitDesc* twin = findUnit<UnitDesc>(enemyKindName(name));
        ASSERT_NE(own, nullptr);
        ASSERT_NE(twin, nullptr);
        // findUnit also accepts classes derived from UnitDesc, so only the typeid of the objects
        // themselves shows that both were read as the same class.
        EXPECT_EQ(typeid(*twin), typeid(*own));
        EXPECT_EQ(twin->health, own->health);
        EXPECT_EQ(twin->classFlags, own->classFlags);
        if (own->fileName[0] != '\0') {
            EXPECT_EQ(std::string(twin->fileName), enemyKindName(own->fileName));
        }
        if (own->crewUnit != nullptr) {
            ASSERT_NE(twin->crewUnit, nullptr);
            EXPECT_EQ(std::string(twin->crewUnit->name), enemyKindName(own->crewUnit->name));
        }
    }
    // Both pointers are used unchecked because the loop above has already asserted them; "lorry"
    // has to stay in its list.
    EXPECT_NE(findUnit<UnitDesc>("ru_lorry")->camouflage, findUnit<UnitDesc>("lorry")->camouflage);
}

TEST_F(EnemyTwinsTest, TheEnemysAircraftAreTwinsThatLandAsTheEnemysAeroplane) {
    loadBasicSet(WITH_GRAPHICS);
    const auto* plane = findUnit<PlaneDesc>("ru_airplane");
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->aircraft, nullptr);
    EXPECT_STREQ(plane->aircraft->name, "ru_scout");
    for (const char* name : {"scout", "bomber", "paradrop", "supplydrop", "fighter"}) {
        SCOPED_TRACE(name);
        const AviaDesc* own = avia(name);
        const AviaDesc* twin = avia(enemyKindName(name));
        ASSERT_NE(own, nullptr);
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->typeCode, own->typeCode);
        EXPECT_EQ(std::string(twin->fileName), enemyKindName(own->fileName));
        // Only aircraft with a landed form are compared here, and whichever they are, the twin's
        // must be the one enemy aeroplane.
        if (own->unitForm != nullptr) {
            ASSERT_NE(twin->unitForm, nullptr);
            EXPECT_STREQ(twin->unitForm->name, "ru_airplane");
        }
    }
}
