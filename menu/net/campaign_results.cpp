#include "menu/net/campaign_results.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/file/stream_fields.h"
#include "engine/log/debug_log.h"
#include "exchange/record_file.h"
#include "menu/net/copy_file_rect.h"
#include "menu/net/exchange_paths.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t FLAG_BYTES = 4; // a cell of map_flags
constexpr uint32_t MINE_BYTES = 1; // a cell of map_mines
constexpr uint32_t OBJECT_RECORD_BYTES = 10;
constexpr uint32_t SUBCELLS = 32; // object coordinates count 1/32 cell

// "XCHNG\STATE\map_info": map number, campaign width, campaign height.
constexpr int32_t STATE_MAP_INFO_BYTES = 12;
// "XCHNG\FROMGAME\map_info": origin x, origin y, width, height, season.
constexpr int32_t RESULT_MAP_INFO_BYTES = 20;

struct CampaignMap {
    uint32_t width = 0, height = 0;
};

struct ResultRegion {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The first `count` bytes of a file, or false when it is shorter or missing.
bool readHead(const std::string& name, int32_t count, std::vector<uint8_t>& bytes) {
    FileStream stream;
    bytes.assign(static_cast<size_t>(count), 0);
    return readNamedFile(stream, name.c_str(), 0, bytes.data(), count, count) == count;
}

bool readCampaignMap(CampaignMap& map) {
    std::vector<uint8_t> bytes;
    if (!readHead(statePath("map_info"), STATE_MAP_INFO_BYTES, bytes))
        return false;
    map.width = loadU32LE(&bytes[4]);
    map.height = loadU32LE(&bytes[8]);
    return true;
}

bool readResultRegion(ResultRegion& region) {
    std::vector<uint8_t> bytes;
    if (!readHead(fromgamePath("map_info"), RESULT_MAP_INFO_BYTES, bytes))
        return false;
    region = {loadU32LE(&bytes[0]), loadU32LE(&bytes[4]), loadU32LE(&bytes[8]), loadU32LE(&bytes[12])};
    return true;
}

bool regionFits(const ResultRegion& region, const CampaignMap& map) {
    return region.width >= 2 * CAMPAIGN_RESULT_BORDER && region.height >= 2 * CAMPAIGN_RESULT_BORDER &&
           uint64_t{region.x} + region.width <= map.width && uint64_t{region.y} + region.height <= map.height;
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
bool layersFit(const ResultRegion& region, const CampaignMap& map) {
    return holdsCells(fromgamePath("map_flags"), region.width, region.height, FLAG_BYTES) &&
           holdsCells(fromgamePath("map_mines"), region.width, region.height, MINE_BYTES) &&
           holdsCells(statePath("map_flags"), map.width, map.height, FLAG_BYTES) &&
           holdsCells(statePath("map_mines"), map.width, map.height, MINE_BYTES) &&
           fileSize(fromgamePath("map_landnames")) >= 0;
}

// The game's object records moved from region to campaign coordinates, 16-bit arithmetic as the
// game keeps them; false when the file is missing or ends inside a record.
bool shiftedObjects(const ResultRegion& region, std::vector<uint8_t>& bytes) {
    FileStream stream;
    if (!stream.open(fromgamePath("map_objects").c_str(), OPEN_READ) || stream.size() < 0 ||
        !readStreamBytes(stream, static_cast<uint32_t>(stream.size()), bytes) ||
        bytes.size() % OBJECT_RECORD_BYTES != 0)
        return false;
    const auto dx = static_cast<uint16_t>(region.x * SUBCELLS);
    const auto dy = static_cast<uint16_t>(region.y * SUBCELLS);
    for (size_t at = 0; at < bytes.size(); at += OBJECT_RECORD_BYTES) {
        storeU16LE(&bytes[at], static_cast<uint16_t>(loadU16LE(&bytes[at]) + dx));
        storeU16LE(&bytes[at + 2], static_cast<uint16_t>(loadU16LE(&bytes[at + 2]) + dy));
    }
    return true;
}

bool cutInner(const char* file, uint32_t bytesPerCell, const ResultRegion& region, const CampaignMap& map) {
    const FileRect rect{
        .bytesPerCell = bytesPerCell,
        .sourceX = CAMPAIGN_RESULT_BORDER,
        .sourceY = CAMPAIGN_RESULT_BORDER,
        .width = region.width - 2 * CAMPAIGN_RESULT_BORDER,
        .height = region.height - 2 * CAMPAIGN_RESULT_BORDER,
        .sourceStride = region.width,
        .targetX = region.x + CAMPAIGN_RESULT_BORDER,
        .targetY = region.y + CAMPAIGN_RESULT_BORDER,
        .targetStride = map.width,
    };
    return copyFileRect(fromgamePath(file).c_str(), FileStream(), statePath(file).c_str(), FileStream(),
                        rect) == 1;
}

bool copyWhole(const std::string& from, const std::string& to) {
    return copyFile(from.c_str(), FileStream(), to.c_str(), FileStream(),
                    static_cast<int32_t>(STREAM_MAX_TRANSFER)) >= 0;
}

} // namespace

bool copyGameResultsToState() {
    CampaignMap map;
    ResultRegion region;
    std::vector<uint8_t> objects;
    if (!readCampaignMap(map) || !readResultRegion(region) || !regionFits(region, map) ||
        !layersFit(region, map) || !shiftedObjects(region, objects))
        return false;

    bool done = cutInner("map_flags", FLAG_BYTES, region, map);
    done = cutInner("map_mines", MINE_BYTES, region, map) && done;
    done = copyWhole(fromgamePath("map_landnames"), statePath("map_landnames")) && done;
    if (fileSize(fromgamePath("mis_forces")) >= 0)
        done = copyWhole(fromgamePath("mis_forces"), statePath("forces")) && done;
    else
        logf("campaign state: no XCHNG\\FROMGAME\\mis_forces, the campaign forces stay\n");
    done = writeRecordFile(statePath("map_objects").c_str(), objects) && done;
    return done;
}
