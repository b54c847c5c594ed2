#pragma once
// The graphics that unit-kind descriptions load from their own files or borrow from another
// description: a sprite table filled from the kind's ".pck", the pack block it points into and the
// colour block filled from the kind's ".col" by the palette effects. A description whose "file" names
// another description with '!' has an empty own file name and shares its source's tables by pointer.
#include <cstdint>
#include <vector>

class ByteReader;
struct SpriteFrame;
class UnitDesc;

// Bytes of one player colour scheme in a colour block: 256 colours and their highlighted half.
constexpr int32_t UNIT_COLOUR_SCHEME_BYTES = 1024;
constexpr int32_t UNIT_FILE_PATH_SIZE = 80;

struct UnitGraphics {
    const SpriteFrame** sprites = nullptr; // spriteCount entries; null entries draw nothing
    int32_t spriteCount = 0;
    void* packData = nullptr;       // the ".pck" block the sprites point into
    uint8_t* colourBlock = nullptr; // UNIT_COLOUR_SCHEME_BYTES per colour scheme, tag "tankpal"
    bool owned = false;             // loaded from the own files (a borrower's copy is not)
};

// "<file>.<extension>" of the description's own file name; false (out empty) for a borrower, whose
// own name is empty, or a name that does not fit.
bool unitFileName(const UnitDesc& desc, const char* extension, char (&out)[UNIT_FILE_PATH_SIZE]);

// Allocates the colour block (one scheme per player colour variant) and registers it as a player
// colour palette made from "<file>.col"; false (nothing kept) on failure.
[[nodiscard]] bool loadUnitColourBlock(const UnitDesc& desc, UnitGraphics& graphics);
// Loads "<file>.pck" with `count` items into a new sprite table, each item checked as a sprite frame;
// false (nothing kept) when the file is missing or damaged or memory runs out.
[[nodiscard]] bool loadUnitPack(const UnitDesc& desc, int32_t count, UnitGraphics& graphics);
// The common loading steps of a kind with its own files: colour block, then the pack. False (nothing
// kept) on failure.
[[nodiscard]] bool loadOwnUnitGraphics(const UnitDesc& desc, int32_t count, UnitGraphics& graphics);
// Frees what the graphics own (a borrowed copy owns nothing) and clears them.
void freeUnitGraphics(UnitGraphics& graphics);
// A borrower's copy of its source's graphics: every pointer shared, nothing owned.
UnitGraphics borrowedUnitGraphics(const UnitGraphics& source);

// A point of a unit kind's information file: a screen offset of the picture (x across, y down), or a
// map offset once turned by screenToMapOffset.
struct UnitHotPoint {
    int32_t x = 0;
    int32_t y = 0;
};
// Point tables hold one point per direction; a point is a signed 32-bit x, then y.
constexpr int32_t UNIT_DIRECTIONS = 32;
constexpr int32_t UNIT_POINT_BYTES = 8;
constexpr int32_t UNIT_POINT_TABLE_BYTES = UNIT_DIRECTIONS * UNIT_POINT_BYTES;

// Loads a whole information file ("<file>.inf", "<file>.hot") into bytes; false when it is missing
// (reported by the file layer) or cannot be read whole (reported as "Damaged file %s\n"). The caller
// checks every count and size against bytes.size().
[[nodiscard]] bool loadUnitInfoFile(const char* name, std::vector<uint8_t>& bytes);
// Reads `count` points from the reader, which fails (sticky) when they do not fit.
void readUnitPoints(ByteReader& reader, UnitHotPoint* points, int32_t count);

// Tells every description of the units kind that `source` has its graphics, so that borrowers of it
// copy them and announce themselves in turn.
void announceUnitGraphics(UnitDesc& source);

// A screen offset of the isometric picture (x across, y down) as an offset along the two map axes:
// (y + x / 2, y - x / 2), the halving an arithmetic shift. The points come from information files, so
// the sums wrap as 32-bit values do instead of overflowing: a damaged file gives wrong points, never
// undefined arithmetic.
inline void screenToMapOffset(int32_t& x, int32_t& y) {
    const int64_t half = x >> 1;
    const auto u = static_cast<int32_t>(static_cast<uint32_t>(int64_t{y} + half));
    const auto v = static_cast<int32_t>(static_cast<uint32_t>(int64_t{y} - half));
    x = u;
    y = v;
}
inline UnitHotPoint screenToMapOffset(UnitHotPoint point) {
    screenToMapOffset(point.x, point.y);
    return point;
}
