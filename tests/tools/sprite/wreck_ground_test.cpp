// What a wreck leaves on the ground, decoded back into pixels: the living vehicles' shadows are whole,
// but a wreck's shadow and a gun's remains lie on ragged blots whose rims fray into the ground, and the
// soot under a gun's remains is black in the middle and brown toward its rim, never a box.
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/gun_pack_writer.h"
#include "tools/sprite/katya_pack_writer.h"
#include "tools/sprite/lorry_pack_writer.h"
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/transport_pack_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {
constexpr uint32_t SOOT_CORE_RGB = 0x181410;

// The rows of the frame, each as the x of its pixels in order.
std::map<int32_t, std::vector<int32_t>> rowsOf(const std::vector<uint8_t>& frame) {
    std::map<int32_t, std::vector<int32_t>> rows;
    for (const auto& [x, y] : pixelsOf(frame))
        rows[y].push_back(x);
    return rows;
}

// The share of rows whose pixels do not lie in one run: none for a filled box, many for a frayed rim.
double frayedShare(const std::vector<uint8_t>& frame) {
    const auto rows = rowsOf(frame);
    int32_t frayed = 0;
    for (const auto& [y, xs] : rows)
        if (xs.back() - xs.front() + 1 != static_cast<int32_t>(xs.size()))
            ++frayed;
    return rows.empty() ? 0.0 : static_cast<double>(frayed) / static_cast<double>(rows.size());
}

struct Shadows {
    const char* name;
    std::function<std::vector<std::vector<uint8_t>>(SpritePalette&)> draw;
    int32_t living; // a living shadow of a plain box; -1: none
    int32_t wreck;  // the wreck's shadow of the same direction
};

std::vector<Shadows> shadows() {
    const auto gun = [](GunLook look) {
        return [look](SpritePalette& palette) { return drawGunFrames(look, palette); };
    };
    return {
        {"van", [](SpritePalette& p) { return drawVanFrames(false, p); }, VanPackGroups::SHADOW + 5,
         VanPackGroups::WRECK_SHADOW + 5},
        {"jeep", drawJeepFrames, JeepPackGroups::SHADOW + 5, JeepPackGroups::WRECK_SHADOW + 5},
        {"lorry", drawLorryFrames, LorryPackGroups::SHADOW + 5, LorryPackGroups::WRECK_SHADOW + 5},
        {"rocket lorry", drawKatyaFrames, KatyaPackGroups::SHADOW + 5, KatyaPackGroups::SHADOW + 64 + 5},
        {"anti-tank gun", gun(GunLook::ANTI_TANK), -1, GunPackGroups::REMAINS_SHADOW + 5},
        {"anti-aircraft gun", gun(GunLook::ANTI_AIRCRAFT), AntiAircraftPackGroups::CARRIAGE_SHADOW_MOVING + 5,
         AntiAircraftPackGroups::REMAINS_SHADOW + 5},
    };
}
} // namespace

TEST(WreckGround, TheLivingShadowIsWholeAndTheWrecksShadowFraysAtItsRim) {
    for (const Shadows& kind : shadows()) {
        SCOPED_TRACE(kind.name);
        SpritePalette palette;
        const std::vector<std::vector<uint8_t>> frames = kind.draw(palette);
        const std::vector<uint8_t>& wreck = frames[static_cast<size_t>(kind.wreck)];
        ASSERT_TRUE(isShadowFrame(wreck));
        EXPECT_GE(frayedShare(wreck), 0.25);
        // Still a patch of some size, not a speck.
        EXPECT_GE(pixelsOf(wreck).size(), 60u);
        if (kind.living < 0)
            continue;
        const std::vector<uint8_t>& living = frames[static_cast<size_t>(kind.living)];
        ASSERT_TRUE(isShadowFrame(living));
        EXPECT_EQ(frayedShare(living), 0.0);
        EXPECT_GE(pixelsOf(wreck).size(), pixelsOf(living).size() / 4);
    }
}

TEST(WreckGround, AGunsRemainsLieOnSootThatFadesFromABlackMiddleToAFrayedRim) {
    for (const auto& [look, remains] : {std::pair{GunLook::ANTI_TANK, GunPackGroups::REMAINS},
                                        std::pair{GunLook::HOWITZER, GunPackGroups::REMAINS},
                                        std::pair{GunLook::ANTI_AIRCRAFT, AntiAircraftPackGroups::REMAINS}}) {
        for (int32_t d : {0, 5, 11}) {
            SCOPED_TRACE(static_cast<int>(look) * 100 + d);
            SpritePalette palette;
            const std::vector<std::vector<uint8_t>> frames = drawGunFrames(look, palette);
            const std::vector<uint8_t>& frame = frames[static_cast<size_t>(remains + d)];
            const std::vector<FramePixel> pixels = decodeVehicleFrame(frame);
            const auto colourAt = [&](const FramePixel& p) { return palette.colours()[p.item]; };
            int32_t core = 0;
            for (const FramePixel& p : pixels)
                core += colourAt(p) == rgbTo565(SOOT_CORE_RGB) ? 1 : 0;
            EXPECT_GE(core, 20);
            // The ends of the rows are the rim: hardly any of them is the black of the middle.
            std::map<int32_t, std::pair<FramePixel, FramePixel>> ends;
            for (const FramePixel& p : pixels) {
                auto [it, added] = ends.try_emplace(p.y, p, p);
                if (!added) {
                    if (p.x < it->second.first.x)
                        it->second.first = p;
                    if (p.x > it->second.second.x)
                        it->second.second = p;
                }
            }
            int32_t blackEnds = 0;
            for (const auto& [y, pair] : ends)
                blackEnds += (colourAt(pair.first) == rgbTo565(SOOT_CORE_RGB) ? 1 : 0) +
                             (colourAt(pair.second) == rgbTo565(SOOT_CORE_RGB) ? 1 : 0);
            EXPECT_LT(blackEnds, static_cast<int32_t>(ends.size()) / 4);
            EXPECT_GE(frayedShare(frame), 0.25);
        }
    }
}
