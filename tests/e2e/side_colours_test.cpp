// Friend and foe at a glance: the demo's two armoured platoons, placed facing each other within sight in
// the view the demo starts on, show in two paints: the own vehicles turquoise, the enemy's signal red,
// and neither side's paint on the other side's vehicles. The same holds for the van, the supply lorry
// and the anti-tank gun: the own ones in their own ochre, green and olive, the enemy's in its red.
#include "tests/e2e/demo_screenshot.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/sprite/gun_pack_writer.h"
#include "tools/sprite/lorry_pack_writer.h"
#include "tools/sprite/transport_pack_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The platoons' rows, near enough that each side sees the other from the start, and the first cell of
// each row; the vehicles stand two cells apart as in the demo.
constexpr int32_t OWN_ROW = 20;
constexpr int32_t ENEMY_ROW = 24;
constexpr int32_t FIRST_CELL_X = 24;
constexpr int32_t SPACING = 2;
// Early enough that no shell has hit yet.
constexpr int32_t PLATOONS_FRAME = 30;

// The van, the lorry and the anti-tank gun of each side with their first side's paints, each side's in
// a column of its own, the own one east of the enemy's and both clear of the platoons on the screen.
struct TowedKind {
    const char* name;
    uint32_t paints[2];
};
constexpr TowedKind TOWED_KINDS[] = {{"pak", {GUN_SHIELD_RGB, GUN_SHIELD_RGB}},
                                     {"van", {VAN_PAINT_RGB, VAN_ROOF_RGB}},
                                     {"lorry", {LORRY_PAINT_RGB, LORRY_PAINT_RGB}}};
constexpr DemoCell OWN_TOWED_FIRST = {19, 23};
// The battle's first frames: the guns, a few cells from the other side's van and lorry, have not fired.
constexpr int32_t TOWED_FRAME = 8;
constexpr DemoCell ENEMY_TOWED_FIRST = {17, 25};

// A colour near one of a kind's first side's paints as the demo's rainy light shows it (its red a sixth
// darker, its green a twelfth).
bool isPaintOf(const TowedKind& kind, uint32_t rgb) {
    const Channels c = channels(rgb);
    for (uint32_t paint : kind.paints) {
        const Channels p = channels(paint);
        if (std::abs(c.r - p.r * 5 / 6) < 14 && std::abs(c.g - p.g * 11 / 12) < 14 &&
            std::abs(c.b - p.b) < 14)
            return true;
    }
    return false;
}

template <typename Test> int32_t countAround(const RgbImage& image, ScreenPoint p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - VEHICLE_ABOVE; y <= p.y + VEHICLE_BELOW; ++y)
        for (int32_t x = p.x - VEHICLE_HALF_WIDTH; x <= p.x + VEHICLE_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

class SideColours : public DemoScreenshotTest {
  protected:
    // The demo's mission with only its two armoured platoons and each side's van, lorry and anti-tank gun,
    // moved into the start view.
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        MissionUnits mission;
        int32_t placed[2] = {};
        int32_t towed[2] = {};
        for (const MissionUnitEntry& unit : demoMissionUnits().units) {
            const TowedKind* kind = towedKindOf(unit);
            if (kind != nullptr) {
                MissionUnitEntry moved = unit;
                const DemoCell first = unit.owner == 0 ? OWN_TOWED_FIRST : ENEMY_TOWED_FIRST;
                const int32_t step = SPACING * towed[unit.owner]++;
                const DemoCell cell{first.x + step, first.y + step};
                moved.x = static_cast<int16_t>(cell.x * 32 + 16);
                moved.y = static_cast<int16_t>(cell.y * 32 + 16);
                mission.units.push_back(moved);
                (unit.owner == 0 ? ownTowed_ : enemyTowed_).push_back({cell, kind});
                continue;
            }
            const bool armouredPlatoon = unit.squad == unit.owner + 3;
            if (!armouredPlatoon || unit.owner > 1)
                continue;
            MissionUnitEntry moved = unit;
            const DemoCell cell{FIRST_CELL_X + SPACING * placed[unit.owner]++,
                                unit.owner == 0 ? OWN_ROW : ENEMY_ROW};
            moved.x = static_cast<int16_t>(cell.x * 32 + 16);
            moved.y = static_cast<int16_t>(cell.y * 32 + 16);
            mission.units.push_back(moved);
            (unit.owner == 0 ? own_ : enemy_).push_back(cell);
        }
        std::string error;
        ASSERT_TRUE(
            writeMissionUnits(game_.path(), mission, ExchangeCut::whole(), ExchangeCut::whole(), error))
            << error;
        keepOnlyTheStartScript();
    }

    // The kind of a van, lorry or anti-tank gun of either side, of its side's own kind; null for others.
    static const TowedKind* towedKindOf(const MissionUnitEntry& unit) {
        for (const TowedKind& kind : TOWED_KINDS)
            if (unit.owner <= 1 &&
                unit.name == (unit.owner == 0 ? std::string(kind.name) : enemyKindName(kind.name)))
                return &kind;
        return nullptr;
    }

    struct Placed {
        DemoCell cell;
        const TowedKind* kind;
    };

    std::vector<DemoCell> own_;
    std::vector<DemoCell> enemy_;
    std::vector<Placed> ownTowed_;
    std::vector<Placed> enemyTowed_;
};
} // namespace

TEST_F(SideColours, TheTwoPlatoonsShowInTheirOwnPaints) {
    ASSERT_EQ(own_.size(), 5u);
    ASSERT_EQ(enemy_.size(), 5u);
    const RgbImage image = shoot("platoons", "", PLATOONS_FRAME);
    const DemoCamera camera = demoStartCamera(demoMissionMap());
    for (const DemoCell& cell : own_) {
        const ScreenPoint p = demoCellToScreen(cell, camera);
        SCOPED_TRACE("own vehicle at " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_GE(countAround(image, p, isVehicleColour), VEHICLE_MIN_PIXELS);
        EXPECT_EQ(countAround(image, p, isEnemyVehicleColour), 0);
    }
    for (const DemoCell& cell : enemy_) {
        const ScreenPoint p = demoCellToScreen(cell, camera);
        SCOPED_TRACE("enemy vehicle at " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_GE(countAround(image, p, isEnemyVehicleColour), VEHICLE_MIN_PIXELS);
        EXPECT_EQ(countAround(image, p, isVehicleColour), 0);
    }
}

TEST_F(SideColours, TheVansLorriesAndGunsShowInTheirOwnPaints) {
    ASSERT_EQ(ownTowed_.size(), std::size(TOWED_KINDS));
    ASSERT_EQ(enemyTowed_.size(), std::size(TOWED_KINDS));
    const RgbImage image = shoot("towed", "", TOWED_FRAME);
    const DemoCamera camera = demoStartCamera(demoMissionMap());
    for (const Placed& own : ownTowed_) {
        const ScreenPoint p = demoCellToScreen(own.cell, camera);
        SCOPED_TRACE(std::string("own ") + own.kind->name + " at " + std::to_string(p.x) + "," +
                     std::to_string(p.y));
        EXPECT_GE(countAround(image, p, [&](uint32_t rgb) { return isPaintOf(*own.kind, rgb); }),
                  VEHICLE_MIN_PIXELS);
        EXPECT_EQ(countAround(image, p, isEnemyVehicleColour), 0);
    }
    for (const Placed& enemy : enemyTowed_) {
        const ScreenPoint p = demoCellToScreen(enemy.cell, camera);
        SCOPED_TRACE(std::string("enemy ") + enemy.kind->name + " at " + std::to_string(p.x) + "," +
                     std::to_string(p.y));
        EXPECT_GE(countAround(image, p, isEnemyVehicleColour), VEHICLE_MIN_PIXELS);
        EXPECT_EQ(countAround(image, p, [&](uint32_t rgb) { return isPaintOf(*enemy.kind, rgb); }), 0);
    }
}
