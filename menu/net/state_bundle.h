#pragma once
// The state bundle: the files of "XCHNG\STATE" that carry a campaign from mission to mission, packed
// into one stream so that they travel inside every single-player savegame ("XCHNG\menu.sav").
//
//   u32 start marker 'VURT'
//   15 items, in STATE_BUNDLE_ITEMS order: u32 size, then size bytes of the file. A minimap that does
//   not exist has size 0, any other missing file size STATE_ITEM_MISSING; neither has bytes.
//   u32 end marker 'URTV'
// Every field is little-endian.
#include "engine/file/stream.h"
#include "menu/net/container_format.h"

#include <cstdint>

constexpr uint32_t STATE_BUNDLE_START = containerMagic("VURT");
constexpr uint32_t STATE_BUNDLE_END = containerMagic("URTV");
constexpr uint32_t STATE_ITEM_MISSING = 0xFFFFFFFF;

struct StateBundleItem {
    const char* file; // below "XCHNG\STATE"
    bool minimap;     // missing: size 0, and a size of 0 creates no file
};

constexpr StateBundleItem STATE_BUNDLE_ITEMS[] = {
    {"mapmis", false},      {"map_info", false},      {"map_rhombs", false},    {"map_flags", false},
    {"map_flags2", false},  {"map_obstacles", false}, {"map_airfields", false}, {"map_mini1", true},
    {"map_mini2", true},    {"map_mini3", true},      {"map_mini4", true},      {"map_landnames", false},
    {"map_objects", false}, {"map_mines", false},     {"forces", false},
};

// Writes the bundle of the current "XCHNG\STATE" to the open stream: 1, or 0 when the stream takes
// fewer bytes than it is given (a STATE file that cannot be read whole is written as missing).
int writeStateFiles(Stream& stream);
// Reads a bundle from the open stream and, only when the whole bundle is sound (start marker, every
// size within what the stream still holds, end marker), creates its "XCHNG\STATE" files: each item
// with its bytes (an empty file for size 0 or STATE_ITEM_MISSING), except a minimap of size 0, which is
// not created. False, with no file changed, for a damaged bundle; false also when a file cannot be
// written.
[[nodiscard]] bool readStateFiles(Stream& stream);
