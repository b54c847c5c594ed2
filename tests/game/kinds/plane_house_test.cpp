// A plane shot down over a house: it crashes into a house that stands taller than it, flies on over a
// lower one, and meets no house at all over the cells near the map's edge.
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "draw/sprite_frame.h"
#include "tests/game/kinds/house_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
namespace hw = house_world;

// One tower inside the field and one against its east edge, so that a cell of it lies in the band of
// four cells along the edge.
constexpr int32_t COLUMNS = 20, ROWS = 12;

class PlaneHouseTest : public HouseWorld {
  protected:
    PlaneHouseTest() : HouseWorld(COLUMNS, ROWS, {{{6, 6}, hw::TOWER}, {{COLUMNS - 1, 3}, hw::TOWER}}) {}
    ~PlaneHouseTest() override { AviaList::clear(); }

    // A falling bomber of the basic set over the cell's centre at the height, not moving.
    Avia& faller(int32_t cx, int32_t cy, float height) {
        Desc* found = nullptr;
        if (!aviaKind().find("bomber", &found, DescNone::REFUSED))
            throw std::runtime_error("no bomber");
        Avia* plane = static_cast<AviaDesc*>(found)->createPlane();
        if (plane == nullptr)
            throw std::runtime_error("no plane");
        AviaList::add(*plane);
        plane->x = cx * 32 + 16.0f;
        plane->y = cy * 32 + 16.0f;
        plane->height = height;
        plane->health = 0;
        plane->speed = plane->wantedSpeed = 0.0f;
        return *plane;
    }
    // The cells that carry the building's id.
    static std::vector<MapCell> cellsOf(int32_t building) {
        std::vector<MapCell> cells;
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x)
                if (mapGrid.cellBuildings[cellIndex(x, y)] == houseRecord(building).buildingId())
                    cells.push_back({x, y});
        return cells;
    }
    static int32_t towerHeight(int32_t building) {
        const House& house = houseRecord(building);
        return spriteHeight(LandDom::instance().houseType(house.type).sprites[house.stage][0]);
    }
    static bool nearEdge(MapCell c) {
        return c.x < 4 || c.y < 4 || c.x > mapInfo.width - 5 || c.y > mapInfo.height - 5;
    }
};

TEST_F(PlaneHouseTest, AFallingPlaneCrashesIntoATallerHouseButNotNearTheEdge) {
    const int32_t tall = towerHeight(0);
    ASSERT_GT(tall, 2);
    const std::vector<MapCell> inner = cellsOf(0);
    ASSERT_FALSE(inner.empty());
    ASSERT_FALSE(nearEdge(inner[0]));
    // Lower than the house: it meets it.
    faller(inner[0].x, inner[0].y, static_cast<float>(tall - 1));
    AviaList::update();
    EXPECT_EQ(AviaList::first(), nullptr);
    // Higher: it falls on.
    Avia& high = faller(inner[0].x, inner[0].y, static_cast<float>(tall + 20));
    AviaList::update();
    EXPECT_EQ(AviaList::first(), &high);
    AviaList::clear();
    // The edge tower: its cell inside the band is passed by; its cell outside it is met.
    std::vector<MapCell> band;
    std::vector<MapCell> inside;
    for (const MapCell c : cellsOf(1))
        (nearEdge(c) ? band : inside).push_back(c);
    ASSERT_FALSE(band.empty());
    ASSERT_FALSE(inside.empty());
    Avia& passing = faller(band[0].x, band[0].y, static_cast<float>(tall - 1));
    AviaList::update();
    EXPECT_EQ(AviaList::first(), &passing);
    AviaList::clear();
    faller(inside[0].x, inside[0].y, static_cast<float>(tall - 1));
    AviaList::update();
    EXPECT_EQ(AviaList::first(), nullptr);
}

} // namespace
