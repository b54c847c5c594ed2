/*
 * Prepares the files in "XCHNG\TOGAME" for a campaign mission and puts the player's name into
 * them. The mission's container supplies texts, units and scripts, while the ground comes from the
 * campaign map in "XCHNG\STATE", cut down to the region the container names. "mapmis" decides
 * which container is opened, so it has to be written before loadCampaignMission is called. The
 * header, region and map are checked before anything is written; after that only the mines can
 * still fail the unpacking.
 */
#include "menu/net/campaign_mission.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/font/utf8.h"
#include "exchange/record_file.h"
#include "menu/net/campaign_map.h"
#include "menu/net/campaign_settings.h"
#include "menu/net/chunk_file.h"
#include "menu/net/copy_file_rect.h"
#include "menu/net/exchange_paths.h"
#include "menu/net/header_chunks.h"
#include "menu/net/mapmis.h"
#include "menu/net/mission_extra_info.h"
#include "menu/net/mission_list_entry.h"
#include "menu/net/mission_pictures.h"
#include "menu/net/mission_texts.h"
#include "menu/net/mission_unpack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr uint32_t MINI_PIXEL_BYTES = 2;

// Files copied one to one from the container into "XCHNG\TOGAME", after the texts.
constexpr const char* MISSION_CHUNKS[] = {"I-UNAMES",  "I-GROUPS", "I-UNITS",   "I-WOOFERS", "I-ZONES",
                                          "I-SCRIPTS", "I-FLAGS",  "I-SUPPORT", "I-OBJECTS", "I-PLAYERS"};
// Opens the mission's container: the easy variant first at the easy difficulty, then the normal one.
bool openMissionContainer(ChunkFile& file) {
    const std::string folder = campaignFolder();
    const int32_t set = mapmisThird(), campaign = mapmisCampaign(), mission = mapmisMission();
    char easy[512], normal[512];
    // Set 1, campaign 2 and mission 14 give "001\easy\002014.ksc" and "001\002014.ksc" below the
    // campaign folder.
    std::snprintf(easy, sizeof easy, "%s%03i\\easy\\%03i%03i.ksc", folder.c_str(), set, campaign, mission);
    std::snprintf(normal, sizeof normal, "%s%03i\\%03i%03i.ksc", folder.c_str(), set, campaign, mission);
    return openCampaignFile(file, easy, normal);
}

bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
    FileStream file;
    if (!file.open(name.c_str(), OPEN_READ))
        return false;
    const bool read = readStreamToEnd(file, bytes);
    file.close();
    return read;
}

// The campaign's mines inside the region, ORed with the mission's own ("I-MINES", row by row; what the
// chunk lacks counts as no mine).
bool mergeMines(ChunkFile& file, const CampaignMap& map, const CampaignRegion& region) {
    std::vector<uint8_t> campaign;
    // The loop below indexes the campaign's mines without a check, so a file smaller than the map
    // is refused here. The region must already have passed campaignRegionFits.
    if (!readWholeFile(statePath("map_mines"), campaign) || campaign.size() < size_t{map.width} * map.height)
        return false;
    std::vector<uint8_t> mission;
    static_cast<void>(file.readAlloc("I-MINES", mission));
    std::vector<uint8_t> merged(size_t{region.width} * region.height, 0);
    for (uint32_t row = 0; row < region.height; ++row)
        for (uint32_t column = 0; column < region.width; ++column) {
            const size_t at = size_t{row} * region.width + column;
            // The two grids have different row lengths. With a map 100 wide and a region 50 wide
            // at origin (10, 20), row 1 and column 2 is cell 52 of the region and cell 21 * 100 +
            // 12 = 2112 of the campaign.
            const size_t from = size_t{region.originY + row} * map.width + region.originX + column;
            merged[at] = campaign[from] | (at < mission.size() ? mission[at] : 0);
        }
    return writeRecordFile(togamePath("map_mines").c_str(), merged);
}

// The layers share one rectangle in cells and differ only in the bytes a cell takes. A layer that
// cannot be copied does not stop the others or fail the mission.
void cutLayers(const CampaignRegion& region, const CampaignMap& map) {
    const FileStream disk;
    const struct {
        const char* file;
        uint32_t bytesPerCell;
    } layers[] = {{"map_rhombs", 4}, {"map_flags", 4}, {"map_flags2", 1}, {"map_obstacles", 2}};
    for (const auto& layer : layers) {
        const FileRect rect{.bytesPerCell = layer.bytesPerCell,
                            .sourceX = region.originX,
                            .sourceY = region.originY,
                            .width = region.width,
                            .height = region.height,
                            .sourceStride = map.width};
        static_cast<void>(
            copyFileRect(statePath(layer.file).c_str(), disk, togamePath(layer.file).c_str(), disk, rect));
    }
}

// The campaign's "forces" reach the game as "mis_forces", the name under which storeCampaignResult
// later picks them up from the game's own folder. A file that cannot be copied is passed over.
void copyStateFiles() {
    const struct {
        const char* state;
        const char* togame;
    } files[] = {
        {"map_airfields", "map_airfields"}, {"map_landnames", "map_landnames"}, {"forces", "mis_forces"}};
    for (const auto& file : files)
        static_cast<void>(copyWholeFile(statePath(file.state), togamePath(file.togame)));
}

// The minimap of the smallest scale at which the region fits 128 pixels a side per scale step.
void cutMiniMap(const CampaignRegion& region, const CampaignMap& map) {
    const uint32_t side = std::max(region.width, region.height);
    // A region of 300 by 200 has the longer side 300 and so takes scale 3: "map_mini3" is cut to
    // 100 by 66 pixels. Scale 4 serves every side above 384.
    const uint32_t scale = side <= 128 ? 1 : side <= 256 ? 2 : side <= 384 ? 3 : 4;
    // Origin, size and stride are all divided by the scale, because the source picture is itself
    // the whole map reduced by it; remainders are dropped.
    const FileRect rect{.bytesPerCell = MINI_PIXEL_BYTES,
                        .sourceX = region.originX / scale,
                        .sourceY = region.originY / scale,
                        .width = region.width / scale,
                        .height = region.height / scale,
                        .sourceStride = map.width / scale};
    const FileStream disk;
    const std::string source = statePath(("map_mini" + std::to_string(scale)).c_str());
    static_cast<void>(copyFileRect(source.c_str(), disk, togamePath("map_mini").c_str(), disk, rect));
}

// Land objects in the region's coordinates (1/32 cell): those left of or above it wrap in 16 bits and
// stay in the file.
void moveObjects(const CampaignRegion& region) {
    std::vector<uint8_t> objects;
    if (!readWholeFile(statePath("map_objects"), objects))
        return;
    // Drops an incomplete record at the end, so the file written holds whole records only.
    objects.resize(objects.size() / OBJECT_RECORD_BYTES * OBJECT_RECORD_BYTES);
    // Widened before the minus, since negating the unsigned origin would give a large positive
    // number.
    moveObjectRecords(objects, -int64_t{region.originX}, -int64_t{region.originY});
    static_cast<void>(writeRecordFile(togamePath("map_objects").c_str(), objects));
}

int unpackCampaignMission() {
    ResourceStream search;
    ChunkFile file(search);
    if (!openMissionContainer(file) ||
        !checkContainerHeader(file.stream(), CONTAINER_MAGIC_CAMPAIGN, CONTAINER_VERSION))
        return 0;
    CampaignMap map;
    std::vector<uint8_t> regionBytes(CAMPAIGN_REGION_BYTES, 0);
    // The buffer starts zeroed, so a container without this chunk yields a region 0 cells wide.
    // That is below the minimum side of 8, and campaignRegionFits turns it down.
    static_cast<void>(file.read("I-CINFO", regionBytes.data(), CAMPAIGN_REGION_BYTES));
    ByteReader regionIn(regionBytes.data(), regionBytes.size());
    const CampaignRegion region = readCampaignRegion(regionIn);
    if (!readCampaignMap(map) || !campaignRegionFits(region, map))
        return 0;
    const MissionExtraInfo extra = readExtraInfoChunk(file);
    // Has to come before the first write into the exchange folders.
    makeExchangeFolders();
    // The map number and the region's place come from two sources: the campaign's own header and
    // the container. The season comes from the mission's extra information.
    static_cast<void>(writeMapInfoRecord({.mapNumber = map.mapNumber,
                                          .originX = region.originX,
                                          .originY = region.originY,
                                          .width = region.width,
                                          .height = region.height,
                                          .season = extra.season}));
    copyChunkToTogame(file, "I-DESC");
    copyChunkToTogame(file, "I-PHRASE2");
    applyMissionTexts(extra);
    for (const char* chunk : MISSION_CHUNKS)
        copyChunkToTogame(file, chunk);
    unpackMissionPicture(file, FileStream());
    copyBriefingChunks(file);
    // The result is kept until the container is closed, so that both outcomes close it. The steps
    // after it read only from "XCHNG\STATE".
    const bool mines = mergeMines(file, map, region);
    file.close();
    if (!mines)
        return 0;
    cutLayers(region, map);
    copyStateFiles();
    cutMiniMap(region, map);
    moveObjects(region);
    return 1;
}

// The name's bytes that fit the field with its terminator, without splitting a UTF-8 character.
size_t fittingNameBytes(const char* name) {
    // One byte is held back for the terminator. A two-byte character with room for only its first
    // byte is left out whole.
    return utf8CutLength(name, std::strlen(name), PLAYER_NAME_FIELD - 1);
}

int putPlayerName(const char* playerName) {
    FileStream players;
    if (!players.open(togamePath("mis_players").c_str(), OPEN_READ_WRITE))
        return 0;
    uint8_t field[PLAYER_NAME_FIELD] = {};
    // The field is read first so that the bytes behind the new terminator go back as they were. If
    // the file is too short to hold the field, nothing is written.
    const bool read = players.seek(PLAYER_NAME_OFFSET, STREAM_SEEK_START) == PLAYER_NAME_OFFSET &&
                      players.readUpTo(field, sizeof field) == sizeof field;
    if (read) {
        // A null name is stored as an empty one.
        const char* name = playerName != nullptr ? playerName : "";
        const size_t length = fittingNameBytes(name);
        std::memcpy(field, name, length);
        field[length] = 0;
        // Reading moved the position past the field, so it has to be set back before writing.
        static_cast<void>(players.seek(PLAYER_NAME_OFFSET, STREAM_SEEK_START));
        static_cast<void>(players.write(field, sizeof field));
    }
    players.close();
    return 1;
}
} // namespace

int loadCampaignMission(const char* playerName) {
    // A campaign of -1 means none is running: the unpacking is skipped and the name goes into the
    // "mis_players" already there. Otherwise the name comes last, after the unpacking has copied
    // the mission's own I-PLAYERS.
    if (mapmisCampaign() != -1 && unpackCampaignMission() == 0)
        return 0;
    return putPlayerName(playerName);
}
