// The statistics census on the armour fixture's field with real units (tanks with their crew and
// riders, the towed gun "pak", riflemen) and planes in the air: what each counts, where, and for whom.
#include "game/flow/mission_stats.h"

#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/gun_field_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <string>

namespace {

using Counters = std::map<std::string, int>;

// Painted on the cells that the units stand on. It differs from 0, the zone expected for planes,
// so a plane counted by the cell under it would show up here and fail its case.
constexpr int32_t ZONE = 5;
constexpr uint32_t OWNER_SIDE_ONE = 2; // a third player, on side 1
// The order is that of the kinds[] and bySide[] arrays in censusCounters(), which share the index
// k with this table. Reordering one without the others would give counters the wrong names.
constexpr const char* KINDS[] = {"manned", "unmanned", "support", "arriving"};

// Leaving out the zeros lets a case list only what it expects to be counted. The maps are compared
// whole, so a counter that should have stayed 0 fails a case just as a missing one does.
void addIfSet(Counters& counters, const std::string& name, int value) {
    if (value != 0)
        counters[name] = value;
}

// Every counter of the census that is not 0, by name.
Counters censusCounters() {
    Counters found;
    for (int32_t o = 0; o < PLAYER_STATS_COUNT; ++o) {
        const PlayerStats& stats = g_playerStats[o];
        const std::string owner = "owner " + std::to_string(o) + " ";
        // Listed in the order of KINDS.
        const uint16_t kinds[] = {stats.manned, stats.unmanned, stats.supportAvailable, stats.arriving};
        for (int k = 0; k < 4; ++k)
            addIfSet(found, owner + KINDS[k], kinds[k]);
        for (int32_t z = 0; z < MISSION_GROUP_ZONES; ++z)
            addIfSet(found, owner + "zone " + std::to_string(z), stats.mannedInZone[z]);
    }
    for (int32_t g = 0; g < MISSION_GROUP_COUNT; ++g) {
        const MissionGroup& group = g_missionGroups[g];
        const std::string name = "group " + std::to_string(g) + " ";
        const uint16_t kinds[] = {group.manned, group.unmanned, group.supportAvailable, group.arriving};
        // Pointers to the four per-side arrays, again in the order of KINDS, so that bySide[k][s]
        // is kind k for side s.
        const uint16_t* bySide[] = {group.mannedBySide, group.unmannedBySide, group.supportBySide,
                                    group.arrivingBySide};
        for (int k = 0; k < 4; ++k) {
            addIfSet(found, name + KINDS[k], kinds[k]);
            for (int32_t s = 0; s < MISSION_GROUP_SIDES; ++s)
                addIfSet(found, name + "side " + std::to_string(s) + " " + KINDS[k], bySide[k][s]);
        }
        for (int32_t z = 0; z < MISSION_GROUP_ZONES; ++z)
            addIfSet(found, name + "zone " + std::to_string(z), group.mannedInZone[z]);
    }
    // A table apart from the players' own zone counts: "zone 5 owner 0" is read from g_mapZones,
    // "owner 0 zone 5" from g_playerStats. A manned unit in a zone has to raise both.
    for (int32_t z = 0; z < MAP_ZONE_COUNT; ++z)
        for (int32_t o = 0; o < MAP_ZONE_STAT_COUNTERS; ++o)
            addIfSet(found, "zone " + std::to_string(z) + " owner " + std::to_string(o),
                     g_mapZones[z].stats[o]);
    return found;
}

// The census writes to global tables and reads global players and map cells, so the fixture sets
// these up for its cases, and resets the tables and puts back the two player entries when it ends.
class MissionStatsTest : public GunFieldWorld {
  public:
    // The two entries are copied in the initialiser list, before the body changes their sides;
    // copied any later, the destructor would put the changed sides back.
    MissionStatsTest() : savedSideOne_(players[OWNER_SIDE_ONE]), savedNobody_(players[UNIT_OWNER_NOBODY]) {
        players[OWNER_SIDE_ONE].side = 1;
        players[UNIT_OWNER_NOBODY].side = SIDE_NOBODY;
        // The cells of the first four rows are zone 5.
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t col = 0; col < 20; ++col) {
                const MapCell c = TextMap::at(col, row);
                uint32_t& flags = mapGrid.cellFlags[cellIndex(c.x, c.y)];
                // The old zone bits are cleared first, because OR alone would mix two zones: a
                // cell of zone 2 (binary 010) joined with 5 (101) would become zone 7. The other
                // flags of the cell stay as they were.
                flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{ZONE} << CELL_ZONE_SHIFT);
            }
        resetMissionGroups();
        MissionStats::clear();
    }
    ~MissionStatsTest() override {
        // The destructor's body runs before planes_ is destroyed, so the planes leave the list
        // while they still exist.
        AviaList::unlinkAll();
        players[OWNER_SIDE_ONE] = savedSideOne_;
        players[UNIT_OWNER_NOBODY] = savedNobody_;
        resetMissionGroups();
        MissionStats::clear();
    }

    // The units of a census case (public: the cases' builders call them).
    // A tank of the owner and group in zone 5 with its crew of three and riders of a group.
    Unit& tank(uint32_t owner, uint8_t squad, int32_t riders, uint8_t riderSquad) {
        // placed_ is shared by the three builders of ground units, which take columns 2, 4, 6 and
        // so on, each builder in its own row 1, 2 or 3. The painted field is 20 columns wide, so
        // nine units fit (the last in column 18) before one would stand outside zone 5.
        Unit& vehicle = makeArmour(ArmourType::TANK, owner, TextMap::at(2 + placed_++ * 2, 1));
        vehicle.squad = squad;
        // The cases expect the tank to count as 1. That only shows that the crew is not counted
        // man by man if there really is a crew.
        EXPECT_EQ(vehicle.container.crewCount, 3);
        EXPECT_TRUE(addPassengers(vehicle, riders));
        // The riders get a group byte of their own, which may differ from the tank's, to show that
        // each is counted by his own group and not by that of his vehicle.
        for (int32_t i = 0; i < riders; ++i)
            vehicle.container.passengers[i].squad = riderSquad;
        return vehicle;
    }
    Unit& soldier(uint32_t owner, uint8_t squad) {
        Unit& unit = makeSoldier(owner, TextMap::at(2 + placed_++ * 2, 2));
        unit.squad = squad;
        return unit;
    }
    // An empty towed gun of the owner and group in zone 5. A gun put on the map without crew goes to
    // nobody: this one is handed back to the owner, as a gun stands whose crew has just gone.
    Unit& emptyGun(uint32_t owner, uint8_t squad) {
        Unit& gun = placeGun(descNamed<UnitDesc>("pak"), owner, TextMap::at(2 + placed_++ * 2, 3), 0, 0);
        EXPECT_TRUE(changeUnitOwner(gun, owner));
        gun.squad = squad;
        return gun;
    }
    // A plane of the owner over a cell of zone 5, with passengers of a group in its cargo.
    Avia& plane(uint32_t owner, uint32_t squad, int32_t passengers, uint8_t passengerSquad) {
        // The reference stays valid while more planes are added, because a std::list does not move
        // its elements; it ends with startOver(), which clears the list.
        Avia& made = planes_.emplace_back();
        made.owner = owner;
        made.squad = squad;
        made.x = static_cast<float>(centreX(TextMap::at(3, 1)));
        made.y = static_cast<float>(centreY(TextMap::at(3, 1)));
        made.cargo.allocate(nullptr, 0, 4);
        for (int32_t i = 0; i < passengers; ++i)
            made.cargo.passengers[i] = {.desc = &rifleman(), .health = 10, .squad = passengerSquad};
        made.cargo.passengerCount = passengers;
        AviaList::add(made);
        return made;
    }

  protected:
    // Takes away the units and planes but leaves the census tables as they are, so the next
    // recount() has to get rid of the old counts by itself. The planes are unlinked before clear()
    // destroys them.
    void startOver() {
        AviaList::unlinkAll();
        planes_.clear();
        restartUnits();
        placed_ = 0;
    }

    std::list<Avia> planes_;

  private:
    Player savedSideOne_;
    Player savedNobody_;
    int32_t placed_ = 0;
};

// build places the units, and counted is the full set of counters that must then differ from 0; an
// empty set means that nothing may be counted.
struct CensusCase {
    const char* name;
    std::function<void(MissionStatsTest&)> build;
    Counters counted;
};

TEST_F(MissionStatsTest, TheCensusCountsEachUnitForItsOwnerGroupZoneAndSide) {
    // In the case with riders the tank gives 1 to group 3 and its two riders give 2 to group 7, so
    // owner 0 has 1 + 2 = 3 manned units in zone 5. The crew of three adds nothing.
    const CensusCase cases[] = {
        {"a tank with three crew counts once in its group and zone",
         [](MissionStatsTest& t) { t.tank(0, 3, 0, 0); },
         {{"owner 0 manned", 1},
          {"owner 0 zone 5", 1},
          {"group 3 manned", 1},
          {"group 3 side 0 manned", 1},
          {"group 3 zone 5", 1},
          {"zone 5 owner 0", 1}}},
        {"two riders of group 7 count in group 7 in the tank's zone",
         [](MissionStatsTest& t) { t.tank(0, 3, 2, 7); },
         {{"owner 0 manned", 3},
          {"owner 0 zone 5", 3},
          {"group 3 manned", 1},
          {"group 3 side 0 manned", 1},
          {"group 3 zone 5", 1},
          {"group 7 manned", 2},
          {"group 7 side 0 manned", 2},
          {"group 7 zone 5", 2},
          {"zone 5 owner 0", 3}}},
        {"an empty towed gun counts unmanned for its owner and group, in no zone",
         [](MissionStatsTest& t) { t.emptyGun(OWNER_SIDE_ONE, 4); },
         {{"owner 2 unmanned", 1}, {"group 4 unmanned", 1}, {"group 4 side 1 unmanned", 1}}},
        {"a plane in the air and its cargo count in zone 0 wherever it flies",
         [](MissionStatsTest& t) { t.plane(1, 6, 1, 8); },
         {{"owner 1 manned", 2},
          {"owner 1 zone 0", 2},
          {"group 6 manned", 1},
          {"group 6 side 1 manned", 1},
          {"group 6 zone 0", 1},
          {"group 8 manned", 1},
          {"group 8 side 1 manned", 1},
          {"group 8 zone 0", 1},
          {"zone 0 owner 1", 2}}},
        {"a plane whose squad word is no group byte counts for its owner only",
         [](MissionStatsTest& t) { t.plane(1, 300, 0, 0); },
         {{"owner 1 manned", 1}, {"owner 1 zone 0", 1}, {"zone 0 owner 1", 1}}},
        {"a dead unit still in the list counts nowhere",
         [](MissionStatsTest& t) {
             // Only the tank is marked dead. Its two riders keep their state, and the empty
             // expectation shows that they are not counted apart from the vehicle that carries
             // them.
             t.tank(0, 3, 2, 7).state |= UNIT_DEAD;
             t.soldier(1, 3).state |= UNIT_DEAD;
         },
         {}},
        {"a group byte of 150 counts in no group, still for its owner and zone",
         [](MissionStatsTest& t) { t.soldier(1, 150); },
         {{"owner 1 manned", 1}, {"owner 1 zone 5", 1}, {"zone 5 owner 1", 1}}},
        {"the neutral owner's units count in no side's array",
         [](MissionStatsTest& t) { t.soldier(UNIT_OWNER_NOBODY, 9); },
         {{"owner 12 manned", 1},
          {"owner 12 zone 5", 1},
          {"group 9 manned", 1},
          {"group 9 zone 5", 1},
          {"zone 5 owner 12", 1}}},
    };
    for (const CensusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the case before placed must go first.
        startOver();
        c.build(*this);
        MissionStats::recount();
        EXPECT_EQ(censusCounters(), c.counted);
    }
}

TEST_F(MissionStatsTest, ARecountStartsFromNothingAndTheQueriesReadIt) {
    tank(0, 3, 2, 7);
    soldier(0, 3);
    MissionStats::recount();
    // A snapshot to compare with: a recount that added to the old values would double each counter
    // in it.
    const Counters once = censusCounters();
    MissionStats::recount();
    EXPECT_EQ(censusCounters(), once) << "counted again, not added";
    // The tank, its two riders and the soldier: 1 + 2 + 1 = 4.
    EXPECT_EQ(MissionStats::unitsInZone(0, ZONE), 4);
    EXPECT_EQ(MissionStats::unitsInZone(0, 0), 0);
    // One past the last zone, and below one past the last owner: the queries answer 0 for an index
    // outside their tables.
    EXPECT_EQ(MissionStats::unitsInZone(0, MAP_ZONE_COUNT), 0);
    EXPECT_EQ(MissionStats::unitsInZone(PLAYER_STATS_COUNT, ZONE), 0);
    const MissionStats::PlayerCensus census = MissionStats::census(0);
    EXPECT_EQ(census.manned, 4);
    EXPECT_EQ(census.unmanned, 0);
    EXPECT_EQ(MissionStats::census(PLAYER_STATS_COUNT).manned, 0);

    startOver();
    MissionStats::recount();
    EXPECT_TRUE(censusCounters().empty()) << "nothing left of the units that are gone";
}

// One direct call of a counting function, with the full set of counters it may change.
struct CountCall {
    const char* name;
    std::function<void()> call;
    Counters counted;
};

TEST_F(MissionStatsTest, EachCountTakesOnlyTheCountersItsArgumentsName) {
    // The cases walk the limits of each argument: group 99 is counted and 100 is not, owner 12 is
    // counted and 13 is not. A zone out of range, above or below, costs only the zone counters,
    // while an owner out of range means that nothing is counted.
    const CountCall calls[] = {
        {"a support entry of group 4 in player 1's list",
         [] { MissionStats::countSupportAvailable(1, 4); },
         {{"owner 1 support", 1}, {"group 4 support", 1}, {"group 4 side 1 support", 1}}},
        {"a unit of an arrival on its way",
         [] { MissionStats::countArriving(OWNER_SIDE_ONE, 9); },
         {{"owner 2 arriving", 1}, {"group 9 arriving", 1}, {"group 9 side 1 arriving", 1}}},
        {"a manned unit in no zone",
         [] { MissionStats::countManned(0, 3, MAP_ZONE_COUNT); },
         {{"owner 0 manned", 1}, {"group 3 manned", 1}, {"group 3 side 0 manned", 1}}},
        {"a manned unit in zone 64",
         [] { MissionStats::countManned(0, 99, 64); },
         {{"owner 0 manned", 1},
          {"owner 0 zone 64", 1},
          {"group 99 manned", 1},
          {"group 99 side 0 manned", 1},
          {"group 99 zone 64", 1},
          {"zone 64 owner 0", 1}}},
        {"a negative zone", [] { MissionStats::countManned(0, 100, -1); }, {{"owner 0 manned", 1}}},
        {"the neutral owner's unit without crew",
         [] { MissionStats::countUnmanned(UNIT_OWNER_NOBODY, 2); },
         {{"owner 12 unmanned", 1}, {"group 2 unmanned", 1}}},
        {"an owner beyond the table", [] { MissionStats::countManned(13, 3, ZONE); }, {}},
        {"an owner beyond the table without crew", [] { MissionStats::countUnmanned(200, 3); }, {}},
    };
    for (const CountCall& c : calls) {
        SCOPED_TRACE(c.name);
        // No units are placed here, so clearing the tables is enough to start a case from 0.
        MissionStats::clear();
        c.call();
        EXPECT_EQ(censusCounters(), c.counted);
    }
}

TEST_F(MissionStatsTest, APlayersCountSumsTheCountersTheMaskSelects) {
    // Each counter fills a decimal place of its own, so a sum tells which ones went into it: 320
    // is 20 + 300, and 4321 is the four together.
    PlayerStats stats;
    stats.manned = 1;
    stats.unmanned = 20;
    stats.supportAvailable = 300;
    stats.arriving = 4000;
    EXPECT_EQ(stats.count(0), 0u);
    EXPECT_EQ(stats.count(CENSUS_UNMANNED | CENSUS_SUPPORT_AVAILABLE), 320u);
    EXPECT_EQ(stats.count(CENSUS_MANNED | CENSUS_ARRIVING), 4001u);
    EXPECT_EQ(stats.count(0xFF), 4321u);
}

} // namespace
