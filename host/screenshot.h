#pragma once
// Screenshots of the primary surface as 8-bit RGB PNG files.
#include "host/pixel_format.h"

#include <cstdint>
#include <string>

struct ScreenDesc;

// Writes a 16-bit image; pitchBytes is the distance between rows. On failure returns false with
// the reason in error and leaves no file behind.
bool writePng16(const std::string& path, const uint16_t* pixels, int32_t pitchBytes, int32_t width,
                int32_t height, const PixelFormat16& format, std::string& error);

// Locks the primary surface through the draw table (slot 7), writes its top-left width x height
// pixels in the pixel format of the screen descriptor, and unlocks it again (slot 8).
bool writeScreenshot(ScreenDesc& screen, int32_t width, int32_t height, const std::string& path,
                     std::string& error);
