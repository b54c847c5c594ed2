// The players table, the side table and the masks derived from them.
#include "game/world/mission/players_local.h"

#include <functional>

Player players[PLAYER_COUNT]{};
Side sides[SIDE_COUNT]{};
uint8_t playerSideBit[PLAYER_COUNT]{};
uint16_t playerFriendMask[PLAYER_COUNT]{};
uint16_t playerEnemyMask[PLAYER_COUNT]{};
uint32_t playerColourSlot[PLAYER_COUNT]{};
uint32_t playerColourSlotCount = 1;

namespace {
constexpr uint8_t ALL_SIDES = 15;
// Single play: sides 0 and 2 fight together against side 1; side 3 stands apart.
constexpr Side SINGLE_SIDES[SIDE_COUNT] = {{5, 2, 0}, {2, 5, 0}, {5, 2, 0}, {0, 0, 0}};
constexpr int OCCUPANCY_SIDE_SHIFT = 16; // four occupancy bits per side from bit 16 on
constexpr uint32_t OCCUPANCY_SIDE_BITS = 0xF;
constexpr int PASS_SIDE_SHIFT = 4; // one path bit per side from bit 4 on

PlayMode g_playMode = PlayMode::SINGLE;

uint8_t sideMask(uint8_t side) {
    return static_cast<uint8_t>((1u << side) & ALL_SIDES);
}

// The owner of a record of the table; -1 for a record elsewhere.
int ownerOf(const Player* player) {
    const std::less<const Player*> before;
    if (before(player, players) || !before(player, players + PLAYER_COUNT))
        return -1;
    return static_cast<int>(player - players);
}
} // namespace

void resetPlayers(PlayMode mode) {
    for (Player& player : players)
        for (PlayerPlaneGroup& group : player.planeGroups)
            group.freePlanes();
    g_playMode = mode;
    for (uint8_t s = 0; s < SIDE_COUNT; ++s) {
        if (mode == PlayMode::NETWORK)
            sides[s] = {sideMask(s), static_cast<uint8_t>(ALL_SIDES - sideMask(s)), 0};
        else
            sides[s] = SINGLE_SIDES[s];
    }
    for (Player& player : players)
        player = Player{};
}

void computePlayerMasks() {
    for (int i = 0; i < PLAYING_OWNER_COUNT; ++i) {
        Player& player = players[i];
        // A side outside the table has no allies and no enemies.
        const Side side = player.side < SIDE_COUNT ? sides[player.side] : Side{};
        player.occupancyMask = OCCUPANCY_MASK_ALL;
        player.passMask = PASS_MASK_ALL;
        for (int k = 0; k < SIDE_COUNT; ++k) {
            if ((side.enemies >> k & 1) == 0)
                continue;
            player.occupancyMask &= ~(OCCUPANCY_SIDE_BITS << (OCCUPANCY_SIDE_SHIFT + 4 * k));
            player.passMask &= ~(1u << (PASS_SIDE_SHIFT + k));
        }
        playerSideBit[i] = player.side < SIDE_COUNT ? sideMask(player.side) : 0;
        playerFriendMask[i] = 0;
        playerEnemyMask[i] = 0;
        for (int j = 0; j < PLAYING_OWNER_COUNT; ++j) {
            const uint8_t other = players[j].side < SIDE_COUNT ? sideMask(players[j].side) : 0;
            if ((side.allies & other) != 0)
                playerFriendMask[i] |= static_cast<uint16_t>(1u << j);
            else if ((side.enemies & other) != 0)
                playerEnemyMask[i] |= static_cast<uint16_t>(1u << j);
        }
    }

    for (uint32_t& slot : playerColourSlot)
        slot = 0;
    playerColourSlotCount = 1;
    if (g_playMode == PlayMode::NETWORK) {
        for (int i = 0; i < PLAYING_OWNER_COUNT; ++i) {
            const uint8_t kind = players[i].kind;
            // A removed player keeps its colour: the masks are made again when a network savegame is
            // loaded, and the other players' colours must not move then.
            if (kind == PLAYER_HUMAN || kind == PLAYER_COMPUTER || kind == PLAYER_LEFT ||
                kind == PLAYER_REMOVED)
                playerColourSlot[i] = playerColourSlotCount++;
        }
    }

    Player& nobody = players[UNIT_OWNER_NOBODY];
    nobody.kind = PLAYER_COMPUTER;
    nobody.colour = NOBODY_COLOUR;
    nobody.name[0] = '\0';
    nobody.nation = 0;
    nobody.side = SIDE_NOBODY;
    nobody.occupancyMask = OCCUPANCY_MASK_ALL;
    nobody.passMask = PASS_MASK_ALL;
}

void freePlayers() {
    for (Player& player : players)
        for (PlayerPlaneGroup& group : player.planeGroups)
            group.freePlanes();
    freePlaneCommandBuffers();
}

void Player::setLeft() {
    kind = PLAYER_LEFT;
}

void Player::setRemoved() {
    kind = PLAYER_REMOVED;
    const int owner = ownerOf(this);
    if (owner < 0)
        return;
    const auto keep = static_cast<uint16_t>(~(1u << owner));
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        playerFriendMask[i] &= keep;
        playerEnemyMask[i] &= keep;
    }
}

void Player::clearPlanes() {
    for (PlayerPlaneGroup& group : planeGroups) {
        group.removePlanes(group.planeCount());
        group.subtractAllowance(group.allowance());
    }
}
