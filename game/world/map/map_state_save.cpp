// The map state in a savegame: the grid's layers over the map's cells (each stored row by row, every
// row only as wide as the map), the land object pool, the exchange files that the view reads again,
// and the mission's map-bound tables (entry points, phrases, mission objects, airfields, timed mines).
//
//   6 x u32           map number, origin x, origin y, width W, height H, weather
//   H x W x u32       tile layer, each tile as its file tile number (low half) with its brightness
//   H x W x u32       land object keys of the cells' lists
//   H x W x u32       cell flags
//   H x W x u32       occupancy
//   H x W x u16       first unit id, then first animation
//   H x W x u8        visibility
//   H x W x u16       building ids
//   4096 x u32        under-attack alert times
//   3 x (u32 n, n bytes)  "map_mini", "mis_mini1024" (n = 0 when missing), "clipedland"
//   land object pool  (MapObjectList::save)
//   H x W x u16       huge unit cover
//   H x W x u8        marks
//   H x W x u16       obstacles
//   16 x 58 bytes     entry points (the word at offset 20 is an arrival key)
//   phrase table      (savePhraseTable)
//   100 x (u16, u16)  mission objects
//   airfields, timed mines (their own savegame blocks)
//
// Every value that later indexes something is checked as it is read; the load is refused at the
// first one that does not fit, naming what it was.
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/file/stream_fields.h"
#include "engine/palette/palette.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/rhombs.h"
#include "game/world/map/airfields.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map.h"
#include "game/world/map/map_exchange.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/mines.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {
constexpr char SECTION_NAME[] = "map state";
// The longest exchange file a savegame may bring.
constexpr uint32_t EMBEDDED_FILE_MAX = 64u << 20;
// After a load the under-attack alerts of every block may sound again this long after loading.
constexpr uint32_t ALERT_QUIET_AFTER_LOAD_MS = 10000;

// The exchange files carried in the savegame, in their order. A file stored empty is made again
// empty, except the overview picture, which a mission may lack.
struct EmbeddedFile {
    const char* path;
    bool madeWhenEmpty;
    const char* what; // for the refusal
};
constexpr EmbeddedFile EMBEDDED_FILES[] = {
    {TOGAME_MAP_MINI, true, "map_mini length"},
    {TOGAME_MIS_MINI1024, false, "mis_mini1024 length"},
    {CLIPPED_LAND_FILE, true, "clipedland length"},
};

// Calls visit(cell index) for every cell of the map, row by row: the order of the stored layers.
template <typename Visit> void forEachMapCell(Visit visit) {
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            visit(cellIndex(x, y));
}

void putField(SaveOut& out, uint32_t value) {
    out.u32(value);
}
void putField(SaveOut& out, uint16_t value) {
    out.u16(value);
}
void putField(SaveOut& out, uint8_t value) {
    out.u8(value);
}
void takeField(SaveIn& in, uint32_t& value) {
    value = in.u32();
}
void takeField(SaveIn& in, uint16_t& value) {
    value = in.u16();
}
void takeField(SaveIn& in, uint8_t& value) {
    value = in.u8();
}

template <typename T> void saveLayer(SaveOut& out, const T (&layer)[MAP_CELL_COUNT]) {
    forEachMapCell([&](int32_t cell) { putField(out, layer[cell]); });
}

// The cells off the map get the layer's empty value, as a fresh map has them.
template <typename T> void loadLayer(SaveIn& in, T (&layer)[MAP_CELL_COUNT], T empty) {
    std::fill(std::begin(layer), std::end(layer), empty);
    forEachMapCell([&](int32_t cell) { takeField(in, layer[cell]); });
}

void saveMapInfo(SaveOut& out) {
    out.u32(mapInfo.mapNumber);
    out.i32(mapInfo.originX);
    out.i32(mapInfo.originY);
    out.i32(mapInfo.width);
    out.i32(mapInfo.height);
    out.u32(mapInfo.weather);
}

bool loadMapInfo(SaveIn& in) {
    MapInfo info{};
    info.mapNumber = in.u32();
    info.originX = in.i32();
    info.originY = in.i32();
    info.width = in.i32();
    info.height = in.i32();
    info.weather = in.u32();
    const auto sizeFits = [](int32_t size) { return size >= MAP_MIN_SIZE && size <= MAP_MAX_SIZE; };
    if (!in.ok() || !sizeFits(info.width) || !sizeFits(info.height))
        return in.refuse("map size");
    if (!in.within(info.weather, WEATHER_KIND_COUNT - 1, "weather kind"))
        return false;
    mapInfo = info;
    return true;
}

// The tiles as the map's files number them: the tile loading after the load turns them into indexes
// of the loaded tiles again.
void saveTileLayer(SaveOut& out) {
    forEachMapCell([&](int32_t cell) {
        const uint32_t value = mapGrid.cellRhombs[cell];
        out.u32((value & ~RHOMB_TILE_MASK) | rhombTileNumber(static_cast<int32_t>(value & RHOMB_TILE_MASK)));
    });
}

void saveEmbeddedFile(SaveOut& out, const EmbeddedFile& embedded) {
    FileStream file;
    if (!out.ok())
        return;
    if (!file.open(embedded.path, OPEN_READ)) {
        out.u32(0);
        return;
    }
    const int32_t size = std::max(file.size(), 0);
    out.u32(static_cast<uint32_t>(size));
    if (copyStream(file, out.stream(), size) != size)
        out.fail();
}

bool loadEmbeddedFile(SaveIn& in, const EmbeddedFile& embedded) {
    const uint32_t size = in.u32();
    if (!in.within(size, streamLengthBound(in.stream(), EMBEDDED_FILE_MAX), embedded.what))
        return false;
    if (size == 0 && !embedded.madeWhenEmpty)
        return true;
    FileStream file;
    if (!file.open(embedded.path, OPEN_CREATE | OPEN_MAKE_FOLDER))
        return in.refuse("an exchange file cannot be written");
    if (copyStream(in.stream(), file, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
        return in.refuse("the file ends early");
    return true;
}

// The cells' lists, as keys of the pool that follows them in the savegame.
void saveLandHeads(SaveOut& out) {
    forEachMapCell([&](int32_t cell) { out.u32(mapGrid.objects.saveKey(mapGrid.cellLand[cell])); });
}

std::vector<uint32_t> loadLandHeads(SaveIn& in) {
    std::vector<uint32_t> keys;
    keys.reserve(static_cast<size_t>(mapInfo.width) * static_cast<size_t>(mapInfo.height));
    forEachMapCell([&](int32_t) { keys.push_back(in.u32()); });
    return keys;
}

// Once the pool is read: the heads become its entries, and every list must hold together.
bool linkLandHeads(SaveIn& in, const std::vector<uint32_t>& keys) {
    size_t next = 0;
    bool linked = true;
    forEachMapCell([&](int32_t cell) {
        linked = linked && mapGrid.objects.savedObject(in, keys[next++], mapGrid.cellLand[cell]);
    });
    if (linked && mapGrid.objects.checkSavedLinks(in))
        return true;
    std::fill(std::begin(mapGrid.cellLand), std::end(mapGrid.cellLand), nullptr);
    mapGrid.objects.free();
    return false;
}

void saveEntryPoint(SaveOut& out, const EntryPoint& entry) {
    out.i32(entry.x0);
    out.i32(entry.y0);
    out.i32(entry.width);
    out.i32(entry.x1);
    out.i32(entry.y1);
    out.u32(entry.cleared);
    out.i32(entry.zoneCount);
    for (int32_t zone : entry.zones)
        out.i32(zone);
    out.u8(entry.side);
    out.u8(entry.player);
}

bool loadEntryPoint(SaveIn& in, EntryPoint& entry) {
    EntryPoint read;
    read.x0 = in.i32();
    read.y0 = in.i32();
    read.width = in.i32();
    read.x1 = in.i32();
    read.y1 = in.i32();
    read.cleared = in.u32();
    read.zoneCount = in.i32();
    for (int32_t& zone : read.zones)
        zone = in.i32();
    read.side = in.u8();
    read.player = in.u8();
    if (!in.ok())
        return false;
    // The walks along the segment start at its first cell and go width cells; the zones index the
    // zone table, and the owner bytes name a side and a player or none.
    const bool zonesFit = read.zoneCount >= 0 && read.zoneCount <= ENTRY_POINT_MAX_ZONES &&
                          std::all_of(std::begin(read.zones), std::end(read.zones),
                                      [](int32_t zone) { return zone >= 0 && zone <= MAP_ZONE_LAST; });
    const bool segmentFits = read.width >= 0 && read.width <= ENTRY_POINT_MAX_WIDTH &&
                             (read.width == 0 || isInsideMap(read.x0, read.y0));
    const bool ownerFits = read.side <= ENTRY_POINT_SIDE_NONE && read.player <= ENTRY_POINT_PLAYER_NONE;
    if (!zonesFit || !segmentFits || !ownerFits)
        return in.refuse("entry point");
    entry = read;
    return true;
}

void saveMisObjects(SaveOut& out) {
    for (const MisObject& point : g_misObjects) {
        out.i16(point.x);
        out.i16(point.y);
    }
}

// Scripts read the cell of every point, set or not: a point off the map refuses the load.
bool loadMisObjects(SaveIn& in) {
    MisObject read[MIS_OBJECT_COUNT];
    for (MisObject& point : read) {
        point.x = in.i16();
        point.y = in.i16();
        if (in.ok() && !isInsideMap(point.x, point.y))
            return in.refuse("mission object off the map");
    }
    if (!in.ok())
        return false;
    std::copy(std::begin(read), std::end(read), g_misObjects);
    return true;
}

// What the map's loading does besides the stored state: the minimap picture is filled through its
// palette entry, the side masks follow the players, the layer that no savegame keeps is empty, the
// alerts may sound a little after loading, and the weather is read again.
bool finishMapState(SaveIn& in) {
    if (!registerPalette(PALETTE_KIND_MINIMAP, "", mapGrid.miniMapPixels))
        return in.refuse("the minimap cannot be registered");
    computeSideMasks();
    std::fill(std::begin(mapGrid.cellReservations), std::end(mapGrid.cellReservations), 0);
    std::fill(std::begin(mapGrid.alertBlockTimers), std::end(mapGrid.alertBlockTimers),
              alertClockNow() - ALERT_QUIET_AFTER_LOAD_MS);
    return loadWeather() || in.refuse("the weather cannot be read");
}
} // namespace

bool saveMapState(SaveOut& out) {
    saveMapInfo(out);
    saveTileLayer(out);
    out.progress(10);
    saveLandHeads(out);
    out.progress(20);
    saveLayer(out, mapGrid.cellFlags);
    out.progress(30);
    saveLayer(out, mapGrid.cellOccupancy);
    out.progress(40);
    saveLayer(out, mapGrid.cellUnits);
    saveLayer(out, mapGrid.cellAnimats);
    out.progress(50);
    saveLayer(out, mapGrid.cellVisibility);
    saveLayer(out, mapGrid.cellBuildings);
    for (uint32_t time : mapGrid.alertBlockTimers)
        out.u32(time);
    out.progress(60);
    for (const EmbeddedFile& embedded : EMBEDDED_FILES)
        saveEmbeddedFile(out, embedded);
    out.progress(70);
    mapGrid.objects.save(out);
    saveLayer(out, mapGrid.cellHugeCover);
    saveLayer(out, mapGrid.cellMarks);
    out.progress(80);
    saveLayer(out, mapGrid.cellObstacles);
    for (const EntryPoint& entry : g_entryPoints)
        saveEntryPoint(out, entry);
    savePhraseTable(out);
    saveMisObjects(out);
    if (out.ok() && !saveAirfields(out.stream()))
        out.fail();
    if (out.ok() && !saveMines(out.stream()))
        out.fail();
    return out.ok();
}

bool loadMapState(SaveIn& in) {
    in.section(SECTION_NAME);
    // The pool is replaced below: no cell may point into the one it had.
    std::fill(std::begin(mapGrid.cellLand), std::end(mapGrid.cellLand), nullptr);
    if (!loadMapInfo(in))
        return false;
    loadLayer(in, mapGrid.cellRhombs, 0u);
    const std::vector<uint32_t> landHeads = loadLandHeads(in);
    loadLayer(in, mapGrid.cellFlags, 0u);
    loadLayer(in, mapGrid.cellOccupancy, 0u);
    loadLayer<uint16_t>(in, mapGrid.cellUnits, 0);
    loadLayer(in, mapGrid.cellAnimats, CELL_NO_ANIMAT);
    loadLayer<uint8_t>(in, mapGrid.cellVisibility, 0);
    loadLayer<uint16_t>(in, mapGrid.cellBuildings, 0);
    for (uint32_t& time : mapGrid.alertBlockTimers)
        time = in.u32();
    for (const EmbeddedFile& embedded : EMBEDDED_FILES)
        if (!loadEmbeddedFile(in, embedded))
            return false;
    if (!mapGrid.objects.load(in) || !linkLandHeads(in, landHeads))
        return false;
    loadLayer<uint16_t>(in, mapGrid.cellHugeCover, 0);
    loadLayer<uint8_t>(in, mapGrid.cellMarks, 0);
    loadLayer<uint16_t>(in, mapGrid.cellObstacles, 0);
    for (EntryPoint& entry : g_entryPoints)
        if (!loadEntryPoint(in, entry))
            return false;
    if (!loadPhraseTable(in) || !loadMisObjects(in))
        return false;
    if (!restoreAirfields(in.stream()))
        return in.refuse("airfields");
    if (!loadMines(in.stream()))
        return in.refuse("timed mines");
    return finishMapState(in);
}

// An entry point's arrival stays named by its key while the arrival was loaded again; a key that no
// arrival of the savegame has names none.
bool relocateMapState() {
    const Relocator& arrivals = saveRelocators().arrivals;
    for (EntryPoint& entry : g_entryPoints)
        if (arrivals.map(entry.cleared) == nullptr)
            entry.cleared = 0;
    return true;
}
