#pragma once
// Writes a mission's overview picture, "mis_mini1024", into an exchange folder: a picture of the map
// diamond drawn from a colour per cell, whole, cut short, or with a size other than the pixels hold
// (damaged files for tests).
#include "tools/mission/exchange_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The width the game expects; the picture is half as high.
constexpr uint32_t OVERVIEW_FILE_WIDTH = 1024;
constexpr uint32_t OVERVIEW_FILE_PIXEL_BYTES = 3;

// A picture: pixels of blue, green and red bytes, rows from the top, each width x 3 bytes. The file
// pads each row with zeros to its row size; the overrides are written in place of the sizes.
struct OverviewPictureFile {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width x height x 3
    std::optional<uint32_t> widthOverride;
    std::optional<uint32_t> heightOverride;
    std::optional<uint32_t> rowSizeOverride;

    // The pixel of column x and row y counted from the top; null outside.
    uint8_t* at(uint32_t x, uint32_t yFromTop);
};

// The colour (0xRRGGBB) of a map cell.
using CellColour = std::function<uint32_t(int32_t cx, int32_t cy)>;

// The map diamond of a map of mapWidth x mapHeight cells on a picture `width` wide and width / 2
// high: the full width spans the map's horizontal extent, half of it its vertical extent; pixels
// outside the map are black.
OverviewPictureFile drawOverviewPicture(int32_t mapWidth, int32_t mapHeight, const CellColour& colour,
                                        uint32_t width = OVERVIEW_FILE_WIDTH);

// Bytes of one row in the file: 3 a pixel, rounded up to a multiple of 4.
constexpr uint32_t overviewFileRowSize(uint32_t width) {
    return (OVERVIEW_FILE_PIXEL_BYTES * width + 3) / 4 * 4;
}

// The bytes of "mis_mini1024": u32 width, u32 height, u32 row size, then the rows from the top, each
// padded with zeros to the row size (the real width's, whatever the overrides say).
std::vector<uint8_t> encodeMisMini1024(const OverviewPictureFile& picture);
// Writes "mis_mini1024" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on
// failure.
[[nodiscard]] bool writeMisMini1024(const std::string& gameFolder, const OverviewPictureFile& picture,
                                    ExchangeCut cut, std::string& error);
