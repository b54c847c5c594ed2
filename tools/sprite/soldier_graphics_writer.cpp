#include "tools/sprite/soldier_graphics_writer.h"

#include "engine/bytes/byte_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"

#include <stdexcept>

namespace {
constexpr int32_t ANIMATIONS = 5;
constexpr int32_t DIRECTIONS = 8;
constexpr int32_t ANIMATION_DIE = 4;
constexpr int32_t FRAMES_PER_BLOCK = 2;
constexpr int32_t DIE_FRAMES = 3;
constexpr uint32_t OFFSET_BYTES = 4;
constexpr int32_t WIDTH = 9; // pictures are 9 x 11 pixels, the feet at the hot point
constexpr int32_t HEIGHT = 11;
constexpr int32_t HOT_X = 4;
constexpr int32_t HOT_Y = 10;
constexpr uint32_t SKIN_RGB = 0xE0B090;
constexpr uint32_t UNIFORM_RGB = 0x808080; // grey: the soldier variants tint it
constexpr uint32_t BOOT_RGB = 0x202020;
constexpr uint32_t BLOOD_RGB = 0x901010;

// Screen steps of the eight directions (0 along +x, turning clockwise), for the weapon's tip.
constexpr int32_t STEP_X[DIRECTIONS] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t STEP_Y[DIRECTIONS] = {0, 1, 1, 1, 0, -1, -1, -1};

// A figure: head, body with the badge, legs apart by the frame, a weapon toward the direction.
SpritePicture figure(uint32_t badgeRgb, bool crouched, int32_t direction, int32_t frame) {
    SpritePicture picture(WIDTH, HEIGHT);
    const int32_t top = crouched ? 4 : 0;
    picture.at(HOT_X, top) = SKIN_RGB;
    for (int32_t y = top + 1; y <= top + 4 && y < HEIGHT - 1; ++y)
        picture.at(HOT_X, y) = UNIFORM_RGB;
    picture.at(HOT_X, top + 2) = badgeRgb;
    const int32_t spread = 1 + frame % 2;
    picture.at(HOT_X - spread, HEIGHT - 1) = BOOT_RGB;
    picture.at(HOT_X + spread, HEIGHT - 1) = BOOT_RGB;
    picture.at(HOT_X + 2 * STEP_X[direction], top + 2 + STEP_Y[direction]) = BOOT_RGB;
    return picture;
}

// A falling figure: the last frame lies flat along the direction.
SpritePicture fallen(uint32_t badgeRgb, int32_t direction, int32_t frame) {
    if (frame + 1 < DIE_FRAMES)
        return figure(badgeRgb, frame > 0, direction, frame);
    SpritePicture picture(WIDTH, HEIGHT);
    const int32_t dx = STEP_X[direction] != 0 ? STEP_X[direction] : 1;
    for (int32_t i = -3; i <= 3; ++i)
        picture.at(HOT_X + i * dx, HOT_Y - 1) = i == 3 ? SKIN_RGB : UNIFORM_RGB;
    picture.at(HOT_X, HOT_Y - 1) = badgeRgb;
    picture.at(HOT_X, HOT_Y) = BLOOD_RGB;
    return picture;
}

std::vector<SoldierSpriteBlock> drawBlocks(uint32_t badgeRgb) {
    std::vector<SoldierSpriteBlock> blocks;
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::RLE7;
    options.palette = &soldierPalette();
    options.hotX = HOT_X;
    options.hotY = HOT_Y;
    for (int32_t animation = 0; animation < ANIMATIONS; ++animation)
        for (int32_t crouched = 0; crouched < 2; ++crouched)
            for (int32_t direction = 0; direction < DIRECTIONS; ++direction) {
                SoldierSpriteBlock block;
                if (animation == ANIMATION_DIE) {
                    for (int32_t frame = 0; frame < DIE_FRAMES; ++frame)
                        block.push_back(encodeSpriteFrame(fallen(badgeRgb, direction, frame), options));
                } else {
                    for (int32_t frame = 0; frame < FRAMES_PER_BLOCK; ++frame)
                        block.push_back(
                            encodeSpriteFrame(figure(badgeRgb, crouched != 0, direction, frame), options));
                }
                blocks.push_back(std::move(block));
            }
    return blocks;
}
} // namespace

std::vector<uint8_t> writeSoldierSprites(const std::vector<SoldierSpriteBlock>& blocks) {
    if (blocks.size() != SOLDIER_FILE_BLOCKS)
        throw std::invalid_argument("a soldier sprite file holds 80 blocks");
    ByteWriter out;
    for (const SoldierSpriteBlock& block : blocks) {
        size_t size = block.size() * OFFSET_BYTES;
        for (const std::vector<uint8_t>& frame : block)
            size += frame.size();
        out.writeU32(static_cast<uint32_t>(block.size()));
        out.writeU32(static_cast<uint32_t>(size));
        size_t offset = block.size() * OFFSET_BYTES;
        for (const std::vector<uint8_t>& frame : block) {
            out.writeU32(static_cast<uint32_t>(offset));
            offset += frame.size();
        }
        for (const std::vector<uint8_t>& frame : block)
            out.writeBytes(frame.data(), frame.size());
    }
    return out.take();
}

const SpritePalette& soldierPalette() {
    static const SpritePalette palette({rgbTo565(0x000000), rgbTo565(SKIN_RGB), rgbTo565(UNIFORM_RGB),
                                        rgbTo565(BOOT_RGB), rgbTo565(BLOOD_RGB),
                                        rgbTo565(SOLDIER_BADGE_RIFLE), rgbTo565(SOLDIER_BADGE_MEDIC),
                                        rgbTo565(SOLDIER_BADGE_MINER), rgbTo565(SOLDIER_BADGE_CREW)});
    return palette;
}

std::vector<uint8_t> writeSoldierPalette() {
    return writeCol(soldierPalette());
}

std::vector<SoldierSpriteBlock> drawSoldierBlocks(uint32_t badgeRgb) {
    static MemoTable<uint32_t, std::vector<SoldierSpriteBlock>> blocks;
    return blocks.get(badgeRgb, [badgeRgb] { return drawBlocks(badgeRgb); });
}
