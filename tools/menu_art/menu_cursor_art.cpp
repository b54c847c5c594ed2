#include "tools/menu_art/menu_cursor_art.h"

#include "tools/sprite/ani_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"

#include <cstdlib>

namespace {

constexpr int32_t WIDTH = 22;
constexpr int32_t HEIGHT = 30;
constexpr int32_t SHADOW_SHIFT = 3;
constexpr uint8_t SHADOW_ALPHA = 110;
constexpr uint32_t OUTLINE = 0x201408;
constexpr uint32_t BODY = 0xF0E8D0;
constexpr uint32_t GLEAM = 0xFFF0A0;

// The arrow's shape with its tip at (0, 0): a head down to row 18 and a tail to the lower right.
bool insideArrow(int32_t x, int32_t y) {
    if (y < 0 || x < 0)
        return false;
    if (y <= 17)
        return x <= y * 11 / 17;
    const bool head = y <= 18 && x <= 11;
    const int32_t along = y - 14; // the tail leans right as it goes down
    const int32_t middle = 4 + along / 2;
    const bool tail = y <= 25 && std::abs(x - middle) <= 2;
    return head || tail;
}

bool edgeOfArrow(int32_t x, int32_t y) {
    if (!insideArrow(x, y))
        return false;
    return !insideArrow(x - 1, y) || !insideArrow(x + 1, y) || !insideArrow(x, y - 1) ||
           !insideArrow(x, y + 1);
}

// Frame f: the light crosses the arrow's body diagonally, once a turn.
SpritePicture cursorFrame(int32_t frame) {
    SpritePicture picture(WIDTH, HEIGHT);
    picture.alpha.assign(static_cast<size_t>(WIDTH * HEIGHT), 0);
    auto set = [&](int32_t x, int32_t y, uint32_t rgb, uint8_t alpha) {
        picture.at(x, y) = rgb;
        picture.alpha[static_cast<size_t>(y * WIDTH + x)] = alpha;
    };
    for (int32_t y = 0; y < HEIGHT; ++y)
        for (int32_t x = 0; x < WIDTH; ++x)
            if (insideArrow(x - SHADOW_SHIFT, y - SHADOW_SHIFT))
                set(x, y, 0x000000, SHADOW_ALPHA);
    // From the first pixels inside the outline near the tip to the end of the tail (x + y reaches 35).
    const int32_t lightAt = 4 + frame * 2;
    for (int32_t y = 0; y < HEIGHT; ++y)
        for (int32_t x = 0; x < WIDTH; ++x) {
            if (!insideArrow(x, y))
                continue;
            const bool lit = std::abs(x + y - lightAt) <= 2;
            set(x, y, edgeOfArrow(x, y) ? OUTLINE : lit ? GLEAM : BODY, 255);
        }
    return picture;
}

MenuCursorFiles drawCursor() {
    std::vector<SpritePicture> pictures;
    std::vector<const SpritePicture*> all;
    for (int32_t frame = 0; frame < MENU_CURSOR_FRAMES; ++frame)
        pictures.push_back(cursorFrame(frame));
    for (const SpritePicture& picture : pictures)
        all.push_back(&picture);
    const SpriteAlphaPalette palette = buildSpriteAlphaPalette(all);
    std::vector<std::vector<uint8_t>> frames;
    for (const SpritePicture& picture : pictures) {
        SpriteEncodeOptions options;
        options.encoding = SpriteEncoding::ALPHA;
        options.alphaPalette = &palette;
        options.trim = false; // the tip stays the hot point: offsets 0, 0
        frames.push_back(encodeSpriteFrame(picture, options));
    }
    return {writeAni(MENU_CURSOR_ANI_FORMAT, frames), writeAlphaCol(palette)};
}

} // namespace

const MenuCursorFiles& menuCursorFiles() {
    static const MenuCursorFiles made = drawCursor();
    return made;
}
