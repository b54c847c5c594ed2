// The savegame's players section: the first 4 players in single play, all 13 and the side table in a
// network game. Per player its name, kind, colour, nation, side, place in the side, entry direction,
// its friend and enemy masks, its five plane groups with the state of every waiting plane, and its
// two drop cargo definitions. Descriptions are saved as their keys and mapped at once through the
// relocators that the description references filled.
//
// Every byte read is checked: kinds, nations, sides, places, directions, masks and the experience of
// the cargo against their ranges, the planes of a group against PLANE_GROUP_SAVE_MOST, and a plane
// type or a cargo line with a count must name a known description.
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players_local.h"

namespace {

constexpr int SINGLE_SAVED_PLAYERS = 4;
// The side table holds one more side than the four a player can be on: the neutral owner's, saved
// empty.
constexpr int SAVED_SIDES = SIDE_COUNT + 1;
constexpr uint8_t SIDE_BITS_MOST = (1u << SIDE_COUNT) - 1;
constexpr uint32_t PLAYER_MASK_MOST = (1u << PLAYER_COUNT) - 1;

int savedPlayerCount(bool all) {
    return all ? PLAYER_COUNT : SINGLE_SAVED_PLAYERS;
}

void savePlaneGroup(SaveOut& out, const PlayerPlaneGroup& group) {
    out.u32(descSaveKey(group.type));
    out.i32(group.time);
    out.i32(group.allowed);
    const int32_t count = group.planeCount();
    if (static_cast<uint32_t>(count) > PLANE_GROUP_SAVE_MOST) {
        logf("%s: a plane group of %i planes cannot be saved\n", SaveGame::SAVER_TAG, count);
        out.fail();
        return;
    }
    out.u32(static_cast<uint32_t>(count));
    for (const PlayerPlane* plane = group.planes; plane != nullptr; plane = plane->next)
        out.u16(plane->state);
}

void saveDropCargo(SaveOut& out, const DropCargo& cargo) {
    out.u8(cargo.value);
    out.u16(cargo.experience);
    for (int slot = 0; slot < DROP_CARGO_SLOTS; ++slot) {
        out.u8(cargo.counts[slot]);
        if (cargo.counts[slot] != 0)
            out.u32(descSaveKey(cargo.unitTypes[slot]));
    }
}

void savePlayer(SaveOut& out, int index) {
    const Player& player = players[index];
    out.bytes(player.name, PLAYER_NAME_SIZE);
    out.u8(player.kind);
    out.u16(player.colour);
    out.u8(player.nation);
    out.u8(player.side);
    out.u8(player.sideIndex);
    out.u8(player.entryDirection);
    out.u32(playerFriendMask[index]);
    out.u32(playerEnemyMask[index]);
    for (const PlayerPlaneGroup& group : player.planeGroups)
        savePlaneGroup(out, group);
    for (const DropCargo& cargo : player.dropCargo)
        saveDropCargo(out, cargo);
}

// The description a saved key names in a relocator; refuses a key that names none.
const Desc* loadDescKey(SaveIn& in, const Relocator& relocator, const char* what) {
    const uint32_t key = in.u32();
    const Desc* desc = relocatedDesc(relocator, key);
    if (key != 0 && desc == nullptr && in.ok())
        in.refuse(what);
    return desc;
}

bool loadPlaneGroup(SaveIn& in, PlayerPlaneGroup& group) {
    group.type = loadDescKey(in, saveRelocators().aviaDescs, "a plane group names an unknown plane");
    group.time = in.i32();
    group.allowed = in.i32();
    const uint32_t count = in.u32();
    if (!in.within(count, PLANE_GROUP_SAVE_MOST, "too many planes in a group"))
        return false;
    group.freePlanes();
    if (!group.addPlanes(static_cast<int32_t>(count)))
        return in.refuse("no memory for the planes of a group");
    for (PlayerPlane* plane = group.planes; plane != nullptr; plane = plane->next)
        plane->state = in.u16();
    return in.ok();
}

bool loadDropCargo(SaveIn& in, DropCargo& cargo) {
    cargo.value = in.u8();
    cargo.experience = in.u16();
    if (!in.within(cargo.experience, DROP_EXPERIENCE_MAX, "a cargo experience out of range"))
        return false;
    for (int slot = 0; slot < DROP_CARGO_SLOTS; ++slot) {
        cargo.counts[slot] = in.u8();
        cargo.unitTypes[slot] = nullptr;
        if (cargo.counts[slot] == 0)
            continue;
        const Desc* type = loadDescKey(in, saveRelocators().unitDescs, "a cargo line names an unknown unit");
        if (type == nullptr)
            return in.refuse("a cargo line names no unit");
        // The unit-description relocator holds only descriptions of the "units" kind.
        cargo.unitTypes[slot] = static_cast<const UnitDesc*>(type);
    }
    return in.ok();
}

bool loadPlayer(SaveIn& in, int index, uint16_t& friendMask, uint16_t& enemyMask) {
    Player& player = players[index];
    if (!in.bytes(player.name, PLAYER_NAME_SIZE))
        return false;
    player.name[PLAYER_NAME_SIZE - 1] = '\0';
    player.kind = in.u8();
    player.colour = in.u16();
    player.nation = in.u8();
    player.side = in.u8();
    player.sideIndex = in.u8();
    player.entryDirection = in.u8();
    const uint32_t friends = in.u32();
    const uint32_t enemies = in.u32();
    const uint8_t sideMost = index == static_cast<int>(UNIT_OWNER_NOBODY) ? SIDE_NOBODY : SIDE_COUNT - 1;
    if (!in.within(player.kind, PLAYER_REMOVED, "a player kind out of range") ||
        !in.within(player.nation, NATION_COUNT - 1, "a nation out of range") ||
        !in.within(player.side, sideMost, "a side out of range") ||
        !in.within(player.sideIndex, PLAYER_COUNT - 1, "a place in a side out of range") ||
        !in.within(player.entryDirection, ENTRY_DIRECTION_COUNT - 1, "an entry direction out of range") ||
        !in.within(friends, PLAYER_MASK_MOST, "a friend mask out of range") ||
        !in.within(enemies, PLAYER_MASK_MOST, "an enemy mask out of range"))
        return false;
    friendMask = static_cast<uint16_t>(friends);
    enemyMask = static_cast<uint16_t>(enemies);
    for (PlayerPlaneGroup& group : player.planeGroups)
        if (!loadPlaneGroup(in, group))
            return false;
    for (DropCargo& cargo : player.dropCargo)
        if (!loadDropCargo(in, cargo))
            return false;
    return in.ok();
}

// The derived masks made again from the sides, then the friend and enemy masks as saved: a player
// removed from the game stays out of every other player's masks.
void computeMasksKeeping(int count, const uint16_t* friendMasks, const uint16_t* enemyMasks) {
    computePlayerMasks();
    for (int i = 0; i < count; ++i) {
        playerFriendMask[i] = friendMasks[i];
        playerEnemyMask[i] = enemyMasks[i];
    }
}

bool readSavedPlayers(SaveIn& in, bool all, uint16_t* friendMasks, uint16_t* enemyMasks) {
    in.section("players");
    resetPlayers(all ? PlayMode::NETWORK : PlayMode::SINGLE);
    const int count = savedPlayerCount(all);
    for (int i = 0; i < count; ++i)
        if (!loadPlayer(in, i, friendMasks[i], enemyMasks[i])) {
            // No plane of a half-read table stays behind the refusal.
            resetPlayers(all ? PlayMode::NETWORK : PlayMode::SINGLE);
            return false;
        }
    computeMasksKeeping(count, friendMasks, enemyMasks);
    return true;
}

} // namespace

bool savePlayersSection(SaveOut& out, bool all) {
    const int count = savedPlayerCount(all);
    for (int i = 0; i < count; ++i)
        savePlayer(out, i);
    return out.ok();
}

bool savePlayersSectionNetwork(SaveOut& out) {
    if (!savePlayersSection(out, true))
        return false;
    for (const Side& side : sides) {
        out.u8(side.allies);
        out.u8(side.enemies);
        out.u8(side.counter);
    }
    out.zeros(3 * (SAVED_SIDES - SIDE_COUNT));
    return out.ok();
}

bool loadPlayersSection(SaveIn& in, bool all) {
    uint16_t friendMasks[PLAYER_COUNT] = {};
    uint16_t enemyMasks[PLAYER_COUNT] = {};
    return readSavedPlayers(in, all, friendMasks, enemyMasks);
}

bool loadPlayersSectionNetwork(SaveIn& in) {
    uint16_t friendMasks[PLAYER_COUNT] = {};
    uint16_t enemyMasks[PLAYER_COUNT] = {};
    if (!readSavedPlayers(in, true, friendMasks, enemyMasks))
        return false;
    for (int s = 0; s < SAVED_SIDES; ++s) {
        const uint8_t allies = in.u8();
        const uint8_t enemies = in.u8();
        const uint8_t counter = in.u8();
        if (!in.within(allies, SIDE_BITS_MOST, "a side's allies out of range") ||
            !in.within(enemies, SIDE_BITS_MOST, "a side's enemies out of range") ||
            !in.within(counter, PLAYING_OWNER_COUNT, "a side's player count out of range"))
            return false;
        if (s < SIDE_COUNT)
            sides[s] = {allies, enemies, counter};
    }
    computeMasksKeeping(PLAYER_COUNT, friendMasks, enemyMasks);
    return true;
}
