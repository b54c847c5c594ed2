/*
 * Builds an aircraft type's point counts, point blocks, sprite pack and palette in memory as byte
 * vectors, then writes them side by side under one base name. The counts are taken from the same
 * point lists that fill the blocks, so the two files agree unless damage is asked for. Pictures
 * pass through a shared palette that encoding fills, which is why the palette bytes are made only
 * after the frames. Drawn packs stay in static tables, keyed by frame count or by plane shape, and
 * callers get vectors of their own to change.
 */
#include "tools/sprite/avia_graphics_writer.h"

#include "engine/bytes/byte_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int32_t UNUSED_INF_BYTES = 12;
constexpr int32_t DIRECTIONS = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;
constexpr int32_t FRAME_HALF = 4; // frames are 9 x 9 pixels around their hot point
constexpr uint32_t WING_RGB = 0x707880;
constexpr uint32_t NOSE_RGB = 0xC03020;
// At 64 points of 8 bytes a block, this count asks for 2^27 * 2^9 = 2^36 bytes, a size that wraps
// to 0 in 32-bit arithmetic.
constexpr uint32_t HUGE_SMOKE_COUNT = 0x08000000;
constexpr size_t WORD_BYTES = 4;
constexpr size_t PLANE_PALETTE_COLOURS = 64; // what the 6-bit drawers index

// The number of points written depends on `points` alone, so a block has a fixed size whatever its
// list holds: 64 points give 512 bytes, 32 give 256. Surplus points are dropped.
void writeBlock(ByteWriter& out, const std::vector<UnitPoint>& block, int32_t points) {
    for (int32_t i = 0; i < points; ++i) {
        const UnitPoint point =
            i < static_cast<int32_t>(block.size()) ? block[static_cast<size_t>(i)] : UnitPoint{};
        // The cast keeps the bit pattern of a negative offset: -1 is written as 0xFFFFFFFF.
        out.writeU32(static_cast<uint32_t>(point.x));
        out.writeU32(static_cast<uint32_t>(point.y));
    }
}

// A wing bar across the direction of flight and a nose pixel ahead of it, so that every direction
// draws differently.
SpritePicture framePicture(int32_t frame) {
    SpritePicture picture(2 * FRAME_HALF + 1, 2 * FRAME_HALF + 1);
    // One direction is 11.25 degrees, and frames repeat after 32: frame 40 looks like frame 8.
    const double angle = TURN * (frame % DIRECTIONS) / DIRECTIONS;
    const double ax = std::cos(angle);
    const double ay = std::sin(angle);
    for (int32_t t = -FRAME_HALF; t <= FRAME_HALF; ++t) {
        // (-ay, ax) is the heading turned by a right angle. Frame 0 has the heading (1, 0), so its
        // wing fills column 4 from y = 0 to 8 and its nose lands on (8, 4). Sine and cosine stay
        // within -1 to 1, so the rounded coordinates stay within 0 to 8, inside the picture.
        const auto x = static_cast<int32_t>(std::lround(FRAME_HALF - ay * t));
        const auto y = static_cast<int32_t>(std::lround(FRAME_HALF + ax * t));
        picture.at(x, y) = WING_RGB;
    }
    const auto nx = static_cast<int32_t>(std::lround(FRAME_HALF + ax * FRAME_HALF));
    const auto ny = static_cast<int32_t>(std::lround(FRAME_HALF + ay * FRAME_HALF));
    picture.at(nx, ny) = NOSE_RGB;
    return picture;
}

// Overwrites four bytes in place, lowest byte first. The vector must already reach to `at` + 4, as
// nothing is grown here.
void storeWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < WORD_BYTES; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Everything that makes a plane's pictures, as the key of its drawn pack.
std::vector<double> shapeKey(const PlaneShape& s) {
    // A new shape field that changes the drawing must be added here, or two different planes would
    // share the first one's pack. The colours fit exactly, as a double holds every 32-bit integer.
    std::vector<double> key = {s.noseAlong,
                               s.tailAlong,
                               s.bodyHalfWidth,
                               s.wingAlong,
                               s.wingRootChord,
                               s.wingTipChord,
                               s.wingHalfSpan,
                               s.wingSweep,
                               s.tailHalfSpan,
                               s.tailChord,
                               s.finHeight,
                               s.gunAcross,
                               s.doorAcross,
                               static_cast<double>(s.bodyRgb),
                               static_cast<double>(s.wingRgb)};
    // The engines come last because their number varies; the fixed values before them keep their
    // positions, and another number of engines gives a key of another length.
    key.insert(key.end(), s.engines.begin(), s.engines.end());
    return key;
}

std::vector<uint8_t> drawPlanePack(const PlaneShape& shape, std::vector<uint8_t>& col) {
    std::vector<ShadedFrame> frames;
    frames.reserve(PLANE_FRAME_COUNT);
    for (int32_t i = 0; i < PLANE_FRAME_COUNT; ++i)
        frames.push_back(drawPlaneFrame(shape, i));
    // One hot point serves all frames of the shape, so the plane doesn't jump when its frame
    // changes.
    const IsoHot hot = planeFrameHot(shape);
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> encoded =
        encodeShadedFrames(frames, hot.x, hot.y, PLANE_PALETTE_COLOURS, palette);
    col = writeCol(palette);
    return writeSpritePack(encoded);
}

// A null `pack` or `col` means that the file must not exist afterwards.
bool writeAviaFiles(const std::string& base, const std::vector<uint8_t>& inf, const std::vector<uint8_t>& hot,
                    const std::vector<uint8_t>* pack, const std::vector<uint8_t>* col) {
    // The first failed write stops the later ones, but files already written stay on disk.
    bool ok = writeBytesFile(base + ".inf", inf) && writeBytesFile(base + ".hot", hot);
    if (pack != nullptr)
        ok = ok && writeBytesFile(base + ".pck", *pack);
    else
        std::remove((base + ".pck").c_str());
    // Removing clears what an earlier run left under this name. Its result is ignored, since a
    // file that was never there is no failure.
    if (col != nullptr)
        ok = ok && writeColFile(base + ".col", *col);
    else
        std::remove((base + ".col").c_str());
    return ok;
}

std::vector<uint8_t> drawAviaPack(std::vector<uint8_t>& col, int32_t count) {
    std::vector<SpritePicture> pictures;
    for (int32_t i = 0; i < count; ++i)
        pictures.push_back(framePicture(i));
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> frames =
        encodeWithSharedPalette(pictures, FRAME_HALF, FRAME_HALF, palette);
    col = writeCol(palette);
    return writeSpritePack(frames);
}
} // namespace

AviaInfCounts aviaInfCountsOf(const AviaHotFile& hot) {
    return {.smokes = static_cast<uint32_t>(hot.smokes.size()),
            .guns = static_cast<uint32_t>(hot.guns.size()),
            .exits = static_cast<uint32_t>(hot.exits.size())};
}

std::vector<uint8_t> writeAviaInf(const AviaInfCounts& counts) {
    ByteWriter out;
    for (int32_t i = 0; i < UNUSED_INF_BYTES; ++i)
        out.writeU8(0);
    out.writeU32(counts.smokes);
    out.writeU32(counts.guns);
    out.writeU32(counts.exits);
    return out.take();
}

// The blocks carry no headers, so a reader finds them only by the counts and this order. Two
// smokes, one gun and one exit give 3 * 512 + 256 = 1792 bytes.
std::vector<uint8_t> writeAviaHot(const AviaHotFile& hot) {
    ByteWriter out;
    for (const std::vector<UnitPoint>& block : hot.smokes)
        writeBlock(out, block, AVIA_GRAPHICS_BLOCK_POINTS);
    for (const std::vector<UnitPoint>& block : hot.guns)
        writeBlock(out, block, AVIA_GRAPHICS_BLOCK_POINTS);
    for (const std::vector<UnitPoint>& block : hot.exits)
        writeBlock(out, block, AVIA_GRAPHICS_EXIT_POINTS);
    return out.take();
}

// Radius 10 with 4 points gives (10, 0), (0, 5), (-10, 0), (0, -5). A count of 0 gives an empty
// block, and the division is never reached.
std::vector<UnitPoint> aviaCircleBlock(int32_t radius, int32_t count) {
    std::vector<UnitPoint> block;
    for (int32_t i = 0; i < count; ++i) {
        const double angle = TURN * i / count;
        block.push_back({static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                         static_cast<int32_t>(std::lround(radius * std::sin(angle) / 2))});
    }
    return block;
}

std::vector<uint8_t> aviaSpritePack(std::vector<uint8_t>& col, int32_t count) {
    static MemoTable<int32_t, PackedSprites> packs;
    const auto draw = [count](std::vector<uint8_t>& c) { return drawAviaPack(c, count); };
    // The count is the key because it alone decides what is drawn.
    return packs.get(count, [&draw] { return PackedSprites::of(draw); }).copyOut(col);
}

bool writeAviaGraphics(const std::string& folder, const std::string& file, const AviaHotFile& hot,
                       AviaGraphicsDamage damage) {
    AviaInfCounts counts = aviaInfCountsOf(hot);
    // Only the count changes; the ".hot" still holds the real points.
    if (damage == AviaGraphicsDamage::INF_HUGE_COUNT)
        counts.smokes = HUGE_SMOKE_COUNT;
    std::vector<uint8_t> inf = writeAviaInf(counts);
    // 23 of the 24 bytes remain, so the exit count lacks its highest byte.
    if (damage == AviaGraphicsDamage::INF_SHORT)
        inf.resize(inf.size() - 1);
    std::vector<uint8_t> hotBytes = writeAviaHot(hot);
    // Without points there is no byte to drop, and the file stays empty.
    if (damage == AviaGraphicsDamage::HOT_SHORT && !hotBytes.empty())
        hotBytes.pop_back();
    std::vector<uint8_t> col;
    std::vector<uint8_t> pack = aviaSpritePack(col);
    switch (damage) {
    case AviaGraphicsDamage::PACK_SHORT_TABLE:
        // The table takes 4 * 352 = 1408 bytes; 1407 are kept, which cuts the last offset.
        pack.resize(WORD_BYTES * AVIA_GRAPHICS_SPRITES - 1);
        break;
    case AviaGraphicsDamage::PACK_OFFSET_PAST:
        // The last entry starts at byte 4 * 351 = 1404. The pack's size is the first position
        // outside it.
        storeWord(pack, WORD_BYTES * (AVIA_GRAPHICS_SPRITES - 1), static_cast<uint32_t>(pack.size()));
        break;
    case AviaGraphicsDamage::PACK_CUT_SPRITE:
        pack.resize(pack.size() - 1);
        break;
    default:
        break;
    }
    return writeAviaFiles(folder + "/" + file, inf, hotBytes,
                          damage != AviaGraphicsDamage::NO_PACK ? &pack : nullptr,
                          damage != AviaGraphicsDamage::NO_COL ? &col : nullptr);
}

std::vector<uint8_t> planeSpritePack(const PlaneShape& shape, std::vector<uint8_t>& col) {
    static MemoTable<std::vector<double>, PackedSprites> packs;
    const auto draw = [&shape](std::vector<uint8_t>& c) { return drawPlanePack(shape, c); };
    // The key holds the shape's values rather than its address, so equal shapes share one drawing.
    return packs.get(shapeKey(shape), [&draw] { return PackedSprites::of(draw); }).copyOut(col);
}

AviaHotFile planeHotFile(const PlaneShape& shape) {
    return {
        .smokes = planeSmokeBlocks(shape), .guns = planeGunBlocks(shape), .exits = planeExitBlocks(shape)};
}

bool writeEnemyPlaneGraphics(const std::string& folder, const std::string& file, const PlaneShape& shape) {
    const AviaHotFile hot = planeHotFile(shape);
    std::vector<uint8_t> col;
    const std::vector<uint8_t> pack = planeSpritePack(shape, col);
    // Must follow planeSpritePack, which fills `col`. Only the palette is repainted; the pack's
    // bytes are the same as for the plane's own side.
    const std::vector<uint8_t> enemyCol = enemyPaintCol(col, planePaintColours(shape));
    return writeAviaFiles(folder + "/" + file, writeAviaInf(aviaInfCountsOf(hot)), writeAviaHot(hot), &pack,
                          &enemyCol);
}

bool writePlaneGraphics(const std::string& folder, const std::string& file, const PlaneShape& shape) {
    const AviaHotFile hot = planeHotFile(shape);
    std::vector<uint8_t> col;
    const std::vector<uint8_t> pack = planeSpritePack(shape, col);
    return writeAviaFiles(folder + "/" + file, writeAviaInf(aviaInfCountsOf(hot)), writeAviaHot(hot), &pack,
                          &col);
}
