#include "tools/sprite/muzzle_flash_writer.h"

#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_encoder.h"

#include <array>
#include <cmath>

namespace {
constexpr uint8_t ANI_FORMAT_PLAIN = 0;
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr int32_t HALF = 24; // pictures are 49 x 49 around the muzzle
// How large the flame is in each frame, as a share of its full size, and its colour: a white-hot
// burst that turns orange as it dies.
constexpr std::array<double, MUZZLE_FLASH_FRAMES> SIZE = {0.6, 1.0, 0.85, 0.55, 0.3};
constexpr std::array<uint32_t, MUZZLE_FLASH_FRAMES> CORE_RGB = {0xFFFFE0, 0xFFF8B0, 0xFFE070, 0xFFC040,
                                                                0xF09030};
constexpr std::array<uint32_t, MUZZLE_FLASH_FRAMES> RIM_RGB = {0xFFE060, 0xFFC030, 0xF0A020, 0xD07010,
                                                               0xA05010};

// The flame of direction d (0 along the map's x, turning toward its y) in frame f: an ellipse in the
// map plane from the muzzle forward, seen in the isometric view, its core brighter than its rim.
SpritePicture flamePicture(const MuzzleFlash& flash, int32_t d, int32_t f) {
    SpritePicture picture(2 * HALF + 1, 2 * HALF + 1);
    const double angle = TURN * d / MUZZLE_FLASH_DIRECTIONS;
    const double ax = std::cos(angle);
    const double ay = std::sin(angle);
    const double length = flash.length * SIZE[static_cast<size_t>(f)];
    const double width = flash.width * SIZE[static_cast<size_t>(f)];
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            // The screen offset back to map pixels: x = mx - my, y = (mx + my) / 2.
            const double sx = x - HALF;
            const double sy = y - HALF;
            const double mx = sy + sx / 2.0;
            const double my = sy - sx / 2.0;
            const double a = mx * ax + my * ay - length / 2.0;
            const double c = -mx * ay + my * ax;
            const double r = (a * a) / (length * length / 4.0) + (c * c) / (width * width / 4.0);
            if (r <= 0.35)
                picture.at(x, y) = CORE_RGB[static_cast<size_t>(f)];
            else if (r <= 1.0)
                picture.at(x, y) = RIM_RGB[static_cast<size_t>(f)];
        }
    }
    return picture;
}

// Every flash encoded, in list order, once a process: every folder written after the first gets the
// same bytes without encoding them again.
const std::vector<EncodedMuzzleFlash>& encodedMuzzleFlashes() {
    static const std::vector<EncodedMuzzleFlash> encoded = [] {
        std::vector<EncodedMuzzleFlash> all;
        for (const MuzzleFlash& flash : muzzleFlashes())
            all.push_back(encodeMuzzleFlash(flash));
        return all;
    }();
    return encoded;
}
} // namespace

const std::vector<MuzzleFlash>& muzzleFlashes() {
    static const std::vector<MuzzleFlash> flashes = {{"gunflash", 16.0, 9.0},
                                                     {"mgflash", 7.0, 4.0},
                                                     {"rocketflash", 12.0, 6.0},
                                                     {"windowfire", 6.0, 4.0},
                                                     {"wingflash", 10.0, 4.0}};
    return flashes;
}

EncodedMuzzleFlash encodeMuzzleFlash(const MuzzleFlash& flash) {
    std::vector<SpritePicture> pictures;
    for (int32_t d = 0; d < MUZZLE_FLASH_DIRECTIONS; ++d)
        for (int32_t f = 0; f < MUZZLE_FLASH_FRAMES; ++f)
            pictures.push_back(flamePicture(flash, d, f));
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : pictures)
        all.push_back(&picture);
    const SpritePalette palette = buildSpritePalette(all);
    EncodedMuzzleFlash encoded;
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::RLE7;
    options.palette = &palette;
    options.hotX = HALF;
    options.hotY = HALF;
    for (const SpritePicture& picture : pictures)
        encoded.frames.push_back(encodeSpriteFrame(picture, options));
    encoded.col = writeCol(palette);
    return encoded;
}

bool writeMuzzleFlashes(const std::string& folder) {
    for (size_t i = 0; i < muzzleFlashes().size(); ++i) {
        const MuzzleFlash& flash = muzzleFlashes()[i];
        const EncodedMuzzleFlash& encoded = encodedMuzzleFlashes()[i];
        const std::string base = folder + "/" + flash.name;
        if (!writeAniFile(base + ".ani", ANI_FORMAT_PLAIN, encoded.frames) ||
            !writeColFile(base + ".col", encoded.col))
            return false;
    }
    return true;
}
