/*
 * Builds sprite frames whose bytes contradict themselves and measures how many bytes a frame
 * claims to hold. The table is filled in two stages: first frames with faulty runs inside rows
 * that are all present, then frames patched or cut by hand so that the claimed rows pass the end.
 * claimedFrameSize walks the same layout, a header and then a 16-bit byte count ahead of each row,
 * and returns 0 for each frame of the second stage.
 */
#include "tests/draw/broken_frames.h"

#include "engine/bytes/little_endian.h"

namespace {

// Width and height are stored low byte first at offsets 4 and 6, and the tag is the ninth and last
// byte.
std::vector<uint8_t> header(uint16_t width, uint16_t height, SpriteEncoding tag) {
    return {0,
            0,
            0,
            0,
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(tag)};
}

// Rows of one-colour runs far wider than the header's width.
std::vector<uint8_t> wideRow(int runs, uint8_t control, std::vector<uint8_t> item) {
    std::vector<uint8_t> row;
    // The first argument counts runs, not pixels: 150 runs of 0xFF with the item 0x34, 0x12 take
    // 450 bytes and, at 127 pixels each, claim 19050 pixels for a width of 3.
    for (int i = 0; i < runs; ++i) {
        row.push_back(control);
        row.insert(row.end(), item.begin(), item.end());
    }
    return row;
}

} // namespace

std::vector<BrokenFrame> brokenFrames() {
    const auto R7 = SpriteEncoding::RLE7;
    const auto R6 = SpriteEncoding::RLE6;
    const auto DC = SpriteEncoding::DIRECT;
    std::vector<BrokenFrame> frames = {
        {"7-bit literal run longer than its row", Runs::RLE7, true,
         makeFrame(0, 0, 9, R7, {{0x05, 1, 2}, {0x02, 3, 4}})},
        {"7-bit one-colour run without its index", Runs::RLE7, true,
         makeFrame(0, 0, 9, R7, {{0x01, 1, 0x85}, {0x82, 9}})},
        {"7-bit runs of count zero", Runs::RLE7, true, makeFrame(0, 0, 4, R7, {{0x00, 0x80, 5, 0x82, 6}})},
        {"7-bit rows wider than the width", Runs::RLE7, true,
         makeFrame(0, 0, 2, R7, {wideRow(120, 0xFF, {9}), {0x7F, 1, 2, 3}, wideRow(3, 0x90, {4})})},
        {"7-bit literal run cut by the frame's end", Runs::RLE7, true,
         makeFrame(0, 0, 9, R7, {{0x7F, 1, 2, 3}})},
        {"6-bit literal run longer than its row", Runs::RLE6, true,
         makeFrame(0, 0, 9, R6, {{0x3F, 1}, {0x02, 3, 4}})},
        {"6-bit blended run longer than its row", Runs::RLE6, true, makeFrame(0, 0, 9, R6, {{0x7F, 1, 2}})},
        {"6-bit one-colour run without its index", Runs::RLE6, true, makeFrame(0, 0, 9, R6, {{0xC2, 0x85}})},
        {"6-bit runs of count zero", Runs::RLE6, true,
         makeFrame(0, 0, 4, R6, {{0x00, 0x40, 0x80, 3, 0xC0, 0x81, 4}})},
        {"6-bit rows wider than the width", Runs::RLE6, true,
         makeFrame(0, 0, 1, R6, {wideRow(300, 0xBF, {4}), wideRow(200, 0x7F, {}), wideRow(100, 0xFF, {})})},
        {"direct literal run ending in half a colour", Runs::DIRECT, true,
         makeFrame(0, 0, 9, DC, {{0x03, 0x11, 0x22, 0x33}})},
        {"direct one-colour run with half a colour", Runs::DIRECT, true,
         makeFrame(0, 0, 9, DC, {{0x84, 0x11}})},
        {"direct literal run longer than its row", Runs::DIRECT, true,
         makeFrame(0, 0, 9, DC, {{0x7F, 0x11, 0x22, 0x33, 0x44}, {0x01, 0x55, 0x66}})},
        {"direct rows wider than the width", Runs::DIRECT, true,
         makeFrame(0, 0, 3, DC, {wideRow(150, 0xFF, {0x34, 0x12})})},
        {"direct runs of count zero", Runs::DIRECT, true,
         makeFrame(0, 0, 3, DC, {{0x00, 0x80, 0x11, 0x22, 0x81, 1, 2}})},
        {"shadow rows wider than the width", Runs::SHADOW, true,
         makeFrame(0, 0, 2, SpriteEncoding::SHADOW, {wideRow(200, 0x7F, {}), wideRow(3, 0x85, {})})},
        {"shadow runs of count zero", Runs::SHADOW, true,
         makeFrame(0, 0, 4, SpriteEncoding::SHADOW, {{0x00, 0x80, 0x02, 0x00}})},
    };

    // Frames whose header claims rows that the bytes do not hold.
    std::vector<uint8_t> moreRows = makeFrame(0, 0, 4, R7, {{0x82, 1}});
    // Patches the low byte of the height. The one row present ends the buffer, so the walk for row
    // two finds no byte count.
    moreRows[6] = 3;
    frames.push_back({"more rows claimed than present", Runs::RLE7, false, moreRows});
    std::vector<uint8_t> longRow = makeFrame(0, 0, 4, R6, {{0x82, 1}});
    longRow[9] = 200; // the row count passes the end
    frames.push_back({"row count past the end", Runs::RLE6, false, longRow});
    std::vector<uint8_t> halfCount = header(4, 1, DC);
    halfCount.push_back(2); // half a row count
    frames.push_back({"row count cut in half", Runs::DIRECT, false, halfCount});
    frames.push_back({"shorter than its header", Runs::RLE7, false, {0, 0, 4, 0, 1}});
    std::vector<uint8_t> tall = header(1, 65535, R7);
    // Four zero bytes are two empty rows, so a reader has to stop at the third row instead of
    // trusting the height.
    tall.insert(tall.end(), {0, 0, 0, 0});
    frames.push_back({"65535 rows in a few bytes", Runs::RLE7, false, tall});
    return frames;
}

size_t claimedFrameSize(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < SPRITE_HEADER_BYTES)
        return 0;
    const uint32_t height = loadU16LE(bytes.data() + 6);
    size_t at = SPRITE_HEADER_BYTES;
    for (uint32_t row = 0; row < height; ++row) {
        // Cannot wrap below zero: the header check and the check after each step keep at no larger
        // than the size.
        if (bytes.size() - at < 2)
            return 0;
        // The count covers only the row's data, so its own two bytes are added. With 200 at offset
        // 9 this moves from 9 to 211, past the 13 bytes of that frame.
        at += 2 + loadU16LE(bytes.data() + at);
        if (at > bytes.size())
            return 0;
    }
    // Bytes after the last claimed row are accepted, so this may be less than the buffer's size; a
    // height of 0 gives the header alone.
    return at;
}
