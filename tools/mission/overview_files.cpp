/*
 * Draws the map as a diamond picture and turns it into the bytes of "mis_mini1024". Drawing asks a
 * callback for a cell colour per pixel inside the map and fills unpadded rows; encoding adds the
 * header and the row padding. The overrides change only the header, so a file can claim sizes its
 * pixels do not have.
 */
#include "tools/mission/overview_files.h"

#include "engine/bytes/byte_writer.h"

uint8_t* OverviewPictureFile::at(uint32_t x, uint32_t yFromTop) {
    if (x >= width || yFromTop >= height)
        return nullptr;
    const size_t index = (size_t{yFromTop} * width + x) * OVERVIEW_FILE_PIXEL_BYTES;
    // Also null when pixels holds fewer bytes than width and height promise.
    return index + OVERVIEW_FILE_PIXEL_BYTES <= pixels.size() ? pixels.data() + index : nullptr;
}

OverviewPictureFile drawOverviewPicture(int32_t mapWidth, int32_t mapHeight, const CellColour& colour,
                                        uint32_t width) {
    OverviewPictureFile picture;
    picture.width = width;
    picture.height = width / 2;
    picture.pixels.assign(size_t{picture.width} * picture.height * OVERVIEW_FILE_PIXEL_BYTES, 0);
    if (mapWidth <= 0 || mapHeight <= 0 || width == 0)
        return picture;
    // The game's projection: picture column x and row y from the top show cell
    // (((x - w/2) >> 1) + y, y - ((x - w/2) >> 1)) times the map cells per pixel, 2 x map width / w.
    const double cellsPerPixel = 2.0 * mapWidth / width;
    const auto half = static_cast<int32_t>(width / 2);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // The shift rounds down, so two neighbouring columns share one value, also left of the
            // middle. For a 512 x 512 map at width 1024, column 1022 of row 255 gives 255 and so
            // cell (510, 0).
            const int32_t a = (static_cast<int32_t>(x) - half) >> 1;
            const double fx = (a + static_cast<double>(y)) * cellsPerPixel;
            const double fy = (static_cast<double>(y) - a) * cellsPerPixel;
            // Tested before the casts, which would turn -0.5 into cell 0.
            if (fx < 0 || fy < 0 || fx >= mapWidth || fy >= mapHeight)
                continue;
            const uint32_t rgb = colour(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
            uint8_t* pixel = picture.at(x, y);
            pixel[0] = static_cast<uint8_t>(rgb);
            pixel[1] = static_cast<uint8_t>(rgb >> 8);
            pixel[2] = static_cast<uint8_t>(rgb >> 16);
        }
    return picture;
}

std::vector<uint8_t> encodeMisMini1024(const OverviewPictureFile& picture) {
    ByteWriter out;
    out.writeU32(picture.widthOverride.value_or(picture.width));
    out.writeU32(picture.heightOverride.value_or(picture.height));
    out.writeU32(picture.rowSizeOverride.value_or(overviewFileRowSize(picture.width)));
    // Pixels beyond width x height x 3 (a damaged picture) follow the last row as they are.
    const size_t rowBytes = size_t{picture.width} * OVERVIEW_FILE_PIXEL_BYTES;
    const uint8_t padding[3] = {};
    const size_t paddingBytes = overviewFileRowSize(picture.width) - rowBytes;
    size_t at = 0;
    // Stops at the first row the pixels do not fill; its bytes go out unpadded below. Width 5 with
    // 20 bytes gives 15 bytes, one zero, then the last 5.
    for (uint32_t y = 0; y < picture.height && rowBytes > 0 && at + rowBytes <= picture.pixels.size(); ++y) {
        out.writeBytes(picture.pixels.data() + at, rowBytes);
        out.writeBytes(padding, paddingBytes);
        at += rowBytes;
    }
    out.writeBytes(picture.pixels.data() + at, picture.pixels.size() - at);
    return out.take();
}

bool writeMisMini1024(const std::string& gameFolder, const OverviewPictureFile& picture, ExchangeCut cut,
                      std::string& error) {
    return writeExchangeFile(gameFolder, "mis_mini1024", encodeMisMini1024(picture), cut, error);
}
