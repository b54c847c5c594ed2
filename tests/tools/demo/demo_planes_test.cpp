// The demo's aircraft: an airfield on each bank, their runways, their parking places clear of the cells that
// take-offs and landings keep free, an aeroplane of each side on a place of its own with a crew of the side's
// riflemen on its own airfield and nothing else under its wings, and a plane group of every class for each
// player, each at the index of its class.
#include "tools/demo/demo_folder.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t MAP_SIZE = 64;
constexpr int32_t BORDER = 4;        // the rings of cells around the map that nothing stands on
constexpr int32_t RUNWAY_MARGIN = 2; // the game keeps the runway clear this far around it
constexpr int32_t PLACES_IN_FILE = 16;

struct Place {
    int32_t x, y, value;
};
struct Field {
    int32_t p0x, p0y, d0, p1x, p1y, d1;
    std::vector<Place> places;
};

constexpr size_t RECORD_BYTES = 216;

// A record of "map_airfields", read as its words stand: six i32, then 16 places of three.
Field airfieldAt(const std::vector<uint8_t>& bytes, size_t index) {
    size_t at = index * RECORD_BYTES;
    const auto word = [&] {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
        at += 4;
        return static_cast<int32_t>(v);
    };
    Field field{};
    field.p0x = word();
    field.p0y = word();
    field.d0 = word();
    field.p1x = word();
    field.p1y = word();
    field.d1 = word();
    for (int32_t i = 0; i < PLACES_IN_FILE; ++i) {
        const int32_t x = word(), y = word(), value = word();
        if (x != 0 || y != 0)
            field.places.push_back({x, y, value});
    }
    return field;
}

// The cells a plane standing square to the map (its direction a multiple of 8) covers: the middle row
// and column of the 5 x 5 around it.
std::vector<std::pair<int32_t, int32_t>> squareFootprint(int32_t x, int32_t y) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t d = -2; d <= 2; ++d) {
        cells.emplace_back(x + d, y);
        if (d != 0)
            cells.emplace_back(x, y + d);
    }
    return cells;
}

int32_t cellOf(int32_t pixel) {
    return pixel / CELL;
}

TEST(DemoPlanes, TheRunwaysRunAlongXWithLandingsComingBackAgainstTheTakeOffs) {
    const std::vector<uint8_t> bytes = demoMissionMap().airfields;
    for (size_t i = 0; i < std::size(DEMO_AIRFIELDS); ++i) {
        SCOPED_TRACE(i);
        const Field field = airfieldAt(bytes, i);
        const DemoAirfield& demo = DEMO_AIRFIELDS[i];
        EXPECT_EQ(field.p0x, demo.runwayEnd.x);
        EXPECT_EQ(field.p0y, demo.runwayEnd.y);
        EXPECT_EQ(field.p1x, demo.touchdown.x);
        EXPECT_EQ(field.p1y, demo.touchdown.y);
        // Take-offs roll from the end toward the touchdown cell (+x), landings come in the other way.
        EXPECT_EQ(field.p0y, field.p1y);
        EXPECT_GT(field.p1x, field.p0x);
        EXPECT_EQ(field.d0, 0);
        EXPECT_EQ(field.d1, 2);
        // Long enough for a take-off roll: ten cells and more.
        EXPECT_GE(field.p1x - field.p0x, 10);
    }
    // One airfield on each bank of the river.
    EXPECT_LT(DEMO_AIRFIELDS[0].runwayEnd.y, 31);
    EXPECT_GT(DEMO_AIRFIELDS[1].runwayEnd.y, 32);
}

// A plane gathering speed on its take-off roll cannot turn: the aeroplane's place lies west of the
// runway end on the runway's row, facing east, so that it taxis into the runway and rolls on straight.
TEST(DemoPlanes, TheFirstPlaceLinesUpWithTheRunwayAndFacesAlongIt) {
    for (const DemoAirfield& field : DEMO_AIRFIELDS) {
        SCOPED_TRACE(field.runwayEnd.x);
        EXPECT_EQ(field.parking[0].cell.y, field.runwayEnd.y);
        EXPECT_LT(field.parking[0].cell.x, field.runwayEnd.x);
        EXPECT_EQ(field.parking[0].direction, 0);
    }
}

TEST(DemoPlanes, ParkingPlacesLieInsideTheMapAndOffTheRunwaysAndEachOther) {
    const std::vector<uint8_t> bytes = demoMissionMap().airfields;
    std::vector<Field> fields;
    for (size_t i = 0; i < std::size(DEMO_AIRFIELDS); ++i)
        fields.push_back(airfieldAt(bytes, i));
    std::set<std::pair<int32_t, int32_t>> taken;
    for (size_t i = 0; i < fields.size(); ++i) {
        ASSERT_EQ(fields[i].places.size(), std::size(DEMO_AIRFIELDS[i].parking));
        for (size_t k = 0; k < fields[i].places.size(); ++k) {
            const Place& place = fields[i].places[k];
            SCOPED_TRACE(place.x * 100 + place.y);
            EXPECT_EQ(place.value, DEMO_AIRFIELDS[i].parking[k].direction);
            for (const auto& [x, y] : squareFootprint(place.x, place.y)) {
                EXPECT_GE(x, BORDER);
                EXPECT_GE(y, BORDER);
                EXPECT_LT(x, MAP_SIZE - BORDER);
                EXPECT_LT(y, MAP_SIZE - BORDER);
                // Off every runway as widened for take-offs and landings: a parked plane blocks none.
                for (const Field& field : fields) {
                    const bool onRunway = x >= field.p0x - RUNWAY_MARGIN && x <= field.p1x + RUNWAY_MARGIN &&
                                          y >= field.p0y - RUNWAY_MARGIN && y <= field.p0y + RUNWAY_MARGIN;
                    EXPECT_FALSE(onRunway) << x << "," << y;
                }
                EXPECT_TRUE(taken.insert({x, y}).second) << x << "," << y;
            }
        }
    }
}

TEST(DemoPlanes, EachSideHasACrewedAeroplaneOnAParkingPlaceOfItsOwnWithNothingUnderItsWings) {
    const MissionUnits mission = demoMissionUnits();
    const MapFiles map = demoMissionMap();
    std::set<std::pair<int32_t, int32_t>> places;
    for (uint8_t owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        // The enemy's aeroplane is the twin in its paint.
        const std::string kind = owner == 0 ? std::string(DEMO_PLANE) : enemyKindName(DEMO_PLANE);
        const auto plane =
            std::find_if(mission.units.begin(), mission.units.end(),
                         [&](const MissionUnitEntry& u) { return u.name == kind && u.owner == owner; });
        ASSERT_NE(plane, mission.units.end());
        const int32_t x = cellOf(plane->x), y = cellOf(plane->y);
        const DemoAirfield& home = DEMO_AIRFIELDS[owner];
        // On the first place, the one in line with the runway, facing it.
        EXPECT_EQ(x, home.parking[0].cell.x);
        EXPECT_EQ(y, home.parking[0].cell.y);
        EXPECT_TRUE(places.insert({x, y}).second);
        EXPECT_EQ(plane->direction, home.parking[0].direction * 8);
        ASSERT_EQ(plane->crew.size(), 2u);
        for (const MissionSoldierEntry& member : plane->crew)
            EXPECT_EQ(member.name, std::string(owner == 0 ? "" : INFANTRY_ENEMY_PREFIX) + "rifleman");
        // No other unit and no land object stands on a cell the plane covers.
        const auto cells = squareFootprint(x, y);
        const auto covered = [&](int32_t px, int32_t py) {
            return std::find(cells.begin(), cells.end(), std::make_pair(cellOf(px), cellOf(py))) !=
                   cells.end();
        };
        for (const MissionUnitEntry& other : mission.units) {
            if (&other != &*plane) {
                EXPECT_FALSE(covered(other.x, other.y)) << other.name;
            }
        }
        for (const auto& object : map.objects)
            EXPECT_FALSE(covered(object.x, object.y)) << int{object.type};
    }
}

TEST(DemoPlanes, EachPlayerHasAPlaneGroupOfEveryClassAtTheIndexOfItsClass) {
    // The type words of the classes in the order of their type codes: a returning plane joins the
    // group of its code.
    const char* const TYPE_BY_CODE[] = {"bomber", "spyplane", "transport", "boxer", "interceptor"};
    const SinglePlayers players = demoMissionPlayers();
    ASSERT_EQ(players.players.size(), 2u);
    for (const SinglePlayerRecord& player : players.players) {
        SCOPED_TRACE(player.name);
        for (size_t group = 0; group < player.planeGroups.size(); ++group) {
            SCOPED_TRACE(group);
            const PlaneGroupRecord& record = player.planeGroups[group];
            // The enemy's planes are the twins of the set's in the enemy's paint.
            const auto named = [&](const AviaKind& k) {
                return (player.side == 0 ? k.name : enemyKindName(k.name)) == record.type;
            };
            const auto kind = std::find_if(aviaKinds().begin(), aviaKinds().end(), named);
            ASSERT_NE(kind, aviaKinds().end());
            EXPECT_EQ(kind->type, TYPE_BY_CODE[group]);
            EXPECT_GT(record.planes, 0u);
            EXPECT_GE(record.allowance, record.planes);
            EXPECT_GT(record.seconds, 0u);
        }
    }
}
} // namespace
