// The map state and buildings sections of a savegame: a map loaded from its exchange files, changed as
// play changes it, saved, forgotten, loaded and saved again gives the same bytes; the layout the
// format fixes (layers only as wide and high as the map, files by length, a phrase's terminated
// text); what loading redoes (exchange files, alerts); and damaged savegames, each refused with the
// savegame's log line and torn down cleanly.
#include "draw/screen_desc.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/frame/host_records.h"
#include "engine/frame/module_frame.h"
#include "engine/file/file.h"
#include "engine/file/file_stream.h"
#include "engine/file/memory_stream.h"
#include "engine/palette/palette.h"
#include "game/flow/save_sections.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/land/rhombs.h"
#include "game/world/land/land_most.h"
#include "game/world/land/land_types.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/airfields.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/mines.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "platform/win32/files.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/weather_descriptions.h"
#include "tools/sprite/rhombs_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sides differ, so an index that mixes up width and height lands on another cell and shows in
// the comparisons.
constexpr int32_t WIDTH = 100;
constexpr int32_t HEIGHT = 80;
constexpr size_t CELLS = size_t{WIDTH} * HEIGHT;
// The value that loading puts in the alert timers: 10000 ms before the fixture's present time.
constexpr uint32_t ALERT_AFTER_LOAD = MAP_TEST_NOW - 10000;
const std::string REFUSED = "SAVER: savegame refused in section ";

constexpr const char* MIS_MINI1024 = "XCHNG\\TOGAME\\mis_mini1024";
constexpr const char* CLIPPED_LAND = "xchng\\tmpgame\\clipedland";

// Where each item of a saved map state begins, found from the map's size and the lengths the
// savegame holds.
struct MapStateLayout {
    size_t info = 0, tiles = 0, landHeads = 0, flags = 0, occupancy = 0, units = 0, animats = 0,
           visibility = 0, buildings = 0, alerts = 0, miniMap = 0, overview = 0, clippedLand = 0,
           landCount = 0, landBase = 0, landEntries = 0, freeKey = 0, hugeCover = 0, marks = 0,
           obstacles = 0, entryPoints = 0, phrases = 0, misObjects = 0, airfields = 0, mines = 0, end = 0;
};

// Walks the section from front to back, since each item starts where the one before it ends. The
// lengths are read from the bytes without a bounds check, so this takes only a whole, undamaged
// save; the damage tests compute the layout before they change anything.
MapStateLayout layoutOf(const Bytes& saved) {
    // Width and height sit at bytes 12 and 16 of the 24-byte header.
    const size_t cells = size_t{loadU32LE(saved.data() + 12)} * loadU32LE(saved.data() + 16);
    MapStateLayout at;
    at.tiles = at.info + 24;
    at.landHeads = at.tiles + 4 * cells;
    at.flags = at.landHeads + 4 * cells;
    at.occupancy = at.flags + 4 * cells;
    at.units = at.occupancy + 4 * cells;
    at.animats = at.units + 2 * cells;
    at.visibility = at.animats + 2 * cells;
    at.buildings = at.visibility + cells;
    at.alerts = at.buildings + 2 * cells;
    at.miniMap = at.alerts + 64 * 64 * 4;
    // A stored file is a 4-byte length followed by its bytes. The five-byte overview therefore
    // takes 9 bytes, and a missing one takes 4.
    at.overview = at.miniMap + 4 + loadU32LE(saved.data() + at.miniMap);
    at.clippedLand = at.overview + 4 + loadU32LE(saved.data() + at.overview);
    at.landCount = at.clippedLand + 4 + loadU32LE(saved.data() + at.clippedLand);
    at.landBase = at.landCount + 4;
    at.landEntries = at.landBase + 4;
    // The land entries take 12 bytes each, and their number is the count stored just before the
    // base.
    at.freeKey = at.landEntries + 12 * size_t{loadU32LE(saved.data() + at.landCount)};
    at.hugeCover = at.freeKey + 4;
    at.marks = at.hugeCover + 2 * cells;
    at.obstacles = at.marks + cells;
    at.entryPoints = at.obstacles + 2 * cells;
    at.phrases = at.entryPoints + 16 * 58;
    at.misObjects = at.phrases + 4;
    // Phrases vary in length, so misObjects serves as the running position: each phrase adds a
    // 74-byte sound, a 4-byte length and its text. "abc" with its terminator adds 74 + 4 + 4 = 82.
    // Once the loop ends, the position is the start of the mission objects.
    for (uint32_t i = 0, count = loadU32LE(saved.data() + at.phrases); i < count; ++i)
        at.misObjects += 74 + 4 + loadU32LE(saved.data() + at.misObjects + 74);
    at.airfields = at.misObjects + 100 * 4;
    at.mines = at.airfields + AIRFIELD_SAVE_SIZE;
    at.end = at.mines + MINE_LIST_BLOCK_BYTES;
    return at;
}

// The saved buildings: houses, bridges, images and the image cursor.
constexpr size_t HOUSES_AT = 0;
// The buildings section has fixed tables, so its offsets are constants: 1020 houses of 22 bytes
// put the bridges at 22440, 250 bridges of 16 bytes put the images at 26440, and 4096 images of 14
// bytes put the cursor at 83784.
constexpr size_t BRIDGES_AT = HOUSES_AT + 1020 * 22;
constexpr size_t IMAGES_AT = BRIDGES_AT + 250 * 16;
constexpr size_t CURSOR_AT = IMAGES_AT + 4096 * 14;
constexpr size_t BUILDINGS_SIZE = CURSOR_AT + 4;

struct Saved {
    Bytes mapState;
    Bytes buildings;
};

// Both sections as the savegame writes them; asserts success.
Saved saveSections() {
    // EXPECT is used here because ASSERT cannot return from a function that gives back a value.
    // After a failed save the test goes on with whatever bytes were written.
    const auto write = [](bool (*save)(SaveOut&)) {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(save(out));
        return stream.take();
    };
    // Braces evaluate from left to right, so the map state is saved before the buildings.
    return {write(saveMapState), write(saveBuildings)};
}

bool fileExists(const char* name) {
    FileStream file;
    return file.open(name, OPEN_READ) != 0;
}

// A missing file and an empty one both give no bytes. Tests that must tell them apart also ask
// fileExists.
Bytes fileBytes(const char* name) {
    FileStream file;
    if (file.open(name, OPEN_READ) == 0)
        return {};
    // A negative size is taken as 0, because the cast to size_t would turn it into a huge
    // allocation.
    Bytes bytes(static_cast<size_t>(std::max(file.size(), 0)));
    if (!bytes.empty()) {
        EXPECT_EQ(file.read(bytes.data(), static_cast<uint32_t>(bytes.size())), file.size());
    }
    return bytes;
}

class MapStateSaveTest : public MapTest {
  protected:
    MapStateSaveTest() {
        DescWriter writer(gameFolder());
        EXPECT_TRUE(writeWeatherDescription(writer, WeatherDescription{}));
        EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    }
    // Also cleans up for tests that leave something behind, such as the arrivals table that the
    // relocation test fills and does not free.
    ~MapStateSaveTest() override {
        forgetState();
        saveRelocators().freeAll();
        freePalettes();
        unmountAll();
    }

    // A 100 by 80 map with trees, a record the map cannot hold (set aside in the clipped land),
    // phrases, mission objects, a mine, the overview picture; then what play changes: layers,
    // entry points, timed mines, a house, a bridge and a dead unit's image.
    void loadPlayedMap(bool withOverview = true) {
        MapFiles map = namedMap(WIDTH, HEIGHT);
        map.mapNumber = 7;
        map.weather = 2;
        // Positions are in pixels and a cell is 32 wide. Row 400 / 32 is 12, and x = 320, 360, 400
        // fall in columns 10, 11 and 12. The trees of cells (10, 12) and (12, 12) are the ones
        // that the house and the unit image refer to further down.
        for (uint16_t i = 0; i < 6; ++i)
            map.objects.push_back(landRecord(static_cast<uint16_t>(320 + 40 * i), 400, LAND_TREE, 1));
        map.objects.push_back(landRecord(5000, 5000, LAND_TREE, 2)); // off the map
        map.flags[map.cell(20, 30)] = CELL_HIGH_GROUND;
        map.zones[map.cell(20, 30)] = 5;
        map.mines[map.cell(40, 40)] = 0x03;
        map.phrases.phrases.resize(2);
        map.phrases.phrases[0].text = "abc";
        map.phrases.phrases[1].text = "Hold the bridge.";
        map.misObjects = {MisObjectRecord{.x = 12, .y = 13}, MisObjectRecord{.x = 50, .y = 60}};
        ASSERT_TRUE(load(map));
        if (withOverview) {
            std::string error;
            ASSERT_TRUE(writeExchangeFile(gameFolder(), "mis_mini1024", Bytes{1, 2, 3, 4, 5}, ExchangeCut::whole(),
                                          error))
                << error;
        }
        // Each layer gets its own formula of x and y, so layers that were swapped or shifted by a
        // row would not compare equal. Only cells inside the map are written; the grid itself is
        // wider.
        for (int32_t y = 0; y < HEIGHT; ++y)
            for (int32_t x = 0; x < WIDTH; ++x) {
                const int32_t cell = cellIndex(x, y);
                mapGrid.cellOccupancy[cell] = static_cast<uint32_t>(x * 3 + y);
                mapGrid.cellUnits[cell] = static_cast<uint16_t>((x + y) % 5);
                mapGrid.cellVisibility[cell] = static_cast<uint8_t>(x ^ y);
                mapGrid.cellObstacles[cell] = static_cast<uint16_t>(x * y);
                mapGrid.cellHugeCover[cell] = static_cast<uint16_t>(y % 3);
            }
        // Loading sets the timers to this same value. With other times here, the save made after
        // loading would differ from the first one.
        std::fill(std::begin(mapGrid.alertBlockTimers), std::end(mapGrid.alertBlockTimers), ALERT_AFTER_LOAD);
        // Slot 2 rather than 0, so the damage cases for entry points aim at 2 * 58 bytes into that
        // table.
        g_entryPoints[2] = EntryPoint{.x0 = 4, .y0 = 10, .width = 20, .x1 = 30, .y1 = 10, .zoneCount = 1, .zones = {5}};
        ASSERT_TRUE(mineList.add(41, 41, 0));
        // A pointer into the land object pool. The save writes such pointers as keys, and loading
        // must turn each key back into a pointer to the same record.
        LandObject* tree = mapGrid.cellLand[cellIndex(10, 12)];
        ASSERT_NE(tree, nullptr);
        House& house = houseRecord(0);
        house = House{};
        house.object = tree;
        house.x = 10 * 32;
        house.y = 12 * 32;
        house.type = 3;
        house.stage = 1;
        house.lastEffectTick = 99;
        Bridge& bridge = bridgeLand().bridges[0];
        bridge = Bridge{.x = 64, .y = 96, .hp = 120, .stage = 2, .drawnStage = 1, .type = 5, .lastEffectTick = 7};
        // Image 3 is the one whose saved record, at 3 * 14 bytes into the images, the description
        // test and the damage test look at.
        LandUnit::instance().restoreImage(
            3, UnitImage{.desc = nullptr, .object = mapGrid.cellLand[cellIndex(12, 12)], .x = 385, .y = 390, .direction = 6});
        LandUnit::instance().restoreCursor(3);
    }

    // Everything both sections hold, emptied or filled with values no save wrote.
    static void forgetState() {
        // The map is freed first, and only then are its layers overwritten. The patterns make a
        // layer that loading forgets stand out, where zeros could pass for loaded values.
        freeMap();
        for (auto* layer : {mapGrid.cellRhombs, mapGrid.cellFlags, mapGrid.cellOccupancy})
            std::fill(layer, layer + MAP_CELL_COUNT, 0xDEADBEEFu);
        for (auto* layer : {mapGrid.cellUnits, mapGrid.cellAnimats, mapGrid.cellBuildings, mapGrid.cellHugeCover,
                            mapGrid.cellObstacles})
            std::fill(layer, layer + MAP_CELL_COUNT, uint16_t{0xBEEF});
        for (auto* layer : {mapGrid.cellVisibility, mapGrid.cellMarks, mapGrid.cellReservations})
            std::fill(layer, layer + MAP_CELL_COUNT, uint8_t{0xEE});
        // Differs from the value that loading sets, so timers left untouched by the load would be
        // noticed.
        std::fill(std::begin(mapGrid.alertBlockTimers), std::end(mapGrid.alertBlockTimers), 1u);
        std::fill(std::begin(g_entryPoints), std::end(g_entryPoints), EntryPoint{});
        std::fill(std::begin(g_misObjects), std::end(g_misObjects), MisObject{});
        House::clearAll();
        bridgeLand().clearBridges();
        LandUnit::instance().freeGraphics();
        mineList.clear();
        mapInfo = MapInfo{};
    }

    static void removeExchangeFiles() {
        // The result is ignored, since a file may well be missing already. What exists under these
        // names after a load was written by that load.
        for (const char* name : {"XCHNG\\TOGAME\\map_mini", MIS_MINI1024, CLIPPED_LAND})
            DeleteFileA(name);
    }

    // Loads both sections into a forgotten state and runs their relocation; the load's answer.
    [[nodiscard]] bool loadSections(const Saved& saved) {
        // State and files from before go first, so that what the tests find afterwards can only
        // come from the saved bytes or from the loading itself.
        forgetState();
        removeExchangeFiles();
        MemoryStream mapStream(saved.mapState);
        SaveIn mapIn(mapStream, 1);
        if (!loadMapState(mapIn))
            return false;
        // A load has to use up exactly its own section. In a savegame, where sections follow one
        // another, a byte too few or too many would shift what comes next.
        EXPECT_EQ(mapStream.tell(), mapStream.size());
        // Houses and images hold keys of land objects, so the buildings are loaded after the map
        // state that brings the object list.
        MemoryStream buildingStream(saved.buildings);
        SaveIn buildingIn(buildingStream, 1);
        if (!loadBuildings(buildingIn))
            return false;
        EXPECT_EQ(buildingStream.tell(), buildingStream.size());
        // Relocation runs once both sections are in, because it replaces saved keys by what the
        // relocation tables hold for them.
        return relocateMapState() && relocateBuildings();
    }

    std::vector<std::string> refusals() const { return log_.linesStartingWith(REFUSED); }
};

TEST_F(MapStateSaveTest, BothSectionsComeBackAsTheyWereSaved) {
    loadPlayedMap();
    const Saved saved = saveSections();
    // Read before loading, as loadSections deletes the file. The copy is compared with the one
    // that loading writes again.
    const Bytes clipped = fileBytes(CLIPPED_LAND);
    ASSERT_EQ(clipped.size(), 10u); // the record off the map
    ASSERT_TRUE(loadSections(saved));
    EXPECT_TRUE(refusals().empty());
    // Saving again and comparing bytes covers each saved field at once. The checks below then make
    // sure that the values also reached the right places in the game.
    EXPECT_EQ(saveSections().mapState, saved.mapState);
    EXPECT_EQ(saveSections().buildings, saved.buildings);
    // What the bytes hold is what the game reads again.
    EXPECT_EQ(mapInfo.mapNumber, 7u);
    EXPECT_EQ(mapInfo.weather, 2u);
    EXPECT_EQ(flagsAt(20, 30), CELL_HIGH_GROUND | 5u << CELL_ZONE_SHIFT);
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(99, 79)], 99u * 3 + 79);
    // Column 100 is the first one past the map. forgetState filled it with 0xBEEF, so loading must
    // reset the whole grid layer and not just the part that the savegame holds.
    EXPECT_EQ(mapGrid.cellAnimats[cellIndex(100, 0)], CELL_NO_ANIMAT); // off the map: empty
    EXPECT_EQ(mapGrid.cellFlags[cellIndex(0, 80)], 0u);
    ASSERT_NE(mapGrid.cellLand[cellIndex(10, 12)], nullptr);
    EXPECT_EQ(mapGrid.cellLand[cellIndex(10, 12)]->type, LAND_TREE);
    // The same pointer, not just an equal record: the house's key and the cell's key lead to one
    // entry of the reloaded pool.
    EXPECT_EQ(houseRecord(0).object, mapGrid.cellLand[cellIndex(10, 12)]);
    EXPECT_EQ(LandUnit::instance().image(3).object, mapGrid.cellLand[cellIndex(12, 12)]);
    EXPECT_EQ(LandUnit::instance().cursor(), 3);
    EXPECT_EQ(bridgeLand().bridges[0].hp, 120);
    EXPECT_EQ(g_entryPoints[2].width, 20);
    EXPECT_EQ(g_misObjects[1].x, 50);
    ASSERT_EQ(g_phrases.count, 2u);
    EXPECT_STREQ(missionPhrase(1)->text, "Hold the bridge.");
    EXPECT_GE(mineList.find(41, 41), 0);
    EXPECT_EQ(mapGrid.cellReservations[cellIndex(5, 5)], 0); // no savegame keeps it
    EXPECT_EQ(fileBytes(MIS_MINI1024), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(fileBytes(CLIPPED_LAND), clipped);
    EXPECT_FALSE(fileBytes("XCHNG\\TOGAME\\map_mini").empty());
}

TEST_F(MapStateSaveTest, LayersHoldOnlyTheMapsCellsAndTheSectionsHaveTheirSizes) {
    loadPlayedMap();
    const Saved saved = saveSections();
    const MapStateLayout at = layoutOf(saved.mapState);
    EXPECT_EQ(at.end, saved.mapState.size());
    // Every layer holds 80 rows of 100 cells, 28 bytes a cell in all; then the alerts, the three
    // files, the land objects, the entry points, the phrases "abc" and "Hold the bridge.", the
    // mission objects, airfields and mines.
    const size_t miniMap = fileBytes("XCHNG\\TOGAME\\map_mini").size();
    // Count, base key, 12 bytes for each entry of the pool whether in use or free, and the key of
    // the first free entry.
    const size_t landObjects = 4 + 4 + 12 * size_t{mapGrid.objects.capacity()} + 4;
    // In numbers: 28 * 8000 = 224000 bytes of layers, 64 * 64 * 4 = 16384 of alerts, 16 * 58 = 928
    // of entry points and 100 * 4 = 400 of mission objects.
    EXPECT_EQ(saved.mapState.size(), 24 + 28 * CELLS + 16384 + (4 + miniMap) + (4 + 5) + (4 + 10) + landObjects +
                                         928 + (4 + (74 + 4 + 4) + (74 + 4 + 17)) + 400 + AIRFIELD_SAVE_SIZE +
                                         MINE_LIST_BLOCK_BYTES);
    EXPECT_EQ(loadU32LE(saved.mapState.data() + at.landCount), mapGrid.objects.capacity());
    EXPECT_EQ(loadU32LE(saved.mapState.data() + at.landBase), LAND_OBJECT_SAVE_BASE);
    EXPECT_EQ(saved.buildings.size(), BUILDINGS_SIZE);
    // The first phrase "abc": its 74-byte sound, then length 4 and the terminated text.
    EXPECT_EQ(loadU32LE(saved.mapState.data() + at.phrases), 2u);
    const size_t text = at.phrases + 4 + 74;
    EXPECT_EQ(loadU32LE(saved.mapState.data() + text), 4u);
    EXPECT_EQ(Bytes(saved.mapState.begin() + text + 4, saved.mapState.begin() + text + 8), (Bytes{'a', 'b', 'c', 0}));
    // A cell's land list is its first object's key; the key names a whole 12-byte entry.
    const uint32_t head = loadU32LE(saved.mapState.data() + at.landHeads + 4 * (12 * WIDTH + 10));
    // A key is the base plus the byte offset of the entry, so key less base divides by 12. The
    // same difference leads straight to the entry, whose type is at byte 8.
    EXPECT_EQ((head - LAND_OBJECT_SAVE_BASE) % 12, 0u);
    EXPECT_EQ(saved.mapState[at.landEntries + (head - LAND_OBJECT_SAVE_BASE) + 8], LAND_TREE);
}

// The progress hook is a plain function pointer and cannot carry state, so the marks are gathered
// in a global that the test clears before saving.
std::vector<int32_t> g_progressMarks;
void noteProgress(int32_t percent) {
    g_progressMarks.push_back(percent);
}

TEST_F(MapStateSaveTest, TheMapStateAdvancesTheProgressBarInTenthsUpToEighty) {
    loadPlayedMap();
    MemoryStream stream;
    SaveOut out(stream);
    out.setProgressHook(noteProgress);
    g_progressMarks.clear();
    ASSERT_TRUE(saveMapState(out));
    EXPECT_EQ(g_progressMarks, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80}));
}

TEST_F(MapStateSaveTest, AMissingOverviewIsStoredEmptyAndNotMadeAgain) {
    loadPlayedMap(false);
    const Saved saved = saveSections();
    // A length of 0 stands for the missing file, and loading takes it as a reason to create none.
    // The clipped land is treated differently: its file is written even when empty.
    EXPECT_EQ(loadU32LE(saved.mapState.data() + layoutOf(saved.mapState).overview), 0u);
    ASSERT_TRUE(loadSections(saved));
    EXPECT_FALSE(fileExists(MIS_MINI1024));
    EXPECT_TRUE(fileExists(CLIPPED_LAND));
}

TEST_F(MapStateSaveTest, AnEmptyClippedLandFileIsMadeAgainEmpty) {
    loadPlayedMap();
    Saved saved = saveSections();
    const MapStateLayout at = layoutOf(saved.mapState);
    // The clipped land's length and its 10 bytes taken out.
    saved.mapState.erase(saved.mapState.begin() + static_cast<ptrdiff_t>(at.clippedLand + 4),
                         saved.mapState.begin() + static_cast<ptrdiff_t>(at.landCount));
    // The erase removed bytes only behind the length field, so the offset of that field still
    // holds.
    storeU32LE(saved.mapState.data() + at.clippedLand, 0);
    ASSERT_TRUE(loadSections(saved));
    // Existence is checked on its own, because fileBytes gives an empty result for a missing file
    // as well.
    EXPECT_TRUE(fileExists(CLIPPED_LAND));
    EXPECT_TRUE(fileBytes(CLIPPED_LAND).empty());
}

// The stored alert times are not used again: every block may alert 10 seconds after loading,
// whatever the time between saving and loading, and the relocation shifts nothing.
TEST_F(MapStateSaveTest, AlertsMaySoundTenSecondsAfterLoading) {
    loadPlayedMap();
    // Gives each block a different time, so a timer that was restored from the savegame could not
    // pass for the one common value expected below.
    for (size_t i = 0; i < std::size(mapGrid.alertBlockTimers); ++i)
        mapGrid.alertBlockTimers[i] = static_cast<uint32_t>(i * 977);
    ASSERT_TRUE(loadSections(saveSections()));
    for (uint32_t time : mapGrid.alertBlockTimers)
        ASSERT_EQ(time, ALERT_AFTER_LOAD);
}

TEST_F(MapStateSaveTest, RelocationMapsArrivalsAndHouseUnitsAndKeepsNoUnknownOne) {
    loadPlayedMap();
    g_entryPoints[0].cleared = 5; // an arrival the savegame brought back
    g_entryPoints[1].cleared = 6; // one it did not
    const Saved saved = saveSections();
    int arrival = 0;
    // The table has a single entry, which knows key 5. Key 6 finds nothing, so the second entry
    // point's reference drops to 0 while the first keeps its number.
    ASSERT_TRUE(saveRelocators().arrivals.init(1));
    saveRelocators().arrivals.set(0, 5, &arrival);
    // A house unit key that no loaded unit has.
    Saved withUnit = saved;
    // The unit key is the first field of a house record. It is patched into the saved bytes, as
    // the house was saved without a unit.
    storeU32LE(withUnit.buildings.data() + HOUSES_AT, 0x00020003u);
    ASSERT_TRUE(loadSections(withUnit));
    EXPECT_EQ(g_entryPoints[0].cleared, 5u);
    EXPECT_EQ(g_entryPoints[1].cleared, 0u);
    EXPECT_TRUE(houseRecord(0).unit.isNone());
}

TEST_F(MapStateSaveTest, AnImageKeepsItsUnitDescriptionByKey) {
    loadPlayedMap();
    UnitDesc desc("wreck");
    desc.kind = &unitsKind();
    // The list head is swapped for a description on the stack and put back at the end, since the
    // list must not point at it after the test returns.
    Desc* const listed = unitsKind().head;
    unitsKind().head = &desc;
    UnitImage image = LandUnit::instance().image(3);
    image.desc = &desc;
    LandUnit::instance().restoreImage(3, image);
    const Saved saved = saveSections();
    // An image record starts with the key of its description, which is its place in the list
    // counted from 1.
    EXPECT_EQ(loadU32LE(saved.buildings.data() + IMAGES_AT + 3 * 14), 1u); // first in its list
    ASSERT_TRUE(saveRelocators().unitDescs.init(1));
    saveRelocators().unitDescs.set(0, 1, static_cast<Desc*>(&desc));
    ASSERT_TRUE(loadSections(saved));
    EXPECT_EQ(LandUnit::instance().image(3).desc, &desc);
    EXPECT_EQ(saveSections().buildings, saved.buildings);
    // Without the description the image draws nothing.
    saveRelocators().unitDescs.free();
    ASSERT_TRUE(loadSections(saved));
    EXPECT_EQ(LandUnit::instance().image(3).desc, nullptr);
    unitsKind().head = listed;
}

// The tiles are saved by the numbers the map's files give them, and the tile loading that follows the
// load turns them into indexes of the loaded tiles again.
TEST_F(MapStateSaveTest, TilesAreSavedByTheirFileNumbers) {
    // Gives the file numbers 5, 6 and 7 in turn: cell (0, 0) has 7 and cell (1, 0) has 6. Three
    // tiles in use are what rhombCount reports later, although eight tiles are written.
    const auto tileAt = [](int32_t x, int32_t y) { return static_cast<uint32_t>(7 - (x + 2 * y) % 3); };
    // Brightness 0 to 31 shares the word with the tile number and starts at bit 16. It must come
    // through the change between numbers and indexes untouched.
    const auto brightnessAt = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x + y) % 32) << 16; };
    loadPlayedMap();
    for (int32_t y = 0; y < HEIGHT; ++y)
        for (int32_t x = 0; x < WIDTH; ++x)
            mapGrid.cellRhombs[cellIndex(x, y)] = brightnessAt(x, y) | tileAt(x, y);
    RhombColours colours{};
    colours.fill(0x1234);
    ASSERT_TRUE(writeRhombsFiles(gameFolder(), std::vector<RhombTile>(8, flatRhomb(3)), colours));
    ASSERT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    auto screen = std::make_unique<ScreenDesc>();
    SharedRecord shared{};
    shared.screen = screen.get();
    HostContext context{};
    context.shared = &shared;
    // Points at locals of this test, so it is set back to null before they go out of scope.
    hostContext = &context;
    setPaletteSources({});
    dataMapNumber = 0;
    ASSERT_TRUE(loadRhombs());
    ASSERT_EQ(rhombCount(), 3);
    // With three tiles loaded, an index cannot reach file number 6, so the cell's value must have
    // changed.
    EXPECT_NE(mapGrid.cellRhombs[cellIndex(1, 0)] & RHOMB_TILE_MASK, tileAt(1, 0)); // an index now

    const Saved saved = saveSections();
    const size_t tiles = layoutOf(saved.mapState).tiles;
    // Samples the first and last rows and columns and some between them, enough to show a slip in
    // the row width or in the number mapping.
    for (int32_t y : {0, 41, 79})
        for (int32_t x : {0, 1, 2, 99})
            EXPECT_EQ(loadU32LE(saved.mapState.data() + tiles + 4 * (size_t(y) * WIDTH + x)),
                      brightnessAt(x, y) | tileAt(x, y))
                << x << "," << y;
    // The loaded tiles are dropped before the section is read. Until loadRhombs runs again the
    // cells hold file numbers, which the next check relies on.
    freeRhombs();
    ASSERT_TRUE(loadSections(saved));
    EXPECT_EQ(mapGrid.cellRhombs[cellIndex(2, 5)], brightnessAt(2, 5) | tileAt(2, 5));
    ASSERT_TRUE(loadRhombs());
    // The cells hold indexes again at this point, and saving must turn them back into the same
    // file numbers.
    EXPECT_EQ(saveSections().mapState, saved.mapState);
    freeRhombs();
    hostContext = nullptr;
}

// One damaged savegame: which section, where the damage goes and what the log says.
enum class Section { MAP_STATE, BUILDINGS };
struct Damage {
    const char* what;
    Section section;
    // Takes the bytes as well as the layout, because the place of a tree's entry is known only
    // from the key stored in its cell.
    std::function<size_t(const MapStateLayout&, const Bytes&)> offset;
    // Receives the offset and also the layout, which the self-link case needs to work out an
    // entry's own key.
    std::function<void(Bytes&, size_t, const MapStateLayout&)> damage;
    const char* reason;
};

std::function<void(Bytes&, size_t, const MapStateLayout&)> cutHere() {
    // Keeps exactly offset bytes, so an item's start plus 1 leaves one byte of that item.
    return [](Bytes& bytes, size_t offset, const MapStateLayout&) { bytes.resize(offset); };
}
std::function<void(Bytes&, size_t, const MapStateLayout&)> put32(uint32_t value) {
    return [value](Bytes& bytes, size_t offset, const MapStateLayout&) { storeU32LE(bytes.data() + offset, value); };
}
// Takes a pointer to a layout member, so a table row can name its item before the layout has been
// computed.
std::function<size_t(const MapStateLayout&, const Bytes&)> at(size_t MapStateLayout::*item, size_t plus = 0) {
    return [item, plus](const MapStateLayout& layout, const Bytes&) { return layout.*item + plus; };
}
std::function<size_t(const MapStateLayout&, const Bytes&)> inBuildings(size_t offset) {
    return [offset](const MapStateLayout&, const Bytes&) { return offset; };
}
// The saved entry of the first tree of cell (10, 12), by its key in the cell's head.
size_t treeEntry(const MapStateLayout& layout, const Bytes& bytes) {
    // Reads the key from the cell's saved head. Key less base is the byte offset of the entry
    // among the land entries.
    const uint32_t key = loadU32LE(bytes.data() + layout.landHeads + 4 * (12 * WIDTH + 10));
    return layout.landEntries + (key - LAND_OBJECT_SAVE_BASE);
}
constexpr size_t TREE_CELL_HEAD = 4 * (12 * WIDTH + 10);

TEST_F(MapStateSaveTest, DamagedSectionsAreRefusedWithTheirLogLine) {
    // The answer for cuts in items of known size. Items with a stored length or count, as well as
    // airfields and mines, are refused under their own names.
    const char* early = "the file ends early";
    // Values sit close to their limits where that is possible. Base + 18 points one and a half
    // entries in, so it is off a record; 12 lies below the base. Six trees and the record off the
    // map make 7, so index MAP_OBJECT_SPARE + 7 is the first past the list. Mission object x = 100
    // is one past the last column, 99. The cut 30 bytes into the phrases leaves a count of 2 with
    // only 26 bytes behind it, so the count itself is refused.
    const std::vector<Damage> damages = {
        // Truncated inside each item.
        {"cut in the map header", Section::MAP_STATE, at(&MapStateLayout::info, 10), cutHere(), early},
        {"cut in the tiles", Section::MAP_STATE, at(&MapStateLayout::tiles, 1), cutHere(), early},
        {"cut in the land heads", Section::MAP_STATE, at(&MapStateLayout::landHeads, 1), cutHere(), early},
        {"cut in the flags", Section::MAP_STATE, at(&MapStateLayout::flags, 1), cutHere(), early},
        {"cut in the occupancy", Section::MAP_STATE, at(&MapStateLayout::occupancy, 1), cutHere(), early},
        {"cut in the units", Section::MAP_STATE, at(&MapStateLayout::units, 1), cutHere(), early},
        {"cut in the animations", Section::MAP_STATE, at(&MapStateLayout::animats, 1), cutHere(), early},
        {"cut in the visibility", Section::MAP_STATE, at(&MapStateLayout::visibility, 1), cutHere(), early},
        {"cut in the building ids", Section::MAP_STATE, at(&MapStateLayout::buildings, 1), cutHere(), early},
        {"cut in the alerts", Section::MAP_STATE, at(&MapStateLayout::alerts, 1), cutHere(), early},
        {"cut in map_mini's length", Section::MAP_STATE, at(&MapStateLayout::miniMap, 1), cutHere(), early},
        {"cut in map_mini", Section::MAP_STATE, at(&MapStateLayout::miniMap, 5), cutHere(), "map_mini length"},
        {"cut in mis_mini1024", Section::MAP_STATE, at(&MapStateLayout::overview, 5), cutHere(),
         "mis_mini1024 length"},
        {"cut in clipedland", Section::MAP_STATE, at(&MapStateLayout::clippedLand, 5), cutHere(),
         "clipedland length"},
        {"cut in the land count", Section::MAP_STATE, at(&MapStateLayout::landCount, 1), cutHere(), early},
        {"cut in the land objects", Section::MAP_STATE, at(&MapStateLayout::landEntries, 13), cutHere(), early},
        {"cut in the free key", Section::MAP_STATE, at(&MapStateLayout::freeKey, 1), cutHere(), early},
        {"cut in the huge cover", Section::MAP_STATE, at(&MapStateLayout::hugeCover, 1), cutHere(), early},
        {"cut in the marks", Section::MAP_STATE, at(&MapStateLayout::marks, 1), cutHere(), early},
        {"cut in the obstacles", Section::MAP_STATE, at(&MapStateLayout::obstacles, 1), cutHere(), early},
        {"cut in the entry points", Section::MAP_STATE, at(&MapStateLayout::entryPoints, 100), cutHere(), early},
        {"cut in the phrase count", Section::MAP_STATE, at(&MapStateLayout::phrases, 1), cutHere(), early},
        {"cut in the first phrase", Section::MAP_STATE, at(&MapStateLayout::phrases, 30), cutHere(), "phrase count"},
        {"cut in the last phrase's text", Section::MAP_STATE,
         [](const MapStateLayout& layout, const Bytes&) { return layout.misObjects - 3; }, cutHere(),
         "phrase text length"},
        {"cut in the mission objects", Section::MAP_STATE, at(&MapStateLayout::misObjects, 3), cutHere(), early},
        {"cut in the airfields", Section::MAP_STATE, at(&MapStateLayout::airfields, 3), cutHere(), "airfields"},
        {"cut in the mines", Section::MAP_STATE, at(&MapStateLayout::mines, 3), cutHere(), "timed mines"},
        {"cut in the houses", Section::BUILDINGS, inBuildings(HOUSES_AT + 30), cutHere(), early},
        {"cut in the bridges", Section::BUILDINGS, inBuildings(BRIDGES_AT + 3), cutHere(), early},
        {"cut in the images", Section::BUILDINGS, inBuildings(IMAGES_AT + 3), cutHere(), early},
        {"cut in the image cursor", Section::BUILDINGS, inBuildings(CURSOR_AT + 1), cutHere(), early},
        // Values over their bounds.
        {"map wider than 512", Section::MAP_STATE, at(&MapStateLayout::info, 12), put32(513), "map size"},
        {"map height 0", Section::MAP_STATE, at(&MapStateLayout::info, 16), put32(0), "map size"},
        {"weather kind 4", Section::MAP_STATE, at(&MapStateLayout::info, 20), put32(4), "weather kind"},
        {"map_mini longer than the savegame", Section::MAP_STATE, at(&MapStateLayout::miniMap), put32(0xFFFFFFFFu),
         "map_mini length"},
        {"land count over the list's capacity", Section::MAP_STATE, at(&MapStateLayout::landCount),
         put32(MAP_OBJECT_MAX + 1), "land object count"},
        {"cell's land reference off a record", Section::MAP_STATE, at(&MapStateLayout::landHeads, TREE_CELL_HEAD),
         put32(LAND_OBJECT_SAVE_BASE + 18), "land object reference off a record"},
        {"cell's land reference below the list", Section::MAP_STATE, at(&MapStateLayout::landHeads, TREE_CELL_HEAD),
         put32(12), "land object reference off a record"},
        {"cell's land reference past the list", Section::MAP_STATE, at(&MapStateLayout::landHeads, TREE_CELL_HEAD),
         put32(LAND_OBJECT_SAVE_BASE + 12 * (MAP_OBJECT_SPARE + 7)), "land object reference past the list"},
        {"free key off a record", Section::MAP_STATE, at(&MapStateLayout::freeKey), put32(LAND_OBJECT_SAVE_BASE + 1),
         "land object reference off a record"},
        {"land object linked to itself", Section::MAP_STATE,
         [](const MapStateLayout& layout, const Bytes& bytes) { return treeEntry(layout, bytes); },
         [](Bytes& bytes, size_t offset, const MapStateLayout& layout) {
             // The next link is the first field of an entry. Writing the entry's own key there
             // makes a cycle, which the load must detect instead of following it without end.
             storeU32LE(bytes.data() + offset, LAND_OBJECT_SAVE_BASE + static_cast<uint32_t>(offset - layout.landEntries));
         },
         "land object list of a cell broken"},
        {"land object of type 40", Section::MAP_STATE,
         [](const MapStateLayout& layout, const Bytes& bytes) { return treeEntry(layout, bytes) + 8; },
         [](Bytes& bytes, size_t offset, const MapStateLayout&) { bytes[offset] = 40; },
         "land object of no land type"},
        {"entry point 129 cells wide", Section::MAP_STATE, at(&MapStateLayout::entryPoints, 2 * 58 + 8), put32(129),
         "entry point"},
        {"entry point with 8 zones", Section::MAP_STATE, at(&MapStateLayout::entryPoints, 2 * 58 + 24), put32(8),
         "entry point"},
        {"entry point of player 13", Section::MAP_STATE, at(&MapStateLayout::entryPoints, 2 * 58 + 57),
         [](Bytes& bytes, size_t offset, const MapStateLayout&) { bytes[offset] = 13; }, "entry point"},
        {"phrase count over the savegame", Section::MAP_STATE, at(&MapStateLayout::phrases), put32(1000),
         "phrase count"},
        {"phrase text past the savegame", Section::MAP_STATE, at(&MapStateLayout::phrases, 4 + 74), put32(1u << 20),
         "phrase text length"},
        {"mission object off the map", Section::MAP_STATE, at(&MapStateLayout::misObjects), put32(100 | 5u << 16),
         "mission object off the map"},
        {"house land reference off a record", Section::BUILDINGS, inBuildings(HOUSES_AT + 4),
         put32(LAND_OBJECT_SAVE_BASE + 6), "land object reference off a record"},
        {"house of type 1020", Section::BUILDINGS, inBuildings(HOUSES_AT + 12), put32(1020), "house record"},
        {"bridge of type 64", Section::BUILDINGS, inBuildings(BRIDGES_AT + 8), put32(64), "bridge record"},
        {"image land reference past the list", Section::BUILDINGS, inBuildings(IMAGES_AT + 3 * 14 + 4),
         put32(LAND_OBJECT_SAVE_BASE + 12 * 300000), "land object reference past the list"},
        {"image cursor 4096", Section::BUILDINGS, inBuildings(CURSOR_AT), put32(4096), "unit image cursor"},
    };
    loadPlayedMap();
    const Saved saved = saveSections();
    const MapStateLayout layout = layoutOf(saved.mapState);
    for (const Damage& d : damages) {
        // Each case starts from a fresh copy of the good save, so damage does not add up from one
        // case to the next.
        Saved damaged = saved;
        Bytes& bytes = d.section == Section::MAP_STATE ? damaged.mapState : damaged.buildings;
        // Offsets are looked up in the undamaged map state. Cases for the buildings ignore it and
        // use their fixed offsets.
        d.damage(bytes, d.offset(layout, saved.mapState), layout);
        log_.clear();
        // For damage in the buildings, the map state loads first and the refusal comes after it.
        // The next pass begins with forgetState, so it also exercises tearing down a state that
        // was only partly loaded.
        EXPECT_FALSE(loadSections(damaged)) << d.what;
        const std::string section = d.section == Section::MAP_STATE ? "map state" : "buildings";
        // Compares the whole list, so a second log line for the same damage would fail the case
        // too.
        EXPECT_EQ(refusals(), std::vector<std::string>{REFUSED + section + ": " + d.reason + "\n"}) << d.what;
    }
}

} // namespace
