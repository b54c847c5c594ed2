#pragma once
// The command pack: the wire form of one player's commands for one network turn, built from the
// command queue at the first tick of a turn and executed on every machine, in the same order, at the
// last tick. Every machine executing the same packs keeps the battle identical without sending unit
// state.
//
// Wire form (little-endian, no alignment): a u16 check value (the sync generator's 15-bit output when
// the pack was built), then entries until the end, each a u16 code and the fields the code announces:
//   0x2000  u8 start, u8 length, length bytes: bytes start.. of the sender's ground selection
//   0x2001  u8 start, u8 length, length bytes: the sender's plane selection (the rest zero)
//   0x2002  u8 state: pause on (1) or off (0)
//   0x2003  u8 0, u8 end code | u8 1 (leave) | u8 2, 16 bytes identity, the save name, u8 0
//   0x2004  u8 chat code (CHAT_CODE_*): single play only, ignored in network games
//   0x21xx  u16 x, u16 y when code bit 0x40; u16 target when code bit 0x80: a plane order
//   other codes without bit 0x2000: u16 x, u16 y when bit 0x4000; u16 target when bit 0x8000; u8 flags
//
// Packs come from peers and are not trusted: an entry that cannot be valid (fields past the end of
// the pack, a selection range past 128 bytes, a save name without terminator, longer than the name
// limit or not a plain file name, an unknown game sub-code or chat code, a system code that is never
// built) ends its pack after the entries before it ran. Every peer decodes alike, so every peer stops
// alike.
#include "game/flow/command_queue.h"

#include <cstdint>
#include <vector>

// Players whose packs are executed: the owners 0..11.
constexpr uint32_t PACK_PLAYER_COUNT = 12;
constexpr uint32_t PACK_HEADER_BYTES = 2;
// A pack of fewer bytes (the header alone, as sent for a peer being dropped) executes nothing.
constexpr uint32_t PACK_MIN_BYTES = 3;
// Target ids above the id table (13 owners of 1024) name no unit.
constexpr uint32_t PACK_TARGET_ID_LIMIT = UNIT_OWNER_COUNT * UNIT_IDS_PER_OWNER;
// Plane orders are the codes 0x21xx; their own point and target bits.
constexpr uint16_t PLANE_ORDER_MASK = 0xFF00;
constexpr uint16_t PLANE_ORDER_CODES = 0x2100;
constexpr uint16_t PLANE_ORDER_HAS_POINT = 0x40;
constexpr uint16_t PLANE_ORDER_HAS_TARGET = 0x80;

// Per player, the ground selection last received in that player's packs (bit n: unit id
// player * 1024 + n). Not saved: all zero at every session start.
extern uint8_t receivedSelection[PACK_PLAYER_COUNT][SELECTION_MASK_BYTES];

// What one decoded entry says. x, y and target keep their values from earlier entries of the same
// pack when an entry does not announce them.
struct PackEntry {
    uint16_t code = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t target = 0;
    bool hasPoint = false; // announced by this entry
    bool hasTarget = false;
    uint8_t flags = 0;   // ground commands
    uint8_t state = 0;   // pause
    uint8_t subCode = 0; // 0x2003
    uint8_t endCode = 0; // 0x2003 sub-code 0
    uint8_t start = 0;   // 0x2000, 0x2001
    uint8_t length = 0;  // 0x2000, 0x2001
    uint8_t bytes[SELECTION_MASK_BYTES] = {};
    uint8_t identity[SAVE_IDENTITY_BYTES] = {};
    char name[SAVE_NAME_LIMIT + 1] = {}; // 0x2003 sub-code 2, terminated
    uint8_t chatCode = 0;                // 0x2004
};

enum class PackRead { ENTRY, END, INVALID };

// Reads the entries of one pack in order.
class CommandPackReader {
  public:
    // The pack's bytes stay the caller's; they must outlive the reader.
    CommandPackReader(const uint8_t* bytes, uint32_t length);

    // The next entry into entry: ENTRY, END at the end of the pack, INVALID for an entry that cannot
    // be valid (the reader then stays at END).
    PackRead next(PackEntry& entry);
    uint16_t checkValue() const { return checkValue_; }

  private:
    const uint8_t* bytes_;
    uint32_t length_;
    uint32_t position_;
    uint16_t checkValue_ = 0;
    bool done_ = false;
    // Carried from entry to entry.
    uint16_t x_ = 0;
    uint16_t y_ = 0;
    uint16_t target_ = 0;
};

// Builds the local player's pack from the queue, empties the queue and sets every live bit; the
// sync generator advances one step for the check value.
std::vector<uint8_t> buildCommandPackBytes();
// buildCommandPackBytes, handed to Net::sendCommandPack: every tick that starts a turn.
void buildCommandPack();
// Executes one pack of a player 0..11 (others are not players and execute nothing).
void executeCommandPack(uint32_t player, const uint8_t* bytes, uint32_t length);
// Clears the received selections: session start, also after loading a savegame.
void resetReceivedSelections();
