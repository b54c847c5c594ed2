/*
 * Builds scenery graphics in memory and writes them to disk. The drawing functions paint diamonds
 * into pictures, gather one palette over all of them, encode each picture through it and hand the
 * frames to a pack writer. Both pack writers turn their input into plain byte records and meet in
 * packRecords, which applies the requested damage and puts the offset table in front. The order
 * matters there: damage inside a record comes before the table is computed, damage to the table or
 * the file length after. The public makers keep finished results in static tables keyed by their
 * arguments.
 */
#include "tools/sprite/scenery_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/record_pack.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace {
constexpr uint32_t WORD_BYTES = 4;
constexpr size_t FRAME_HEIGHT_AT = 6; // the frame header's row count
constexpr uint16_t EXTRA_ROWS = 1000;
constexpr uint32_t PAST_THE_END = 1000; // bytes past the file's end
// The pictures: a diamond of cells, 64 by 32 screen pixels each.
constexpr int32_t DIAMOND_HALF_WIDTH = 32;
constexpr int32_t DIAMOND_HALF_HEIGHT = 16;
// Rows between a face's upper and lower diamond; it is also the face's hot point row, so the two
// uses must change together.
constexpr int32_t CLIFF_FACE_HEIGHT = 24;

void claimExtraRows(uint8_t* frame) {
    storeU16LE(frame + FRAME_HEIGHT_AT,
               static_cast<uint16_t>(loadU16LE(frame + FRAME_HEIGHT_AT) + EXTRA_ROWS));
}

// The pack of the records, damaged as asked; `firstFrame` gives where a record's first frame begins.
template <typename FirstFrame>
std::vector<uint8_t> packRecords(std::vector<std::vector<uint8_t>> records, const SceneryPackDamage& damage,
                                 FirstFrame firstFrame) {
    // CUT acts on the finished file and ignores `record`, so it skips the check below.
    // RECORD_PAST_END changes no record bytes but still needs a valid index.
    const bool recordFault = damage.fault != SceneryPackFault::NONE && damage.fault != SceneryPackFault::CUT;
    if (recordFault && (damage.record >= records.size() || records[damage.record].empty()))
        throw std::invalid_argument("the damage names a missing or empty record");
    // `records` is a by-value copy, so these edits never reach the caller's frames.
    if (recordFault) {
        std::vector<uint8_t>& record = records[damage.record];
        switch (damage.fault) {
        case SceneryPackFault::BROKEN_SPRITE:
            claimExtraRows(record.data() + firstFrame(record));
            break;
        case SceneryPackFault::OFFSET_IN_HEADER:
            // Offset 4 is where the second offset is stored, inside the 8-byte header.
            storeU32LE(record.data(), WORD_BYTES);
            break;
        case SceneryPackFault::OFFSET_PAST_RECORD:
            storeU32LE(record.data(), static_cast<uint32_t>(record.size()));
            break;
        case SceneryPackFault::SHORT_HEADER:
            record.resize(WORD_BYTES);
            break;
        default:
            break;
        }
    }
    ByteWriter out;
    // Sizes are taken after the damage, so a record shortened to 4 bytes still gets a table entry
    // that matches it.
    std::vector<uint32_t> sizes;
    for (const auto& record : records)
        sizes.push_back(static_cast<uint32_t>(record.size()));
    writeRecordPackTable(out, sizes);
    for (const auto& record : records)
        out.writeBytes(record.data(), record.size());
    std::vector<uint8_t> bytes = out.take();
    if (damage.fault == SceneryPackFault::RECORD_PAST_END) {
        // The record and every later one end well past the file.
        const auto count = static_cast<uint32_t>(records.size());
        // Entry i is where record i - 1 ends, and the entry after the last record is the pack's
        // end. With 3 records and record 1 damaged, entries 2 and 3 change, while the damaged
        // record's own start stays true.
        for (uint32_t i = static_cast<uint32_t>(damage.record) + 1; i <= count; ++i) {
            uint8_t* entry = bytes.data() + recordPackOffsetPosition(i);
            storeU32LE(entry, static_cast<uint32_t>(bytes.size()) + PAST_THE_END);
        }
    }
    if (damage.fault == SceneryPackFault::CUT)
        bytes.resize(std::min(bytes.size(), damage.keep));
    return bytes;
}

// Whether screen point (sx, sy) from the top corner lies on a diamond of `cells` cells a side.
bool onDiamond(int32_t sx, int32_t sy, int32_t cells) {
    // u and v run along the diamond's two edges, 64 units to a cell, which turns the test into a
    // square one. For one cell, (0, 16) gives u = v = 32 and is inside; (0, 32) gives 64 and is
    // outside, as the far edges are excluded.
    const int32_t u = 2 * sy + sx;
    const int32_t v = 2 * sy - sx;
    const int32_t side = cells * 2 * DIAMOND_HALF_HEIGHT * 2;
    return u >= 0 && v >= 0 && u < side && v < side;
}

// Darkens each 8-bit channel by 24 a step, stopping at 0: step 2 takes 0x80 to 0x50, and 0x20 to
// 0.
uint32_t shade(uint32_t rgb, int32_t step) {
    uint32_t result = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const auto channel = static_cast<int32_t>((rgb >> shift) & 0xFF);
        result |= static_cast<uint32_t>(std::clamp(channel - 24 * step, 0, 255)) << shift;
    }
    // Never the transparent key.
    return result == SPRITE_KEY_RGB ? result - 1 : result;
}

// Paints the union of a diamond at the top and, with `raise` above 0, a second one `raise` rows
// lower. One cell raised by 24 makes a 64 by 56 picture with the top corner in column 32.
SpritePicture diamondPicture(int32_t cells, uint32_t rgb, int32_t raise) {
    const int32_t width = cells * 2 * DIAMOND_HALF_WIDTH;
    const int32_t height = cells * 2 * DIAMOND_HALF_HEIGHT + raise;
    SpritePicture picture(width, height);
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px)
            if (onDiamond(px - width / 2, py, cells) ||
                (raise > 0 && py >= raise && onDiamond(px - width / 2, py - raise, cells)))
                picture.at(px, py) = rgb;
    return picture;
}

SceneryTypeFiles drawFlatScenery(int32_t count, uint32_t baseColour) {
    std::vector<SpritePicture> pictures;
    // Size alternates between one and two cells and the shade repeats after six steps, so sub-type
    // 3 is two cells wide and three steps darker, and sub-type 6 looks like sub-type 0.
    for (int32_t t = 0; t < count; ++t)
        pictures.push_back(diamondPicture(1 + t % 2, shade(baseColour, t % 6), 0));
    // Pointers are collected once `pictures` is complete, because a growing vector may move its
    // elements.
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : pictures)
        all.push_back(&picture);
    const SpritePalette palette = buildSpritePalette(all);
    std::vector<std::vector<uint8_t>> frames;
    // Every patch hangs from its top corner, the object's pixel.
    for (const SpritePicture& picture : pictures) {
        SpriteEncodeOptions options{
            .encoding = SpriteEncoding::RLE6, .hotX = picture.width / 2, .palette = &palette};
        frames.push_back(encodeSpriteFrame(picture, options));
    }
    SceneryTypeFiles files;
    files.palette = writePaletteBytes(palette);
    files.pack = writeSceneryPack(frames);
    return files;
}

SceneryTypeFiles drawCliffScenery(int32_t count, uint32_t colour) {
    std::vector<SpritePicture> faces;
    std::vector<SpritePicture> ridges;
    for (int32_t t = 0; t < count; ++t) {
        // The face is one step darker than its ridge: for t = 2, three steps against two.
        faces.push_back(diamondPicture(1, shade(colour, 1 + t % 3), CLIFF_FACE_HEIGHT));
        ridges.push_back(diamondPicture(1, shade(colour, t % 3), 0));
    }
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : faces)
        all.push_back(&picture);
    for (const SpritePicture& picture : ridges)
        all.push_back(&picture);
    const SpritePalette palette = buildSpritePalette(all);
    std::vector<CliffRecordFile> records;
    for (int32_t t = 0; t < count; ++t) {
        // The face's hot point is the top corner of its lower diamond. The ridge has no raised
        // part, so hotY drops to 0 before it is encoded, and both sprites line up on the same
        // ground cell.
        SpriteEncodeOptions options{.encoding = SpriteEncoding::RLE6,
                                    .hotX = DIAMOND_HALF_WIDTH,
                                    .hotY = CLIFF_FACE_HEIGHT,
                                    .palette = &palette};
        CliffRecordFile record;
        record[0] = encodeSpriteFrame(faces[t], options);
        options.hotY = 0;
        record[1] = encodeSpriteFrame(ridges[t], options);
        records.push_back(record);
    }
    SceneryTypeFiles files;
    files.palette = writePaletteBytes(palette);
    files.pack = writeCliffPack(records);
    return files;
}
} // namespace

std::vector<uint8_t> writeSceneryPack(const std::vector<std::vector<uint8_t>>& sprites,
                                      const SceneryPackDamage& damage) {
    // A record here is the bare frame, so its first frame starts at byte 0.
    return packRecords(sprites, damage, [](const std::vector<uint8_t>&) { return size_t{0}; });
}

std::vector<uint8_t> writeCliffPack(const std::vector<CliffRecordFile>& records,
                                    const SceneryPackDamage& damage) {
    std::vector<std::vector<uint8_t>> bytes;
    for (const CliffRecordFile& record : records) {
        if (record[0].empty() && record[1].empty()) {
            // The empty record holds the place, so later sub-types keep their numbers.
            bytes.emplace_back();
            continue;
        }
        ByteWriter out;
        // Frames of 100 and 50 bytes get offsets 8 and 108. If the first is empty, the offsets are
        // 0 and 8, since an absent frame adds nothing.
        uint32_t offset = SCENERY_CLIFF_HEADER_BYTES;
        for (const auto& frame : record) {
            out.writeU32(frame.empty() ? 0 : offset);
            offset += static_cast<uint32_t>(frame.size());
        }
        for (const auto& frame : record)
            out.writeBytes(frame.data(), frame.size());
        bytes.push_back(out.take());
    }
    return packRecords(bytes, damage, [](const std::vector<uint8_t>& record) {
        // Finds the first frame that is present. Empty records are rejected before this runs, so
        // at least one of the two offsets is not 0.
        const uint32_t first = loadU32LE(record.data());
        return size_t{first != 0 ? first : loadU32LE(record.data() + WORD_BYTES)};
    });
}

SceneryTypeFiles makeFlatScenery(int32_t count, uint32_t baseColour) {
    // This table is separate from the cliffs' one, as both use the same key type and equal
    // arguments must not return the other kind.
    static MemoTable<std::pair<int32_t, uint32_t>, SceneryTypeFiles> made;
    return made.get({count, baseColour}, [count, baseColour] { return drawFlatScenery(count, baseColour); });
}

SceneryTypeFiles makeCliffScenery(int32_t count, uint32_t colour) {
    static MemoTable<std::pair<int32_t, uint32_t>, SceneryTypeFiles> made;
    return made.get({count, colour}, [count, colour] { return drawCliffScenery(count, colour); });
}

bool writeSceneryFiles(const std::string& folder, const std::string& packName, const std::string& paletteName,
                       const SceneryTypeFiles& files) {
    // The pack goes first; if it fails the palette is not attempted, and if the palette fails the
    // pack stays on disk.
    for (const auto& [name, bytes] :
         {std::pair{&packName, &files.pack}, std::pair{&paletteName, &files.palette}}) {
        std::ofstream file(folder + "/" + *name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        // A failed open leaves the stream in a failed state, so this check covers a missing folder
        // too.
        if (!file.good())
            return false;
    }
    return true;
}
