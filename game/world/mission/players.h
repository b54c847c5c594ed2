#pragma once
// The players table: twelve players and the neutral owner, the four sides that make them friends or
// enemies, their groups of support planes and the cargo their transport and crate planes drop, the
// masks derived from the sides, and the buffer in which a player's plane orders are collected before
// the planes are launched. Filled at session start from "XCHNG\TOGAME\mis_players" (and, in network
// play, "XCHNG\TOGAME\mplay_info"), freed at session end.
#include <cstdint>

class Desc;
class Unit;
class UnitDesc;

constexpr int PLAYER_COUNT = 13; // owners 0..11 and 12, nobody
constexpr uint32_t UNIT_OWNER_NOBODY = 12;
constexpr int PLAYING_OWNER_COUNT = 12; // owners 0..11, the ones a mission can give a player

// Player kinds.
constexpr uint8_t PLAYER_NONE = 0;
constexpr uint8_t PLAYER_HUMAN = 1;
constexpr uint8_t PLAYER_COMPUTER = 2;
constexpr uint8_t PLAYER_LEFT = 3; // without an army: an observer, or left the game
constexpr uint8_t PLAYER_REMOVED = 4;

constexpr int PLAYER_NAME_SIZE = 32; // 31 characters and the terminator
constexpr int SIDE_COUNT = 4;
constexpr uint8_t SIDE_NOBODY = 4; // the side of the neutral owner
constexpr int PLANE_GROUP_COUNT = 5;
constexpr int DROP_CARGO_COUNT = 2;
constexpr int DROP_CARGO_SLOTS = 4;
constexpr uint8_t ENTRY_DIRECTION_COUNT = 8;    // 0..7, from where a player's planes come
constexpr uint16_t DROP_EXPERIENCE_MAX = 32768; // experience of dropped units, 0..32768
constexpr uint16_t NOBODY_COLOUR = 0xFFFF;
constexpr uint32_t OCCUPANCY_MASK_ALL = 0xFFFF0000; // every side's occupancy bits
constexpr uint32_t PASS_MASK_ALL = 0xF0;            // every side's path bits

// Which data loadPlayers reads: a single mission's players, or the network room's players with the
// nations' planes and cargo.
enum class PlayMode : uint8_t { SINGLE, NETWORK };

// A side: the sides it is allied with and hostile to (bit s for side s), and in network play the
// number of players counted on it so far.
struct Side {
    uint8_t allies;
    uint8_t enemies;
    uint8_t counter;
};

// A support plane waiting at its base; state 0 is ready to be sent.
struct PlayerPlane {
    PlayerPlane* next;
    uint16_t state;
};
constexpr uint16_t PLANE_READY = 0;
// The most planes a group holds in a savegame: far more than a mission gives a group and every plane
// that could come back to it; a larger count is damage.
constexpr uint32_t PLANE_GROUP_SAVE_MOST = 0xFFFF;

// One group of support planes of a player, all of one plane type. The nodes come from the tagged heap
// ("playerplane") and belong to the group.
struct PlayerPlaneGroup {
    const Desc* type; // of the "avia" kind; null for a player without planes
    int32_t time;     // ticks
    int32_t allowed;  // how many planes the player may still send
    PlayerPlane* planes;

    // Ready planes, at most the allowance.
    int32_t usableCount() const;
    int32_t planeCount() const;
    int32_t allowance() const { return allowed; }
    // Takes up to n ready planes out of the list; the number taken.
    int32_t removeReady(int32_t n);
    // A new plane at the head of the list; false without memory.
    [[nodiscard]] bool addPlane(uint16_t state);
    // n ready planes; false without memory (the planes made so far stay).
    [[nodiscard]] bool addPlanes(int32_t n);
    // Removes the first n planes whatever their state.
    void removePlanes(int32_t n);
    // Raises the allowance by n (held within 32 bits); n.
    int32_t addAllowance(int32_t n);
    // Lowers the allowance by n, not below 0; the new allowance.
    int32_t subtractAllowance(int32_t n);
    // Frees every plane of the list.
    void freePlanes();
};

// What a transport (record 0) or a crate plane (record 1) drops: units of up to four types.
struct DropCargo {
    uint8_t value;
    uint16_t experience;                         // 0..DROP_EXPERIENCE_MAX
    const UnitDesc* unitTypes[DROP_CARGO_SLOTS]; // null for an empty slot
    uint8_t counts[DROP_CARGO_SLOTS];
};

struct Player {
    char name[PLAYER_NAME_SIZE]; // always terminated
    uint8_t kind;
    uint16_t colour; // RGB 5-6-5
    uint8_t nation;
    uint8_t side;           // 0..3, SIDE_NOBODY for the neutral owner
    uint8_t sideIndex;      // network play: the player's number within its side
    uint8_t entryDirection; // 0..7: from where the player's planes come
    PlayerPlaneGroup planeGroups[PLANE_GROUP_COUNT];
    DropCargo dropCargo[DROP_CARGO_COUNT];
    uint32_t occupancyMask; // occupancy grid bits that block this player's vehicles
    uint32_t passMask;      // side bits of the path search
    int32_t incomingShift;  // damage taken is shifted right by it
    int32_t outgoingShift;  // damage dealt is shifted left by it

    // The player left the game: it stays as a player without an army.
    void setLeft();
    // The player is out of the game: no other player counts it as friend or enemy any more.
    void setRemoved();
    // Removes every plane of every group and the whole allowance.
    void clearPlanes();
};

extern Player players[PLAYER_COUNT];
extern Side sides[SIDE_COUNT];

// Derived by computePlayerMasks, index = owner.
extern uint8_t playerSideBit[PLAYER_COUNT];     // 1 << side
extern uint16_t playerFriendMask[PLAYER_COUNT]; // bit j: player j's side is an ally
extern uint16_t playerEnemyMask[PLAYER_COUNT];  // bit j: player j's side is an enemy
// Network play: the colour variant each player's units are drawn with (1, 2, 3 ... for the players in
// the game, in table order); 0, the plain colours, otherwise.
extern uint32_t playerColourSlot[PLAYER_COUNT];
// The next free colour slot, which is also the number of player colour variants to make.
extern uint32_t playerColourSlotCount;

// Clears the side table and every player, then reads the players of the mode; then
// computePlayerMasks. False (reported) when a file is missing, short or holds values out of range,
// or when it names an unknown plane or unit type; nothing stays allocated then.
[[nodiscard]] bool loadPlayers(PlayMode mode);
// Derives the side bits, friend and enemy masks, occupancy and path masks and colour slots of the
// play mode of the last load, and sets up the neutral owner.
void computePlayerMasks();
// Frees the planes of every group and every plane command buffer.
void freePlayers();

// Plane orders collected for a launch.
constexpr int PLANE_ORDER_LIMIT = 60; // orders that count
constexpr int PLANE_ORDER_ROOM = 64;  // records in a buffer
constexpr uint32_t PLANE_ORDER_FLY = 2;
constexpr uint32_t PLANE_ORDER_ATTACK_UNIT = 3;
constexpr uint32_t PLANE_ORDER_ACT_AT = 4;

// An order for launched planes, shaped like an order queue node.
struct PlaneOrder {
    uint16_t link; // not used here
    uint32_t kind;
    uint16_t x, y;
    Unit* target; // kind 3 only; cleared when the unit goes (forgetPlaneOrderTarget)
};

// A player's plan for the next launch: which group, how many planes, and where they go.
struct PlaneCommandBuffer {
    uint32_t group;
    uint8_t planeCount;
    uint8_t orderCount; // 0..PLANE_ORDER_LIMIT
    PlaneOrder orders[PLANE_ORDER_ROOM];
};

// Plane command codes.
constexpr uint32_t PLANE_COMMAND_BEGIN = 0x2140;
constexpr uint32_t PLANE_COMMAND_PLANES = 0x2141;
constexpr uint32_t PLANE_COMMAND_FLY = 0x2142;
constexpr uint32_t PLANE_COMMAND_ACT_AT = 0x2143;
constexpr uint32_t PLANE_COMMAND_ATTACK_UNIT = 0x2184;
constexpr uint32_t PLANE_COMMAND_DROP_LAST = 0x2105;
constexpr uint32_t PLANE_COMMAND_LAUNCH = 0x2106;
constexpr uint32_t PLANE_COMMAND_NOTIFY = 0x2107;

// The owner's buffer, made from the tagged heap ("planecmd") on the owner's first plane command;
// null before that.
PlaneCommandBuffer* planeCommandBuffer(uint32_t owner);
// Carries out one plane command of an owner: collects orders, launches the planes. Commands of an
// owner outside the table, and unknown codes, do nothing.
void executePlaneCommand(uint32_t owner, uint32_t code, uint32_t value1, uint32_t value2, uint16_t unitId);
// Drops a unit that is going away from every collected order.
void forgetPlaneOrderTarget(const Unit* unit);
