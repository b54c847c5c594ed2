// The single mission and multiplayer map pack loaders: the container copied almost chunk for chunk
// into "XCHNG\TOGAME", with the map header composed from "P-INFO" and the mission's season.
#include "menu/net/mission_loaders.h"

#include "engine/file/file_stream.h"
#include "engine/file/gz_file_stream.h"
#include "menu/net/campaign_map.h"
#include "menu/net/exchange_paths.h"
#include "menu/net/mapmis.h"
#include "menu/net/mission_list_entry.h"
#include "menu/net/mission_pictures.h"
#include "menu/net/mission_texts.h"
#include "menu/net/mission_unpack.h"
#include "menu/net/replay_start.h"

namespace {
// The map layers and mission files after the texts, in the order they are copied; the picture comes
// right after "P-MINI". "I-GROUPS" belongs to single missions only.
constexpr const char* LAYER_CHUNKS[] = {"P-RHOMBS",    "P-FLAGS",  "P-FLAGS2",  "P-OBSTACLES",
                                        "P-AIRFIELDS", "P-LNAMES", "P-OBJECTS", "I-UNAMES"};
constexpr const char* GROUPS_CHUNK = "I-GROUPS";
constexpr const char* MISSION_CHUNKS[] = {"I-UNITS", "I-PLAYERS", "I-WOOFERS", "I-ZONES",  "I-SCRIPTS",
                                          "I-MINES", "I-FLAGS",   "I-SUPPORT", "I-OBJECTS"};

enum class LoaderKind : uint8_t { SINGLE, MULTIPLAYER };

// Everything from the map header on, the same for both kinds but for the groups.
void unpackMission(ChunkFile& file, LoaderKind kind) {
    const PlanInfo plan = readPlanChunk(file);
    const MissionExtraInfo extra = readExtraInfoChunk(file);
    (void)writeMapInfoRecord(
        {.mapNumber = plan.mapNumber, .width = plan.width, .height = plan.height, .season = extra.season});

    (void)copyChunkToTogame(file, "I-DESC");
    (void)copyChunkToTogame(file, "I-PHRASE2");
    applyMissionTexts(extra);

    (void)copyChunkToTogame(file, "P-MINI");
    unpackMissionPicture(file, FileStream());
    for (const char* chunk : LAYER_CHUNKS)
        (void)copyChunkToTogame(file, chunk);
    if (kind == LoaderKind::SINGLE)
        (void)copyChunkToTogame(file, GROUPS_CHUNK);
    for (const char* chunk : MISSION_CHUNKS)
        (void)copyChunkToTogame(file, chunk);
    copyBriefingChunks(file);
}

// Opens the container with its index and checks its header.
bool openMission(ChunkFile& file, const char* name, uint32_t magic) {
    if (!file.open(name, CONTAINER_CHUNK_BASE, true))
        return false;
    if (checkContainerHeader(file.stream(), magic, CONTAINER_VERSION))
        return true;
    file.close();
    return false;
}
} // namespace

int loadSingleMission(const char* containerName, const Stream& prototype) {
    ChunkFile file(prototype);
    if (!openMission(file, containerName, CONTAINER_MAGIC_SINGLE))
        return 0;
    makeExchangeFolders();
    // No campaign runs while a single mission is played.
    (void)writeNoCampaignMapmis();
    unpackMission(file, LoaderKind::SINGLE);
    file.close();
    (void)writeNoForceLists(togamePath("mis_forces"));
    startSingleReplay(containerName);
    return 1;
}

int loadMultiplayerPack(const NetworkStartSetup& setup) {
    ChunkFile file{GzFileStream()};
    if (!openMission(file, setup.mapPackPath.c_str(), CONTAINER_MAGIC_MULTI))
        return 0;
    makeExchangeFolders();
    unpackMission(file, LoaderKind::MULTIPLAYER);
    file.close();
    (void)writeMplayInfo(setup);
    return 1;
}
