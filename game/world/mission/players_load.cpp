// Reading the players table from the exchange folder.
//
// "mis_players" holds a u32 and then records of 397 bytes: in single play the u32 is the number of
// player records that follow (at most 12); in network play it is not used and five records follow,
// one per nation, whose plane groups and drop cargo every player of that nation gets. A record:
//   37 bytes   single play: name[32], side byte, u16 colour, nation byte, entry direction byte
//              network play: byte 32 is the nation's entry direction, the rest is not read
//   5 x 44     plane groups: plane type name[32] (an "avia" description), u32 planes, u32 allowance,
//              u32 seconds before the planes can be sent
//   2 x 70     drop cargo: value byte, experience percent byte, four unit type names of 16 bytes,
//              four count bytes
// "mplay_info" (network play, read by the exchange's reader of exchange/player_map.h): of its twelve
// entries each used one (player id not 0xFFFFFFFF) gives a player its name, nation (NO_ARMY_NATION:
// joined without an army), side (the team byte) and colour.
//
// Every name field is copied bounded and terminated; sides, nations, entry directions and counts are
// checked before they are used, and a file shorter than its records fails the load.
#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "exchange/player_map.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players_local.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr char PLAYERS_TAG[] = "PLAYERS_LOAD";
constexpr char CANT_OPEN[] = "can't open togame.%s";
constexpr char SHORT_FILE[] = "short togame.%s";
constexpr char TOO_MANY_PLAYERS[] = "too many players (%u) in togame.%s";
constexpr char BAD_SIDE[] = "bad side %u of player %u in togame.%s";
constexpr char BAD_NATION[] = "bad nation %u of player %u in togame.%s";
constexpr char BAD_ENTRY[] = "bad entry direction %u of player %u in togame.%s";
constexpr char BAD_NATION_ENTRY[] = "bad entry direction %u of nation %u in togame.%s";
constexpr char TOO_MANY_PLANES[] = "too many planes (%u) of %s in togame.%s";

constexpr char TOGAME_PATH_FORMAT[] = "XCHNG\\TOGAME\\%s";
constexpr char MIS_PLAYERS[] = "mis_players";
constexpr char MPLAY_INFO[] = "mplay_info";
constexpr int PATH_SIZE = 64;

constexpr size_t NAME_FIELD = 32;
constexpr size_t UNIT_TYPE_FIELD = 16;
constexpr size_t PLAYER_HEAD_SIZE = 37;
constexpr size_t NATION_ENTRY_OFFSET = 32;
constexpr size_t PLANE_GROUP_RECORD_SIZE = 44;
constexpr size_t DROP_CARGO_RECORD_SIZE = 70;
constexpr size_t PLAYER_RECORD_SIZE = PLAYER_HEAD_SIZE + PLANE_GROUP_COUNT * PLANE_GROUP_RECORD_SIZE +
                                      DROP_CARGO_COUNT * DROP_CARGO_RECORD_SIZE;
constexpr size_t COUNT_SIZE = 4;
constexpr size_t SINGLE_FILE_CAPACITY = COUNT_SIZE + PLAYING_OWNER_COUNT * PLAYER_RECORD_SIZE;
constexpr size_t NETWORK_FILE_SIZE = COUNT_SIZE + NATION_COUNT * PLAYER_RECORD_SIZE;
static_assert(PLAYER_RECORD_SIZE == 397);

static_assert(MPLAY_START_PLAYERS == PLAYING_OWNER_COUNT);
constexpr uint8_t NO_ARMY_NATION = 10;

constexpr int64_t TICKS_PER_SECOND = 25;
constexpr uint32_t PERCENT = 100;
// More planes than one group can ever need; a larger count is damage, not a mission.
constexpr uint32_t PLANE_GROUP_CAPACITY = 255;

// Reads up to capacity bytes of "XCHNG\TOGAME\<name>", which is more than any valid file holds: the
// bytes read, or -1 (reported) when the file cannot be opened.
int32_t readTogameFile(const char* name, uint8_t* buffer, size_t capacity) {
    char path[PATH_SIZE];
    std::snprintf(path, sizeof path, TOGAME_PATH_FORMAT, name);
    FileStream file;
    if (file.open(path, OPEN_READ) == 0) {
        showError(PLAYERS_TAG, CANT_OPEN, name);
        return -1;
    }
    size_t total = 0;
    while (total < capacity) {
        const int32_t got = file.read(buffer + total, static_cast<uint32_t>(capacity - total));
        if (got <= 0)
            break;
        total += static_cast<size_t>(got);
    }
    return static_cast<int32_t>(total);
}

// A name field of `width` bytes into a buffer of width + 1, terminated whatever the field holds.
void readName(ByteReader& reader, char* out, size_t width) {
    std::memset(out, 0, width + 1);
    reader.readBytes(out, width);
}

// A name into a fixed field of the table, cut to fit and always terminated.
void copyName(char* out, size_t size, const char* name) {
    const size_t length = strnlen(name, size - 1);
    std::memcpy(out, name, length);
    out[length] = '\0';
}

// One plane group record: the type must be a known plane description; then the group gets its
// allowance, its time and as many ready planes as the record says.
bool readPlaneGroup(ByteReader& reader, PlayerPlaneGroup& group) {
    char typeName[NAME_FIELD + 1];
    readName(reader, typeName, NAME_FIELD);
    const uint32_t planes = reader.readU32();
    const uint32_t allowance = reader.readU32();
    const uint32_t seconds = reader.readU32();
    Desc* type = nullptr;
    if (!aviaKind().find(typeName, &type, DescNone::REFUSED))
        return false;
    if (planes > PLANE_GROUP_CAPACITY) {
        showError(PLAYERS_TAG, TOO_MANY_PLANES, planes, typeName, MIS_PLAYERS);
        return false;
    }
    group.type = type;
    // A time beyond 32 bits of ticks stays at the longest time.
    group.time = static_cast<int32_t>(std::min<int64_t>(seconds * TICKS_PER_SECOND, INT32_MAX));
    group.allowed = static_cast<int32_t>(allowance);
    return group.addPlanes(static_cast<int32_t>(planes));
}

// One drop cargo record: the slots with a count name known unit descriptions; the others are empty.
bool readDropCargo(ByteReader& reader, DropCargo& cargo) {
    cargo.value = reader.readU8();
    const uint32_t percent = reader.readU8();
    char typeNames[DROP_CARGO_SLOTS][UNIT_TYPE_FIELD + 1];
    for (auto& typeName : typeNames)
        readName(reader, typeName, UNIT_TYPE_FIELD);
    uint8_t counts[DROP_CARGO_SLOTS];
    for (uint8_t& count : counts)
        count = reader.readU8();

    cargo.experience = static_cast<uint16_t>(
        std::min<uint32_t>(percent * DROP_EXPERIENCE_MAX / PERCENT, DROP_EXPERIENCE_MAX));
    for (int s = 0; s < DROP_CARGO_SLOTS; ++s) {
        cargo.unitTypes[s] = nullptr;
        cargo.counts[s] = 0;
        if (counts[s] == 0)
            continue;
        Desc* type = nullptr;
        if (!unitsKind().find(typeNames[s], &type, DescNone::REFUSED))
            return false;
        // Every description of the "units" kind is a UnitDesc.
        cargo.unitTypes[s] = static_cast<const UnitDesc*>(type);
        cargo.counts[s] = counts[s];
    }
    return true;
}

// The plane groups and drop cargo that follow the head of a record.
bool readSupport(ByteReader& reader, Player& player) {
    for (PlayerPlaneGroup& group : player.planeGroups)
        if (!readPlaneGroup(reader, group))
            return false;
    for (DropCargo& cargo : player.dropCargo)
        if (!readDropCargo(reader, cargo))
            return false;
    return reader.ok();
}

// Single play: computer players in the order of the records, the first of them the local human.
bool readSinglePlayers() {
    uint8_t bytes[SINGLE_FILE_CAPACITY];
    const int32_t size = readTogameFile(MIS_PLAYERS, bytes, sizeof bytes);
    if (size < 0)
        return false;
    ByteReader reader(bytes, static_cast<size_t>(size));
    const uint32_t count = reader.readU32();
    if (!reader.ok()) {
        showError(PLAYERS_TAG, SHORT_FILE, MIS_PLAYERS);
        return false;
    }
    if (count > PLAYING_OWNER_COUNT) {
        showError(PLAYERS_TAG, TOO_MANY_PLAYERS, count, MIS_PLAYERS);
        return false;
    }
    if (reader.remaining() < count * PLAYER_RECORD_SIZE) {
        showError(PLAYERS_TAG, SHORT_FILE, MIS_PLAYERS);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char name[NAME_FIELD + 1];
        readName(reader, name, NAME_FIELD);
        const uint8_t side = reader.readU8();
        const uint16_t colour = reader.readU16();
        const uint8_t nation = reader.readU8();
        const uint8_t entryDirection = reader.readU8();
        if (side >= SIDE_COUNT) {
            showError(PLAYERS_TAG, BAD_SIDE, side, i, MIS_PLAYERS);
            return false;
        }
        if (nation >= NATION_COUNT) {
            showError(PLAYERS_TAG, BAD_NATION, nation, i, MIS_PLAYERS);
            return false;
        }
        if (entryDirection >= ENTRY_DIRECTION_COUNT) {
            showError(PLAYERS_TAG, BAD_ENTRY, entryDirection, i, MIS_PLAYERS);
            return false;
        }
        Player& player = players[i];
        player.kind = PLAYER_COMPUTER;
        copyName(player.name, sizeof player.name, name);
        player.side = side;
        player.colour = colour;
        player.nation = nation;
        player.entryDirection = entryDirection;
        playerSideBit[i] = static_cast<uint8_t>(1u << side);
        if (!readSupport(reader, player))
            return false;
    }
    players[0].kind = PLAYER_HUMAN;
    return true;
}

// Network play, first file: the players of the room, numbered within their sides.
bool readStartPlayers(const MplayInfo& info) {
    for (uint32_t i = 0; i < PLAYING_OWNER_COUNT; ++i) {
        const StartPlayer& entry = info.players[i];
        if (entry.id == START_PLAYER_NO_ID)
            continue;
        if (entry.team >= SIDE_COUNT) {
            showError(PLAYERS_TAG, BAD_SIDE, entry.team, i, MPLAY_INFO);
            return false;
        }
        if (entry.nation != NO_ARMY_NATION && entry.nation >= NATION_COUNT) {
            showError(PLAYERS_TAG, BAD_NATION, entry.nation, i, MPLAY_INFO);
            return false;
        }
        Player& player = players[i];
        const bool army = entry.nation != NO_ARMY_NATION;
        player.kind = army ? PLAYER_HUMAN : PLAYER_LEFT;
        player.nation = army ? entry.nation : 0;
        copyName(player.name, sizeof player.name, entry.name.c_str());
        player.side = entry.team;
        player.colour = entry.colour;
        player.sideIndex = sides[entry.team].counter;
        // A player without an army takes no number of its side.
        if (army)
            ++sides[entry.team].counter;
    }
    return true;
}

// Network play, second file (all NETWORK_FILE_SIZE bytes of it): every player with an army gets its
// nation's entry direction, planes and cargo.
bool readNationSupport(const uint8_t* bytes) {
    for (uint32_t i = 0; i < PLAYING_OWNER_COUNT; ++i) {
        Player& player = players[i];
        if (player.kind != PLAYER_HUMAN && player.kind != PLAYER_COMPUTER)
            continue;
        const size_t offset = COUNT_SIZE + player.nation * PLAYER_RECORD_SIZE;
        ByteReader reader(bytes + offset, PLAYER_RECORD_SIZE);
        reader.skip(NATION_ENTRY_OFFSET);
        const uint8_t entryDirection = reader.readU8();
        reader.skip(PLAYER_HEAD_SIZE - NATION_ENTRY_OFFSET - 1);
        if (entryDirection >= ENTRY_DIRECTION_COUNT) {
            showError(PLAYERS_TAG, BAD_NATION_ENTRY, entryDirection, player.nation, MIS_PLAYERS);
            return false;
        }
        player.entryDirection = entryDirection;
        if (!readSupport(reader, player))
            return false;
    }
    return true;
}

bool readNetworkPlayers() {
    uint8_t info[MPLAY_INFO_BYTES];
    const int32_t infoSize = readTogameFile(MPLAY_INFO, info, sizeof info);
    if (infoSize < 0)
        return false;
    if (static_cast<size_t>(infoSize) < MPLAY_INFO_BYTES) {
        showError(PLAYERS_TAG, SHORT_FILE, MPLAY_INFO);
        return false;
    }
    uint8_t nations[NETWORK_FILE_SIZE];
    const int32_t nationsSize = readTogameFile(MIS_PLAYERS, nations, sizeof nations);
    if (nationsSize < 0)
        return false;
    if (static_cast<size_t>(nationsSize) < NETWORK_FILE_SIZE) {
        showError(PLAYERS_TAG, SHORT_FILE, MIS_PLAYERS);
        return false;
    }
    MplayInfo start;
    if (!readMplayInfoBytes(std::vector<uint8_t>(info, info + MPLAY_INFO_BYTES), start))
        return false;
    return readStartPlayers(start) && readNationSupport(nations);
}
} // namespace

bool loadPlayers(PlayMode mode) {
    resetPlayers(mode);
    const bool loaded = mode == PlayMode::NETWORK ? readNetworkPlayers() : readSinglePlayers();
    if (!loaded) {
        // Nothing of a half-read table stays: no planes, no players.
        resetPlayers(mode);
        return false;
    }
    computePlayerMasks();
    int32_t count = 0;
    for (int owner = 0; owner < PLAYING_OWNER_COUNT; ++owner)
        count += players[owner].kind != PLAYER_NONE ? 1 : 0;
    logf("players loaded: %i\n", count);
    return true;
}
