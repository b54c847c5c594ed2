#include "tools/sprite/effect_animations.h"

#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/picture_shapes.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// The radius of a frame, from the first to the last frame's.
int32_t frameRadius(const EffectAnimation& animation, int32_t frame) {
    const int32_t steps = animation.framesPerVariant;
    return steps <= 1
               ? animation.radiusFrom
               : animation.radiusFrom + (animation.radiusTo - animation.radiusFrom) * frame / (steps - 1);
}

// How far a frame lies through its play: 0 at the first frame, 1 at the last.
double playedPart(const EffectAnimation& animation, int32_t frame) {
    return animation.framesPerVariant <= 1 ? 0.0 : double(frame) / (animation.framesPerVariant - 1);
}

// A disc of the frame's colour and radius, its centre pushed along the variant's direction, on a
// transparent square; the hot point is the square's centre.
SpritePicture discPicture(const EffectAnimation& animation, int32_t variant, int32_t frame, int32_t& half) {
    const int32_t radius = frameRadius(animation, frame);
    half = radius + animation.reach + 1;
    SpritePicture picture(2 * half + 1, 2 * half + 1);
    const double angle = TURN * (variant * DIRECTIONS / animation.variants) / DIRECTIONS;
    const double cx = half + animation.reach * std::cos(angle);
    const double cy = half + animation.reach * std::sin(angle) / 2; // the ground is seen at a slant
    const uint32_t rgb = mixRgb(animation.rgbFrom, animation.rgbTo, frame, animation.framesPerVariant);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= double(radius) * radius)
                picture.at(x, y) = rgb;
    return picture;
}

// The colour of fire of a heat from 0 (cold smoke) to 1 (white-hot), the smoke paling as it ages.
uint32_t fireColour(double heat, double played) {
    struct Step {
        double heat;
        uint32_t rgb;
    };
    static constexpr Step STEPS[] = {{0.86, 0xFFF6C8}, {0.70, 0xFFD840}, {0.52, 0xFF9020},
                                     {0.36, 0xD84A10}, {0.22, 0x7A3418}, {0.10, 0x46362C}};
    for (const Step& step : STEPS)
        if (heat >= step.heat)
            return step.rgb;
    // Smoke of burning fuel: a warm, brownish grey.
    return mixRgb(0x3C3226, 0x7E705E, static_cast<int32_t>(played * 8), 9);
}

// A ball of fire that swells fast, its edge broken into tongues, its heat falling from a white core
// to red as the frames go on, until dark smoke is left that rises from the ground point; sparks fly
// out in the first frames. The hot point is the ground point at the picture's centre.
SpritePicture explosionPicture(const EffectAnimation& animation, int32_t frame, int32_t& half) {
    const double played = playedPart(animation, frame);
    const double swell = 1.0 - (1.0 - played) * (1.0 - played) * (1.0 - played);
    const double radius = animation.radiusFrom + (animation.radiusTo - animation.radiusFrom) * swell;
    const double rise = radius * 0.6 * played;
    half = animation.radiusTo * 2 + 2;
    SpritePicture picture(2 * half + 1, 2 * half + 1);
    const double cx = half;
    const double cy = half - radius * 0.45 - rise; // the ball stands on the ground, the smoke lifts off
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double dx = x - cx;
            const double dy = (y - cy) * 1.15; // a little flattened, as a cloud that spreads
            const double angle = std::atan2(dy, dx);
            const double edge = radius * (0.82 + 0.13 * std::sin(5 * angle + frame) +
                                          0.08 * std::sin(11 * angle + 2.0 * frame));
            const double d = std::sqrt(dx * dx + dy * dy) / edge;
            const double grain = pixelScatter(x, y, frame);
            if (d >= 1.0 || (d > 0.8 && grain < (d - 0.8) * 4.0))
                continue; // frayed edge
            if (played > 0.8 && grain < (played - 0.8) * 2.5)
                continue; // the last smoke thins out
            // Hot in the middle and low down, cooling with the frames.
            const double heat =
                (1.0 - d) * (1.35 - 1.25 * played) + (dy > 0 ? 0.08 : 0.0) + 0.12 * (grain - 0.5);
            picture.at(x, y) = fireColour(heat, played);
        }
    if (played < 0.4)
        for (int32_t spark = 0; spark < 14; ++spark) {
            const double angle = TURN * pixelScatter(spark, 1, 7);
            const double reach = radius * (1.15 + 0.6 * pixelScatter(spark, 2, frame));
            const auto x = static_cast<int32_t>(cx + reach * std::cos(angle));
            const auto y = static_cast<int32_t>(cy + reach * std::sin(angle) * 0.8);
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                picture.at(x, y) = 0xFFE070;
        }
    return picture;
}

// A puff of a few overlapping lumps that grows and rises, light on top and dark below, its edge frayed
// and its body thinning as it fades.
SpritePicture smokePicture(const EffectAnimation& animation, int32_t frame, int32_t& half) {
    const double played = playedPart(animation, frame);
    const double radius = frameRadius(animation, frame);
    const double rise = animation.radiusTo * 0.8 * played;
    half = animation.radiusTo * 2 + 2;
    SpritePicture picture(2 * half + 1, 2 * half + 1);
    struct Lump {
        double x, y, r;
    };
    const Lump lumps[] = {{-0.4, 0.15, 0.65}, {0.4, 0.1, 0.6}, {0.0, -0.3, 0.7}, {0.1, 0.3, 0.55}};
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            double nearest = 2.0;
            for (const Lump& lump : lumps) {
                const double dx = x - (half + lump.x * radius);
                const double dy = y - (half - rise + lump.y * radius);
                nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy) / (lump.r * radius + 0.5));
            }
            const double grain = pixelScatter(x, y, frame + 31);
            if (nearest >= 1.0 || (nearest > 0.7 && grain < (nearest - 0.7) * 3.3))
                continue;
            if (grain < played * 0.45)
                continue;
            // Light from above: the top of the puff takes the last colour, its underside the first.
            const double up = std::clamp(0.5 - (y - (half - rise)) / (2.2 * radius + 1.0), 0.0, 1.0);
            const int32_t step = static_cast<int32_t>((up * 0.7 + played * 0.3) * 8 + grain * 1.5);
            picture.at(x, y) = mixRgb(animation.rgbFrom, animation.rgbTo, std::min(step, 8), 9);
        }
    return picture;
}

// A rain drop: a slanting streak, bright at its head, that falls the animation's reach over all frames
// but the last, which shows its splash on the ground. The hot point is where it lands.
SpritePicture dropPicture(const EffectAnimation& animation, int32_t frame, int32_t& half) {
    constexpr int32_t STREAK = 10;
    constexpr int32_t SLANT = 3; // a pixel to the left for every three down
    half = animation.reach + STREAK + 2;
    SpritePicture picture(2 * half + 1, 2 * half + 1);
    const int32_t falls = std::max(1, animation.framesPerVariant - 1);
    if (frame >= falls) {
        // The splash: a small crown of spray around the landing point.
        for (const auto& [x, y] :
             {std::pair{-3, -1}, {-2, -2}, {-1, -1}, {1, -1}, {2, -2}, {3, -1}, {0, 0}, {-1, 0}, {1, 0}})
            picture.at(half + x, half + y) = animation.rgbFrom;
        return picture;
    }
    const int32_t headY = half - animation.reach + animation.reach * frame / falls;
    for (int32_t i = 0; i < STREAK; ++i) {
        const int32_t y = headY - i;
        const int32_t x = half + (half - y) / SLANT;
        if (y < 0 || x >= picture.width)
            continue;
        const uint32_t rgb = mixRgb(animation.rgbFrom, animation.rgbTo, i, STREAK);
        picture.at(x, y) = rgb;
        if (i < STREAK / 2 && x + 1 < picture.width)
            picture.at(x + 1, y) = rgb; // a thicker head
    }
    return picture;
}

// Foam on shallow water: two flat rings of white-blue foam, the second starting inside the first a
// little later, that spread from the hot point and break into flecks as they fade.
SpritePicture foamPicture(const EffectAnimation& animation, int32_t frame, int32_t& half) {
    const double played = playedPart(animation, frame);
    half = animation.radiusTo + 2;
    SpritePicture picture(2 * half + 1, 2 * half + 1);
    const double outer = frameRadius(animation, frame);
    const double inner = outer - 0.45 * animation.radiusTo;
    const uint32_t rgb = mixRgb(animation.rgbFrom, animation.rgbTo, frame, animation.framesPerVariant);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double dx = x - half;
            const double dy = (y - half) * 2.0; // the water is seen at a slant
            const double d = std::sqrt(dx * dx + dy * dy);
            const bool onRing = std::abs(d - outer) < 0.75 || (inner >= 1.0 && std::abs(d - inner) < 0.6);
            if (!onRing || pixelScatter(x, y, frame + 57) < played * 0.55)
                continue;
            picture.at(x, y) = rgb;
        }
    return picture;
}

SpritePicture framePicture(const EffectAnimation& animation, int32_t variant, int32_t frame, int32_t& half) {
    switch (animation.shape) {
    case EffectShape::EXPLOSION:
        return explosionPicture(animation, frame, half);
    case EffectShape::SMOKE:
        return smokePicture(animation, frame, half);
    case EffectShape::DROP:
        return dropPicture(animation, frame, half);
    case EffectShape::FOAM:
        return foamPicture(animation, frame, half);
    case EffectShape::DISC:
        break;
    }
    return discPicture(animation, variant, frame, half);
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
        {"smoke", 1, 6, 0x6E665A, 0xCCC2B2, 3, 9, 0, EffectShape::SMOKE},
        {"burst", 1, 8, 0xFFD040, 0x505050, 4, 12, 0},
        {"rocketbody", 32, 1, 0x404848, 0x404848, 2, 2, 3},
        // What a walking soldier leaves behind: dust on the ground, rings on the water.
        {"dust", 1, 4, 0x8A7050, 0xB0A080, 1, 3, 0},
        {"ripple", 1, 5, 0xA0C8E0, 0x6090C0, 1, 4, 0},
        // What a shell or a dying vehicle throws up: fire that turns into smoke.
        {"explosion", 1, 12, 0xFFF6C8, 0x6E6A66, 8, 30, 0, EffectShape::EXPLOSION},
        // Rain falling past the units: a streak of light blue that ends in a splash.
        {"raindrop", 1, 5, 0xC8E0FF, 0x88A0C0, 0, 0, 28, EffectShape::DROP},
        // Waves on shallow water: foam rings, paler than the deep water's ripples.
        {"foam", 1, 6, 0xF4FAFF, 0xC0DCF0, 2, 9, 0, EffectShape::FOAM},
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
