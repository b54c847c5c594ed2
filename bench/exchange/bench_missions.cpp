/*
 * Generates maps, units and briefing data from fixed seeds, writes them as exchange files into a
 * folder and packs that folder into a container. The three public functions share these steps and
 * differ in map side, minimap size, pack kind and whether the mission's own files are written.
 * Each step runs only if the one before it succeeded, so a failure skips the packing and the error
 * text comes from the step that failed.
 */
#include "bench/exchange/bench_missions.h"

#include "tools/mission/exchange_file.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_description_file.h"
#include "tools/mission/mission_group_files.h"
#include "tools/mission/mission_packer.h"
#include "tools/mission/overview_files.h"
#include "tools/mission/player_files.h"
#include "tools/mission/unit_files.h"

#include <vector>

namespace {
constexpr uint32_t MAP_NUMBER = 12;
constexpr uint32_t SEASON = 1;
constexpr int32_t LAND_OBJECTS = 6000;
constexpr int32_t UNITS_PER_SIDE = 200;
constexpr int32_t CREW = 3;
constexpr size_t GROUPS = 24;
constexpr size_t PHRASES = 40;
// Each briefing part: its picture data, its offsets and its spoken text.
constexpr size_t BRIEFING_PARTS = 4;
constexpr size_t BRIEFING_DATA_BYTES = 96 * 1024;
constexpr size_t BRIEFING_OFFSET_BYTES = 2 * 1024;
constexpr size_t BRIEFING_SOUND_BYTES = 256 * 1024;
constexpr uint32_t CELL_PIXELS = 32; // a cell is 32 pixels across, as unit positions count them

// A small linear congruential generator: the same map on every run.
struct BenchRandom {
    uint32_t seed;
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        // Dropping the low eight bits removes the ones that repeat soonest in such a generator.
        // The result has 24 bits, so callers can only draw on bits 0 to 23.
        return seed >> 8;
    }
};

std::vector<uint8_t> randomBytes(size_t count, uint32_t seed) {
    BenchRandom random{seed};
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random.next());
    return bytes;
}

// A map whose layers change from cell to cell as a drawn one does; the minimap has one pixel a cell
// when asked (a campaign state's scales are taken from it), else the usual 128 x 128.
MapFiles benchMap(int32_t side, bool pixelPerCell) {
    MapFiles map = MapFiles::blank(side, side);
    map.mapNumber = MAP_NUMBER;
    map.weather = SEASON;
    // The seed depends on the side alone, so the single mission and the campaign state, both 512
    // across, get the same cells and objects and differ only in the minimap.
    BenchRandom random{side * 7u + 1};
    // One random number feeds all six layers of a cell, so their values are related. The loop
    // counts by rhombs, and the other layers must be at least as long.
    for (size_t cell = 0; cell < map.rhombs.size(); ++cell) {
        const uint32_t r = random.next();
        // Bits 0 to 9 stay in the low half and bits 10 to 17 move up to bit 16: 0x12345 becomes
        // 0x00480345.
        map.rhombs[cell] = (r & 0x3FF) | (r >> 10 & 0xFF) << 16;
        map.flags[cell] = r & 0x0F0F;
        map.flags2[cell] = static_cast<uint8_t>(r >> 20 & 1);
        // About one cell in 32 gets an obstacle value; the rest are 0.
        map.obstacles[cell] = (r >> 12 & 0x1F) == 0 ? static_cast<uint16_t>(r >> 17 & 0xFF) : 0;
        map.zones[cell] = static_cast<uint8_t>(r >> 18 & 0x3F);
        // About one cell in 1024 is mined, which is some 256 cells on a 512 x 512 map.
        map.mines[cell] = (r & 0x3FF) == 0 ? 1 : 0;
    }
    map.landNames = {"grass", "forest", "field", "swamp", "road", "river", "ford", "village"};
    for (int32_t i = 0; i < LAND_OBJECTS; ++i) {
        // Positions are whole cells turned into pixels. At side 512, r % 512 = 13 gives x = 416,
        // and the largest value, 511 * 32 = 16352, fits 16 bits; a side above 2048 would not. The
        // type is taken modulo the number of land names, so the names have to be filled in first.
        const uint32_t r = random.next();
        map.objects.push_back(
            {.x = static_cast<uint16_t>(r % static_cast<uint32_t>(side) * CELL_PIXELS),
             .y = static_cast<uint16_t>((r >> 9) % static_cast<uint32_t>(side) * CELL_PIXELS),
             .type = static_cast<uint8_t>(r % map.landNames.size()),
             .subType = static_cast<uint16_t>(r >> 20 & 0xF)});
    }
    const size_t miniSide = pixelPerCell ? static_cast<size_t>(side) : 128;
    map.miniMap.resize(miniSide * miniSide);
    for (uint16_t& pixel : map.miniMap)
        pixel = static_cast<uint16_t>(random.next());
    map.phrases.phrases.resize(PHRASES);
    for (size_t i = 0; i < PHRASES; ++i)
        map.phrases.phrases[i].text = "Phrase " + std::to_string(i) + ": hold the line at the ford.";
    return map;
}

// Places 200 units for each of two owners in five rows of 40, four cells apart. Columns run from
// cell 8 to 164, so the map must be wider than that. Owner 0 starts at row 8 and owner 1 at side -
// 40: unit 57 of owner 0 stands at cell 76, 12, which is pixel 2432, 384.
MissionUnits benchUnits(int32_t side) {
    MissionUnits mission;
    const char* kinds[] = {"tank_medium", "tank_heavy", "gun_field", "truck"};
    for (uint8_t owner = 0; owner < 2; ++owner)
        for (int32_t i = 0; i < UNITS_PER_SIDE; ++i) {
            MissionUnitEntry unit{
                .name = kinds[i % 4],
                .owner = owner,
                .x = static_cast<int16_t>((8 + i % 40 * 4) * CELL_PIXELS),
                .y = static_cast<int16_t>(((owner == 0 ? 8 : side - 40) + i / 40 * 4) * CELL_PIXELS)};
            for (int32_t c = 0; c < CREW; ++c)
                unit.crew.push_back({.name = "crewman"});
            mission.units.push_back(unit);
        }
    return mission;
}

// The mission's own files besides the map: texts, players, groups, units, overview and briefing.
bool writeMissionFiles(const std::string& folder, int32_t side, std::string& error) {
    if (!writeMissionDescription(folder, std::string(2000, 'd'), ExchangeCut::whole(), error))
        return false;
    // Two players, to go with the owners 0 and 1 that benchUnits hands out.
    SinglePlayers players;
    players.players.resize(2);
    players.players[0].name = "Player";
    players.players[1].name = "Enemy";
    players.players[1].side = 1;
    if (!writeSinglePlayers(folder, players, ExchangeCut::whole(), error) ||
        !writeMisGroups(folder, std::vector<MisGroupRecord>(GROUPS, MisGroupRecord{.modeWord = 3}),
                        ExchangeCut::whole(), error) ||
        !writeMissionUnits(folder, benchUnits(side), ExchangeCut::whole(), ExchangeCut::whole(), error))
        return false;
    // The colour follows from the position alone: x 5 and y 1 give 0x050505 ^ 0x003050 = 0x053555.
    const OverviewPictureFile overview = drawOverviewPicture(
        side, side, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 0x10101 ^ y * 0x3050); });
    if (!writeMisMini1024(folder, overview, ExchangeCut::whole(), error))
        return false;
    // Each file gets a seed of its own, 41 to 52 for the parts and 53 for the last one. The ||
    // chain runs left to right, so reordering the writes changes which file gets which bytes.
    uint32_t seed = 40;
    for (size_t part = 0; part < BRIEFING_PARTS; ++part) {
        const std::string name = "part" + std::to_string(part);
        if (!writeExchangeFile(folder, name + ".dat", randomBytes(BRIEFING_DATA_BYTES, ++seed),
                               ExchangeCut::whole(), error) ||
            !writeExchangeFile(folder, name + ".off", randomBytes(BRIEFING_OFFSET_BYTES, ++seed),
                               ExchangeCut::whole(), error) ||
            !writeExchangeFile(folder, name + ".apm", randomBytes(BRIEFING_SOUND_BYTES, ++seed),
                               ExchangeCut::whole(), error))
            return false;
    }
    return writeExchangeFile(folder, "briefing.apm", randomBytes(BRIEFING_SOUND_BYTES, ++seed),
                             ExchangeCut::whole(), error);
}

MissionPackInfo packInfo() {
    MissionPackInfo info;
    info.extra.textKey = "MIS_BENCH";
    info.extra.title = "Bench";
    return info;
}
} // namespace

bool makeSingleMission(const std::string& sourceFolder, ContainerFile& container, std::string& error) {
    return writeMapFiles(sourceFolder, benchMap(BENCH_MAP_SIDE, false), {}, error) &&
           writeMissionFiles(sourceFolder, BENCH_MAP_SIDE, error) &&
           packMissionFolder(sourceFolder, MissionPackKind::SINGLE, packInfo(), container, error);
}

// Writes the map files only, without players, units or briefing, and with a 512 x 512 minimap.
bool makeCampaignState(const std::string& sourceFolder, ContainerFile& container, std::string& error) {
    return writeMapFiles(sourceFolder, benchMap(BENCH_MAP_SIDE, true), {}, error) &&
           packMissionFolder(sourceFolder, MissionPackKind::CAMPAIGN_STATE, packInfo(), container, error);
}

bool makeCampaignMission(const std::string& sourceFolder, ContainerFile& container, std::string& error) {
    MissionPackInfo info = packInfo();
    // The region has to lie inside the campaign map: 128 + 256 = 384 and 192 + 256 = 448 are both
    // within 512.
    info.region = {.originX = BENCH_REGION_X,
                   .originY = BENCH_REGION_Y,
                   .width = BENCH_REGION_SIDE,
                   .height = BENCH_REGION_SIDE};
    // The mission's own files cover its region only; its map layers come from the campaign state.
    return writeMapFiles(sourceFolder, benchMap(BENCH_REGION_SIDE, false), {}, error) &&
           writeMissionFiles(sourceFolder, BENCH_REGION_SIDE, error) &&
           packMissionFolder(sourceFolder, MissionPackKind::CAMPAIGN_MISSION, info, container, error);
}
