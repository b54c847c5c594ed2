/*
 * Draws placeholder-simple craters, pontoons and fences, encodes them and lays them out as pack
 * files with palettes, along with the description lines and land records that go with them. A
 * picture's place in the list is its sprite number, so empty slots are carried through drawing,
 * encoding and packing instead of being dropped. The two pack writers can also damage one chosen
 * record on request, which yields malformed files in a controlled way. writeGroundFiles runs the
 * whole path undamaged for the full set of ground files.
 */
#include "tools/sprite/ground_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/record_pack.h"
#include "engine/data/sprite_pack.h"
#include "game/world/land/land_types.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace {
constexpr size_t FRAME_HEIGHT_AT = 6; // the frame header's height field
// Added to a frame's height field, so the header claims far more rows than the data holds.
constexpr uint16_t MISSING_ROWS = 1000;
constexpr uint32_t SIZE_WORD_BYTES = 4;
constexpr int32_t CELL_PIXELS = 32;
constexpr int32_t CELL_CENTRE = CELL_PIXELS / 2;
// Sprite numbers of a fence class (as the fence land type reads them).
constexpr int32_t FENCE_POST_SPRITE = 24;
// Within a variant's eight sprites the intact pieces come first and the broken ones four places
// later; posts have their own range from 24 on.
constexpr int32_t FENCE_BROKEN_STEP = 4;
constexpr int32_t FENCE_VARIANT_STEP = 8;
constexpr int32_t FENCE_POST_BROKEN_STEP = 8;
constexpr int32_t FENCE_VARIANTS = 3;

// The cell's diamond (64 by 32), hot point at its top corner.
SpritePicture diamond(uint32_t colour) {
    // Rows widen by two pixels on each side down to the middle and narrow again: y = 0 fills x
    // 31..32, y = 15 and y = 16 both fill x 1..62, y = 31 fills x 31..32 again.
    SpritePicture picture(2 * CELL_PIXELS, CELL_PIXELS);
    for (int32_t y = 0; y < CELL_PIXELS; ++y) {
        const int32_t half = y < CELL_CENTRE ? 2 * y + 1 : 2 * (CELL_PIXELS - 1 - y) + 1;
        for (int32_t x = CELL_PIXELS - half; x < CELL_PIXELS + half; ++x)
            picture.at(x, y) = colour;
    }
    return picture;
}

SpritePicture bar(int32_t width, int32_t height, uint32_t colour) {
    return SpritePicture(width, height, colour);
}

// A picture with its hot point, in pixels from the picture's top left corner.
struct Picture {
    SpritePicture picture;
    int32_t hotX;
    int32_t hotY;
};

// Encodes the pictures through one palette built from all of them; null pictures give empty frames.
// Craters, pontoons and fences lie on the lower sprite lists, whose background images are drawn as
// 6-bit runs: a 7-bit frame there would show its transparent runs as runs of colour.
GroundFrames encodeAll(const std::vector<const Picture*>& pictures) {
    // The palette has to exist before the first frame is encoded, since every frame of the pack
    // indexes the same one; hence two passes over the list.
    std::vector<const SpritePicture*> coloured;
    for (const Picture* picture : pictures)
        if (picture != nullptr)
            coloured.push_back(&picture->picture);
    GroundFrames out;
    out.palette = buildSpritePalette(coloured);
    for (const Picture* picture : pictures) {
        if (picture == nullptr) {
            // The empty frame holds the slot, so that later frames keep their sprite numbers.
            out.frames.emplace_back();
            continue;
        }
        const SpriteEncodeOptions options{.encoding = SpriteEncoding::RLE6,
                                          .hotX = picture->hotX,
                                          .hotY = picture->hotY,
                                          .palette = &out.palette};
        out.frames.push_back(encodeSpriteFrame(picture->picture, options));
    }
    return out;
}

// Lays pictures out in fixed blocks of perGroup slots, of which a group fills the first
// variants[g]. With perGroup 8 and variants {2, 1}, slots 0, 1 and 8 get pictures and the rest
// stay empty. Groups beyond the end of the list are empty as well; too many groups or a count out
// of range throws.
GroundFrames groupedFrames(const std::vector<int32_t>& variants, int32_t groups, int32_t perGroup,
                           Picture (*make)(int32_t group, int32_t variant)) {
    if (variants.size() > static_cast<size_t>(groups))
        throw std::invalid_argument("too many groups");
    std::vector<Picture> made;
    made.reserve(static_cast<size_t>(groups * perGroup));
    // Slot to position in `made`; -1 marks a slot without a picture.
    std::vector<int32_t> index(static_cast<size_t>(groups * perGroup), -1);
    for (size_t g = 0; g < variants.size(); ++g) {
        if (variants[g] < 0 || variants[g] > perGroup)
            throw std::invalid_argument("a variant count outside 0..8");
        for (int32_t v = 0; v < variants[g]; ++v) {
            index[g * perGroup + v] = static_cast<int32_t>(made.size());
            made.push_back(make(static_cast<int32_t>(g), v));
        }
    }
    // Pointers into `made` are taken only now that it has its final size, as a growing vector
    // could move its elements and leave them dangling.
    std::vector<const Picture*> pictures;
    for (int32_t i : index)
        pictures.push_back(i < 0 ? nullptr : &made[static_cast<size_t>(i)]);
    return encodeAll(pictures);
}

// Changes the height in place and leaves the frame's length alone, so the record still fits its
// pack table while its header disagrees with its data. The frame needs at least 8 bytes to contain
// the field.
void breakFrame(std::vector<uint8_t>& frame) {
    if (frame.size() < FRAME_HEIGHT_AT + 2)
        throw std::invalid_argument("the damage needs a frame");
    storeU16LE(frame.data() + FRAME_HEIGHT_AT,
               static_cast<uint16_t>(loadU16LE(frame.data() + FRAME_HEIGHT_AT) + MISSING_ROWS));
}

// The sprite number within the whole fence file. Counted from the class's base, piece 2 of variant
// 1 broken is 2 + 4 + 8 = 14, and the post of variant 1 broken is 24 + 1 + 8 = 33. fenceFrames
// fills slots by this number and fenceRecord stores it as the subtype, so drawn sprites and placed
// records agree only while both use it.
int32_t fenceSprite(int32_t piece, int32_t fenceClass, int32_t variant, bool broken) {
    const int32_t base = FENCE_FILE_CLASS_SPRITES * fenceClass;
    if (piece == FENCE_FILE_POST)
        return base + FENCE_POST_SPRITE + variant + (broken ? FENCE_POST_BROKEN_STEP : 0);
    return base + piece + (broken ? FENCE_BROKEN_STEP : 0) + FENCE_VARIANT_STEP * variant;
}

// Dug earth of a shade: red-brown, green half the red, hardly any blue; shades in steps of 8.
uint32_t earthColour(int32_t shade) {
    // Clamping first keeps dark and light shades in range, and both bounds are multiples of 8, so
    // the rounding down cannot leave it: 0x35 gives red 0x30 and green 0x18.
    const auto red = static_cast<uint32_t>(std::clamp(shade, 0x28, 0x98) & ~7);
    return red << 16 | (red / 2) << 8 | 0x10;
}

// A crater: a hollow of dug earth, darkest at its bottom, with a lighter rim of thrown-up earth and a
// ragged edge (no two craters alike), on a transparent ground; hot point at its centre.
SpritePicture craterPicture(int32_t width, int32_t height, int32_t shade, int32_t seed) {
    SpritePicture picture(width, height);
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Pixel centres are scaled so that the ellipse touching the picture's sides has radius
            // 1 in both directions.
            const double dx = (x + 0.5 - rx) / rx;
            const double dy = (y + 0.5 - ry) / ry;
            const double angle = std::atan2(dy, dx);
            // Whole-number multiples of the angle make the outline close without a step where
            // atan2 jumps from pi to -pi. The edge varies between 0.79 and 1.01 of the ellipse,
            // and the seed shifts the waves.
            const double edge =
                0.9 + 0.07 * std::sin(5 * angle + seed) + 0.04 * std::sin(9 * angle + 2 * seed);
            const double d = std::sqrt(dx * dx + dy * dy) / edge;
            // A hash of position and seed stands in for a random generator, so the same crater
            // comes out the same on every run. Unsigned arithmetic lets the products wrap without
            // undefined behaviour.
            const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^
                               (static_cast<uint32_t>(y) * 19349663u) ^
                               (static_cast<uint32_t>(seed) * 83492791u);
            const bool grain = ((h ^ (h >> 13)) * 0x5BD1E995u >> 16 & 1u) != 0;
            // Outside the edge nothing is painted; in the outermost band one hash bit decides
            // whether a pixel stays transparent, which frays the rim.
            if (d >= 1.0 || (d > 0.85 && grain))
                continue;
            picture.at(x, y) = earthColour(d < 0.45 ? shade - 0x10 : (d < 0.75 ? shade : shade + 0x28));
        }
    return picture;
}

// A path that cannot be opened leaves the stream in a failed state, so the write does nothing and
// the result is false. An existing file is replaced.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}
} // namespace

GroundFrames craterFrames(const std::vector<int32_t>& variants) {
    return groupedFrames(
        variants, CRATER_FILE_GROUPS, CRATER_FILE_VARIANTS, [](int32_t group, int32_t variant) {
            // Craters grow with group and variant: group 1, variant 2 is 20 wide and 11 high with
            // its hot point at (10, 5).
            const int32_t width = 12 + 2 * group + 3 * variant;
            // earthColour rounds to steps of 8, so a group step of 4 may not show: variant 0 of
            // groups 0 and 1 has the same three colours and differs in size and outline only.
            const int32_t shade = 0x30 + 4 * group + 8 * variant;
            // The slot number serves as seed, which gives every crater its own outline.
            return Picture{craterPicture(width, width / 2 + 1, shade, group * CRATER_FILE_VARIANTS + variant),
                           width / 2, width / 4};
        });
}

GroundFrames pontoonFrames(const std::vector<int32_t>& variants) {
    return groupedFrames(
        variants, PONTOON_FILE_KINDS, PONTOON_FILE_VARIANTS, [](int32_t kind, int32_t variant) {
            // Kind 1, variant 1 has shade 96 + 12 + 6 = 114, which makes the colour 0x725520.
            const auto shade = static_cast<uint32_t>(0x60 + 12 * kind + 6 * variant);
            return Picture{diamond(shade << 16 | (shade * 3 / 4) << 8 | 0x20), CELL_PIXELS, 0};
        });
}

FenceFrames fenceFrames(int32_t classes) {
    if (classes < 0 || classes > FENCE_FILE_CLASSES)
        throw std::invalid_argument("fence classes outside 0..3");
    // Both lists cover the whole file from the start, because fenceSprite does not number the
    // sprites in loop order and some numbers belong to no sprite.
    std::vector<Picture> pictures(FENCE_FILE_ITEMS);
    std::vector<bool> present(FENCE_FILE_ITEMS, false);
    for (int32_t c = 0; c < classes; ++c)
        for (int32_t variant = 0; variant < FENCE_VARIANTS; ++variant)
            for (int32_t piece = 0; piece <= FENCE_FILE_POST; ++piece)
                for (bool broken : {false, true}) {
                    const auto number = static_cast<size_t>(fenceSprite(piece, c, variant, broken));
                    // Later classes and variants are lighter and broken pieces darker: class 1,
                    // variant 1 broken is 0x80 + 0x20 + 0x10 - 0x40 = 0x70. With three classes and
                    // three variants the shade runs from 0x40 to 0xE0, so it fits its colour byte.
                    const auto shade =
                        static_cast<uint32_t>(0x80 + 0x20 * c + 0x10 * variant - (broken ? 0x40 : 0));
                    const uint32_t colour = shade << 16 | (shade * 2 / 3) << 8 | 0x30;
                    // Both post heights have the hot point two rows above the bottom edge, so a
                    // post keeps its foot in place when it breaks and only loses its top.
                    if (piece == FENCE_FILE_POST)
                        pictures[number] = Picture{bar(4, broken ? 10 : 24, colour), 2, broken ? 8 : 22};
                    else
                        pictures[number] = Picture{bar(16, broken ? 2 : 6, colour), 8, 4};
                    present[number] = true;
                }
    std::vector<const Picture*> used;
    for (size_t n = 0; n < pictures.size(); ++n)
        used.push_back(present[n] ? &pictures[n] : nullptr);
    GroundFrames encoded = encodeAll(used);
    FenceFrames out;
    out.palette = encoded.palette;
    for (size_t n = 0; n < pictures.size(); ++n) {
        FenceItem item;
        if (present[n]) {
            item.main = encoded.frames[n];
            // The shadow reuses the main picture's outline. Its hot point is two pixels further up
            // and left, which puts the shadow two pixels to the right of and below the sprite.
            item.shadow = encodeSpriteFrame(pictures[n].picture, {.encoding = SpriteEncoding::SHADOW,
                                                                  .hotX = pictures[n].hotX - 2,
                                                                  .hotY = pictures[n].hotY - 2});
        }
        out.items.push_back(std::move(item));
    }
    return out;
}

// Writes a size table followed by the records back to back. Damage is applied to a copy, so the
// caller's frames stay intact, and it must name a record that has bytes. BROKEN_FRAME and FILE_CUT
// are the faults acted on here.
std::vector<uint8_t> writeGroundPack(const std::vector<std::vector<uint8_t>>& frames,
                                     const GroundPackDamage& damage) {
    std::vector<std::vector<uint8_t>> records = frames;
    if (damage.fault != GroundPackFault::NONE &&
        (damage.index < 0 || static_cast<size_t>(damage.index) >= records.size() ||
         records[static_cast<size_t>(damage.index)].empty()))
        throw std::invalid_argument("the damage names an empty record");
    // The height is changed before the sizes are collected, but the record keeps its length, so
    // the table comes out as it would undamaged.
    if (damage.fault == GroundPackFault::BROKEN_FRAME)
        breakFrame(records[static_cast<size_t>(damage.index)]);
    ByteWriter out;
    std::vector<uint32_t> sizes;
    for (const auto& record : records)
        sizes.push_back(static_cast<uint32_t>(record.size()));
    writeRecordPackTable(out, sizes);
    size_t cutAt = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        // The cut falls in the middle of the chosen record: one of 100 bytes that starts at offset
        // 500 ends the file at 550. The table is already written and still promises the full
        // lengths.
        if (damage.fault == GroundPackFault::FILE_CUT && static_cast<int32_t>(i) == damage.index)
            cutAt = out.bytes().size() + records[i].size() / 2;
        out.writeBytes(records[i].data(), records[i].size());
    }
    std::vector<uint8_t> bytes = out.take();
    if (damage.fault == GroundPackFault::FILE_CUT)
        bytes.resize(cutAt);
    return bytes;
}

// Builds the fence file, whose items each hold a 32-bit main sprite size, the main sprite and then
// the shadow. The shadow's size is not stored; it is what remains of the item. Shorter lists are
// filled up with empty items, so the table has the same number of entries for any input.
std::vector<uint8_t> writeFencePack(const std::vector<FenceItem>& given, const GroundPackDamage& damage) {
    if (given.size() > static_cast<size_t>(FENCE_FILE_ITEMS))
        throw std::invalid_argument("more than 120 fence items");
    std::vector<FenceItem> items = given;
    items.resize(FENCE_FILE_ITEMS);
    std::vector<std::vector<uint8_t>> bytes;
    for (size_t n = 0; n < items.size(); ++n) {
        // A copy, since the damage below may alter the sprites.
        FenceItem item = items[n];
        const bool damaged = damage.fault != GroundPackFault::NONE && static_cast<size_t>(damage.index) == n;
        if (damaged && item.main.empty())
            throw std::invalid_argument("the damage names an item without a main sprite");
        if (damaged && damage.fault == GroundPackFault::BROKEN_FRAME)
            breakFrame(item.main);
        if (damaged && damage.fault == GroundPackFault::BROKEN_SHADOW)
            breakFrame(item.shadow);
        // An item with neither sprite takes no bytes at all, not even a size word; one with only a
        // shadow is written with a main size of 0.
        if (item.main.empty() && item.shadow.empty()) {
            bytes.emplace_back();
            continue;
        }
        ByteWriter out;
        auto size = static_cast<uint32_t>(item.main.size());
        // One more than all the bytes that follow: a main sprite of 30 and a shadow of 20 bytes
        // get the size 51.
        if (damaged && damage.fault == GroundPackFault::SIZE_PAST_ITEM)
            size = static_cast<uint32_t>(item.main.size() + item.shadow.size() + 1);
        out.writeU32(size);
        out.writeBytes(item.main.data(), item.main.size());
        out.writeBytes(item.shadow.data(), item.shadow.size());
        std::vector<uint8_t> itemBytes = out.take();
        // Two bytes are left, too few even for the size word.
        if (damaged && damage.fault == GroundPackFault::SHORT_ITEM)
            itemBytes.resize(SIZE_WORD_BYTES / 2);
        bytes.push_back(std::move(itemBytes));
    }
    // Sizes are taken after the damage, so a shortened item is listed with its shortened length
    // and the items after it are still found.
    std::vector<uint64_t> sizes;
    for (const auto& item : bytes)
        sizes.push_back(item.size());
    ByteWriter out;
    if (!writeSpritePackTable(out, sizes))
        throw std::invalid_argument("the fence pack is too large");
    size_t cutAt = 0;
    for (size_t n = 0; n < bytes.size(); ++n) {
        // As in writeGroundPack, the file ends halfway through the chosen item while the table
        // describes all of it.
        if (damage.fault == GroundPackFault::FILE_CUT && static_cast<int32_t>(n) == damage.index)
            cutAt = out.bytes().size() + bytes[n].size() / 2;
        out.writeBytes(bytes[n].data(), bytes[n].size());
    }
    std::vector<uint8_t> pack = out.take();
    if (damage.fault == GroundPackFault::FILE_CUT)
        pack.resize(cutAt);
    return pack;
}

std::vector<uint8_t> writeGroundPalette(const SpritePalette& palette) {
    return writePaletteBytes(palette);
}

// The default radius comes first, then one line per subtype in the order given, such as "radius
// obj 3 7" for subtype 3 with radius 7.
std::vector<std::string> craterDescriptionLines(int32_t defaultRadius,
                                                const std::vector<std::pair<int32_t, int32_t>>& radii) {
    std::vector<std::string> lines{"radius default " + std::to_string(defaultRadius)};
    for (const auto& [subType, radius] : radii)
        lines.push_back("radius obj " + std::to_string(subType) + " " + std::to_string(radius));
    return lines;
}

std::vector<std::string> pontoonDescriptionLines(int32_t radius, const PontoonStageDesc& stage) {
    std::vector<std::string> lines{
        "radius " + std::to_string(radius),
        "hp " + std::to_string(stage.hp),
        "explosiontype " + (stage.explosionType.empty() ? std::string("none") : stage.explosionType),
    };
    if (!stage.onHitExplosion.empty())
        lines.push_back("onhit_addexplosion " + stage.onHitExplosion + " one 1.0");
    if (!stage.onDamageExplosion.empty())
        lines.push_back("ondmg_addexplosion " + stage.onDamageExplosion + " one 1.0");
    return lines;
}

// A class's position in the list is its type number in the lines, so reordering the list renumbers
// the classes.
std::vector<std::string> fenceDescriptionLines(const std::vector<FenceClassDesc>& classes) {
    std::vector<std::string> lines;
    for (size_t c = 0; c < classes.size(); ++c) {
        lines.push_back("destroyobjs type " + std::to_string(c) + " " +
                        std::to_string(classes[c].destroyObjects));
        if (!classes[c].crackSound.empty())
            lines.push_back("cracksound type " + std::to_string(c) + " " + classes[c].crackSound);
    }
    return lines;
}

// The record of one fence piece in cell (x, y), placed at the cell's centre: cell 4 gives pixel 4
// * 32 + 16 = 144. Coordinates are stored in 16 bits, so cells up to 2047 fit. valueB packs the
// piece and its state, with the lowest bit set when broken: piece 3 broken is 7.
LandObjectRecord fenceRecord(int32_t x, int32_t y, int32_t piece, int32_t fenceClass, int32_t variant,
                             bool broken) {
    return LandObjectRecord{.x = static_cast<uint16_t>(x * CELL_PIXELS + CELL_CENTRE),
                            .y = static_cast<uint16_t>(y * CELL_PIXELS + CELL_CENTRE),
                            .type = static_cast<uint8_t>(LAND_ZABOR),
                            .valueA = static_cast<uint8_t>(fenceClass),
                            .valueB = static_cast<uint8_t>(piece * 2 + (broken ? 1 : 0)),
                            .reserved = 0,
                            .subType =
                                static_cast<uint16_t>(fenceSprite(piece, fenceClass, variant, broken))};
}

// Places posts on every second cell and joins each pair through the cell between them. Two posts
// from (4, 5) along X give a post at (4, 5), pieces 2 and 0 at (5, 5) and a post at (6, 5). For n
// posts that makes 3n - 2 records, and none for zero posts.
std::vector<LandObjectRecord> fenceLineRecords(int32_t x, int32_t y, int32_t posts, FenceAxis axis,
                                               int32_t fenceClass, int32_t variant) {
    const int32_t dx = axis == FenceAxis::X ? 1 : 0;
    const int32_t dy = 1 - dx;
    // Pieces that lead to the post further along the axis, and back to the one before.
    const int32_t toNext = axis == FenceAxis::X ? 0 : 1;
    const int32_t toPrevious = axis == FenceAxis::X ? 2 : 3;
    std::vector<LandObjectRecord> records;
    for (int32_t i = 0; i < posts; ++i) {
        records.push_back(
            fenceRecord(x + 2 * i * dx, y + 2 * i * dy, FENCE_FILE_POST, fenceClass, variant, false));
        // The last post has no neighbour further on, so no pieces follow it.
        if (i + 1 == posts)
            break;
        const int32_t mx = x + (2 * i + 1) * dx;
        const int32_t my = y + (2 * i + 1) * dy;
        // Both halves share the middle cell, and the one leading back is stored first.
        records.push_back(fenceRecord(mx, my, toPrevious, fenceClass, variant, false));
        records.push_back(fenceRecord(mx, my, toNext, fenceClass, variant, false));
    }
    return records;
}

bool writeGroundFiles(const std::string& folder) {
    // Round brackets matter here: they make one entry per group, each holding the full variant
    // count, where braces would make a list of just two numbers.
    const std::vector<int32_t> allCraters(CRATER_FILE_GROUPS, CRATER_FILE_VARIANTS);
    const std::vector<int32_t> allPontoons(PONTOON_FILE_KINDS, PONTOON_FILE_VARIANTS);
    const GroundFrames craters = craterFrames(allCraters);
    const GroundFrames pontoons = pontoonFrames(allPontoons);
    const FenceFrames fences = fenceFrames(FENCE_FILE_CLASSES);
    // The chain stops at the first file that fails; files written before it stay in the folder.
    // The folder has to exist already, since opening a file does not create it.
    return writeBytes(folder + "/vor.res", writeGroundPack(craters.frames)) &&
           writeBytes(folder + "/vor.pl", writeGroundPalette(craters.palette)) &&
           writeBytes(folder + "/pont.res", writeGroundPack(pontoons.frames)) &&
           writeBytes(folder + "/pont.pl", writeGroundPalette(pontoons.palette)) &&
           writeBytes(folder + "/zabor.res", writeFencePack(fences.items)) &&
           writeBytes(folder + "/zabor.pl", writeGroundPalette(fences.palette));
}
