#include "tools/sprite/flag_animation.h"

#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/picture_shapes.h"
#include "tools/sprite/sprite_encoder.h"

#include <cmath>

namespace {

constexpr uint8_t ANI_FORMAT_PLAIN = 0;
constexpr double TURN = 2.0 * 3.14159265358979323846;

// The flag: a pole whose foot is the hot point, a finial on top and the cloth on the pole's right.
constexpr int32_t FLAG_WIDTH = 36;
constexpr int32_t FLAG_HEIGHT = 44;
constexpr int32_t POLE_X = 12;
constexpr int32_t POLE_FOOT_Y = 40;
constexpr int32_t POLE_TOP_Y = 6;
constexpr int32_t CLOTH_LEFT = POLE_X + 2;
constexpr int32_t CLOTH_WIDTH = 18;
constexpr int32_t CLOTH_TOP = 8;
constexpr int32_t CLOTH_HEIGHT = 12;
constexpr double WAVE_LENGTH = 12.0; // columns per wave
constexpr double WAVE_HEIGHT = 2.0;  // pixels at the free end
// The cloth's grey: its middle shade and how far the folds lighten and darken it; the hem is darker.
// Every shade lies well inside the near-grey band, so that a colour palette tints all of the cloth.
constexpr int32_t CLOTH_SHADE = 200;
constexpr int32_t CLOTH_FOLD = 35;
constexpr int32_t HEM_DARKER = 40;

// Wood, brass and earth: colours far from grey, so that no colour palette changes them.
constexpr uint32_t POLE_DARK = 0x5A3A1E;
constexpr uint32_t POLE_LIGHT = 0x8A6038;
constexpr uint32_t FINIAL = 0xE0B040;
constexpr uint32_t EARTH = 0x8A6A42;
constexpr uint32_t EARTH_RIM = 0x5E4628;

// The base: a mound of earth around the foot, flat as the ground is seen.
constexpr int32_t BASE_WIDTH = 20;
constexpr int32_t BASE_HEIGHT = 12;
constexpr double BASE_RADIUS = 7.0;

// The holders' rings around the base: green for the own side, red for an enemy; a bright stretch runs
// round once per play, and the holding side's number shows as 1..4 pips in front.
constexpr int32_t RING_WIDTH = 32;
constexpr int32_t RING_HEIGHT = 22;
constexpr int32_t RING_CENTRE_X = 16;
constexpr int32_t RING_CENTRE_Y = 9;
constexpr double RING_RADIUS = 13.0;
constexpr double RING_THICKNESS = 2.0;
constexpr double RING_BRIGHT_ARC = TURN / 8;
constexpr int32_t PIP_SIZE = 2;
constexpr int32_t PIP_STEP = 4;
constexpr int32_t PIP_TOP = 17;
constexpr uint32_t PIP = 0xF0E040;

struct RingColours {
    uint32_t ring;
    uint32_t bright;
};
constexpr RingColours OWN_RING = {0x30D040, 0xA0F0A0};
constexpr RingColours ENEMY_RING = {0xE03828, 0xFF9878};

uint32_t grey(int32_t shade) {
    const auto s = static_cast<uint32_t>(shade < 0 ? 0 : shade > 255 ? 255 : shade);
    return s << 16 | s << 8 | s;
}

// Within the ellipse of half-width radius and half-height radius / 2 around (cx, cy), with the
// distance from its edge in units of the radius.
double ellipseDistance(int32_t x, int32_t y, double cx, double cy, double radius) {
    return std::hypot((x - cx) / radius, 2.0 * (y - cy) / radius);
}

SpritePicture flagPicture(int32_t frame) {
    SpritePicture picture(FLAG_WIDTH, FLAG_HEIGHT);
    for (int32_t c = 0; c < CLOTH_WIDTH; ++c) {
        // The cloth hangs still at the pole and waves more toward its free end.
        const double free = double(c) / (CLOTH_WIDTH - 1);
        const double phase = TURN * (c / WAVE_LENGTH - double(frame) / FLAG_ANIMATION_FRAMES);
        const auto lift = static_cast<int32_t>(std::lround(WAVE_HEIGHT * free * std::sin(phase)));
        const auto shade =
            CLOTH_SHADE + static_cast<int32_t>(std::lround(CLOTH_FOLD * free * std::cos(phase)));
        const int32_t top = CLOTH_TOP + lift;
        fillRect(picture, CLOTH_LEFT + c, top, 1, CLOTH_HEIGHT - 1, grey(shade));
        plot(picture, CLOTH_LEFT + c, top + CLOTH_HEIGHT - 1, grey(shade - HEM_DARKER));
    }
    fillRect(picture, POLE_X, POLE_TOP_Y, 1, POLE_FOOT_Y - POLE_TOP_Y + 1, POLE_DARK);
    fillRect(picture, POLE_X + 1, POLE_TOP_Y, 1, POLE_FOOT_Y - POLE_TOP_Y + 1, POLE_LIGHT);
    disc(picture, POLE_X + 0.5, POLE_TOP_Y - 2, 1.6, FINIAL);
    return picture;
}

SpritePicture basePicture() {
    SpritePicture picture(BASE_WIDTH, BASE_HEIGHT);
    const double cx = BASE_WIDTH / 2;
    const double cy = BASE_HEIGHT / 2;
    for (int32_t y = 0; y < BASE_HEIGHT; ++y)
        for (int32_t x = 0; x < BASE_WIDTH; ++x) {
            const double d = ellipseDistance(x, y, cx, cy, BASE_RADIUS);
            if (d <= 1.0)
                picture.at(x, y) = d > 0.75 ? EARTH_RIM : EARTH;
        }
    return picture;
}

SpritePicture ringPicture(const RingColours& colours, int32_t side, int32_t frame) {
    SpritePicture picture(RING_WIDTH, RING_HEIGHT);
    const double brightAt = TURN * frame / FLAG_ANIMATION_FRAMES;
    const double inner = 1.0 - RING_THICKNESS / RING_RADIUS;
    for (int32_t y = 0; y < RING_HEIGHT; ++y)
        for (int32_t x = 0; x < RING_WIDTH; ++x) {
            const double d = ellipseDistance(x, y, RING_CENTRE_X, RING_CENTRE_Y, RING_RADIUS);
            if (d > 1.0 || d <= inner)
                continue;
            const double angle = std::atan2(2.0 * (y - RING_CENTRE_Y), double(x - RING_CENTRE_X));
            const double off = std::remainder(angle - brightAt, TURN);
            picture.at(x, y) = std::fabs(off) <= RING_BRIGHT_ARC / 2 ? colours.bright : colours.ring;
        }
    const int32_t pips = side + 1;
    const int32_t left = RING_CENTRE_X - (pips * PIP_STEP - (PIP_STEP - PIP_SIZE)) / 2;
    for (int32_t p = 0; p < pips; ++p)
        fillRect(picture, left + p * PIP_STEP, PIP_TOP, PIP_SIZE, PIP_SIZE, PIP);
    return picture;
}

FlagAnimationFile encodeFile(const std::string& name, const std::vector<SpritePicture>& pictures,
                             int32_t hotX, int32_t hotY) {
    FlagAnimationFile file;
    file.name = name;
    SpritePalette palette;
    file.frames = encodeWithSharedPalette(pictures, hotX, hotY, palette);
    file.col = writeCol(palette);
    return file;
}

std::vector<FlagAnimationFile> drawFlagAnimation() {
    std::vector<SpritePicture> flag;
    std::vector<SpritePicture> base;
    for (int32_t frame = 0; frame < FLAG_ANIMATION_FRAMES; ++frame) {
        flag.push_back(flagPicture(frame));
        base.push_back(basePicture());
    }
    std::vector<FlagAnimationFile> files(FLAG_ANIMATION_FILES);
    files[FLAG_FILE_FLAG] = encodeFile("flag", flag, POLE_X, POLE_FOOT_Y);
    files[FLAG_FILE_BASE] = encodeFile("flagbase", base, BASE_WIDTH / 2, BASE_HEIGHT / 2);
    for (int32_t side = 0; side < FLAG_ANIMATION_SIDES; ++side) {
        std::vector<SpritePicture> own;
        std::vector<SpritePicture> enemy;
        for (int32_t frame = 0; frame < FLAG_ANIMATION_FRAMES; ++frame) {
            own.push_back(ringPicture(OWN_RING, side, frame));
            enemy.push_back(ringPicture(ENEMY_RING, side, frame));
        }
        const std::string number = std::to_string(side);
        files[flagOwnOverlayFile(side)] = encodeFile("flagown" + number, own, RING_CENTRE_X, RING_CENTRE_Y);
        files[flagEnemyOverlayFile(side)] =
            encodeFile("flagfoe" + number, enemy, RING_CENTRE_X, RING_CENTRE_Y);
    }
    return files;
}

} // namespace

const std::vector<FlagAnimationFile>& flagAnimationFiles() {
    static const std::vector<FlagAnimationFile> files = drawFlagAnimation();
    return files;
}

std::vector<std::string> flagAnimationLines() {
    std::vector<std::string> lines = {
        "- capture the flags: flag, base, then per side the own and the enemy ring"};
    for (const FlagAnimationFile& file : flagAnimationFiles())
        lines.push_back(file.name + " 1 0.25 1");
    return lines;
}

bool writeFlagAnimationFiles(const std::string& folder) {
    for (const FlagAnimationFile& file : flagAnimationFiles()) {
        const std::string base = folder + "/" + file.name;
        if (!writeAniFile(base + ".ani", ANI_FORMAT_PLAIN, file.frames) ||
            !writeColFile(base + ".col", file.col))
            return false;
    }
    return true;
}
