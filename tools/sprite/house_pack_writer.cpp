/*
 * Builds block-shaped house types and turns them into the bytes of the resource file and the text
 * lines of the land description. makeHouseType fills the grid, places and depths, draws each
 * damage stage pixel by pixel and encodes the pictures with one shared palette. writeHousePack
 * then lays the records out behind an offset table, while houseDescriptionLines reads the same
 * types for their text values. The two outputs are independent of each other and tied together by
 * the type number alone, so both should be given the same list.
 */
#include "tools/sprite/house_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

#include <algorithm>
#include <map>

namespace {
constexpr uint32_t TOO_MANY_PLACES = 17;
constexpr int32_t CELL_HALF_WIDTH = 32; // a cell's diamond: 64 by 32 screen pixels
constexpr int32_t CELL_HALF_HEIGHT = 16;
constexpr int32_t WALL_HEIGHT = 24;
constexpr int32_t SHADOW_SHIFT_X = 12;
constexpr int32_t SHADOW_SHIFT_Y = 6;
constexpr int32_t SIGHT_CLEAR_STAGE = 2;
constexpr int32_t EVACUATION_STAGE = 3;
constexpr std::array<int32_t, HOUSE_PACK_STAGES> STAGE_HP = {100, 50, 50, 20};
constexpr uint32_t WALL_RGB[HOUSE_PACK_STAGES] = {0xC8B078, 0xA08C60, 0x786848, 0x504430};
constexpr uint32_t ROOF_RGB[HOUSE_PACK_STAGES] = {0x983828, 0x7C3022, 0x60281C, 0x402018};

// The fields carry no tags, so their order and widths are the format itself. Signed values are
// cast to unsigned ones of the same width, which keeps their bits: -32 is written as 0xFFE0.
void writeRecord(ByteWriter& out, const HousePackType& type, bool tooManyPlaces) {
    std::vector<uint8_t> palette = type.palette;
    palette.resize(HOUSE_PACK_PALETTE_BYTES, 0);
    out.writeBytes(palette.data(), palette.size());
    out.writeI32(type.kind);
    for (const auto& row : type.grid)
        out.writeBytes(row.data(), row.size());
    out.writeU16(static_cast<uint16_t>(type.depthFirst));
    out.writeU16(type.valueFirst);
    out.writeU16(static_cast<uint16_t>(type.depthSecond));
    out.writeU16(type.valueSecond);
    out.writeU8(type.sightClearStage);
    out.writeU8(static_cast<uint8_t>(type.exitX));
    out.writeU8(static_cast<uint8_t>(type.exitY));
    std::vector<HousePackPlace> places = type.places;
    // Resizing a copy leaves the caller's type as it was. Missing places are filled with zeroed
    // ones, so the count written below still matches the places that follow it.
    if (tooManyPlaces)
        places.resize(TOO_MANY_PLACES);
    out.writeU32(static_cast<uint32_t>(places.size()));
    for (const HousePackPlace& place : places) {
        out.writeU8(place.facing);
        out.writeU16(static_cast<uint16_t>(place.x));
        out.writeU16(static_cast<uint16_t>(place.y));
        out.writeU16(static_cast<uint16_t>(place.x2));
        out.writeU16(static_cast<uint16_t>(place.y2));
        out.writeU8(place.group);
    }
    out.writeU8(type.evacuationStage);
    out.writeU16(static_cast<uint16_t>(type.barX));
    out.writeU16(static_cast<uint16_t>(type.barY));
    out.writeU16(static_cast<uint16_t>(type.barLength));
    for (const auto& stage : type.sprites)
        for (const std::vector<uint8_t>& sprite : stage) {
            // An empty frame is written as size 0 with no bytes after it, so each record keeps its
            // 16 blocks and a sprite can be found by its position.
            out.writeU32(static_cast<uint32_t>(sprite.size()));
            out.writeBytes(sprite.data(), sprite.size());
        }
}

// A blank, tab or comma inside a name would split it into several values, so such a name is put in
// quotes.
std::string quoted(const std::string& word) {
    return word.find_first_of(" \t,") == std::string::npos ? word : "\"" + word + "\"";
}

// Whether screen point (sx, sy), from the diamond corner of the house's cell, lies on the block of
// cells 0..w-1 by 0..h-1.
bool onBlock(int32_t sx, int32_t sy, int32_t w, int32_t h) {
    // The cell under a screen point: x = (sy + sx / 2) / 32, y = (sy - sx / 2) / 32, in halves to stay exact.
    const int32_t u = 2 * sy + sx;
    // With u and v doubled, a cell spans 64 of each. The upper bounds are exclusive: for one cell,
    // the point (0, 31) gives u = v = 62 and lies inside, while (0, 32) gives 64 and belongs to
    // the next cell.
    const int32_t v = 2 * sy - sx;
    return u >= 0 && v >= 0 && u < w * 2 * CELL_HALF_WIDTH && v < h * 2 * CELL_HALF_WIDTH;
}

// The three pictures of a stage share one size and one hot point, and drawStage colours a pixel in
// at most one of them.
struct HousePictures {
    SpritePicture walls;
    SpritePicture roof;
    SpritePicture shadow;
};

// The hot point is where the block's top ground corner falls in the picture: h cells reach 32
// pixels each to its left, and the roof rises 24 above it. For 2 by 1 cells the picture is 108 by
// 78 and the hot point (32, 24). The stage changes colours only, so the hot point is the same for
// all stages.
HousePictures drawStage(int32_t stage, int32_t w, int32_t h, int32_t& hotX, int32_t& hotY) {
    const int32_t width = (w + h) * CELL_HALF_WIDTH + SHADOW_SHIFT_X;
    const int32_t height = (w + h) * CELL_HALF_HEIGHT + WALL_HEIGHT + SHADOW_SHIFT_Y;
    hotX = h * CELL_HALF_WIDTH;
    hotY = WALL_HEIGHT;
    HousePictures pictures{SpritePicture(width, height), SpritePicture(width, height),
                           SpritePicture(width, height)};
    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px) {
            const int32_t sx = px - hotX;
            const int32_t sy = py - hotY;
            // The roof is the ground diamond lifted by the wall height, so the pixel is looked up
            // 24 rows further down.
            const bool roof = onBlock(sx, sy + WALL_HEIGHT, w, h);
            bool wall = false;
            // Sweeping the ground diamond upward from 0 to 24 covers the whole solid block, roof
            // included. That is why the roof is tested first below, and the shadow is left with
            // the pixels that the block doesn't cover.
            for (int32_t k = 0; k <= WALL_HEIGHT && !wall; ++k)
                wall = onBlock(sx, sy + k, w, h);
            if (roof)
                pictures.roof.at(px, py) = ROOF_RGB[stage];
            else if (wall)
                pictures.walls.at(px, py) = WALL_RGB[stage];
            else if (onBlock(sx - SHADOW_SHIFT_X, sy - SHADOW_SHIFT_Y, w, h))
                pictures.shadow.at(px, py) = 0;
        }
    }
    return pictures;
}
} // namespace

std::vector<uint8_t> writeHousePack(const std::vector<HousePackType>& types, const HousePackCut& cut) {
    // The map sorts the types by number, and emplace ignores a number already present, which is
    // how the first one wins. It holds pointers into `types`, good for the length of this call.
    std::map<int32_t, const HousePackType*> byNumber;
    for (const HousePackType& type : types)
        byNumber.emplace(type.number, &type);
    const int32_t entries = byNumber.empty() ? 0 : byNumber.rbegin()->first + 1;

    ByteWriter records;
    std::vector<uint32_t> offsets;
    // Offsets count from the start of the file, past the count and the entries + 1 offsets. Types
    // 0 and 2 make 3 entries, so the first record starts at 4 + 4 * 4 = 20; an empty list gives a
    // count of 0 and the single offset 8.
    const uint32_t tableEnd = 4 + 4 * static_cast<uint32_t>(entries + 1);
    for (int32_t t = 0; t < entries; ++t) {
        // The offset is noted before the record is written, so a number that is skipped below gets
        // the same offset as the next entry, which marks it as having no record.
        offsets.push_back(tableEnd + static_cast<uint32_t>(records.size()));
        const auto found = byNumber.find(t);
        if (found == byNumber.end())
            continue;
        if (cut.damage == HousePackDamage::EQUAL_OFFSETS && cut.type == t)
            continue;
        writeRecord(records, *found->second, cut.damage == HousePackDamage::TOO_MANY_PLACES && cut.type == t);
    }
    // The closing offset is the end of the last record.
    offsets.push_back(tableEnd + static_cast<uint32_t>(records.size()));

    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(entries));
    for (uint32_t offset : offsets)
        out.writeU32(offset);
    out.writeBytes(records.bytes().data(), records.size());
    std::vector<uint8_t> bytes = out.take();
    // The minimum keeps a `keep` beyond the file's size from padding it with zeros.
    if (cut.damage == HousePackDamage::SHORT)
        bytes.resize(std::min(bytes.size(), cut.keep));
    return bytes;
}

// Lines follow the order of the list, not of the numbers, and a number given twice gets its lines
// twice. The "hp" line is written for each type, even when its values are all 0.
std::vector<std::string> houseDescriptionLines(const std::vector<HousePackType>& types) {
    std::vector<std::string> lines;
    for (const HousePackType& type : types) {
        const std::string obj = " obj " + std::to_string(type.number) + " ";
        if (!type.name.empty())
            lines.push_back("name" + obj + quoted(type.name));
        if (!type.ruinedName.empty())
            lines.push_back("ruinedname" + obj + quoted(type.ruinedName));
        std::string hp = "hp" + obj;
        for (size_t s = 0; s < type.stageHp.size(); ++s)
            hp += (s == 0 ? "" : " ") + std::to_string(type.stageHp[s]);
        lines.push_back(hp);
        if (!type.explosionTypes.empty()) {
            std::string line = "explosiontype" + obj;
            for (size_t s = 0; s < type.explosionTypes.size(); ++s)
                line += (s == 0 ? "" : " ") + type.explosionTypes[s];
            lines.push_back(line);
        }
        for (const std::string& extra : type.extraLines) {
            // Only the first blank splits key from values: "armor shell 40 40" of type 7 becomes
            // "armor obj 7 shell 40 40". Without a blank the whole text is the key and the values
            // stay empty.
            const size_t blank = extra.find(' ');
            const std::string key = extra.substr(0, blank);
            const std::string values = blank == std::string::npos ? "" : extra.substr(blank + 1);
            lines.push_back(key + obj + values);
        }
    }
    return lines;
}

// The bottom corner lies (w + h) * 16 rows below the top one, so a block of 2 by 1 cells sorts at
// row 24 of 48.
int32_t houseDepthRow(int32_t widthCells, int32_t heightCells) {
    return (widthCells + heightCells) * CELL_HALF_HEIGHT / 2;
}

HousePackType makeHouseType(int32_t number, int32_t kind, int32_t widthCells, int32_t heightCells,
                            const std::string& name) {
    // At most 4 cells: the block starts at grid cell 3, and cell 3 + 3 takes half-cells 12 and 13,
    // the last of the 14.
    const int32_t w = std::clamp(widthCells, 1, HOUSE_PACK_GRID / 2 - HOUSE_PACK_GRID_ORIGIN);
    const int32_t h = std::clamp(heightCells, 1, HOUSE_PACK_GRID / 2 - HOUSE_PACK_GRID_ORIGIN);
    HousePackType type;
    type.number = number;
    type.kind = kind;
    type.name = name;
    type.stageHp = STAGE_HP;
    for (int32_t cy = 0; cy < h; ++cy) {
        for (int32_t cx = 0; cx < w; ++cx) {
            const int32_t column = 2 * (HOUSE_PACK_GRID_ORIGIN + cx);
            const int32_t row = 2 * (HOUSE_PACK_GRID_ORIGIN + cy);
            for (int32_t half = 0; half < 4; ++half)
                type.grid[row + half / 2][column + half % 2] = HOUSE_PACK_OWNED;
            // The sight bit is added after the loop, which assigns whole bytes and would wipe it.
            // The even half-cell ends up as 64 | 4 = 68, the other three as 64.
            type.grid[row][column] |= HOUSE_PACK_BLOCKS_SIGHT;
        }
    }
    type.sightClearStage = SIGHT_CLEAR_STAGE;
    type.evacuationStage = EVACUATION_STAGE;
    type.exitX = 0;
    type.exitY = static_cast<int8_t>(h);
    // Places stand 8 inside the block at 32 to a cell; 2 by 1 cells give the corners (8, 8), (56,
    // 8), (8, 24) and (56, 24). The second point is the same corner raised by the wall height.
    const int32_t right = w * 32 - 8;
    const int32_t bottom = h * 32 - 8;
    const int32_t corners[4][2] = {{8, 8}, {right, 8}, {8, bottom}, {right, bottom}};
    for (int32_t p = 0; p < 4; ++p)
        type.places.push_back({.facing = static_cast<uint8_t>(p),
                               .x = static_cast<int16_t>(corners[p][0]),
                               .y = static_cast<int16_t>(corners[p][1]),
                               .x2 = static_cast<int16_t>(corners[p][0]),
                               .y2 = static_cast<int16_t>(corners[p][1] - WALL_HEIGHT),
                               .group = 0});
    // Walls and roof sort at the footprint's middle row: what stands lower on the screen lies in front
    // of the two walls that face the view, so that the fire in their windows shows over them, and what
    // stands higher lies behind the two that face away.
    type.depthFirst = static_cast<int16_t>(houseDepthRow(w, h));
    type.depthSecond = static_cast<int16_t>(houseDepthRow(w, h));
    type.barX = static_cast<int16_t>(-CELL_HALF_WIDTH);
    type.barY = static_cast<int16_t>(-WALL_HEIGHT - 8);
    type.barLength = static_cast<int16_t>((w + h) * CELL_HALF_HEIGHT);

    std::vector<HousePictures> stages;
    int32_t hotX = 0;
    int32_t hotY = 0;
    for (int32_t stage = 0; stage < HOUSE_PACK_STAGES; ++stage)
        stages.push_back(drawStage(stage, w, h, hotX, hotY));
    // The pointers are taken once `stages` is full, since growing the vector could move the
    // pictures. A record has room for a single palette, so it is built from the walls and roofs of
    // all four stages together.
    std::vector<const SpritePicture*> coloured;
    for (const HousePictures& pictures : stages) {
        coloured.push_back(&pictures.walls);
        coloured.push_back(&pictures.roof);
    }
    const SpritePalette palette = buildSpritePalette(coloured);
    type.palette = writePaletteBytes(palette);
    for (int32_t stage = 0; stage < HOUSE_PACK_STAGES; ++stage) {
        // Fresh options for each stage keep the shadow settings made below from reaching the next
        // stage's walls. Sprite 2 is never assigned and stays empty.
        SpriteEncodeOptions options;
        options.palette = &palette;
        options.hotX = hotX;
        options.hotY = hotY;
        type.sprites[stage][0] = encodeSpriteFrame(stages[stage].walls, options);
        type.sprites[stage][1] = encodeSpriteFrame(stages[stage].roof, options);
        options.encoding = SpriteEncoding::SHADOW;
        options.palette = nullptr;
        type.sprites[stage][3] = encodeSpriteFrame(stages[stage].shadow, options);
    }
    return type;
}
