/*
 * Builds a mission container in memory from the exchange files already lying in a game folder. It
 * reads "map_info" first, as its numbers feed the plan chunk, the season and the minimaps. A
 * campaign state then gets only the plan, the map layers and the minimaps; the other kinds get
 * information chunks, followed by the folder's own chunks filtered by kind. Nothing is written to
 * disk here: the caller receives the container.
 */
#include "tools/mission/mission_packer.h"

#include "engine/bytes/byte_reader.h"
#include "tools/mission/exchange_file.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t MAP_INFO_BYTES = 24;
constexpr uint32_t MINI_PIXEL_BYTES = 2;
constexpr uint32_t MAX_MINI_SCALE = 4;
// The side beyond which a campaign state needs its minimap at the next scale.
constexpr uint32_t MINI_SCALE_SIDE = 128;

// "map_info" as the game reads it: map number, origin x, origin y, width, height, season.
struct FolderMapInfo {
    uint32_t mapNumber = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t season = 0;
};

bool readFolderMapInfo(const std::string& gameFolder, FolderMapInfo& info, std::string& error) {
    const std::vector<uint8_t> bytes = readExchangeFile(gameFolder, TOGAME_FOLDER, "map_info");
    // An unreadable file comes back empty and fails here too, so a missing and a cut file give the
    // same message. Past this test the six reads below have all their bytes.
    if (bytes.size() != MAP_INFO_BYTES) {
        error = "no 24-byte map_info in " + gameFolder + "/" + TOGAME_FOLDER;
        return false;
    }
    ByteReader in(bytes.data(), bytes.size());
    info.mapNumber = in.readU32();
    // The origin is not kept, but both words must be read, or they would end up as width and
    // height.
    in.readU32(); // origin x
    in.readU32(); // origin y
    info.width = in.readU32();
    info.height = in.readU32();
    info.season = in.readU32();
    return true;
}

// Takes the encoder as an argument, so one template turns different information records into
// chunks.
template <typename Write, typename Record>
ContainerChunk recordChunk(const char* name, Write write, const Record& record) {
    ByteWriter out;
    write(out, record);
    return makeContainerChunk(name, out.take());
}

bool isNamed(const ContainerChunk& chunk, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return chunk.name == name; });
}

// The chunks of a campaign state: the whole campaign map's layers and its minimaps.
std::vector<ContainerChunk> stateChunks(const std::string& gameFolder, const FolderMapInfo& map) {
    std::vector<ContainerChunk> chunks;
    chunks.push_back(
        recordChunk("P-INFO", writePlanInfo,
                    PlanInfo{.mapNumber = map.mapNumber, .width = map.width, .height = map.height}));
    // The loop keeps the returned vector alive to its end, so its chunks can be moved out. They
    // keep the folder's order, not that of the names below, and a layer missing from the folder is
    // skipped.
    for (ContainerChunk& chunk : exchangeFolderChunks(gameFolder))
        if (isNamed(chunk, {"P-LNAMES", "P-RHOMBS", "P-FLAGS", "P-FLAGS2", "P-OBSTACLES", "P-AIRFIELDS",
                            "P-OBJECTS"}))
            chunks.push_back(std::move(chunk));
    const std::vector<uint8_t> mini = readExchangeFile(gameFolder, TOGAME_FOLDER, "map_mini");
    for (uint32_t scale = 1; scale <= MAX_MINI_SCALE; ++scale) {
        // Scale 1 is written for every map. A longer side of 300 cells also gets scale 2 (300 >
        // 128) and scale 3 (300 > 256), and stops before 4 because 300 <= 384.
        if (scale > 1 && std::max(map.width, map.height) <= (scale - 1) * MINI_SCALE_SIDE)
            break;
        chunks.push_back(makeContainerChunk("P-MINI" + std::to_string(scale),
                                            scaledMiniMap(mini, map.width, map.height, scale)));
    }
    return chunks;
}

// The chunks of a mission: everything of the folder but what the kind leaves out.
std::vector<ContainerChunk> missionChunks(const std::string& gameFolder, MissionPackKind kind) {
    std::vector<ContainerChunk> chunks;
    for (ContainerChunk& chunk : exchangeFolderChunks(gameFolder)) {
        // A map pack has no mission groups: every player's army is his own.
        if (kind == MissionPackKind::MULTI && chunk.name == "I-GROUPS")
            continue;
        // A campaign mission takes its map from the campaign state.
        if (kind == MissionPackKind::CAMPAIGN_MISSION && chunk.name.rfind("P-", 0) == 0)
            continue;
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

uint32_t magicOf(MissionPackKind kind) {
    // There is no default case, so a compiler can warn about a kind without a magic. The 0 below
    // is reached only by a value that is none of the enumerators.
    switch (kind) {
    case MissionPackKind::SINGLE:
        return CONTAINER_MAGIC_SINGLE;
    case MissionPackKind::MULTI:
        return CONTAINER_MAGIC_MULTI;
    case MissionPackKind::CAMPAIGN_MISSION:
        return CONTAINER_MAGIC_CAMPAIGN;
    case MissionPackKind::CAMPAIGN_STATE:
        return CONTAINER_MAGIC_STATE;
    }
    return 0;
}
} // namespace

std::vector<uint8_t> scaledMiniMap(const std::vector<uint8_t>& miniMap, uint32_t width, uint32_t height,
                                   uint32_t scale) {
    std::vector<uint8_t> scaled;
    // Widening to size_t before multiplying keeps the product from wrapping at 32 bits. A picture
    // with too few bytes gives an empty result; surplus bytes are ignored.
    if (scale == 0 || miniMap.size() < size_t{width} * height * MINI_PIXEL_BYTES)
        return scaled;
    // The division drops a remainder, so a width of 5 at scale 2 gives 2 columns and no sample
    // runs past its row.
    for (uint32_t y = 0; y < height / scale; ++y)
        for (uint32_t x = 0; x < width / scale; ++x) {
            // Picks one source pixel per block without averaging. With width 4 and scale 2, target
            // pixel (1, 1) comes from source pixel 2 * 4 + 2 = 10, at byte 20.
            const size_t at = (size_t{y} * scale * width + size_t{x} * scale) * MINI_PIXEL_BYTES;
            scaled.insert(scaled.end(), miniMap.begin() + static_cast<ptrdiff_t>(at),
                          miniMap.begin() + static_cast<ptrdiff_t>(at + MINI_PIXEL_BYTES));
        }
    return scaled;
}

bool packMissionFolder(const std::string& gameFolder, MissionPackKind kind, const MissionPackInfo& info,
                       ContainerFile& container, std::string& error) {
    FolderMapInfo map;
    if (!readFolderMapInfo(gameFolder, map, error))
        return false;
    // Replaces whatever the caller's container held; when "map_info" fails above, it is left
    // untouched.
    container = ContainerFile{.magic = magicOf(kind), .version = CONTAINER_VERSION, .chunks = {}};
    if (kind == MissionPackKind::CAMPAIGN_STATE) {
        // Returns early, so nothing of info goes into a campaign state.
        container.chunks = stateChunks(gameFolder, map);
        return true;
    }
    std::vector<ContainerChunk>& chunks = container.chunks;
    // A campaign mission carries its region in place of the plan, matching missionChunks, which
    // drops its "P-" chunks. The other kinds need "P-INFO" added here because the folder's chunks
    // do not include it.
    if (kind == MissionPackKind::CAMPAIGN_MISSION)
        chunks.push_back(recordChunk("I-CINFO", writeCampaignRegion, info.region));
    else
        chunks.push_back(
            recordChunk("P-INFO", writePlanInfo,
                        PlanInfo{.mapNumber = map.mapNumber, .width = map.width, .height = map.height}));
    // Works on a copy because info is const. The folder's season replaces the one the caller
    // passed.
    MissionExtraInfo extra = info.extra;
    extra.season = map.season;
    chunks.push_back(recordChunk("I-MISXINF", writeMissionExtraInfo, extra));
    if (kind == MissionPackKind::MULTI) {
        chunks.push_back(recordChunk("I-GUID", writeMapPackIdentity, info.identity));
        chunks.push_back(recordChunk("I-LIMITS", writePlayerLimits, info.limits));
    }
    // Folder chunks come after the information chunks, in the order exchangeFolderChunks gave
    // them.
    for (ContainerChunk& chunk : missionChunks(gameFolder, kind))
        chunks.push_back(std::move(chunk));
    // The picture is optional: without one no chunk is added, rather than an empty one.
    if (!info.overviewJpeg.empty())
        chunks.push_back(makeContainerChunk("I-JPG1024", info.overviewJpeg));
    return true;
}
