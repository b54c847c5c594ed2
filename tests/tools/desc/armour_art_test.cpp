// The armoured kinds' drawn graphics and muzzle flashes as the game's own loaders read them from a
// folder the tools wrote: every pack loads whole with its palette, and every weapon names a flash of 32
// directions of 5 frames played at one frame a tick.
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/misc_tables.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/basic_descriptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The session also reads every animation file's header, palette and timing at its start.
constexpr BasicSetSteps ARMOUR_ART_STEPS = {.graphics = true, .animations = true};

class ArmourArtTest : public BasicSetTest {
  protected:
    static GunVehicleDesc* vehicle(const std::string& name) { return findUnit<GunVehicleDesc>(name); }
    // The weapon's flash: its animation's one file, loaded whole.
    static void expectFlash(const UnitDescShot& weapon, const char* name) {
        SCOPED_TRACE(name);
        auto* animation = dynamic_cast<AnimatDesc*>(weapon.animation);
        ASSERT_NE(animation, nullptr);
        ASSERT_EQ(animation->fileCount, 1);
        const AniFile* file = animation->files[0];
        ASSERT_NE(file, nullptr);
        EXPECT_STREQ(file->name, name);
        ASSERT_TRUE(animation->requestFrames());
        EXPECT_EQ(file->variants, 32);
        EXPECT_EQ(file->frameCount, 160);
        EXPECT_EQ(file->framesPerVariant, 5);
        EXPECT_EQ(file->speed, ANI_SPEED_ONE);
        ASSERT_NE(file->frames, nullptr);
        for (int32_t i = 0; i < file->frameCount; ++i)
            EXPECT_NE(file->frames[i], nullptr) << i;
    }
};

TEST_F(ArmourArtTest, EveryKindsPackLoadsWholeWithItsPalette) {
    loadBasicSet(ARMOUR_ART_STEPS);
    for (const ArmourKind& kind : armourKinds()) {
        SCOPED_TRACE(kind.type);
        GunVehicleDesc* desc = vehicle(kind.type);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadSprites());
        ASSERT_EQ(desc->graphics().spriteCount, kind.spriteCount);
        for (int32_t i = 0; i < kind.spriteCount; ++i)
            EXPECT_NE(desc->graphics().sprites[i], nullptr) << i;
        EXPECT_NE(desc->graphics().colourBlock, nullptr);
    }
}

TEST_F(ArmourArtTest, EveryWeaponNamesAMuzzleFlashOfThirtyTwoDirections) {
    loadBasicSet(ARMOUR_ART_STEPS);
    struct Row {
        const char* kind;
        const char* first;
        const char* second;
    };
    const Row rows[] = {{"tank", "gunflash", "mgflash"},
                        {"tank2", "gunflash", "mgflash"},
                        {"apc", "mgflash", "mgflash"},
                        {"mzenit", "gunflash", "gunflash"},
                        {"samo", "gunflash", "mgflash"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const GunVehicleDesc* desc = vehicle(row.kind);
        ASSERT_NE(desc, nullptr);
        expectFlash(desc->weapon1, row.first);
        const UnitDescShot& second = std::strcmp(row.kind, "mzenit") == 0
                                         ? static_cast<const MzenitDesc*>(desc)->airWeapon
                                         : desc->weapon2;
        expectFlash(second, row.second);
    }
}

} // namespace
