/*
 * Reads and checks the campaign map's header, shifts object records between coordinate systems,
 * and copies or writes whole exchange files. The functions keep no state between calls.
 */
#include "menu/net/campaign_map.h"

#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "exchange/record_file.h"
#include "menu/net/exchange_paths.h"

namespace {
constexpr int32_t STATE_MAP_INFO_BYTES = 12;
constexpr uint32_t FORCE_LIST_COUNT = 8;
} // namespace

bool readCampaignMap(CampaignMap& map) {
    uint8_t bytes[STATE_MAP_INFO_BYTES] = {};
    FileStream stream;
    if (readNamedFile(stream, statePath("map_info").c_str(), 0, bytes, STATE_MAP_INFO_BYTES,
                      STATE_MAP_INFO_BYTES) != STATE_MAP_INFO_BYTES)
        return false;
    map = {loadU32LE(bytes), loadU32LE(bytes + 4), loadU32LE(bytes + 8)};
    return true;
}

bool campaignRegionFits(const CampaignRegion& region, const CampaignMap& map) {
    // The sums are made in 64 bits: in 32 bits an origin of 4294967290 plus a width of 16 would
    // wrap to 10 and pass.
    return region.width >= MIN_CAMPAIGN_REGION_SIDE && region.height >= MIN_CAMPAIGN_REGION_SIDE &&
           uint64_t{region.originX} + region.width <= map.width &&
           uint64_t{region.originY} + region.height <= map.height;
}

void moveObjectRecords(std::vector<uint8_t>& records, int64_t cellsX, int64_t cellsY) {
    // A negative move becomes its 16-bit complement: -3 cells are -96 units, kept as 65440. Adding
    // that to 100 gives 65540, which wraps to 4, the same as 100 - 96.
    const auto dx = static_cast<uint16_t>(cellsX * OBJECT_UNITS_PER_CELL);
    const auto dy = static_cast<uint16_t>(cellsY * OBJECT_UNITS_PER_CELL);
    // A tail shorter than a whole record is left as it is.
    for (size_t at = 0; at + OBJECT_RECORD_BYTES <= records.size(); at += OBJECT_RECORD_BYTES) {
        storeU16LE(&records[at], static_cast<uint16_t>(loadU16LE(&records[at]) + dx));
        storeU16LE(&records[at + 2], static_cast<uint16_t>(loadU16LE(&records[at + 2]) + dy));
    }
}

bool copyWholeFile(const std::string& from, const std::string& to) {
    return copyFile(from.c_str(), FileStream(), to.c_str(), FileStream(),
                    static_cast<int32_t>(STREAM_MAX_TRANSFER)) >= 0;
}

bool writeNoForceLists(const std::string& name) {
    ByteWriter out;
    // Eight zero counts, 32 bytes in all.
    for (uint32_t list = 0; list < FORCE_LIST_COUNT; ++list)
        out.writeU32(0);
    return writeRecordFile(name.c_str(), out.bytes());
}
