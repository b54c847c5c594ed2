// zqmission: packs, lists and unpacks mission containers.
//
//   zqmission pack single|multi|campaign|state FOLDER OUT [--gzip] [--title TEXT] [--key KEY]
//                  [--players MIN MAX] [--region X Y W H]
//       packs the game folder's XCHNG/TOGAME files into a container: a single mission (.ksm), a map
//       pack (.kmm, identity from the digest of its files), a campaign mission (.ksc, the region of the
//       campaign map it plays on) or a campaign state (.ksc, the whole map)
//   zqmission list CONTAINER
//       prints the header and every chunk: name, size and where its data starts (plain or gzip)
//   zqmission unpack FOLDER CONTAINER [--multi] [--player NAME]
//       unpacks a single mission (or with --multi a map pack) into the game folder's XCHNG/TOGAME with
//       the menu's own loader, as the menu does before a game; CONTAINER is a Windows-style name
//       inside the folder ("data\missions\DEMO.ksm"). --player puts the player's name into the
//       mission's player table, as the single-player start does; a single mission also gets the
//       single-player XCHNG/menu.sav with the state of XCHNG/STATE.
//   zqmission campaign FOLDER CAMPAIGN MISSION SET [--player NAME]
//       starts campaign CAMPAIGN of set SET at MISSION as the menu does: its state into XCHNG/STATE
//       and the mission into XCHNG/TOGAME, from the campaign folder of the game folder's settings
//       through its data search path, and writes XCHNG/menu.sav
// The game folder's own settings (zqhost.ini) and the host's string table (the "strings" file beside
// this program) are read as the host reads them.
#include "engine/data/data.h"
#include "engine/file/file_stream.h"
#include "engine/file/gz_file_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_mission.h"
#include "menu/net/campaign_settings.h"
#include "menu/net/chunk_file.h"
#include "menu/net/mapmis.h"
#include "menu/net/md5.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/single_menu_sav_file.h"
#include "platform/win32/string_table.h"
#include "tools/mission/mission_packer.h"

#include <filesystem>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "zqmission: ";

namespace {
int usage() {
    std::fputs(
        "usage: zqmission pack single|multi|campaign|state FOLDER OUT [--gzip] [--title TEXT] [--key KEY]\n"
        "                      [--players MIN MAX] [--region X Y W H]\n"
        "       zqmission list CONTAINER\n",
        stderr);
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "zqmission: %s\n", what.c_str());
    return 1;
}

bool number(const char* text, uint32_t& value) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 0);
    if (text[0] == '\0' || text[0] == '-' || *end != '\0' || parsed > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

bool kindOf(const std::string& text, MissionPackKind& kind) {
    if (text == "single")
        kind = MissionPackKind::SINGLE;
    else if (text == "multi")
        kind = MissionPackKind::MULTI;
    else if (text == "campaign")
        kind = MissionPackKind::CAMPAIGN_MISSION;
    else if (text == "state")
        kind = MissionPackKind::CAMPAIGN_STATE;
    else
        return false;
    return true;
}

// The options after FOLDER OUT; false on one it does not know or a bad number.
bool readPackOptions(int argc, char** argv, int first, MissionPackInfo& info, bool& gzip) {
    for (int i = first; i < argc; ++i) {
        const std::string option = argv[i];
        const int left = argc - i - 1;
        if (option == "--gzip") {
            gzip = true;
        } else if (option == "--title" && left >= 1) {
            info.extra.title = argv[++i];
        } else if (option == "--key" && left >= 1) {
            info.extra.textKey = argv[++i];
        } else if (option == "--players" && left >= 2) {
            if (!number(argv[i + 1], info.limits.minimumPlayers) ||
                !number(argv[i + 2], info.limits.maximumPlayers))
                return false;
            info.limits.minimumTeams = info.limits.minimumPlayers;
            info.limits.maximumTeams = info.limits.maximumPlayers;
            i += 2;
        } else if (option == "--region" && left >= 4) {
            CampaignRegion& region = info.region;
            if (!number(argv[i + 1], region.originX) || !number(argv[i + 2], region.originY) ||
                !number(argv[i + 3], region.width) || !number(argv[i + 4], region.height))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// A map pack's identity: the file digest of the pack without it, so that two packs of the same files
// agree.
MapPackIdentity identityOf(const ContainerFile& container) {
    std::vector<uint8_t> bytes = encodeContainer(container);
    bytes.resize((bytes.size() + MD5_BLOCK_BYTES - 1) / MD5_BLOCK_BYTES * MD5_BLOCK_BYTES, 0);
    Md5 digest;
    for (size_t at = 0; at < bytes.size(); at += MD5_BLOCK_BYTES)
        digest.transform(Md5Block(bytes.data() + at, MD5_BLOCK_BYTES));
    ByteWriter out;
    writeMd5(out, digest);
    MapPackIdentity identity{};
    std::memcpy(identity.data(), out.bytes().data(), identity.size());
    return identity;
}

int pack(int argc, char** argv) {
    MissionPackKind kind;
    if (argc < 5 || !kindOf(argv[2], kind))
        return usage();
    MissionPackInfo info;
    bool gzip = false;
    if (!readPackOptions(argc, argv, 5, info, gzip))
        return usage();
    ContainerFile container;
    std::string error;
    if (!packMissionFolder(argv[3], kind, info, container, error))
        return fail(error);
    if (kind == MissionPackKind::MULTI) {
        info.identity = identityOf(container);
        if (!packMissionFolder(argv[3], kind, info, container, error))
            return fail(error);
    }
    if (!writeContainer(argv[4], container, gzip ? ContainerCompression::GZIP : ContainerCompression::PLAIN,
                        error))
        return fail(error);
    std::printf("%s: %zu chunks\n", argv[4], container.chunks.size());
    return 0;
}

int list(const char* path) {
    GzFileStream prototype; // reads a plain file as it stands
    ChunkFile file(prototype);
    if (!file.open(path, CONTAINER_CHUNK_BASE, true) && !file.isOpen())
        return fail(std::string("cannot open ") + path);
    uint8_t head[CONTAINER_HEADER_BYTES] = {};
    if (file.stream().seek(0, STREAM_SEEK_START) != 0 ||
        file.stream().readUpTo(head, sizeof head) != sizeof head)
        return fail(std::string(path) + " is shorter than a container header");
    ByteReader in(head, sizeof head);
    const ContainerHeader header = readContainerHeader(in);
    std::printf("magic %c%c%c%c version %" PRIu32 "\n", static_cast<char>(header.magic >> 24),
                static_cast<char>(header.magic >> 16), static_cast<char>(header.magic >> 8),
                static_cast<char>(header.magic), header.version);
    for (const ChunkIndexEntry& entry : file.index())
        std::printf("%.12s %10" PRIu32 " at %" PRIu32 "\n", entry.name.data(), entry.size, entry.offset);
    return 0;
}
// What the menu module has of its host: the string table, the game folder as the working folder, its
// settings and its data search path.
struct MenuHost {
    StringTable strings;
    SharedRecord shared{};
    HostContext context{};
};

bool enterGameFolder(const char* folder, const char* program, MenuHost& host, std::string& error) {
    const std::filesystem::path strings = std::filesystem::path(program).parent_path() / "strings";
    if (!host.strings.loadFile(strings.string())) {
        error = "cannot read the host's string table " + strings.string();
        return false;
    }
    if (chdir(folder) != 0) {
        error = std::string("cannot enter the game folder ") + folder;
        return false;
    }
    host.shared.resources = host.strings.handle();
    host.context.shared = &host.shared;
    const std::string ini = (std::filesystem::current_path() / "zqhost.ini").string();
    std::snprintf(host.context.iniPath, sizeof host.context.iniPath, "%s", ini.c_str());
    hostContext = &host.context;
    useIniFile = readUseIniFile();
    return setDataSearchPaths();
}

// "--player NAME" at the end of the arguments, or none.
bool readPlayer(int argc, char** argv, int first, const char*& player, bool* multi) {
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--player") == 0 && i + 1 < argc)
            player = argv[++i];
        else if (multi != nullptr && std::strcmp(argv[i], "--multi") == 0)
            *multi = true;
        else
            return false;
    }
    return true;
}

// The single mission's name as the list shows it: the container's file name without folder and
// extension.
std::string missionNameOf(const std::string& container) {
    const size_t folder = container.find_last_of("\\/");
    std::string name = folder == std::string::npos ? container : container.substr(folder + 1);
    const size_t extension = name.rfind('.');
    return extension == std::string::npos ? name : name.substr(0, extension);
}

// "XCHNG\menu.sav" as the menu writes it before a single-player start, with the campaign state.
bool writeMenuSav(const std::string& player, const std::string& mission, int32_t campaign,
                  int32_t missionNumber) {
    SingleMenuBlock block;
    block.playerName = player;
    block.missionFile = mission;
    block.campaign = static_cast<uint32_t>(campaign);
    block.mission = static_cast<uint32_t>(missionNumber);
    block.difficulty = static_cast<uint32_t>(campaignDifficulty());
    return writeSingleMenuSavFile(block);
}

int unpack(int argc, char** argv) {
    const char* player = nullptr;
    bool multi = false;
    if (argc < 4 || !readPlayer(argc, argv, 4, player, &multi))
        return usage();
    MenuHost host;
    std::string error;
    if (!enterGameFolder(argv[2], argv[0], host, error))
        return fail(error);
    int loaded = 0;
    if (multi) {
        NetworkStartSetup setup;
        setup.mapPackPath = argv[3];
        loaded = loadMultiplayerPack(setup);
    } else {
        loaded = loadSingleMission(argv[3], FileStream());
    }
    if (loaded == 0)
        return fail(std::string("cannot unpack ") + argv[3]);
    if (player != nullptr && loadCampaignMission(player) == 0)
        return fail("the mission has no player table to put the name into");
    // A network game's "menu.sav" is the room's record, which the host writes when it seats the players.
    if (!multi &&
        !writeMenuSav(player != nullptr ? player : "", missionNameOf(argv[3]), MAPMIS_NONE, MAPMIS_NONE))
        return fail("cannot write XCHNG\\menu.sav");
    return 0;
}

int campaign(int argc, char** argv) {
    const char* player = "";
    uint32_t campaignNumber = 0, mission = 0, set = 0;
    if (argc < 6 || !number(argv[3], campaignNumber) || !number(argv[4], mission) || !number(argv[5], set) ||
        !readPlayer(argc, argv, 6, player, nullptr))
        return usage();
    MenuHost host;
    std::string error;
    if (!enterGameFolder(argv[2], argv[0], host, error))
        return fail(error);
    if (prepareCampaign(campaignNumber, mission, set) == 0)
        return fail("cannot load the state of campaign " + std::to_string(campaignNumber) + " of set " +
                    std::to_string(set));
    if (loadCampaignMission(player) == 0)
        return fail("cannot unpack mission " + std::to_string(mission) + " of campaign " +
                    std::to_string(campaignNumber));
    if (!writeMenuSav(player, "", static_cast<int32_t>(campaignNumber), static_cast<int32_t>(mission)))
        return fail("cannot write XCHNG\\menu.sav");
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "pack") == 0)
        return pack(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return list(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "unpack") == 0)
        return unpack(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "campaign") == 0)
        return campaign(argc, argv);
    return usage();
}
