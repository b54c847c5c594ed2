#pragma once
// The briefing's map picture: the mission's overview "mis_mini1024" scaled to 768 x 384, cut to the map
// diamond and run-length encoded as one direct-colour sprite frame.
//   mis_mini1024: u32 width w, u32 height h, u32 row size, then h rows from the top, each w pixels of
//   blue, green, red bytes and padding up to the row size.
// Trust: the file is data. Its sizes are checked once where it is read (w and h above 0, a row size
// that holds the w pixels, and 12 + h x row size bytes in the file); behind that every sample lies
// inside the picture, the last column and row standing in for the ones past the edge.
#include <cstdint>
#include <vector>

struct ScreenDesc;

constexpr const char* BRIEFING_PICTURE_FILE = "mis_mini1024";
constexpr uint32_t BRIEFING_PICTURE_HEADER_BYTES = 12;
constexpr uint32_t BRIEFING_PICTURE_PIXEL_BYTES = 3;
constexpr int32_t BRIEFING_MAP_WIDTH = 768;
constexpr int32_t BRIEFING_MAP_HEIGHT = 384;
// The diamond: |c - 384| + 2 |r - 192| below this lies on the map.
constexpr int32_t BRIEFING_DIAMOND_CENTRE_X = 384;
constexpr int32_t BRIEFING_DIAMOND_CENTRE_Y = 192;
constexpr int32_t BRIEFING_DIAMOND_REACH = 385;
// What lies outside the diamond.
constexpr uint16_t BRIEFING_MAP_TRANSPARENT = 0xF81F;

// The checked picture of a file's bytes; the pixels point into those bytes.
struct BriefingPictureSource {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowSize = 0;
    const uint8_t* pixels = nullptr;
};

// false when the bytes hold no whole picture (sizes as above).
[[nodiscard]] bool readBriefingPicture(const std::vector<uint8_t>& bytes, BriefingPictureSource& out);

// Whether the pixel (c, r) of the 768 x 384 picture lies on the map diamond.
bool insideBriefingDiamond(int32_t c, int32_t r);

// The 768 x 384 5-6-5 pixels, rows from the top as the sprite encoder reads them (so the map stands
// upright on the screen, as the file's rows do): each sampled at (c s, r s), s = w / 768 when the
// picture is wider than 768 and 1 otherwise, interpolated between its four neighbours per channel and
// truncated (the weights are the exact fractions of c w / 768 and r w / 768); outside the diamond the
// transparent key.
std::vector<uint16_t> scaleBriefingPicture(const BriefingPictureSource& source);

// Every pixel but the transparent key in the display's format.
void convertBriefingPicture(std::vector<uint16_t>& pixels, const ScreenDesc& display);

// The pixels (BRIEFING_MAP_WIDTH x BRIEFING_MAP_HEIGHT) as a direct-colour sprite frame drawn at its
// drawer's (x, y); empty when they cannot be encoded.
std::vector<uint8_t> encodeBriefingPicture(const std::vector<uint16_t>& pixels);
