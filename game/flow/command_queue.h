#pragma once
// The command queue: every order the local player gives during a battle is queued here as a Command
// and acts on nothing until the next turn packs the queue (command_pack.h) and every machine executes
// the packs at the same turn boundary. The queue holds only the turn being gathered; building the
// pack empties it.
#include "game/units/unit_registry.h"

#include <cstdint>

// Command code bits.
constexpr uint16_t COMMAND_SYSTEM = 0x2000;     // a system command or plane order
constexpr uint16_t COMMAND_HAS_POINT = 0x4000;  // a ground command with a map point
constexpr uint16_t COMMAND_HAS_TARGET = 0x8000; // a ground command with a target id

// The system commands.
constexpr uint16_t COMMAND_GROUND_SELECTION = 0x2000;
constexpr uint16_t COMMAND_PLANE_SELECTION = 0x2001;
constexpr uint16_t COMMAND_PAUSE = 0x2002;
constexpr uint16_t COMMAND_GAME = 0x2003; // x: END_GAME, LEAVE_GAME or SAVE_GAME
constexpr uint16_t GAME_END = 0;
constexpr uint16_t GAME_LEAVE = 1;
constexpr uint16_t GAME_SAVE = 2;
// A hidden chat code of single play (x: CHAT_CODE_*): typed as a chat line, it changes the battle, so
// it travels in the pack like any command; network games refuse it.
constexpr uint16_t COMMAND_CHAT_CODE = 0x2004;
constexpr uint8_t CHAT_CODE_FREEZE_FOG = 0;  // the fog of war stops returning, or returns again
constexpr uint8_t CHAT_CODE_REVEAL_MAP = 1;  // the fog stops and the whole map is revealed
constexpr uint8_t CHAT_CODE_HARD_SKIN = 2;   // the player's shots do 1024 times, its units take 1/1024
constexpr uint8_t CHAT_CODE_FULL_PLANES = 3; // the first two plane groups get a hundred planes
constexpr uint8_t CHAT_CODE_END_GAME = 4;    // the player wins the game
constexpr uint8_t CHAT_CODE_COUNT = 5;
// The formation command: its flags carry the formation number in bits 5-7.
constexpr uint16_t COMMAND_FORMATION = 29;
constexpr int FORMATION_SHIFT = 5;

// A command's selection kinds.
constexpr uint8_t SELECTION_NONE = 0;
constexpr uint8_t SELECTION_GROUND = 1; // bit n: unit id localPlayer * 1024 + n
constexpr uint8_t SELECTION_PLANES = 2; // bit n: plane id n

// Modifier keys of the interface, as a command's flags carry them.
constexpr uint8_t MODIFIER_SHIFT = 1;
constexpr uint8_t MODIFIER_ALT = 2;
constexpr uint8_t MODIFIER_CTRL = 4;

// A save command's block: the save identity, then the name and its terminator.
constexpr uint32_t SAVE_IDENTITY_BYTES = 16;
constexpr uint32_t SAVE_NAME_LIMIT = 239; // characters; a receiver holds the name in 240 bytes
constexpr const char* SAVE_NAME_TAG = "savename";

// One queued command.
struct Command {
    uint16_t code = 0;
    uint8_t selectionKind = SELECTION_NONE; // set only by the selection pushers
    uint8_t hasTarget = 0;
    uint16_t x = 0; // for COMMAND_GAME the sub-code
    uint16_t y = 0; // for the end-game command the end code
    uint16_t target = 0;
    uint8_t flags = 0; // modifier keys (+ formation * 32); the pause command's requested state
    uint32_t time = 0; // frame time when queued (selection pushers); never packed
    uint8_t selection[SELECTION_MASK_BYTES] = {};
    uint8_t* extra = nullptr; // heap block of the save command (SAVE_NAME_TAG); owned
};

namespace CommandQueue {
constexpr int32_t CAPACITY = 64;
// One bit per unit id 0..13312 (bit id % 8 of byte id / 8).
constexpr uint32_t LIVE_MASK_BYTES = UNIT_ID_TABLE_SIZE / 8 + 1;
static_assert(LIVE_MASK_BYTES == 1665);

extern Command commands[CAPACITY];
extern int32_t count;
// Cleared for a unit that leaves play during the turn, so that a selection sent for it loses its bit;
// all ones again when the pack is built.
extern uint8_t liveUnitMask[LIVE_MASK_BYTES];

// Empties the queue (freeing the save blocks) and sets every live bit: session start and every pack.
void reset();

// The pushers queue one command at the end and answer 1; 0 when CAPACITY commands are queued (the
// command is dropped) or, for the selection pushers, when nothing is selected.
int pushSelection(uint16_t code);
int pushSelectionTarget(uint16_t code, uint16_t target);
int pushSelectionPoint(uint16_t code, uint16_t x, uint16_t y);
int pushSelectionPointTarget(uint16_t code, uint16_t x, uint16_t y, uint16_t target);
int pushFormation(uint32_t formation); // only the low three bits count
// Commands without selection: the plane orders of the interface.
int push(uint16_t code);
int pushPoint(uint16_t code, uint16_t x, uint16_t y);
int pushTarget(uint16_t code, uint16_t target);
int pushPauseToggle();
int pushEndGame(uint16_t endCode);
int pushLeaveGame();
// 0 also for a name that receivers would refuse (see isPlainSaveName) or without memory.
int pushSaveGame(const char* name);
// 0 also for a code that is not one of CHAT_CODE_*.
int pushChatCode(uint8_t code);

// A unit leaves play: queued targets on it become 0 (hasTarget stays), an own unit leaves every
// ground selection, and its live bit is cleared.
void forgetUnit(uint16_t unitId);
// A plane leaves play: its bit leaves every plane selection.
void forgetPlane(uint16_t planeId);
} // namespace CommandQueue

// True for a save name that is a plain file name: 1..SAVE_NAME_LIMIT characters, no "..", no '/',
// '\\' or ':', no control characters. A peer's save name becomes a path on every machine.
bool isPlainSaveName(const char* name);

// What the interface tells the queue: whether it is in plane mode (then selections are of planes),
// and the modifier keys held (MODIFIER_*).
namespace InterfaceState {
bool planeMode();
uint8_t modifierKeys();
} // namespace InterfaceState

// The flying planes' side of plane selections; bit n of a set stands for plane id n.
namespace AviaList {
// Sets bit n for every flying plane of the local player that the interface selected; how many.
uint32_t collectSelectedPlanes(uint8_t (&set)[SELECTION_MASK_BYTES]);
// The command-selected flag of each of the player's planes := its id's bit of the set.
void setCommandSelection(uint32_t player, const uint8_t (&set)[SELECTION_MASK_BYTES]);
} // namespace AviaList
