#pragma once
// Writes the graphics files of aircraft types. ".inf": 12 unused bytes, then the u32 counts of smoke,
// gun and exit points. ".hot": per smoke point and per gun point a block of 64 points, then per exit
// point a block of 32 points, each point a signed 32-bit x then y (all little-endian). ".pck": a
// sprite pack (writeSpritePack) of AVIA_GRAPHICS_SPRITES frames, whose offsets come first in the
// file; ".col": the frames' palette. Damaged forms cut or corrupt one file for the readers' tests.
#include "tools/sprite/plane_drawing.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t AVIA_GRAPHICS_SPRITES = 352;
constexpr int32_t AVIA_GRAPHICS_BLOCK_POINTS = 64; // a smoke or gun point's block
constexpr int32_t AVIA_GRAPHICS_EXIT_POINTS = 32;  // an exit point's block

// The point blocks of a ".hot"; a block of the wrong length is padded with (0, 0) or cut.
struct AviaHotFile {
    std::vector<std::vector<UnitPoint>> smokes;
    std::vector<std::vector<UnitPoint>> guns;
    std::vector<std::vector<UnitPoint>> exits;
};

// The counts a ".inf" gives.
struct AviaInfCounts {
    uint32_t smokes = 0;
    uint32_t guns = 0;
    uint32_t exits = 0;
};

AviaInfCounts aviaInfCountsOf(const AviaHotFile& hot);
std::vector<uint8_t> writeAviaInf(const AviaInfCounts& counts);
std::vector<uint8_t> writeAviaHot(const AviaHotFile& hot);
// A block of `count` points on a circle of the radius (screen offsets, the height halved).
std::vector<UnitPoint> aviaCircleBlock(int32_t radius, int32_t count);
// `count` frames of a small plane seen from 32 directions (frame i faces i % 32), with their palette
// in `col`. Each count is drawn once a process and copied after that.
std::vector<uint8_t> aviaSpritePack(std::vector<uint8_t>& col, int32_t count = AVIA_GRAPHICS_SPRITES);

// The drawn pack of a plane (PLANE_FRAME_COUNT frames: bodies as 6-bit palette runs, shadows as
// masks), with its palette in `col`. Each shape is drawn once a process and copied after that.
std::vector<uint8_t> planeSpritePack(const PlaneShape& shape, std::vector<uint8_t>& col);
// The smoke, gun and exit points of the plane as drawn.
AviaHotFile planeHotFile(const PlaneShape& shape);
// Writes "<folder>/<file>.inf", ".hot", ".pck" and ".col" of the drawn plane; false when a file cannot
// be written.
bool writePlaneGraphics(const std::string& folder, const std::string& file, const PlaneShape& shape);
// The same files of the enemy's twin: the same pack and points, the ".col" in the enemy's paint
// (tools/sprite/enemy_paint.h).
bool writeEnemyPlaneGraphics(const std::string& folder, const std::string& file, const PlaneShape& shape);

// The ways the written files can be damaged.
enum class AviaGraphicsDamage : uint8_t {
    NONE,
    INF_SHORT,        // the ".inf" ends inside its counts
    INF_HUGE_COUNT,   // the ".inf" claims 0x08000000 smoke points: 64 GiB of ".hot"
    HOT_SHORT,        // the ".hot" lacks the last byte of its last block
    PACK_SHORT_TABLE, // the ".pck" ends inside its offset table
    PACK_OFFSET_PAST, // the last offset of the table points past the end of the ".pck"
    PACK_CUT_SPRITE,  // the ".pck" ends inside its last sprite
    NO_PACK,          // no ".pck"
    NO_COL,           // no ".col"
};

// Writes "<folder>/<file>.inf", ".hot", ".pck" and ".col", damaged as asked; false when a file
// cannot be written.
bool writeAviaGraphics(const std::string& folder, const std::string& file, const AviaHotFile& hot,
                       AviaGraphicsDamage damage = AviaGraphicsDamage::NONE);
