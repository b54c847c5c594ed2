// The enemy's paint over the generated vehicles, guns and emplacement, decoded back into pixels: the
// same frames read through the enemy's palette show the living body in signal red and the first side's
// palette shows none of it; wrecks and remains stay burnt whoever owned them; and every colour that is
// not the kind's paint keeps its entry.
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/avia_graphics_writer.h"
#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/gun_pack_writer.h"
#include "tools/sprite/katya_pack_writer.h"
#include "tools/sprite/lorry_pack_writer.h"
#include "tools/sprite/machine_pack_writer.h"
#include "tools/sprite/plane_drawing.h"
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/transport_pack_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// A shade of the enemy's red: red over green and blue that lie close together.
bool isRedShade(uint32_t rgb) {
    const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 100 && r > 2 * g && r > 2 * b && std::abs(g - b) < 24;
}

// A pixel the screenshots read as the enemy's paint: a bright shade of its red (the lorry's fuel drum
// and the van's cross are darker or yellower).
bool isSignalRed(uint32_t rgb) {
    return isRedShade(rgb) && ((rgb >> 16) & 0xFF) > 150;
}

int32_t redPixels(const std::vector<uint8_t>& frame, const SpritePalette& palette) {
    int32_t count = 0;
    for (const FramePixel& p : decodeVehicleFrame(frame))
        if (p.item < palette.colours().size() && isSignalRed(rgbFrom565(palette.colours()[p.item])))
            ++count;
    return count;
}

struct Kind {
    const char* name;
    std::function<std::vector<std::vector<uint8_t>>(SpritePalette&)> draw;
    std::function<SpritePalette(const SpritePalette&)> enemy;
    int32_t living; // a frame of the living body
    int32_t wreck;  // a frame of its wreck or remains; -1: the kind has none
};

std::vector<Kind> kinds() {
    const auto gun = [](GunLook look) {
        return [look](SpritePalette& palette) { return drawGunFrames(look, palette); };
    };
    return {
        {"van", [](SpritePalette& p) { return drawVanFrames(true, p); }, vanEnemyPalette,
         VanPackGroups::SECOND_SET + 5, 2 * VanPackGroups::STATE + VanPackGroups::SECOND_SET + 5},
        {"jeep", drawJeepFrames, jeepEnemyPalette, JeepPackGroups::BODY + 5, JeepPackGroups::BODY + 64 + 5},
        {"lorry", drawLorryFrames, lorryEnemyPalette, LorryPackGroups::BODY + 5,
         LorryPackGroups::BODY + 64 + 5},
        {"rocket lorry", drawKatyaFrames, katyaEnemyPalette, KatyaPackGroups::SECOND_SET + 5,
         KatyaPackGroups::WRECK + 5},
        {"anti-tank gun", gun(GunLook::ANTI_TANK), gunEnemyPalette, GunPackGroups::CARRIAGE_STANDING + 5,
         GunPackGroups::REMAINS + 5},
        {"howitzer", gun(GunLook::HOWITZER), gunEnemyPalette, GunPackGroups::CARRIAGE_STANDING + 5,
         GunPackGroups::REMAINS + 5},
        {"anti-aircraft gun", gun(GunLook::ANTI_AIRCRAFT), gunEnemyPalette,
         AntiAircraftPackGroups::CARRIAGE + 5, AntiAircraftPackGroups::REMAINS + 5},
        {"emplacement", drawMachineFrames, machineEnemyPalette, MachinePackGroups::GUN + 5, -1},
    };
}
} // namespace

TEST(EnemyPaint, TheEnemysRedIsAsBrightAsThePaintAndReadsAsSignalRed) {
    for (uint32_t paint :
         {VAN_PAINT_RGB, JEEP_PAINT_RGB, LORRY_PAINT_RGB, GUN_PAINT_RGB, MACHINE_SHIELD_RGB}) {
        SCOPED_TRACE(paint);
        EXPECT_TRUE(isSignalRed(enemyRedOf(paint)));
    }
    EXPECT_GT((enemyRedOf(VAN_ROOF_RGB) >> 16) & 0xFF, (enemyRedOf(GUN_PAINT_DARK_RGB) >> 16) & 0xFF);
}

TEST(EnemyPaint, OnlyTheLivingBodyWearsTheEnemysRedAndOnlyInTheEnemysPalette) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        SpritePalette own;
        const std::vector<std::vector<uint8_t>> frames = kind.draw(own);
        const SpritePalette enemy = kind.enemy(own);
        const std::vector<uint8_t>& living = frames[static_cast<size_t>(kind.living)];
        EXPECT_GE(redPixels(living, enemy), 20);
        EXPECT_EQ(redPixels(living, own), 0);
        if (kind.wreck >= 0) {
            EXPECT_EQ(redPixels(frames[static_cast<size_t>(kind.wreck)], enemy), 0);
            EXPECT_EQ(redPixels(frames[static_cast<size_t>(kind.wreck)], own), 0);
        }
    }
}

TEST(EnemyPaint, EveryColourThatIsNotPaintKeepsItsEntry) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        SpritePalette own;
        (void)kind.draw(own);
        const SpritePalette enemy = kind.enemy(own);
        ASSERT_EQ(enemy.colours().size(), own.colours().size());
        int32_t turned = 0;
        for (size_t i = 0; i < own.colours().size(); ++i) {
            const uint32_t after = rgbFrom565(enemy.colours()[i]);
            if (enemy.colours()[i] == own.colours()[i])
                continue;
            ++turned;
            // A changed entry is the enemy's red, or the van's cross turned white.
            const bool white =
                ((after >> 16) & 0xFF) > 200 && ((after >> 8) & 0xFF) > 200 && (after & 0xFF) > 200;
            EXPECT_TRUE(isRedShade(after) || white) << i;
        }
        EXPECT_GE(turned, 2);
        EXPECT_LT(turned, static_cast<int32_t>(own.colours().size()));
    }
}

TEST(EnemyPaint, AColourFileIsRepaintedEntryByEntryAndAnyOtherSizeIsKept) {
    SpritePalette own;
    (void)drawLorryFrames(own);
    std::vector<uint8_t> col(512, 0);
    for (size_t i = 0; i < own.colours().size(); ++i) {
        col[2 * i] = static_cast<uint8_t>(own.colours()[i] & 0xFF);
        col[2 * i + 1] = static_cast<uint8_t>(own.colours()[i] >> 8);
    }
    const std::vector<uint8_t> repainted = enemyPaintCol(col, {LORRY_PAINT_RGB});
    const SpritePalette expected = enemyPaintPalette(own, {LORRY_PAINT_RGB});
    for (size_t i = 0; i < own.colours().size(); ++i)
        EXPECT_EQ(repainted[2 * i] | repainted[2 * i + 1] << 8, expected.colours()[i]) << i;
    EXPECT_NE(repainted, col);
    const std::vector<uint8_t> odd(100, 7);
    EXPECT_EQ(enemyPaintCol(odd, {LORRY_PAINT_RGB}), odd);
}

// A plane's colour file: its body and wings with their tones turn red, entry by entry; glass, gear,
// propellers, markings and the wreck's burnt colours keep theirs.
TEST(EnemyPaint, APlanesBodyAndWingsTurnRedInItsColourFileAndTheRestStays) {
    const PlaneShape shape{.engines = {0.0}, .bodyRgb = 0x6E6C48, .wingRgb = 0x62603E};
    std::vector<uint8_t> col;
    (void)planeSpritePack(shape, col);
    const std::vector<uint32_t> paint = planePaintColours(shape);
    const std::vector<uint8_t> enemy = enemyPaintCol(col, paint);
    ASSERT_EQ(enemy.size(), col.size());
    int32_t turned = 0;
    int32_t kept = 0;
    for (size_t i = 0; i + 1 < col.size(); i += 2) {
        const auto own = static_cast<uint16_t>(col[i] | col[i + 1] << 8);
        const auto after = static_cast<uint16_t>(enemy[i] | enemy[i + 1] << 8);
        if (own == 0)
            continue;
        bool isPaint = false;
        for (uint32_t rgb : paint)
            isPaint = isPaint || rgbTo565(rgb) == own;
        if (isPaint) {
            ++turned;
            // Red over green and blue, however dark the tone.
            const uint32_t rgb = rgbFrom565(after);
            EXPECT_GT((rgb >> 16) & 0xFF, 2 * ((rgb >> 8) & 0xFF)) << i / 2;
            EXPECT_GT((rgb >> 16) & 0xFF, 2 * (rgb & 0xFF)) << i / 2;
            EXPECT_NE(after, own) << i / 2;
        } else {
            ++kept;
            EXPECT_EQ(after, own) << i / 2;
        }
    }
    EXPECT_GE(turned, 4);
    EXPECT_GE(kept, 4);
}
