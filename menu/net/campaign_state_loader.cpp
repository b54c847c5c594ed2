// Fills "XCHNG\STATE" with the whole campaign map of a campaign state container: the map header,
// every layer, the minimaps the map's size calls for, the objects, and a mine layer without mines.
#include "engine/file/file_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/settings/settings.h"
#include "menu/net/campaign_settings.h"
#include "menu/net/exchange_paths.h"
#include "menu/net/mission_list_entry.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/mission_unpack.h"

#include <string>
#include <vector>

namespace {
// The state's layers: each chunk must be there with at least one byte.
struct StateLayer {
    const char* chunk;
    const char* stateFile;
};
constexpr StateLayer STATE_LAYERS[] = {
    {"P-INFO", "map_info"},           {"P-LNAMES", "map_landnames"}, {"P-RHOMBS", "map_rhombs"},
    {"P-FLAGS", "map_flags"},         {"P-FLAGS2", "map_flags2"},    {"P-OBSTACLES", "map_obstacles"},
    {"P-AIRFIELDS", "map_airfields"},
};
// The minimaps: scale s is needed when the map is wider or higher than its threshold.
struct StateMinimap {
    const char* chunk;
    uint32_t scale;
    uint32_t threshold;
};
constexpr StateMinimap STATE_MINIMAPS[] = {
    {"P-MINI1", 1, 0}, {"P-MINI2", 2, 128}, {"P-MINI3", 3, 256}, {"P-MINI4", 4, 384}};
constexpr uint32_t RHOMB_BYTES_PER_CELL = 4;

std::string stateFile(const std::string& name) {
    return statePath(name.c_str());
}

bool copyRequired(ChunkFile& file, const char* chunk, const std::string& target) {
    return file.readToFile(chunk, target.c_str(), FileStream(), UINT32_MAX) > 0;
}

// The map's size in cells; false when "P-INFO" is missing or the rhombs layer, 4 bytes a cell over
// the whole map, does not hold as many cells as it claims.
bool readMapSize(ChunkFile& file, uint32_t& width, uint32_t& height) {
    uint32_t rhombBytes = 0;
    if (!file.find("P-INFO", nullptr, nullptr) || !file.find("P-RHOMBS", nullptr, &rhombBytes))
        return false;
    const PlanInfo plan = readPlanChunk(file);
    width = plan.width;
    height = plan.height;
    // Below 2^64 for any two u32 sizes, so the product cannot wrap.
    return uint64_t{width} * height <= rhombBytes / RHOMB_BYTES_PER_CELL;
}

bool copyStateChunks(ChunkFile& file, uint32_t width, uint32_t height) {
    for (const StateLayer& layer : STATE_LAYERS)
        if (!copyRequired(file, layer.chunk, stateFile(layer.stateFile)))
            return false;
    for (const StateMinimap& minimap : STATE_MINIMAPS) {
        if (minimap.threshold != 0 && width <= minimap.threshold && height <= minimap.threshold)
            continue;
        if (!copyRequired(file, minimap.chunk, stateFile("map_mini" + std::to_string(minimap.scale))))
            return false;
    }
    // The objects may be none at all, but the chunk must be there.
    return file.readToFile("P-OBJECTS", stateFile("map_objects").c_str(), FileStream(), UINT32_MAX) >= 0;
}

// W x H zero bytes, a row at a time.
bool writeNoMines(uint32_t width, uint32_t height) {
    FileStream mines;
    if (mines.open(stateFile("map_mines").c_str(), OPEN_CREATE) == 0)
        return false;
    const std::vector<uint8_t> row(width, 0);
    bool written = true;
    for (uint32_t y = 0; y < height && written && width > 0; ++y)
        written = mines.write(row.data(), width) == static_cast<int32_t>(width);
    mines.close();
    return written;
}

bool unpackState(ChunkFile& file) {
    uint32_t width = 0, height = 0;
    if (!checkContainerHeader(file.stream(), CONTAINER_MAGIC_STATE, CONTAINER_VERSION) ||
        !readMapSize(file, width, height))
        return false;
    makeExchangeFolders();
    return copyStateChunks(file, width, height) && writeNoMines(width, height);
}
} // namespace

int loadCampaignState(uint32_t campaign, uint32_t set) {
    const std::string folder = campaignFolder();
    const std::string easy = Str::format("%s%03i\\easy\\%03i.ksc", folder.c_str(), static_cast<int>(set),
                                         static_cast<int>(campaign))
                                 .c_str();
    const std::string normal =
        Str::format("%s%03i\\%03i.ksc", folder.c_str(), static_cast<int>(set), static_cast<int>(campaign))
            .c_str();
    ChunkFile file{ResourceStream()};
    if (!openCampaignFile(file, easy, normal))
        return 0;
    const bool unpacked = unpackState(file);
    file.close();
    return unpacked ? 1 : 0;
}
