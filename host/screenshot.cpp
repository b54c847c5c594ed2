/*
 * Turns 16-bit rows into one tightly packed RGB buffer and hands that to libpng. writeScreenshot
 * checks the requested size, locks the surface, builds the pixel format from the screen's masks
 * and passes the locked pixels to writePng16. The pixels are read between lock and unlock.
 */
#include "host/screenshot.h"

#include "draw/screen_desc.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool writePng16(const std::string& path, const uint16_t* pixels, int32_t pitchBytes, int32_t width,
                int32_t height, const PixelFormat16& format, std::string& error) {
    // As width is positive by then, the pitch test also turns down a zero or negative pitch, which
    // the size_t arithmetic below could not take.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitchBytes < width * 2) {
        error = "no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ", pitch " +
                std::to_string(pitchBytes) + ")";
        return false;
    }
    size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> rgb(rowBytes * static_cast<size_t>(height));
    PixelConverter converter(format);
    const auto* rows = reinterpret_cast<const uint8_t*>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        // Rows are found by bytes, as the pitch may exceed the pixels: at width 640 and pitch 1536
        // row 2 begins at byte 3072, not 2560.
        const auto* row = reinterpret_cast<const uint16_t*>(rows + static_cast<size_t>(y) * pitchBytes);
        converter.rowToRgb24(row, width, rgb.data() + rowBytes * static_cast<size_t>(y));
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), static_cast<png_int_32>(rowBytes),
                                 nullptr)) {
        error = "cannot write " + path + ": " + image.message;
        png_image_free(&image);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool writeScreenshot(ScreenDesc& screen, int32_t width, int32_t height, const std::string& path,
                     std::string& error) {
    if (screen.draw.lockPrimarySurface == nullptr || screen.draw.unlockPrimarySurface == nullptr) {
        error = "the draw back-end cannot lock its surface";
        return false;
    }
    // writePng16 cannot tell how many rows the surface has, so the height has to be held inside
    // the buffer here.
    if (width <= 0 || height <= 0 || width > screen.width || height > screen.height) {
        error = "screen size " + std::to_string(width) + "x" + std::to_string(height) + " is outside the " +
                std::to_string(screen.width) + "x" + std::to_string(screen.height) + " buffers";
        return false;
    }
    if (screen.draw.lockPrimarySurface() == 0) {
        error = "the primary surface cannot be locked (was a video mode set?)";
        return false;
    }
    PixelFormat16 format =
        PixelFormat16::fromMasks(screen.redMask[0], screen.greenMask[0], screen.blueMask[0]);
    // Keeping the result in a variable lets the unlock follow a failed write as well as a good
    // one.
    bool written = writePng16(path, screen.surfacePixels, screen.lockedPitch, width, height, format, error);
    screen.draw.unlockPrimarySurface();
    return written;
}
