#include "game/world/land/clipped_land.h"

#include "engine/file/file_stream.h"
#include "engine/log/debug_log.h"

namespace {
// Open for writing only while the map's records are placed.
FileStream g_clippedLand;
// Refused records that could not be set aside since the file was created.
uint32_t g_lostRecords = 0;
} // namespace

bool createClippedLandFile() {
    g_lostRecords = 0;
    if (g_clippedLand.open(CLIPPED_LAND_FILE, OPEN_CREATE | OPEN_MAKE_FOLDER) != 0)
        return true;
    logf("MAP_LOAD: can't create %s\n", CLIPPED_LAND_FILE);
    return false;
}

void closeClippedLandFile() {
    g_clippedLand.close();
    if (g_lostRecords != 0)
        logf("MAP_LOAD: %u refused land records lost: can't write %s\n", g_lostRecords, CLIPPED_LAND_FILE);
    g_lostRecords = 0;
}

bool writeClippedRecord(const LandObjectRecord& record) {
    ByteWriter out;
    writeLandObjectRecord(out, record);
    const int32_t written = g_clippedLand.write(out.bytes().data(), static_cast<uint32_t>(out.size()));
    if (written == static_cast<int32_t>(out.size()))
        return true;
    ++g_lostRecords;
    return false;
}
