// The mission's units from the exchange folder: records become placed units with their crews and
// passengers, empty armour belongs to nobody, and damaged files (as a peer may send them) skip the bad
// records or fail the load, never read outside the files.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/text_map.h"
#include "tests/support/temp_folder.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/unit_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The tag in the loader's log lines, by which errorBoxes() picks them out.
constexpr const char* UNITS_LOAD = "KZ_UNITS_LOAD";

// A playable cell's pixel: the top left pixel of cell (x, y) plus an offset.
int16_t px(int32_t cell, int32_t offset = 0) {
    // Cells are 32 pixels wide and counted from the outermost border ring, so px(6, 3) is 6 * 32 +
    // 3 = 195. The result is narrowed to the 16 bits of a record's position.
    return static_cast<int16_t>(cell * 32 + offset);
}

class MissionUnitsTest : public FileTest {
  protected:
    // Builds everything a load needs: an open map of 16 x 8 playable cells, the basic descriptions
    // mounted from the test's folder, an empty registry and a ready order pool. The exchange files
    // are written to the same folder, which is made the working folder because loadMissionUnits()
    // is given no path.
    MissionUnitsTest()
        : map_({
              "................",
              "................",
              "................",
              "................",
              "................",
              "................",
              "................",
              "................",
          }) {
        makeFolder("game");
        EXPECT_TRUE(writeBasicDescriptions(path("game")));
        EXPECT_NE(mountDirectory(path("game/").c_str(), ""), 0u);
        EXPECT_TRUE(loadMiscDesc());
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->loadList());
        // Linking is a second pass, begun only when all kinds have their lists, so a link can
        // reach a description of a kind that stands later in kinds().
        for (DescKind* kind : kinds())
            EXPECT_TRUE(kind->linkAll());
        working_ = std::make_unique<WorkingFolder>(path("game"));
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        std::string error;
        // An empty list of entry points is written up front because the load fails without that
        // file, even when both unit files are whole.
        EXPECT_TRUE(writeMisFlags(path("game"), {}, ExchangeCut::whole(), error)) << error;
    }
    ~MissionUnitsTest() override {
        // Units hold pointers to their descriptions, so they go before the descriptions are freed
        // below.
        resetUnitRegistry();
        g_orderPool.free();
        working_.reset();
        // Graphics are freed for every kind first, while all the descriptions still exist.
        for (DescKind* kind : kinds())
            kind->freeGraphicsAll();
        for (DescKind* kind : kinds())
            kind->freeAll();
        freeAnimations();
        unmountAll();
        miscTables = MiscTables{};
        mapInfo = MapInfo{};
    }
    // The one order in which the descriptions are loaded, linked and freed.
    static std::vector<DescKind*> kinds() {
        return {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
    }

    // The cuts shorten or leave out the names file and the units file separately, so a test can
    // damage one and keep the other whole.
    void write(const MissionUnits& units, ExchangeCut namesCut = ExchangeCut::whole(),
               ExchangeCut unitsCut = ExchangeCut::whole()) {
        std::string error;
        ASSERT_TRUE(writeMissionUnits(path("game"), units, namesCut, unitsCut, error)) << error;
    }
    // Writes the units and loads them.
    bool load(const MissionUnits& units) {
        write(units);
        return loadMissionUnits();
    }
    // The name must be one of the basic descriptions. The reference is to the loaded description
    // itself and not const, so a test can change a limit before it loads units.
    static UnitDesc& desc(const char* name) {
        Desc* found = nullptr;
        EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED));
        return *static_cast<UnitDesc*>(found);
    }
    static std::vector<Unit*> units() {
        std::vector<Unit*> all;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            all.insert(all.begin(), unit); // the list is newest first: back into file order
        return all;
    }
    // Collects every log line that carries the loader's tag. Lines about skipped records carry it
    // too, so a test after the failure of the load looks at the last entry.
    std::vector<std::string> errorBoxes() const {
        std::vector<std::string> texts;
        for (const std::string& line : log_.lines())
            if (line.find(UNITS_LOAD) != std::string::npos)
                texts.push_back(line);
        return texts;
    }
    // Half health and 20 percent skill: values unlike those of the vehicles in the tests, so it
    // shows whose value a unit ended up with.
    static MissionSoldierEntry rifleman(uint8_t squad = 0) {
        return {.name = "rifleman", .squad = squad, .healthPercent = 50, .skillPercent = 20};
    }

    TextMap map_; // 24 x 16 cells with the border
    // Held by pointer so that the folder can be entered after it has been filled and left in the
    // middle of the teardown.
    std::unique_ptr<WorkingFolder> working_;
};

TEST_F(MissionUnitsTest, RecordsBecomeUnitsWithTheirValuesCrewsAndPassengers) {
    MissionUnits mission;
    // The record's own experience and morale differ on purpose from its crew's, and its squad 4
    // from the passengers' squad 7, so a value taken from the wrong place shows up.
    mission.units.push_back({.name = "apc",
                             .owner = 1,
                             .x = px(6, 3),
                             .y = px(7, 20),
                             .direction = 12,
                             .squad = 4,
                             .healthPercent = 50,
                             .ammoPercent = 25,
                             .experiencePercent = 50,
                             .missionTag = 9,
                             .moraleLevel = 60,
                             .crew = {rifleman(), rifleman()},
                             .passengers = {rifleman(7), rifleman(7), rifleman(7)}});
    mission.units.push_back({.name = "rifleman", .owner = 0, .x = px(10, 20), .y = px(8, 3)});
    ASSERT_TRUE(load(mission));

    const std::vector<Unit*> all = units();
    ASSERT_EQ(all.size(), 2u);
    const Unit& apc = *all[0];
    const UnitDesc& apcDesc = desc("apc");
    EXPECT_EQ(apc.desc, &apcDesc);
    EXPECT_EQ(apc.owner, 1);
    EXPECT_EQ(apc.squad, 4);
    EXPECT_EQ(apc.missionTag, 9);
    // 50 percent of the description's health, and below it 25 percent of its ammunition.
    EXPECT_EQ(apc.health, apcDesc.health / 2);
    EXPECT_EQ(apc.ammo1, apcDesc.ammo1 / 4);
    // With a crew aboard, the vehicle's experience and morale are its crew's.
    EXPECT_EQ(apc.experience, 32768 * 20 / 100);
    EXPECT_EQ(apc.morale, 0);
    EXPECT_EQ(apc.container.crewCount, 2);
    EXPECT_EQ(apc.container.passengerCount, 3);
    EXPECT_EQ(apc.container.passengers[0].squad, 7);
    EXPECT_EQ(apc.container.crew[0].desc, &desc("rifleman"));
    EXPECT_EQ(apc.container.crew[0].health, desc("rifleman").health / 2);
    // The vehicle stands on its cell's centre.
    EXPECT_EQ(apc.pixelX(), px(6, 15));
    EXPECT_EQ(apc.pixelY(), px(7, 15));

    const Unit& soldier = *all[1];
    EXPECT_EQ(soldier.owner, 0);
    // A soldier snaps to a half cell of 16 pixels, 7 pixels into it. Offset 20 lies in the second
    // half and becomes 16 + 7 = 23, and offset 3 lies in the first half and becomes 7.
    EXPECT_EQ(soldier.pixelX(), px(10, 23));
    EXPECT_EQ(soldier.pixelY(), px(8, 7));
}

TEST_F(MissionUnitsTest, RecordValuesScaleAndClamp) {
    struct Case {
        const char* what;
        uint8_t healthPercent;
        uint8_t moraleLevel;
        uint8_t experiencePercent;
        int32_t health;
        int16_t morale;
        uint16_t experience;
    };
    // A soldier: no crew of its own whose values would stand in for the record's.
    const UnitDesc& soldier = desc("rifleman");
    // The description must allow the full range, or its own cap would hide the limit of 32767
    // checked below.
    ASSERT_GE(soldier.moraleMax, 32767);
    // Morale is (level - 50) * 655: level 0 gives -32750, level 100 gives 32750, and level 255
    // would give 134275 but is held at 32767. Experience is a share of 32768 and stops there, so
    // 200 percent equals 100, while 10 percent rounds down to 3276. Health has a floor of 1 but no
    // cap at 100 percent: 250 percent gives two and a half times the description's health.
    const Case cases[] = {
        {"no health still lives", 0, 50, 0, 1, 0, 0},
        {"lowest morale", 100, 0, 100, soldier.health, -32750, 32768},
        {"highest listed morale", 100, 100, 200, soldier.health, 32750, 32768},
        {"a level beyond 100 is held by the cap", 250, 255, 10, soldier.health * 5 / 2, 32767, 3276},
    };
    for (const Case& c : cases) {
        resetUnitRegistry();
        MissionUnits mission;
        mission.units.push_back({.name = "rifleman",
                                 .owner = 2,
                                 .x = px(8),
                                 .y = px(8),
                                 .healthPercent = c.healthPercent,
                                 .experiencePercent = c.experiencePercent,
                                 .moraleLevel = c.moraleLevel});
        ASSERT_TRUE(load(mission)) << c.what;
        ASSERT_EQ(units().size(), 1u) << c.what;
        const Unit& unit = *units()[0];
        EXPECT_EQ(unit.health, c.health) << c.what;
        EXPECT_EQ(unit.morale, c.morale) << c.what;
        EXPECT_EQ(unit.experience, c.experience) << c.what;
    }
}

TEST_F(MissionUnitsTest, MoraleIsCappedByTheDescription) {
    UnitDesc& soldier = desc("rifleman");
    // Changed in the loaded description, before the unit is made from it. Level 100 would give
    // 32750, so the cap of 1000 is what decides.
    soldier.moraleMax = 1000;
    MissionUnits mission;
    mission.units.push_back({.name = "rifleman", .x = px(8), .y = px(8), .moraleLevel = 100});
    ASSERT_TRUE(load(mission));
    EXPECT_EQ(units()[0]->morale, 1000);
}

TEST_F(MissionUnitsTest, VehiclesSnapToTheCellCentreAndSoldiersToTheHalfCellCentre) {
    const struct {
        const char* name;
        int32_t x, y;
    } cases[] = {{"tank", 111, 79}, {"rifleman", 103, 71}};
    // Pixel (100, 70) lies in cell (3, 2). The tank goes to 3 * 32 + 15 = 111 and 2 * 32 + 15 =
    // 79. The soldier's half cell is (6, 4), which gives 6 * 16 + 7 = 103 and 4 * 16 + 7 = 71.
    for (const auto& c : cases) {
        Unit* unit = createUnit(&desc(c.name), 0);
        ASSERT_NE(unit, nullptr);
        MissionUnitRecord record;
        record.x = 100;
        record.y = 70;
        record.healthPercent = 100;
        // The record is applied directly, without files, so only the placing is tested here.
        unit->setupFromMapRecord(record);
        EXPECT_EQ(unit->pixelX(), c.x) << c.name;
        EXPECT_EQ(unit->pixelY(), c.y) << c.name;
    }
}

TEST_F(MissionUnitsTest, EmptyArmourBelongsToNobodyButAnEmptyGunKeepsItsOwner) {
    MissionUnits mission;
    // Neither crew nor passengers are listed for this tank or for the gun after it, so the kind of
    // unit alone makes the difference.
    mission.units.push_back({.name = "tank", .owner = 3, .x = px(6), .y = px(6)});
    mission.units.push_back({.name = "pak", .owner = 3, .x = px(9), .y = px(9)});
    mission.units.push_back(
        {.name = "tank", .owner = 3, .x = px(12), .y = px(6), .passengers = {rifleman()}});
    ASSERT_TRUE(load(mission));
    const std::vector<Unit*> all = units();
    ASSERT_EQ(all.size(), 3u);
    // Owner 12 stands for nobody. It is also the highest owner a record may name, since 13 is
    // refused.
    EXPECT_EQ(all[0]->owner, 12);
    // Each owner has a block of 1024 ids, so the id shifted right by 10 gives the owner it was
    // issued for. A change of owner leaves the id alone, and the lookup by id still finds the
    // unit.
    EXPECT_EQ(all[0]->id >> 10, 3) << "the id stays in the block of the listed owner";
    EXPECT_EQ(unitById(all[0]->id), all[0]);
    EXPECT_EQ(all[1]->owner, 3);
    // The tank has no passenger room: the passenger is dropped, but the record listed one, so the
    // tank keeps its owner.
    EXPECT_EQ(all[2]->owner, 3);
    EXPECT_EQ(all[2]->container.passengerCount, 0);
}

TEST_F(MissionUnitsTest, CrewAndPassengersBeyondTheRoomAreDropped) {
    MissionUnits mission;
    mission.units.push_back({.name = "tank",
                             .x = px(6),
                             .y = px(6),
                             .crew = {rifleman(), rifleman(), rifleman(), rifleman(), rifleman()}});
    ASSERT_TRUE(load(mission));
    // Five soldiers are listed, and only as many as the description's crew number get aboard. The
    // surplus does not fail the load.
    EXPECT_EQ(units()[0]->container.crewCount, desc("tank").crewNumber);
}

TEST_F(MissionUnitsTest, AnUncreatableRecordSkipsItsCrewAndPassengers) {
    MissionUnits mission;
    // No description has this name, so no unit can be made, yet its three soldier records still
    // lie in the file. They must be read past, or the tank's record would be taken from the middle
    // of them.
    mission.units.push_back({.name = "nosuchunit",
                             .x = px(6),
                             .y = px(6),
                             .crew = {rifleman(), rifleman()},
                             .passengers = {rifleman()}});
    mission.units.push_back({.name = "tank", .owner = 5, .x = px(9), .y = px(9), .crew = {rifleman()}});
    ASSERT_TRUE(load(mission));
    const std::vector<Unit*> all = units();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->owner, 5);
    // One crew member, its own: the soldiers of the skipped record did not end up in the tank.
    EXPECT_EQ(all[0]->container.crewCount, 1);
}

TEST_F(MissionUnitsTest, MissingFilesFailTheLoad) {
    MissionUnits mission;
    mission.units.push_back({.name = "tank", .x = px(6), .y = px(6)});
    write(mission, ExchangeCut::missing(), ExchangeCut::whole());
    EXPECT_FALSE(loadMissionUnits());
    ASSERT_FALSE(errorBoxes().empty());
    EXPECT_NE(errorBoxes().back().find("no togame.unitnames"), std::string::npos);

    // Cleared so that the message of the first failure cannot satisfy the check on the second.
    log_.clear();
    write(mission, ExchangeCut::whole(), ExchangeCut::missing());
    EXPECT_FALSE(loadMissionUnits());
    ASSERT_FALSE(errorBoxes().empty());
    EXPECT_NE(errorBoxes().back().find("no togame.mapunits"), std::string::npos);

    log_.clear();
    // Both unit files are made whole again, which leaves the missing entry points as the only
    // reason to fail.
    write(mission);
    std::string error;
    ASSERT_TRUE(writeMisFlags(path("game"), {}, ExchangeCut::missing(), error));
    EXPECT_FALSE(loadMissionUnits()) << "the entry points are part of the mission's units";
}

// Damaged records a peer may send: each is skipped with a log line and the records behind it still
// load, because the file position stays in step.
TEST_F(MissionUnitsTest, BadRecordsAreSkippedAndTheRestLoad) {
    // Every bad record carries a crew member, so skipping it means passing over the soldier as
    // well. The long name has exactly 16 characters and leaves no room for the terminator. The map
    // is 24 x 16 cells, so column 24 is the first one outside and row 30 lies well below it.
    const struct {
        const char* what;
        MissionUnitEntry bad;
        const char* logged;
    } cases[] = {
        {"name index past the names",
         {.name = "tank", .x = px(6), .y = px(6), .crew = {rifleman()}, .nameIndex = 40},
         "name index past the names"},
        {"name without a terminator",
         {.name = "sixteencharacter", .x = px(6), .y = px(6), .crew = {rifleman()}},
         "name without a terminator"},
        {"owner above 12",
         {.name = "tank", .owner = 13, .x = px(6), .y = px(6), .crew = {rifleman()}},
         "owner"},
        {"negative position", {.name = "tank", .x = -40, .y = px(6), .crew = {rifleman()}}, "position"},
        {"one column past the map",
         {.name = "tank", .x = px(24), .y = px(6), .crew = {rifleman()}},
         "position"},
        {"past the map", {.name = "tank", .x = px(6), .y = px(30), .crew = {rifleman()}}, "position"},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        log_.clear();
        MissionUnits mission;
        mission.units.push_back(c.bad);
        // The good record comes second: it loads correctly only if the position in the file is
        // right after the skip.
        mission.units.push_back({.name = "rifleman", .owner = 1, .x = px(9), .y = px(9)});
        ASSERT_TRUE(load(mission)) << c.what;
        const std::vector<Unit*> all = units();
        ASSERT_EQ(all.size(), 1u) << c.what;
        EXPECT_EQ(all[0]->desc, &desc("rifleman")) << c.what;
        const std::vector<std::string> lines = log_.linesStartingWith("KZ_UNITS_LOAD: unit record 0 skipped");
        // One line for each bad record, and it names the reason, so a record refused for some
        // other cause fails the test.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

// The four border rings of cells are part of the map: records there load and snap as anywhere else.
TEST_F(MissionUnitsTest, RecordsInTheBorderRingsLoadAndSnapAsAnywhere) {
    // Cell (3, 2) of the first two cases lies within the four rings. The third starts from the
    // map's last pixel (767, 511) and snaps back to (751, 495), and the last from pixel 0, which
    // snaps forward to 7.
    const struct {
        const char* what;
        const char* name;
        int16_t x, y;     // the record's pixel
        int32_t atX, atY; // where the unit stands
    } cases[] = {
        {"a tank in the top left rings", "tank", 100, 70, 111, 79},
        {"a soldier in the top left rings", "rifleman", 100, 70, 103, 71},
        {"a tank on the map's last column and row", "tank", px(23, 31), px(15, 31), 23 * 32 + 15,
         15 * 32 + 15},
        {"a soldier on the map's first cell", "rifleman", 0, 0, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetUnitRegistry();
        log_.clear();
        MissionUnits mission;
        mission.units.push_back({.name = c.name, .owner = 1, .x = c.x, .y = c.y});
        ASSERT_TRUE(load(mission));
        const std::vector<Unit*> all = units();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->desc, &desc(c.name));
        EXPECT_EQ(all[0]->pixelX(), c.atX);
        EXPECT_EQ(all[0]->pixelY(), c.atY);
        // A unit in the right place is not enough: the loader must not have reported any record as
        // skipped.
        EXPECT_TRUE(log_.linesStartingWith("KZ_UNITS_LOAD: unit record").empty());
    }
}

TEST_F(MissionUnitsTest, ABadSoldierNameDropsOnlyThatSoldier) {
    MissionUnits mission;
    MissionSoldierEntry lost = rifleman();
    // An index far beyond the names in the file. The vehicle and the soldier listed after this one
    // are still loaded.
    lost.nameIndex = 1000;
    mission.units.push_back({.name = "apc", .x = px(6), .y = px(6), .crew = {lost, rifleman()}});
    ASSERT_TRUE(load(mission));
    EXPECT_EQ(units()[0]->container.crewCount, 1);
    EXPECT_EQ(log_.linesStartingWith("KZ_UNITS_LOAD: soldier record skipped").size(), 1u);
}

TEST_F(MissionUnitsTest, AFileEndingInsideItsRecordsFailsTheLoad) {
    MissionUnits mission;
    mission.units.push_back({.name = "tank", .x = px(6), .y = px(6), .crew = {rifleman(), rifleman()}});
    // The full length of the encoded file, from which the cut inside the crew is measured.
    const size_t whole = encodeMapUnits(mission).size();
    // The first three cases cut the file short: within the four bytes of the count, 10 bytes into
    // the first unit record, and 4 bytes before the end of the last soldier. The other two leave
    // the file whole but let its counts promise more than it holds.
    const struct {
        const char* what;
        MissionUnits units;
        ExchangeCut cut;
    } cases[] = {
        {"no count", mission, ExchangeCut::firstBytes(3)},
        {"inside the unit record", mission, ExchangeCut::firstBytes(4 + 10)},
        {"inside the crew", mission, ExchangeCut::firstBytes(whole - 4)},
        {"a count larger than the file",
         [&] {
             MissionUnits more = mission;
             // Only the count changes. The file still holds one unit, so the load has to fail when
             // the records run out.
             more.count = 0x10000000;
             return more;
         }(),
         ExchangeCut::whole()},
        {"crew listed past the end",
         [&] {
             MissionUnits more = mission;
             more.count = 2;
             more.units.push_back({.name = "rifleman", .x = px(9), .y = px(9)});
             more.units.back().crewCount = 2; // listed, but not in the file
             return more;
         }(),
         ExchangeCut::whole()},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        log_.clear();
        // The names file stays whole, so the failure can come only from the units file.
        write(c.units, ExchangeCut::whole(), c.cut);
        EXPECT_FALSE(loadMissionUnits()) << c.what;
        ASSERT_FALSE(errorBoxes().empty()) << c.what;
        // Unlike a bad record, which is skipped, a file that ends too early fails the whole load,
        // with the same message wherever it ends.
        EXPECT_NE(errorBoxes().back().find("damaged togame.mapunits"), std::string::npos) << c.what;
    }
}

TEST_F(MissionUnitsTest, AnEmptyListLoadsNoUnits) {
    // A count of 0 is a valid mission, unlike a missing file: the load succeeds and the registry
    // stays empty.
    ASSERT_TRUE(load(MissionUnits{}));
    EXPECT_EQ(unitList, nullptr);
}

} // namespace
