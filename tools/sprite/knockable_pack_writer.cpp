/*
 * Draws trees, crates and planks and packs them, with their palettes and description lines, into
 * the tree, stand and lay files. The make functions draw pictures and encode them through
 * knockablePalette, the same table the palette files are written from, so the indices in the
 * frames fit those files. The pack writers sort the types by number and lay out headers, offsets
 * and frames; trees and stands share knockableRecord and recordPack, while lays have a layout of
 * their own. A KnockableCut makes a writer damage one numbered record, or cut the whole file
 * short, on request.
 */
#include "tools/sprite/knockable_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "engine/data/record_pack.h"
#include "tools/sprite/obstacle_stand_writer.h"
#include "tools/sprite/picture_shapes.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/unit_info_writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace {
constexpr uint32_t TREE_HEADER_BYTES = 4 + 1;
constexpr uint32_t STAND_HEADER_BYTES = 4 + 4 + 1 + STAND_FILE_GRID * STAND_FILE_GRID;
constexpr uint32_t OFFSET_TABLE_BYTES = 4 * KNOCKABLE_FILE_SPRITES;
constexpr uint32_t BAD_STAND_PALETTE = 8;
constexpr size_t FRAME_HEIGHT_AT = 6; // the u16 row count of a frame header

constexpr uint32_t TRUNK_RGB = 0x6B4423;
constexpr uint32_t CROWN_RGB = 0x2E7D32;
// The shades of the crowns and bark, dark to light: the light falls from the upper left.
constexpr uint32_t LEAF_RGB[] = {0x163E1A, 0x1F5A24, CROWN_RGB, 0x3E9540, 0x5AAE4A, 0x7CC45E};
constexpr uint32_t BARK_DARK_RGB = 0x4A2E16;
constexpr uint32_t BARK_LIGHT_RGB = 0x8A6036;
constexpr uint32_t CRATE_RGB = 0xB08040;
constexpr uint32_t PLANK_RGB = 0xC8A060;
constexpr uint32_t SPLINTER_RGB = 0x705030;

// Sub-types by number; a number given twice keeps the first.
template <class Type> std::map<int32_t, const Type*> byNumber(const std::vector<Type>& types) {
    // The map sorts by number, so the packs come out in ascending order and the last key gives the
    // record count. It holds pointers into the caller's vector, which must outlive it unchanged.
    std::map<int32_t, const Type*> found;
    for (const Type& type : types)
        found.emplace(type.number, &type);
    return found;
}

// Makes the frame claim far more rows than it holds.
void breakFrame(std::vector<uint8_t>& frame) {
    // A frame too short to hold the row count is left as it is. The bytes FF 7F read as the
    // little-endian value 32767.
    if (frame.size() >= FRAME_HEIGHT_AT + 2) {
        frame[FRAME_HEIGHT_AT] = 0xFF;
        frame[FRAME_HEIGHT_AT + 1] = 0x7F;
    }
}

// The index of the first present sprite; -1 when none is.
int32_t firstPresent(const KnockableSprites& sprites) {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (!sprites[i].empty())
            return static_cast<int32_t>(i);
    return -1;
}

// The header's fixed part, then the six offsets and the frames; damaged as the cut asks when it is
// this record's.
std::vector<uint8_t> knockableRecord(const std::vector<uint8_t>& header, KnockableSprites sprites,
                                     KnockableFault fault) {
    // The sprites were taken by value, so breaking a frame here leaves the caller's type intact.
    // With no sprite present, the three sprite faults change nothing.
    const int32_t first = firstPresent(sprites);
    if (fault == KnockableFault::BROKEN_SPRITE && first >= 0)
        breakFrame(sprites[first]);
    const auto tableEnd = static_cast<uint32_t>(header.size()) + OFFSET_TABLE_BYTES;
    ByteWriter out;
    out.writeBytes(header.data(), header.size());
    uint32_t offset = tableEnd;
    std::vector<uint32_t> offsets;
    for (const std::vector<uint8_t>& sprite : sprites) {
        // Offsets count from the start of the record, and 0 marks an absent sprite, which takes no
        // space either. With a 5-byte header and six offsets the frames start at 29, so sizes 100,
        // 0 and 50 give 29, 0 and 129.
        offsets.push_back(sprite.empty() ? 0 : offset);
        offset += static_cast<uint32_t>(sprite.size());
    }
    if (first >= 0 && fault == KnockableFault::SPRITE_IN_TABLE)
        offsets[first] = tableEnd - 4;
    if (first >= 0 && fault == KnockableFault::SPRITE_OUTSIDE)
        offsets[first] = offset;
    for (uint32_t value : offsets)
        out.writeU32(value);
    for (const std::vector<uint8_t>& sprite : sprites)
        out.writeBytes(sprite.data(), sprite.size());
    std::vector<uint8_t> bytes = out.take();
    if (fault == KnockableFault::SHORT_RECORD)
        bytes.resize(tableEnd - 1);
    return bytes;
}

// A record pack of the records by number, with empty records between.
std::vector<uint8_t> recordPack(const std::map<int32_t, std::vector<uint8_t>>& records,
                                const KnockableCut& cut) {
    // A record's place in the pack is its number, so gaps must be filled: numbers 0 and 3 give
    // four records, with 1 and 2 empty. Numbers index the vector below and must not be negative.
    const int32_t count = records.empty() ? 0 : records.rbegin()->first + 1;
    std::vector<std::vector<uint8_t>> all(static_cast<size_t>(count));
    for (const auto& [number, record] : records)
        if (!(cut.fault == KnockableFault::EQUAL_OFFSETS && cut.number == number))
            all[static_cast<size_t>(number)] = record;
    std::vector<uint32_t> sizes;
    for (const std::vector<uint8_t>& record : all)
        sizes.push_back(static_cast<uint32_t>(record.size()));
    ByteWriter out;
    // The table comes before the data, so all the sizes are gathered first; the data loop must
    // follow the same order.
    writeRecordPackTable(out, sizes);
    for (const std::vector<uint8_t>& record : all)
        out.writeBytes(record.data(), record.size());
    std::vector<uint8_t> bytes = out.take();
    if (cut.fault == KnockableFault::FILE_CUT)
        bytes.resize(std::min(bytes.size(), cut.keep));
    return bytes;
}

KnockableFault faultOf(const KnockableCut& cut, int32_t number) {
    // Lets a record writer see only a fault meant for its own number. Faults of the whole pack
    // pass through too, but knockableRecord does not act on them.
    return cut.number == number ? cut.fault : KnockableFault::NONE;
}

std::vector<std::string> objLines(int32_t number, const std::vector<std::string>& lines) {
    std::vector<std::string> written;
    for (const std::string& line : lines) {
        // The record's number goes in after the key: "hp 10 10" for number 3 becomes "hp obj 3 10
        // 10". A line without a blank is taken whole as the key and gets no values.
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string values = blank == std::string::npos ? "" : line.substr(blank + 1);
        written.push_back(key + " obj " + std::to_string(number) + " " + values);
    }
    return written;
}

SpritePicture box(int32_t width, int32_t height, uint32_t rgb) {
    return SpritePicture(width, height, rgb);
}

// The sizes of a made tree, in screen pixels: its trunk, and its crown's half width and half height
// around a middle that stands `crownLift` above the trunk's top (negative: the crown hides the top).
struct TreeArt {
    int32_t trunkWidth;
    int32_t trunkHeight;
    int32_t crownHalfWidth;
    int32_t crownHalfHeight;
    int32_t crownLift;
};
TreeArt broadleafArt() {
    // The crown's middle is 16 above the trunk's top and its half height is 24, so its foot hangs
    // 8 pixels below that top and hides the joint. The fir's overlaps by 10.
    return {.trunkWidth = 6, .trunkHeight = 34, .crownHalfWidth = 26, .crownHalfHeight = 24, .crownLift = 16};
}
TreeArt firArt() {
    return {.trunkWidth = 5, .trunkHeight = 22, .crownHalfWidth = 18, .crownHalfHeight = 34, .crownLift = 24};
}
constexpr int32_t TREE_SHADOW_MARGIN = 2;

// A leaf shade for a light from 0 (the shaded lower right) to 1 (the lit upper left).
uint32_t leafShade(double light) {
    // The upper clamp stays below 1 because 1.0 * 6 would index past the last shade; 0.999 gives
    // 5, and a light of 0.5 gives 3.
    const auto step = static_cast<int32_t>(std::clamp(light, 0.0, 0.999) * std::size(LEAF_RGB));
    return LEAF_RGB[step];
}

// A trunk, lit on its left side and shaded on its right, a little wider at the root.
SpritePicture treeTrunk(const TreeArt& art) {
    // The two extra columns leave room for the flare, which widens the last three rows by one
    // pixel on each side.
    SpritePicture picture(art.trunkWidth + 2, art.trunkHeight);
    for (int32_t y = 0; y < picture.height; ++y) {
        const int32_t flare = y > picture.height - 4 ? 1 : 0;
        for (int32_t x = 1 - flare; x < art.trunkWidth + 1 + flare; ++x) {
            // For the broadleaf's width of 6, columns 1 and 2 come out light, 3 to 5 plain and 6
            // dark.
            const double across = double(x) / (art.trunkWidth + 1);
            picture.at(x, y) = across < 0.35 ? BARK_LIGHT_RGB : (across < 0.75 ? TRUNK_RGB : BARK_DARK_RGB);
        }
    }
    return picture;
}

// A broadleaf crown of overlapping clumps, or a fir's tiers of boughs narrowing to the top, shaded by
// a light from the upper left with a grain of leaves and a ragged edge.
SpritePicture treeCrown(const TreeArt& art, TreeLook look) {
    const int32_t w = art.crownHalfWidth;
    const int32_t h = art.crownHalfHeight;
    // The odd size gives the crown a true middle column and row, so u and v below run from exactly
    // -1 to 1.
    SpritePicture picture(2 * w + 1, 2 * h + 1);
    struct Clump {
        double x, y, r; // in halves of the crown's width and height
    };
    // Every clump's middle plus its radius stays within -1 to 1, so none is cut off by the
    // picture's edge. Larger or shifted clumps would be.
    static constexpr Clump CLUMPS[] = {{-0.45, 0.2, 0.55},  {0.45, 0.25, 0.55}, {0.0, -0.35, 0.6},
                                       {-0.3, -0.25, 0.45}, {0.35, -0.2, 0.45}, {0.0, 0.3, 0.6}};
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double u = double(x - w) / w;
            const double v = double(y - h) / h;
            double inside = 0.0; // 1 at a clump's middle, 0 at its edge
            if (look == TreeLook::FIR) {
                // Four tiers, each a skirt wider at its foot, the whole narrowing upward.
                const double tier = (v + 1.0) * 2.0;
                // The whole part of `tier` is the tier, the fraction the way down it. At v = 0.4,
                // tier is 2.8, the fraction 0.8 and halfWidth 0.775 * 0.91, about 0.71 of the
                // crown's half width. It never drops below 0.25 * 0.55, so the division is sound.
                const double inTier = tier - std::floor(tier);
                const double halfWidth = (0.25 + 0.75 * (v + 1.0) / 2.0) * (0.55 + 0.45 * inTier);
                inside = 1.0 - std::abs(u) / halfWidth;
            } else {
                for (const Clump& clump : CLUMPS) {
                    const double du = (u - clump.x) / clump.r;
                    const double dv = (v - clump.y) / clump.r;
                    // Keeping the largest value joins the clumps into one shape; a pixel outside
                    // all of them stays at 0 and is skipped below.
                    inside = std::max(inside, 1.0 - std::sqrt(du * du + dv * dv));
                }
            }
            const double grain = pixelScatter(x, y);
            // Pixels outside keep the picture's background. In the thin rim below 0.12, those with
            // a low grain are dropped too, which frays the outline.
            if (inside <= 0.0 || (inside < 0.12 && grain < 0.5))
                continue;
            // Light falls as u and v grow, toward the lower right, and rises toward a clump's
            // middle. At the crown's centre, with inside 1 and grain 0.5, it is 0.85, the lightest
            // shade; at u = v = 0.5 with inside 0.2 it is 0.1, the darkest.
            const double light = 0.55 - 0.35 * u - 0.35 * v + 0.5 * inside - 0.2 + 0.35 * (grain - 0.5);
            picture.at(x, y) = leafShade(light);
        }
    return picture;
}

// The row of the fallen tree's picture that lies on the ground: the middle of its trunk.
int32_t fallenTreeGround(const TreeArt& art, const SpritePicture& crown) {
    // makeTreeType uses this row as the hot point, so the picture and its anchor stay together.
    // The broadleaf's crown is 49 rows high: 6 / 2 + 24 / 2 = 15.
    return art.trunkWidth / 2 + crown.height / 2 / 2;
}

// The tree lying on the ground after it fell: its trunk along the ground to the right, the crown at its
// end squashed flat.
SpritePicture fallenTree(const TreeArt& art, const SpritePicture& crown) {
    const int32_t flatHeight = crown.height / 2;
    SpritePicture picture(art.trunkHeight + crown.width,
                          std::max(flatHeight, art.trunkWidth) + art.trunkWidth);
    const int32_t ground = fallenTreeGround(art, crown);
    // The trunk runs on under the first quarter of the crown, so that gaps in the ragged foliage
    // show wood rather than a break.
    for (int32_t x = 0; x < art.trunkHeight + crown.width / 4; ++x)
        for (int32_t y = ground - art.trunkWidth / 2; y <= ground + art.trunkWidth / 2; ++y)
            picture.at(x, y) = y == ground - art.trunkWidth / 2 ? BARK_LIGHT_RGB : TRUNK_RGB;
    for (int32_t y = 0; y < flatHeight; ++y)
        for (int32_t x = 0; x < crown.width; ++x) {
            // Taking every second row halves the height, from 49 rows to 24 for the broadleaf.
            const uint32_t rgb = crown.at(x, std::min(crown.height - 1, y * 2));
            // Background pixels of the crown are skipped, or they would erase the trunk drawn
            // before.
            if (rgb != SPRITE_KEY_RGB)
                picture.at(art.trunkHeight + x, ground - flatHeight / 2 + y) = rgb;
        }
    return picture;
}

// An ellipse of shadow (colour 0) with its middle at (cx, cy), its edge frayed.
void shadowEllipse(SpritePicture& picture, double cx, double cy, double rx, double ry) {
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double d = (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry);
            // d is 1 on the ellipse's outline. Up to 0.8 the shadow is solid; between 0.8 and 1
            // scattered pixels are left out.
            if (d <= 0.8 || (d <= 1.0 && pixelScatter(x, y) < 0.5))
                picture.at(x, y) = 0;
        }
}

// The standing tree's shadow falls to the lower right: the trunk's as a thin band, the crown's as a
// flat ellipse beyond it. The hot point lies at (margin, margin).
SpritePicture standingTreeShadow(const TreeArt& art) {
    // The tree's full height, 34 + 16 + 24 = 74 for the broadleaf, sets how far the crown's shadow
    // is thrown: its middle falls at about (68.6, 35.3).
    const double reach = art.trunkHeight + art.crownLift + art.crownHalfHeight;
    const double cx = TREE_SHADOW_MARGIN + reach * 0.9;
    const double cy = TREE_SHADOW_MARGIN + reach * 0.45;
    SpritePicture picture(static_cast<int32_t>(cx + art.crownHalfWidth + 2 * TREE_SHADOW_MARGIN),
                          static_cast<int32_t>(cy + art.crownHalfWidth / 2 + 2 * TREE_SHADOW_MARGIN));
    for (int32_t step = 0; step <= art.trunkHeight; ++step) {
        // The band moves two pixels right for each one down, the same slope on which the crown's
        // ellipse lies.
        const auto x = static_cast<int32_t>(TREE_SHADOW_MARGIN + step * 0.9);
        const auto y = static_cast<int32_t>(TREE_SHADOW_MARGIN + step * 0.45);
        for (int32_t dy = 0; dy < 2; ++dy)
            picture.at(x, y + dy) = 0;
    }
    shadowEllipse(picture, cx, cy, art.crownHalfWidth * 0.9, art.crownHalfWidth * 0.45);
    return picture;
}

// The fallen tree's shadow: a low band under the trunk and the flattened crown.
SpritePicture fallenTreeShadow(const TreeArt& art) {
    const int32_t length = art.trunkHeight + 2 * art.crownHalfWidth;
    SpritePicture picture(length + 2 * TREE_SHADOW_MARGIN + 4,
                          art.crownHalfHeight / 2 + 2 * TREE_SHADOW_MARGIN + 4);
    // The extra 4 columns and 3 rows keep the ellipse clear of the edges: for the broadleaf its
    // middle is (49, 11) in a picture of 94 by 20.
    shadowEllipse(picture, TREE_SHADOW_MARGIN + 4 + length / 2.0,
                  TREE_SHADOW_MARGIN + 3 + art.crownHalfHeight / 4.0, length / 2.0,
                  art.crownHalfHeight / 4.0 + 1);
    return picture;
}
} // namespace

std::vector<uint8_t> writeTreePack(const std::vector<TreeFileType>& types, const KnockableCut& cut) {
    std::map<int32_t, std::vector<uint8_t>> records;
    for (const auto& [number, type] : byNumber(types)) {
        // The fixed part is five bytes, and its length sets where the sprite offsets begin to
        // count, so a new field here moves every frame. knockableRecord adds the table and the
        // frames.
        ByteWriter header;
        header.writeI32(type->classValue);
        header.writeU8(type->radius);
        records[number] = knockableRecord(header.take(), type->sprites, faultOf(cut, number));
    }
    return recordPack(records, cut);
}

std::vector<uint8_t> writeStandPack(const std::vector<StandFileType>& types, const KnockableCut& cut) {
    std::map<int32_t, std::vector<uint8_t>> records;
    for (const auto& [number, type] : byNumber(types)) {
        const KnockableFault fault = faultOf(cut, number);
        ByteWriter header;
        // The palette fault concerns a header field only stands have, so it is applied here;
        // knockableRecord handles the others.
        header.writeU32(fault == KnockableFault::BAD_PALETTE ? BAD_STAND_PALETTE : type->palette);
        header.writeU32(type->footprint);
        header.writeU8(type->radius);
        for (const auto& row : type->grid)
            header.writeBytes(row.data(), row.size());
        records[number] = knockableRecord(header.take(), type->sprites, fault);
    }
    return recordPack(records, cut);
}

std::vector<uint8_t> writeLayPack(const std::vector<LayFileType>& types, const KnockableCut& cut) {
    const std::map<int32_t, const LayFileType*> found = byNumber(types);
    const int32_t entries = found.empty() ? 0 : found.rbegin()->first + 1;
    // The count is followed by one offset more than there are records, so that each record ends
    // where the next offset points. Two entries give 4 + 4 * 3 = 16, the first record's place in
    // the file.
    const uint32_t tableEnd = 4 + 4 * static_cast<uint32_t>(entries + 1);
    ByteWriter records;
    std::vector<uint32_t> offsets;
    for (int32_t t = 0; t < entries; ++t) {
        // Pushed before the type is looked up, so a missing number, or one with the equal-offsets
        // fault, shares its offset with the next and reads as empty.
        offsets.push_back(tableEnd + static_cast<uint32_t>(records.size()));
        const auto type = found.find(t);
        const KnockableFault fault = faultOf(cut, t);
        if (type == found.end() || fault == KnockableFault::EQUAL_OFFSETS)
            continue;
        // A copy, so that breaking the frame does not touch the caller's type.
        std::vector<uint8_t> intact = type->second->intact;
        if (fault == KnockableFault::BROKEN_SPRITE)
            breakFrame(intact);
        records.writeU8(type->second->radius);
        if (fault == KnockableFault::SHORT_RECORD) {
            records.writeU8(0); // a size cut after its first byte
            continue;
        }
        // With radius 0 the intact frame ends the record; otherwise a broken frame follows. The
        // size fault has to hit the final size field, since only there does one byte more reach
        // past the record's end.
        const bool last = type->second->radius == 0;
        records.writeU32(static_cast<uint32_t>(intact.size()) +
                         (fault == KnockableFault::SIZE_PAST_RECORD && last ? 1 : 0));
        records.writeBytes(intact.data(), intact.size());
        if (!last) {
            const std::vector<uint8_t>& broken = type->second->broken;
            records.writeU32(static_cast<uint32_t>(broken.size()) +
                             (fault == KnockableFault::SIZE_PAST_RECORD ? 1 : 0));
            records.writeBytes(broken.data(), broken.size());
        }
    }
    // The closing offset marks the end of the last record, or of the bare table when there are no
    // types.
    offsets.push_back(tableEnd + static_cast<uint32_t>(records.size()));
    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(entries));
    for (uint32_t offset : offsets)
        out.writeU32(offset);
    out.writeBytes(records.bytes().data(), records.size());
    std::vector<uint8_t> bytes = out.take();
    if (cut.fault == KnockableFault::FILE_CUT)
        bytes.resize(std::min(bytes.size(), cut.keep));
    return bytes;
}

std::vector<uint8_t> writeLandPaletteFile(const SpritePalette& palette) {
    ByteWriter out;
    for (uint16_t colour : palette.table())
        out.writeU16(colour);
    return out.take();
}

std::vector<uint8_t> writeStandPaletteFile(const SpritePalette& palette) {
    ByteWriter out;
    for (size_t p = 0; p < STAND_FILE_PALETTES; ++p)
        for (uint16_t colour : palette.table()) {
            // Red and blue trade places in odd palettes; each palette is also shifted in green.
            const uint16_t red = colour >> 11;
            const uint16_t green = (colour >> 5) & 0x3F;
            const uint16_t blue = colour & 0x1F;
            const auto shifted = static_cast<uint16_t>((green + p) & 0x3F);
            // Palette 0 keeps the colours as they are. In palette 1, red 13, green 17, blue 4
            // becomes red 4, green 18, blue 13. The mask makes green wrap from 63 to 0 instead of
            // spilling into red.
            const uint16_t swapped = (p & 1) != 0 ? static_cast<uint16_t>(blue << 11 | shifted << 5 | red)
                                                  : static_cast<uint16_t>(red << 11 | shifted << 5 | blue);
            out.writeU16(swapped);
        }
    return out.take();
}

std::vector<std::string> treeDescriptionLines(const std::vector<TreeFileType>& types) {
    std::vector<std::string> lines;
    // Lines follow the order of the list, not of the numbers, and a number given twice gets the
    // lines of both types.
    for (const TreeFileType& type : types)
        for (const std::string& line : objLines(type.number, type.lines))
            lines.push_back(line);
    return lines;
}

std::vector<std::string> standDescriptionLines(const std::vector<StandFileType>& types) {
    std::vector<std::string> lines;
    std::string preload;
    for (const StandFileType& type : types)
        if (type.preload)
            preload += " " + std::to_string(type.number);
    // All preloaded numbers share one line ahead of the others, such as "preload 0 2"; without
    // any, the line is left out.
    if (!preload.empty())
        lines.push_back("preload" + preload);
    for (const StandFileType& type : types)
        for (const std::string& line : objLines(type.number, type.lines))
            lines.push_back(line);
    return lines;
}

std::vector<std::string> layDescriptionLines(const std::vector<LayFileType>& types) {
    std::vector<std::string> lines;
    for (const LayFileType& type : types)
        for (const std::string& line : objLines(type.number, type.lines))
            lines.push_back(line);
    return lines;
}

const SpritePalette& knockablePalette() {
    // The position of a colour here is its index in the encoded frames and in the palette files,
    // so frames and files must be written from the same order. Leaf shade 2 is missing from the
    // list because it is CROWN_RGB, already entered. Steel and wire serve the obstacle pictures.
    static const SpritePalette palette(std::vector<uint16_t>{
        0, rgbTo565(TRUNK_RGB), rgbTo565(CROWN_RGB), rgbTo565(CRATE_RGB), rgbTo565(PLANK_RGB),
        rgbTo565(SPLINTER_RGB), rgbTo565(OBSTACLE_STEEL_RGB), rgbTo565(OBSTACLE_WIRE_RGB),
        rgbTo565(LEAF_RGB[0]), rgbTo565(LEAF_RGB[1]), rgbTo565(LEAF_RGB[3]), rgbTo565(LEAF_RGB[4]),
        rgbTo565(LEAF_RGB[5]), rgbTo565(BARK_DARK_RGB), rgbTo565(BARK_LIGHT_RGB)});
    return palette;
}

std::vector<uint8_t> encodeKnockableFrame(const SpritePicture& picture, int32_t hotX, int32_t hotY) {
    return encodeSpriteFrame(
        picture,
        {.encoding = SpriteEncoding::RLE6, .hotX = hotX, .hotY = hotY, .palette = &knockablePalette()});
}

std::vector<uint8_t> encodeKnockableShadow(const SpritePicture& picture, int32_t hotX, int32_t hotY) {
    // A shadow is encoded as a mask and needs no palette, unlike the pictures above.
    return encodeSpriteFrame(picture, {.encoding = SpriteEncoding::SHADOW, .hotX = hotX, .hotY = hotY});
}

TreeFileType makeTreeType(int32_t number, int32_t classValue, uint8_t radius, TreeLook look) {
    TreeFileType type;
    type.number = number;
    type.classValue = classValue;
    type.radius = radius;
    const TreeArt art = look == TreeLook::FIR ? firArt() : broadleafArt();
    const SpritePicture crown = treeCrown(art, look);
    // The slots hold the trunk, the fallen tree, their two shadows in the same order, and the
    // standing crown. Trunk and crown are separate pictures that line up only through their hot
    // points, both on the ground under the trunk.
    type.sprites[0] = encodeKnockableFrame(treeTrunk(art), art.trunkWidth / 2, art.trunkHeight);
    type.sprites[1] = encodeKnockableFrame(fallenTree(art, crown), 0, fallenTreeGround(art, crown));
    type.sprites[2] = encodeKnockableShadow(standingTreeShadow(art), TREE_SHADOW_MARGIN, TREE_SHADOW_MARGIN);
    type.sprites[3] = encodeKnockableShadow(fallenTreeShadow(art), TREE_SHADOW_MARGIN, TREE_SHADOW_MARGIN);
    type.sprites[4] =
        encodeKnockableFrame(crown, crown.width / 2, art.trunkHeight + art.crownLift + crown.height / 2);
    type.lines = {"hp 10 10"};
    return type;
}

StandFileType makeStandType(int32_t number, uint32_t palette, uint8_t radius, bool footprint) {
    StandFileType type;
    type.number = number;
    type.palette = palette;
    type.radius = radius;
    type.footprint = footprint ? 1 : 0;
    // Only the middle cell of the grid is marked; without a footprint the grid stays as the type
    // creates it.
    if (footprint)
        type.grid[STAND_FILE_GRID_CENTRE][STAND_FILE_GRID_CENTRE] = STAND_FILE_GRID_BLOCKS;
    // The slots run as for trees: upright, knocked over, then the shadow of each. The knocked-over
    // crate is wider and half as high.
    type.sprites[0] = encodeKnockableFrame(box(12, 12, CRATE_RGB), 6, 10);
    type.sprites[1] = encodeKnockableFrame(box(14, 6, CRATE_RGB), 7, 4);
    type.sprites[2] = encodeKnockableShadow(box(12, 4, 0), 0, 0);
    type.sprites[3] = encodeKnockableShadow(box(14, 3, 0), 0, 0);
    type.lines = {"hp 5 5"};
    return type;
}

LayFileType makeLayType(int32_t number, uint8_t radius) {
    LayFileType type;
    type.number = number;
    type.radius = radius;
    type.intact = encodeKnockableFrame(box(16, 4, PLANK_RGB), 8, 2);
    // A radius of 0 leaves the broken frame out, matching writeLayPack, which writes no second
    // frame for such a type.
    if (radius != 0) {
        SpritePicture splinters(16, 4);
        for (int32_t x = 0; x < 16; x += 3)
            splinters.at(x, x % 4) = SPLINTER_RGB;
        type.broken = encodeKnockableFrame(splinters, 8, 2);
    }
    return type;
}

bool writeKnockableFiles(const std::string& folder, const KnockableFiles& files) {
    const std::vector<uint8_t> palette = writeLandPaletteFile(knockablePalette());
    // The writes stop at the first failure: files before it stay in the folder and later ones are
    // not written.
    return writeBytesFile(folder + "/tree.res", writeTreePack(files.trees)) &&
           writeBytesFile(folder + "/tree.pl", palette) &&
           writeBytesFile(folder + "/stand.res", writeStandPack(files.stands)) &&
           writeBytesFile(folder + "/stand.pl", writeStandPaletteFile(knockablePalette())) &&
           writeBytesFile(folder + "/lay.res", writeLayPack(files.lays)) &&
           writeBytesFile(folder + "/lay.pl", palette);
}

KnockableFiles demoKnockables() {
    // Numbers are distinct within each list, since a repeated one would be dropped from the pack.
    // The lay type's radius is not 0, so its record carries both an intact and a broken frame.
    return KnockableFiles{.trees = {makeTreeType(0, 0, 10), makeTreeType(1, 1, 12, TreeLook::FIR)},
                          .stands = {makeStandType(0, 0, 8, true), makeTankTrapType(OBSTACLE_TANK_TRAP, 1),
                                     makeBarbedWireType(OBSTACLE_BARBED_WIRE, 2)},
                          .lays = {makeLayType(0, 10)}};
}
