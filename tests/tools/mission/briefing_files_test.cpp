// The briefing writer: shapes become 7-bit palette frames whose pixel values are their intensities, a
// part's records begin each frame with continuation 0 and point at its sprites, the texts are joined
// as the briefing screen cuts them, and what the reader would cut short or could not show is refused
// before anything is written.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "menu/sound/apm_speech.h"
#include "platform/jpeg/jpeg.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/briefing_files.h"
#include "tools/mission/exchange_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Outside 0..255, so an undrawn pixel cannot be mistaken for a drawn one of index 0; this is why
// pixels are kept as int16_t and not as bytes.
constexpr int16_t TRANSPARENT = -1;

// The pixels of a frame's rows as palette indices, TRANSPARENT where nothing is drawn.
struct PixelCollector {
    // One row from left to right; decodeRows starts a new collector for each row.
    std::vector<int16_t> pixels;
    bool skip(int32_t count) {
        pixels.insert(pixels.end(), static_cast<size_t>(count), TRANSPARENT);
        return true;
    }
    // Keeps the items that are there, but answers false for a span that is not whole.
    bool literal(const uint8_t* items, int32_t count, bool whole) {
        for (int32_t i = 0; i < count; ++i)
            pixels.push_back(items[i]);
        return whole;
    }
    // Briefing shapes are expected to hold opaque palette pixels only, so a blended run is
    // answered with false and not collected.
    bool blended(const uint8_t*, int32_t, bool) { return false; }
    // A single stored item stands for the whole run, so item[0] is repeated `count` times.
    bool fill(const uint8_t* item, int32_t count) {
        pixels.insert(pixels.end(), static_cast<size_t>(count), item[0]);
        return true;
    }
    bool cut() { return false; }
};

// Each row is a byte count followed by that many bytes of runs. Nothing here checks the counts
// against the frame's size, so pass only a frame that checkSpriteFrame has accepted.
std::vector<std::vector<int16_t>> decodeRows(const std::vector<uint8_t>& frame) {
    const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
    std::vector<std::vector<int16_t>> rows;
    size_t at = SPRITE_HEADER_BYTES;
    for (uint32_t row = 0; row < header.height; ++row) {
        const size_t length = loadU16LE(frame.data() + at);
        at += SPRITE_ROW_COUNT_BYTES;
        const uint8_t* run = frame.data() + at;
        const uint8_t* end = run + length;
        PixelCollector collector;
        while (run < end)
            EXPECT_TRUE(sprite_runs::Rle7PaletteRuns::next(run, end, collector));
        // A row's runs may stop before its right edge. Filling up the rest lets tests index any
        // column below header.width.
        collector.pixels.resize(header.width, TRANSPARENT);
        rows.push_back(collector.pixels);
        // Steps by the stored count, which starts the next row at the right place however the runs
        // were read.
        at += length;
    }
    return rows;
}

BriefingShape square(int32_t side, uint8_t value) {
    return {.width = side,
            .height = side,
            .values = std::vector<uint8_t>(static_cast<size_t>(side) * side, value)};
}

BriefingPartScene partOf(std::vector<BriefingFrame> frames, const std::string& text = "Forward") {
    return {.text = text, .frames = std::move(frames), .speech = Pcm16(300, 1000)};
}

// A briefing the writer accepts: two parts of one frame with one sprite each. The refusal test
// damages a fresh one per case, so it must stay valid or those cases would pass for the wrong
// reason. Its 400 speech samples differ from a part's 300, so a mix-up of the description's speech
// with a part's shows.
MissionBriefing smallBriefing() {
    MissionBriefing briefing{.description = "Take the ford.", .speech = Pcm16(400, -2000), .parts = {}};
    briefing.parts.push_back(partOf({{{.shape = square(3, 200), .x = 5, .y = 6, .colour = 0x0000FF}}}, "Go"));
    briefing.parts.push_back(
        partOf({{{.shape = square(2, 90), .x = 1, .y = 1, .colour = 0xFF0000}}}, "Hold"));
    return briefing;
}

// One line of a part's ".off" text, its four numbers in the order of these fields.
struct Record {
    // 0 on the first sprite of a frame, 1 on a sprite added to the same frame.
    uint32_t continuation;
    // Where the sprite starts, in bytes from the start of the part's sprite data.
    size_t offset;
    uint32_t colour;
    uint32_t intensity;
};

std::vector<Record> recordsOf(const std::string& text) {
    std::vector<Record> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline takes off the "\n" only, so the "\r" of a Windows line end is still there. The
        // number reads below are not disturbed by it, as it counts as white space.
        EXPECT_EQ(line.back(), '\r') << "Windows line ends";
        Record record{};
        std::istringstream words(line);
        // Streams read decimal by default, so a colour such as 0x123456 must be written as
        // 1193046.
        EXPECT_TRUE(words >> record.continuation >> record.offset >> record.colour >> record.intensity)
            << line;
        records.push_back(record);
    }
    return records;
}
} // namespace

TEST(BriefingFiles, ShapePixelsBecomePaletteIndicesOfTheirIntensityAtTheirPlace) {
    // Two rows of three: the zeros at the first and last place are to stay undrawn, 1 is the
    // faintest value that is drawn and 255 the brightest.
    const BriefingShape shape{.width = 3, .height = 2, .values = {0, 4, 128, 255, 1, 0}};
    const std::vector<uint8_t> frame = encodeBriefingShape(shape, 10, 20);
    // Must come before decodeRows, which relies on the frame's row counts being sound.
    ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::RLE7), frame.size());
    const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
    EXPECT_EQ(header.encoding, SpriteEncoding::RLE7);
    EXPECT_EQ(header.offsetX, 10);
    EXPECT_EQ(header.offsetY, 20);
    const std::vector<std::vector<int16_t>> rows = decodeRows(frame);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][0], TRANSPARENT);
    EXPECT_EQ(rows[1][2], TRANSPARENT);
    // Drawn pixels keep their intensity to within the 5-6-5 grey step; the faintest is never index 0,
    // which a one-colour run would leave transparent.
    const struct { int row, column, value; } drawn[] = {{0, 1, 4}, {0, 2, 128}, {1, 0, 255}, {1, 1, 4}};
    // The faintest pixel, 1, is listed as 4: with both checks below its index may be 1 to 8.
    // Likewise 128 may come back as 124 to 132.
    for (const auto& pixel : drawn) {
        SCOPED_TRACE(std::to_string(pixel.row) + "," + std::to_string(pixel.column));
        const int16_t index = rows[pixel.row][pixel.column];
        EXPECT_GT(index, 0);
        EXPECT_LE(std::abs(index - pixel.value), 4);
    }
}

TEST(BriefingFiles, RecordsBeginEachFrameAndPointAtTheirSprites) {
    // Two sprites in the first frame and one in the second give the continuations 0, 1, 0.
    // Colours, intensities and places all differ, so swapped records or fields fail.
    const BriefingFrame first = {
        {.shape = square(4, 255), .x = 0, .y = 0, .colour = 0x123456, .intensity = 200},
        {.shape = square(6, 100), .x = 30, .y = 40, .colour = 0xABCDEF, .intensity = 7}};
    const BriefingFrame second = {
        {.shape = square(5, 60), .x = 700, .y = 300, .colour = 0x00FF00, .intensity = 255}};
    const BriefingPartFiles files = encodeBriefingPart(partOf({first, second}));
    const std::vector<Record> records = recordsOf(files.records);
    ASSERT_EQ(records.size(), 3u);
    const uint32_t continuations[] = {0, 1, 0};
    const uint32_t colours[] = {0x123456, 0xABCDEF, 0x00FF00};
    const uint32_t intensities[] = {200, 7, 255};
    const int16_t places[][2] = {{0, 0}, {30, 40}, {700, 300}};
    // The offset the next record must have: the sum of the sizes of the sprites before it, 0 for
    // the first.
    size_t next = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].continuation, continuations[i]);
        EXPECT_EQ(records[i].colour, colours[i]);
        EXPECT_EQ(records[i].intensity, intensities[i]);
        // The sprites lie one after the other, each a whole frame at its place.
        ASSERT_EQ(records[i].offset, next);
        const uint8_t* frame = files.sprites.data() + next;
        // The check is given everything up to the end of the data but returns the size of this one
        // frame, which leads to the next sprite; 0 means it was refused.
        const size_t size = checkSpriteFrame(frame, files.sprites.size() - next, SpriteEncoding::RLE7);
        ASSERT_NE(size, 0u);
        EXPECT_EQ(readSpriteFrameHeader(frame).offsetX, places[i][0]);
        EXPECT_EQ(readSpriteFrameHeader(frame).offsetY, places[i][1]);
        next += size;
    }
    // No bytes may follow the last sprite.
    EXPECT_EQ(next, files.sprites.size());
}

TEST(BriefingFiles, WritesTheTextsPartsAndSpeechOfTheBriefing) {
    TempFolder folder;
    std::string error;
    const MissionBriefing briefing = smallBriefing();
    ASSERT_TRUE(writeMissionBriefing(folder.path(), briefing, error)) << error;
    const std::vector<uint8_t> desc = readExchangeFile(folder.path(), TOGAME_FOLDER, "mis_desc");
    // "~" stands before each part's text, so one inside a text would look like the start of
    // another part. The refusal test below covers that.
    EXPECT_EQ(std::string(desc.begin(), desc.end()), "%Take the ford.~Go~Hold");
    for (size_t part = 0; part < 2; ++part) {
        const std::string name = "part" + std::to_string(part);
        // The files are compared with a second encoding of the same part; what the encoding itself
        // must hold is checked in the test above.
        const BriefingPartFiles files = encodeBriefingPart(briefing.parts[part]);
        EXPECT_EQ(readExchangeFile(folder.path(), TOGAME_FOLDER, name + ".dat"), files.sprites);
        const std::vector<uint8_t> records = readExchangeFile(folder.path(), TOGAME_FOLDER, name + ".off");
        EXPECT_EQ(std::string(records.begin(), records.end()), files.records);
    }
    // Parts are numbered from 0, so two parts end at part1.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/" + TOGAME_FOLDER + "/part2.dat"));
    // Each speech file decodes to as many samples as were written.
    const struct {
        const char* name;
        size_t samples;
    } speech[] = {{"briefing.apm", 400}, {"part0.apm", 300}, {"part1.apm", 300}};
    for (const auto& file : speech) {
        SCOPED_TRACE(file.name);
        const std::vector<uint8_t> bytes = readExchangeFile(folder.path(), TOGAME_FOLDER, file.name);
        ASSERT_GE(bytes.size(), APM_HEADER_BYTES);
        // The header keeps the number of encoded bytes behind it at offset 2; header and data
        // together must make up the whole file.
        const uint32_t count = loadU32LE(bytes.data() + 2);
        ASSERT_EQ(bytes.size(), APM_HEADER_BYTES + count);
        EXPECT_EQ(decodeApm(bytes.data() + APM_HEADER_BYTES, count).size(), file.samples);
    }
}

TEST(BriefingFiles, RefusesWhatTheScreenWouldCutShortOrCannotShowAndWritesNothing) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each case is a name
        // and one change to the briefing.
        void (*damage)(MissionBriefing&);
    };
    // Each case breaks one thing only. For five parts, resize adds copies of the valid first part,
    // so nothing but the count is wrong.
    const Case cases[] = {
        {"empty description", [](MissionBriefing& b) { b.description.clear(); }},
        {"mark in the description", [](MissionBriefing& b) { b.description = "Take~the ford"; }},
        {"empty part text", [](MissionBriefing& b) { b.parts[1].text.clear(); }},
        {"mark in a part text", [](MissionBriefing& b) { b.parts[0].text = "Go~on"; }},
        {"part without frames", [](MissionBriefing& b) { b.parts[1].frames.clear(); }},
        {"five parts", [](MissionBriefing& b) { b.parts.resize(5, b.parts[0]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a file written by one cannot fail the next.
        TempFolder folder;
        MissionBriefing briefing = smallBriefing();
        c.damage(briefing);
        std::string error;
        EXPECT_FALSE(writeMissionBriefing(folder.path(), briefing, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "/" + TOGAME_FOLDER + "/mis_desc"));
    }
}

// The JPEG decodes to the overview's size and colour, the blue, green and red bytes in their order.
TEST(BriefingFiles, OverviewCompressesToAJpegOfItsSizeAndColours) {
    // One colour, 0xRRGGBB, for every place of an 8 x 8 map, drawn 64 pixels wide; the picture
    // comes out 32 high.
    const OverviewPictureFile picture = drawOverviewPicture(
        8, 8, [](int32_t, int32_t) { return 0x3366CCu; }, 64);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(encodeBriefingOverview(picture, jpeg));
    JpegProperties properties;
    ASSERT_EQ(ijlInit(properties), JpegStatus::Ok);
    properties.source = jpeg.data();
    properties.sourceSize = jpeg.size();
    // The decoder writes into the caller's memory, so the buffer is sized for 64 x 32 and handed
    // over before the read.
    std::vector<uint8_t> rows(jpegImageSize(64, 32));
    properties.pixels = rows.data();
    properties.pixelsSize = rows.size();
    properties.rowOrder = JpegRowOrder::TopFirst;
    // The status is kept and asserted only after ijlFree, as a failing ASSERT leaves the test at
    // once and would skip the release.
    const JpegStatus read = ijlRead(properties, JpegReadMode::Image);
    (void)ijlFree(properties);
    ASSERT_EQ(read, JpegStatus::Ok);
    EXPECT_EQ(properties.width, 64u);
    EXPECT_EQ(properties.height, 32u);
    // The diamond's middle: blue 0xCC, green 0x66, red 0x33 as the decoder hands them out.
    const uint8_t* middle = rows.data() + 16 * jpegRowSize(64) + 32 * 3;
    // JPEG is lossy, so each channel may be off by up to 6.
    EXPECT_NEAR(middle[0], 0xCC, 6);
    EXPECT_NEAR(middle[1], 0x66, 6);
    EXPECT_NEAR(middle[2], 0x33, 6);
}
