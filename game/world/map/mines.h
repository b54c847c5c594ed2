#pragma once
// Mines. A mine is no object but a bit of the cell it lies on (cellFlags CELL_MINE), its kind two bits
// of cellMarks and what each side believes about it four more bits of cellFlags, kept after the mine
// is gone until the side learns otherwise. Sappers lay and clear them; units entering a cell, shells
// landing close by and the countdown of timed mines set them off, each explosion an ordinary shot
// fired from the cell at its own centre. The timed mines are listed with their countdown in the
// MineList, which the savegame keeps. The session's calls (loadMinesDesc, initMinesFromMap,
// tickTimedMines) and the unit and shot hooks (checkMineAtCell, triggerMineByShot) are in map.h.
//
// Trust: cell coordinates from callers are checked against the map; the savegame block is checked
// whole where it is read and replaces nothing unless every field is sound.
#include <cstdint>

class ByteReader;
class ByteWriter;
class Desc;
class Stream;

constexpr char MINES_DESC_FILE[] = "misc\\mines";
constexpr char MINES_TAG[] = "MAP_MINES";

// The kind of a mine (cellMarks bits 4-5): which shot description its explosion uses and what sets
// it off.
constexpr int32_t MINE_KIND_ANTI_VEHICLE = 0; // "shot": any unit but a walker
constexpr int32_t MINE_KIND_TIMED = 1;        // "shotauto": its countdown, once over
constexpr int32_t MINE_KIND_ANTI_ALL = 2;     // "shotsold": walkers and every other unit
constexpr int32_t MINE_KIND_INERT = 3;        // nothing: it can only be removed
constexpr int32_t MINE_KIND_MASK = 3;

// The mine settings of "misc\mines", read with the descriptions and kept for the session.
struct MinesDesc {
    int32_t vor = 0;          // marker sprite number of the crater land type "vor"
    Desc* shot = nullptr;     // explosion of kind 0, of the "shots" kind
    Desc* shotAuto = nullptr; // explosion of kind 1
    Desc* shotSold = nullptr; // explosion of kind 2
    int32_t damage = 0;       // of every mine explosion
    int32_t level = 0;        // the sprite list that holds the markers
    int32_t destroyObjs = 0;  // read and kept; nothing uses it
    int32_t radius = 0;       // pixels: how close a shell must land to set a mine off
    int32_t explDelay = 0;    // ticks: countdown of a timed mine
};

extern MinesDesc minesDesc;

constexpr int32_t MINE_LIST_SIZE = 1024;
// The end index past which nothing is added: at most 1023 entries are ever in use, so the entry at
// the end index is always one of the list's.
constexpr int32_t MINE_LIST_ADD_LIMIT = MINE_LIST_SIZE - 1;
// The savegame block: first index u32, end index u32, then every entry as x u32, y u32, countdown u32.
constexpr uint32_t MINE_ENTRY_BYTES = 12;
constexpr uint32_t MINE_LIST_BLOCK_BYTES = 8 + MINE_LIST_SIZE * MINE_ENTRY_BYTES;
static_assert(MINE_LIST_BLOCK_BYTES == 12296);

// A timed mine counting down; all zero when the entry is free.
struct MineEntry {
    int32_t x;
    int32_t y;
    int32_t countdown; // ticks left; 0: goes off at the next tick
    bool isFree() const { return x == 0 && y == 0 && countdown == 0; }
};

// The timed mines: entries in use lie from the first-used index up to the end index (one past the
// last used entry); both are 0 when the list is empty.
struct MineList {
    MineEntry entries[MINE_LIST_SIZE];
    int32_t first;
    int32_t end;

    void clear();
    // Appends an entry at the end index; false when the end index has reached MINE_LIST_ADD_LIMIT.
    [[nodiscard]] bool add(int32_t x, int32_t y, int32_t countdown);
    // Frees entry i and moves both indexes over the free entries at either end.
    void removeAt(int32_t i);
    // The first entry from the first-used index that holds the cell; -1 when none does.
    int32_t find(int32_t x, int32_t y) const;
    // Removes the cell's entry; false when it has none.
    bool removeCell(int32_t x, int32_t y);
};

extern MineList mineList;

// Empties the list and forgets the settings (null shot descriptions).
void resetMines();

// Lays a mine of the kind for the sides (bit s: side s knows of it); false when the cell lies outside
// the map, already has a mine, has a blocked quarter or is a pontoon site, or when a timed mine finds
// the list full.
[[nodiscard]] bool layMine(int32_t x, int32_t y, uint8_t sides, int32_t kind);
// Clears the cell's mine; the sides now know that the cell is clear. False without a mine.
bool removeMine(int32_t x, int32_t y, uint8_t sides);
// Sets the cell's mine off for a unit (UNIT_ID_NONE: the timer or an explosion); the sides are those
// that see it happen and so learn that the cell is clear.
void triggerMine(int32_t x, int32_t y, uint16_t unitId, uint8_t sides);
// With a mine on the cell the sides come to believe in it, without one they stop; the local side's
// marker follows its belief.
void updateMineKnowledge(int32_t x, int32_t y, uint8_t sides);
// The player's side learns the truth about every cell of the 5 by 5 square centred on (x, y).
void revealMinesAround(int32_t x, int32_t y, uint32_t player);
// The view redraws a cell whose diamond corner is at (screenX, screenY): the marker is queued when the
// local side believes in a mine there.
void drawMineMarker(int32_t x, int32_t y, int32_t screenX, int32_t screenY);
// The sprite list owner key of the cell's marker: one per cell.
uint32_t mineMarkerKey(int32_t x, int32_t y);

// The list as its savegame block of MINE_LIST_BLOCK_BYTES.
void writeMineList(ByteWriter& writer, const MineList& list);
// A savegame block into `list`; false (list untouched) when the block is short, an index lies outside
// 0 <= first <= end <= MINE_LIST_SIZE, or an entry in use lies outside the indexes, names a cell outside
// the map or holds a countdown that no timed mine can have.
[[nodiscard]] bool readMineList(ByteReader& reader, MineList& list);
// The savegame block of the list through the stream; false when a write fails.
[[nodiscard]] bool saveMines(Stream& stream);
// Replaces the list by the savegame block read from the stream; false (list unchanged) on a short
// stream or a block that readMineList refuses.
[[nodiscard]] bool loadMines(Stream& stream);
