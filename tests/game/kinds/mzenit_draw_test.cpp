// The mobile anti-aircraft vehicle's barrels in the drawing: the raised or lowered turret follows its
// barrel set, and each of the four barrels flashes at its own muzzle of the set, with the turret gun's
// flash while the barrels are down and the anti-aircraft weapon's while they are raised.
#include "game/kinds/armour/armour_draw.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "tests/game/kinds/kinds_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int32_t BODY = 6;
constexpr int32_t TURRET = 11;

class MzenitDrawTest : public KindsDrawWorld {
  protected:
    MzenitUnit& flakTank() {
        auto& unit = dynamic_cast<MzenitUnit&>(makeArmour(ArmourType::MZENIT, VIEW_OWNER, VIEW_CELL, BODY));
        unit.body = BODY;
        unit.turretDir = TURRET;
        see(unit);
        return unit;
    }
    static MzenitDesc& flakDesc(const MzenitUnit& unit) {
        return const_cast<MzenitDesc&>(static_cast<const MzenitDesc&>(*unit.desc));
    }
    // Where the turret frame of the set was drawn; fails when it was not drawn once.
    std::pair<int64_t, int64_t> turretAt(const MzenitUnit& unit, int32_t set) const {
        const SpriteFrame* turret =
            unit.gunVehicleDesc().graphics().sprites[ARMOUR_FRAME_TURRET + set * ARMOUR_FRAME_BLOCK + TURRET];
        std::vector<std::pair<int64_t, int64_t>> found;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
            if (call.pointer<SpriteFrame>(SORTED_FRAME_ARG) == turret)
                found.emplace_back(call.arg(0), call.arg(1));
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::pair<int64_t, int64_t>{} : found[0];
    }
    // The offsets from the turret's position at which a flash was drawn, sorted.
    static std::vector<std::pair<int64_t, int64_t>> offsets(const std::vector<DrawCall>& calls,
                                                            std::pair<int64_t, int64_t> turret) {
        std::vector<std::pair<int64_t, int64_t>> found;
        for (const DrawCall& call : calls)
            found.emplace_back(call.arg(0) - turret.first, call.arg(1) - turret.second);
        std::sort(found.begin(), found.end());
        return found;
    }
    // The muzzles of the barrels of a set (1..4 flagged in `barrels`), sorted.
    static std::vector<std::pair<int64_t, int64_t>> muzzles(const MzenitDesc& desc, int32_t set,
                                                            std::vector<int32_t> barrels) {
        std::vector<std::pair<int64_t, int64_t>> found;
        for (const int32_t barrel : barrels) {
            const UnitHotPoint& point = desc.muzzlePoint(set * 4 + barrel - 1, TURRET);
            found.emplace_back(point.x, point.y);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(MzenitDrawTest, EachRunningBarrelFlashesAtItsMuzzleWithTheFlashOfItsSet) {
    struct Case {
        const char* name;
        uint8_t barrelSet;
        uint8_t flashes[4]; // countdowns of barrels 1..4
        std::vector<int32_t> shown;
    };
    const Case cases[] = {
        {"all four lowered", 0, {32, 32, 32, 32}, {1, 2, 3, 4}},
        {"all four raised", 1, {32, 32, 32, 32}, {1, 2, 3, 4}},
        {"barrel 3 alone", 1, {0, 0, 32, 0}, {3}},
        {"barrel 4 alone, lowered", 0, {0, 0, 0, 32}, {4}},
        {"flashes that have run out", 1, {5, 0, 2, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MzenitUnit& unit = flakTank();
        MzenitDesc& desc = flakDesc(unit);
        TestFlash ground("fxgroundflash");
        TestFlash air("fxairflash");
        ground.file.frames = air.file.frames = unit.gunVehicleDesc().graphics().sprites;
        ground.attach(desc.weapon1);
        air.attach(desc.airWeapon);
        unit.barrelSet = c.barrelSet;
        unit.flash1 = c.flashes[0];
        unit.flash2 = c.flashes[1];
        unit.flash3 = c.flashes[2];
        unit.flash4 = c.flashes[3];
        drawFrame();
        const auto turret = turretAt(unit, c.barrelSet);
        const TestFlash& shownFlash = c.barrelSet == 0 ? ground : air;
        const TestFlash& otherFlash = c.barrelSet == 0 ? air : ground;
        EXPECT_EQ(offsets(shownFlash.calls(screen_), turret), muzzles(desc, c.barrelSet, c.shown));
        EXPECT_TRUE(otherFlash.calls(screen_).empty());
        ground.detach();
        air.detach();
        forget(unit);
    }
}

TEST_F(MzenitDrawTest, AFlakTankThatDiedShowsNoBarrelFlash) {
    MzenitUnit& unit = flakTank();
    MzenitDesc& desc = flakDesc(unit);
    TestFlash air("fxairflash");
    air.file.frames = unit.gunVehicleDesc().graphics().sprites;
    air.attach(desc.airWeapon);
    unit.barrelSet = 1;
    unit.flash3 = 32;
    unit.flash4 = 32;
    unit.die(0, 1);
    EXPECT_EQ(unit.flash3, 0);
    EXPECT_EQ(unit.flash4, 0);
    unit.flash3 = 32; // even a countdown left running draws nothing on the wreck
    drawFrame();
    EXPECT_TRUE(air.calls(screen_).empty());
    air.detach();
}

} // namespace
