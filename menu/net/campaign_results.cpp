#include "menu/net/campaign_results.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/file/stream_fields.h"
#include "engine/log/debug_log.h"
#include "exchange/record_file.h"
#include "menu/net/campaign_map.h"
#include "menu/net/copy_file_rect.h"
#include "menu/net/exchange_paths.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t FLAG_BYTES = 4; // a cell of map_flags
constexpr uint32_t MINE_BYTES = 1; // a cell of map_mines
// "XCHNG\FROMGAME\map_info": origin x, origin y, width, height, season.
constexpr int32_t RESULT_MAP_INFO_BYTES = 20;

// The first `count` bytes of a file, or false when it is shorter or missing.
bool readHead(const std::string& name, int32_t count, std::vector<uint8_t>& bytes) {
    FileStream stream;
    bytes.assign(static_cast<size_t>(count), 0);
    return readNamedFile(stream, name.c_str(), 0, bytes.data(), count, count) == count;
}

bool readResultRegion(CampaignRegion& region) {
    std::vector<uint8_t> bytes;
    if (!readHead(fromgamePath("map_info"), RESULT_MAP_INFO_BYTES, bytes))
        return false;
    region = {loadU32LE(&bytes[0]), loadU32LE(&bytes[4]), loadU32LE(&bytes[8]), loadU32LE(&bytes[12])};
    return true;
}

// The file's size, -1 when it cannot be opened.
int64_t fileSize(const std::string& name) {
    FileStream stream;
    if (!stream.open(name.c_str(), OPEN_READ))
        return -1;
    return stream.size();
}

bool holdsCells(const std::string& name, uint64_t width, uint64_t height, uint32_t bytesPerCell) {
    const int64_t size = fileSize(name);
    return size >= 0 && static_cast<uint64_t>(size) >= width * height * bytesPerCell;
}

// Every file the fold reads or cuts into is there and large enough, so that no step after the first
// write can be refused.
bool layersFit(const CampaignRegion& region, const CampaignMap& map) {
    return holdsCells(fromgamePath("map_flags"), region.width, region.height, FLAG_BYTES) &&
           holdsCells(fromgamePath("map_mines"), region.width, region.height, MINE_BYTES) &&
           holdsCells(statePath("map_flags"), map.width, map.height, FLAG_BYTES) &&
           holdsCells(statePath("map_mines"), map.width, map.height, MINE_BYTES) &&
           fileSize(fromgamePath("map_landnames")) >= 0;
}

// The game's object records moved from region to campaign coordinates, 16-bit arithmetic as the
// game keeps them; false when the file is missing or ends inside a record.
bool shiftedObjects(const CampaignRegion& region, std::vector<uint8_t>& bytes) {
    FileStream stream;
    if (!stream.open(fromgamePath("map_objects").c_str(), OPEN_READ) || stream.size() < 0 ||
        !readStreamBytes(stream, static_cast<uint32_t>(stream.size()), bytes) ||
        bytes.size() % OBJECT_RECORD_BYTES != 0)
        return false;
    moveObjectRecords(bytes, region.originX, region.originY);
    return true;
}

bool cutInner(const char* file, uint32_t bytesPerCell, const CampaignRegion& region, const CampaignMap& map) {
    const FileRect rect{
        .bytesPerCell = bytesPerCell,
        .sourceX = CAMPAIGN_RESULT_BORDER,
        .sourceY = CAMPAIGN_RESULT_BORDER,
        .width = region.width - 2 * CAMPAIGN_RESULT_BORDER,
        .height = region.height - 2 * CAMPAIGN_RESULT_BORDER,
        .sourceStride = region.width,
        .targetX = region.originX + CAMPAIGN_RESULT_BORDER,
        .targetY = region.originY + CAMPAIGN_RESULT_BORDER,
        .targetStride = map.width,
    };
    return copyFileRect(fromgamePath(file).c_str(), FileStream(), statePath(file).c_str(), FileStream(),
                        rect) == 1;
}

} // namespace

bool copyGameResultsToState() {
    CampaignMap map;
    CampaignRegion region;
    std::vector<uint8_t> objects;
    if (!readCampaignMap(map) || !readResultRegion(region) || !campaignRegionFits(region, map) ||
        !layersFit(region, map) || !shiftedObjects(region, objects))
        return false;

    bool done = cutInner("map_flags", FLAG_BYTES, region, map);
    done = cutInner("map_mines", MINE_BYTES, region, map) && done;
    done = copyWholeFile(fromgamePath("map_landnames"), statePath("map_landnames")) && done;
    if (fileSize(fromgamePath("mis_forces")) >= 0)
        done = copyWholeFile(fromgamePath("mis_forces"), statePath("forces")) && done;
    else
        logf("campaign state: no XCHNG\\FROMGAME\\mis_forces, the campaign forces stay\n");
    done = writeRecordFile(statePath("map_objects").c_str(), objects) && done;
    return done;
}
