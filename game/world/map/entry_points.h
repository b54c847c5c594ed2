#pragma once
// Entry points: the 16 lines of cells (along a map edge or inside the map) through which
// reinforcements and support arrive, along which units may leave the map, and which the capture-the-
// flags mode uses as its flag points. Read from the first 320 bytes of "XCHNG\TOGAME\mis_flags" and
// kept for the session; the savegame keeps them with the mission flow's data.
#include <cstdint>

class Stream;
class UnitDesc;

constexpr int32_t ENTRY_POINT_COUNT = 16;
constexpr int32_t ENTRY_POINT_MAX_WIDTH = 128;
constexpr int32_t ENTRY_POINT_MAX_ZONES = 7;
constexpr uint32_t ENTRY_POINT_FILE_RECORD_SIZE = 20; // x0, y0, x1, y1, width: five i32
constexpr const char* TOGAME_MIS_FLAGS = "XCHNG\\TOGAME\\mis_flags";
// The flags-mode bytes that collectZones writes: no side, no player.
constexpr uint8_t ENTRY_POINT_SIDE_NONE = 4;
constexpr uint8_t ENTRY_POINT_PLAYER_NONE = 12;
// segmentStart's and findPlace's direction of an interior entry point with no edge: 0..31, 8 a quarter
// turn, 0 = +x. borderPixel's heading when the entry point lies on no edge.
constexpr int32_t ENTRY_HEADING_NONE = 4;

struct EntryPoint {
    int32_t x0 = 0, y0 = 0; // the segment's start cell
    int32_t width = 0;      // cells of the segment, 0..128; 0 disables the entry point
    int32_t x1 = 0, y1 = 0; // the end cell, toward which units head
    uint32_t cleared = 0;   // an arrival's use of the entry point (its savegame key), cleared at load
    int32_t zoneCount = 0;
    int32_t zones[ENTRY_POINT_MAX_ZONES] = {};
    uint8_t side = ENTRY_POINT_SIDE_NONE;     // the flags mode's owner side
    uint8_t player = ENTRY_POINT_PLAYER_NONE; // the flags mode's owner player

    // Where the segment starts, the step from one of its cells to the next and the direction of
    // entry (0..31).
    void segmentStart(int32_t& x, int32_t& y, int32_t& stepX, int32_t& stepY, int32_t& direction) const;
    // A free cell along the segment for a unit of the description and owner; the direction of entry
    // and, for one-cell units, the quarter (other units leave it as it was). False when no cell fits.
    [[nodiscard]] bool findPlace(int32_t& x, int32_t& y, int32_t& direction, int32_t& quarter, uint32_t owner,
                                 const UnitDesc* desc) const;
    // The first segment cell whose 3 by 3 cells inside the margin all take the unit.
    [[nodiscard]] bool findPlace3x3(int32_t& x, int32_t& y, int32_t& direction, uint32_t owner,
                                    const UnitDesc* desc) const;
    // The first segment cell that takes descA with descB on the next cell in the entry direction (a
    // vehicle with its towed gun).
    [[nodiscard]] bool findPlacePair(int32_t& x, int32_t& y, int32_t& direction, uint32_t owner,
                                     const UnitDesc* descA, const UnitDesc* descB) const;
    // Where an aircraft enters: the pixel and heading 0..3; ENTRY_HEADING_NONE (position not set) for
    // an entry point on no edge.
    void borderPixel(int32_t& px, int32_t& py, int32_t& heading) const;
    // The segment's start, moved along the step axis by a drawn offset when spread is non-zero.
    void randomCell(int32_t& x, int32_t& y, int32_t spread) const;
    // The zones around the end cell (flags mode, at game start).
    void collectZones();
};

extern EntryPoint g_entryPoints[ENTRY_POINT_COUNT];

// Reads the 16 records from the stream; a width outside 0..128 or a start cell outside the map
// disables the entry point. False only when the stream holds less than the 16 records.
[[nodiscard]] bool readEntryPoints(Stream& stream);
// Opens "XCHNG\TOGAME\mis_flags" and reads the entry points from it; false, reported under "RESERV",
// when the file is missing ("no togame.mis_flags") or shorter than the 16 records.
[[nodiscard]] bool loadEntryPoints();
// The first corner (cell) of the entry point whose flags-mode player byte names the player; false
// when none does.
[[nodiscard]] bool playerEntryCorner(uint32_t player, int32_t& cellX, int32_t& cellY);
