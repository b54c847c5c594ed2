// The towed guns' drawn graphics as the game's own loaders read them from a folder the tools wrote:
// every pack loads whole with its palette, the hitch points give a towing distance of a gun's length,
// the muzzle tables arrive as drawn, every weapon spends ammunition within its reach and the
// anti-aircraft shells have a speed, the tow kinds are names of "priceptypes", and the crew soldier
// "art" has its work at the gun.
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/soldier_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/gun_descriptions.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GunArtTest : public BasicSetTest {
  protected:
    static GunDesc* gun(const std::string& name) { return findUnit<GunDesc>(name); }
    // A point table as the writer made it, against one the description read.
    static void expectTable(const UnitPointTable& written, const GunPointTable& read) {
        ASSERT_EQ(written.size(), size_t{GUN_DIRECTIONS});
        for (int32_t d = 0; d < GUN_DIRECTIONS; ++d) {
            EXPECT_EQ(read[d].x, written[static_cast<size_t>(d)].x) << d;
            EXPECT_EQ(read[d].y, written[static_cast<size_t>(d)].y) << d;
        }
    }
};

TEST_F(GunArtTest, EveryGunsPackLoadsWholeAndItsTablesArriveAsDrawn) {
    loadBasicSet();
    ASSERT_EQ(gunKinds().size(), 3u);
    for (const GunKind& kind : gunKinds()) {
        SCOPED_TRACE(kind.name);
        GunDesc* desc = gun(kind.name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadInfo());
        ASSERT_TRUE(desc->loadSprites());
        ASSERT_EQ(desc->graphics.spriteCount, kind.layout.count);
        for (int32_t i = 0; i < kind.layout.count; ++i)
            EXPECT_NE(desc->graphics.sprites[i], nullptr) << i;
        EXPECT_NE(desc->graphics.colourBlock, nullptr);
        // The trail's end lies far enough behind the gun for a gun of a cell's size in tow.
        EXPECT_GE(desc->towDistance, 10.0f);
        EXPECT_LE(desc->towDistance, 14.0f);
        const std::vector<UnitPointTable> tables = gunHotTables(kind.layout.look);
        if (auto* szenit = dynamic_cast<SzenitDesc*>(desc)) {
            ASSERT_EQ(tables.size(), 1u + SZENIT_EXTRA_TABLES);
            for (int32_t t = 0; t < SZENIT_EXTRA_TABLES; ++t)
                expectTable(tables[static_cast<size_t>(1 + t)], szenit->extraPoints[t]);
        } else {
            ASSERT_EQ(tables.size(), size_t{GUN_POINT_TABLES});
            expectTable(tables[1], desc->points[1]);
            expectTable(tables[2], desc->points[2]);
        }
    }
}

TEST_F(GunArtTest, EveryWeaponReachesBeyondItsDeadZoneAndTheAntiAircraftShellsHaveASpeed) {
    loadBasicSet();
    for (const GunKind& kind : gunKinds()) {
        SCOPED_TRACE(kind.name);
        const GunDesc* desc = gun(kind.name);
        ASSERT_NE(desc, nullptr);
        EXPECT_NE(desc->weapon.shot, nullptr);
        EXPECT_GT(desc->weapon.range.base, desc->weapon.deadzone.base);
        // Every weapon spends the gun's ammunition, which crates refill.
        EXPECT_NE(desc->weapon.ammoPerShot, AMMO_UNUSED);
    }
    const auto* flak = dynamic_cast<const SzenitDesc*>(gun("flak"));
    ASSERT_NE(flak, nullptr);
    // The aim at a plane leads it by the shell's flight time, which divides by this speed.
    EXPECT_GT(flak->szenitWeapon2.speed.base, 0);
    EXPECT_GT(flak->szenitWeapon2.speed.base + flak->szenitWeapon2.speed.spread, 0);
    EXPECT_NE(flak->szenitWeapon2.shot, nullptr);
    EXPECT_EQ(flak->weapon2.shot, nullptr); // the anti-tank gun's second weapon stays empty
}

TEST_F(GunArtTest, TheTowKindsAreNamesOfTheTowingTypes) {
    loadBasicSet();
    const struct {
        const char* name;
        int32_t index;
    } rows[] = {{"pak", 0}, {"howitzer", 1}, {"flak", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const GunDesc* desc = gun(row.name);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->towingTypeIndex, row.index);
        EXPECT_EQ(desc->towingTypeMask, 1 << row.index);
    }
}

TEST_F(GunArtTest, TheCrewSoldierHasItsWorkAtTheGunInEveryFacing) {
    loadBasicSet();
    const GunDesc* pak = gun("pak");
    ASSERT_NE(pak, nullptr);
    auto* art = dynamic_cast<SoldierDesc*>(pak->crewSoldier);
    ASSERT_NE(art, nullptr);
    ASSERT_TRUE(art->loadSprites());
    for (int32_t facing = 0; facing < SOLDIER_DIRECTIONS; ++facing) {
        SCOPED_TRACE(facing);
        EXPECT_GT(art->graphics.counts[soldierBlockIndex(SOLDIER_CREW_STAND, 0, facing)], 0);
        for (int32_t animation : {SOLDIER_CREW_FETCH, SOLDIER_CREW_RAM, SOLDIER_CREW_PUSH}) {
            const int k = soldierBlockIndex(animation, 0, facing);
            ASSERT_EQ(art->graphics.counts[k], 4) << animation;
            for (int32_t f = 0; f < 4; ++f)
                EXPECT_NE(art->graphics.sprites[k][f], nullptr) << animation;
        }
    }
}

} // namespace
