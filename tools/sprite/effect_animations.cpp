#include "tools/sprite/effect_animations.h"

#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_encoder.h"

#include <cmath>

namespace {

constexpr uint8_t ANI_FORMAT_PLAIN = 0;
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr int32_t DIRECTIONS = 32; // variant v of n points along v x 32 / n of the 32 directions

uint32_t mixRgb(uint32_t from, uint32_t to, int32_t step, int32_t steps) {
    if (steps <= 1)
        return from;
    uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto a = static_cast<int32_t>((from >> shift) & 0xFF);
        const auto b = static_cast<int32_t>((to >> shift) & 0xFF);
        rgb |= static_cast<uint32_t>(a + (b - a) * step / (steps - 1)) << shift;
    }
    return rgb;
}

// A disc of the frame's colour and radius, its centre pushed along the variant's direction, on a
// transparent square; the hot point is the square's centre.
SpritePicture framePicture(const EffectAnimation& animation, int32_t variant, int32_t frame, int32_t& half) {
    const int32_t steps = animation.framesPerVariant;
    const int32_t radius =
        steps <= 1 ? animation.radiusFrom
                   : animation.radiusFrom + (animation.radiusTo - animation.radiusFrom) * frame / (steps - 1);
    half = radius + animation.reach + 1;
    SpritePicture picture(2 * half + 1, 2 * half + 1);
    const double angle = TURN * (variant * DIRECTIONS / animation.variants) / DIRECTIONS;
    const double cx = half + animation.reach * std::cos(angle);
    const double cy = half + animation.reach * std::sin(angle) / 2; // the ground is seen at a slant
    const uint32_t rgb = mixRgb(animation.rgbFrom, animation.rgbTo, frame, steps);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= double(radius) * radius)
                picture.at(x, y) = rgb;
    return picture;
}

// Every animation encoded, in list order, once a process: every folder written after the first gets the
// same bytes without encoding them again.
const std::vector<EncodedAnimation>& encodedEffectAnimations() {
    static const std::vector<EncodedAnimation> encoded = [] {
        std::vector<EncodedAnimation> all;
        for (const EffectAnimation& animation : effectAnimations())
            all.push_back(encodeEffectAnimation(animation));
        return all;
    }();
    return encoded;
}
} // namespace

const std::vector<EffectAnimation>& effectAnimations() {
    static const std::vector<EffectAnimation> animations = {
        {"flash", 8, 2, 0xFFF0A0, 0xFFA030, 3, 2, 6},
        {"smoke", 1, 6, 0x909090, 0xD0D0D0, 2, 7, 0},
        {"burst", 1, 8, 0xFFD040, 0x505050, 4, 12, 0},
        {"rocketbody", 32, 1, 0x404848, 0x404848, 2, 2, 3},
        // What a walking soldier leaves behind: dust on the ground, rings on the water.
        {"dust", 1, 4, 0x8A7050, 0xB0A080, 1, 3, 0},
        {"ripple", 1, 5, 0xA0C8E0, 0x6090C0, 1, 4, 0},
    };
    return animations;
}

EncodedAnimation encodeEffectAnimation(const EffectAnimation& animation) {
    std::vector<SpritePicture> pictures;
    std::vector<int32_t> halves;
    for (int32_t variant = 0; variant < animation.variants; ++variant)
        for (int32_t frame = 0; frame < animation.framesPerVariant; ++frame) {
            int32_t half = 0;
            pictures.push_back(framePicture(animation, variant, frame, half));
            halves.push_back(half);
        }
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : pictures)
        all.push_back(&picture);
    const SpritePalette palette = buildSpritePalette(all);
    EncodedAnimation encoded;
    for (size_t i = 0; i < pictures.size(); ++i) {
        SpriteEncodeOptions options;
        options.encoding = SpriteEncoding::RLE7;
        options.palette = &palette;
        options.hotX = halves[i];
        options.hotY = halves[i];
        encoded.frames.push_back(encodeSpriteFrame(pictures[i], options));
    }
    encoded.col = writeCol(palette);
    return encoded;
}

bool writeEffectAnimations(const std::string& folder) {
    for (size_t i = 0; i < effectAnimations().size(); ++i) {
        const EffectAnimation& animation = effectAnimations()[i];
        const EncodedAnimation& encoded = encodedEffectAnimations()[i];
        const std::string base = folder + "/" + animation.name;
        if (!writeAniFile(base + ".ani", ANI_FORMAT_PLAIN, encoded.frames) ||
            !writeColFile(base + ".col", encoded.col))
            return false;
    }
    return true;
}
