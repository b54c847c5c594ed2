// The briefing's loading steps over bytes: the texts cut from "mis_desc", the map picture scaled from
// "mis_mini1024" and cut to its diamond, the parts' records and the check of their sprites, the colour
// tables and the frames of an animation.
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "menu/menu_host.h"
#include "menu/screens/briefing_part.h"
#include "menu/screens/briefing_picture.h"
#include "menu/screens/briefing_texts.h"
#include "tools/mission/briefing_files.h"
#include "tools/mission/overview_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Packing drops the low 3, 2 and 3 bits of red, green and blue, so two colours compare equal here
// when they differ by less than such a step: red 50 and 51 both give 6.
uint16_t rgb565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A picture whose pixel (x, y from the top) has the colour 0xRRGGBB of `colour`.
OverviewPictureFile picture(uint32_t w, uint32_t h,
                            const std::function<uint32_t(uint32_t, uint32_t)>& colour) {
    OverviewPictureFile file;
    file.width = w;
    file.height = h;
    file.pixels.assign(size_t{w} * h * 3, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t rgb = colour(x, y);
            // The three bytes of a pixel go blue, green, red: 0xC08040 is stored as 0x40, 0x80,
            // 0xC0.
            uint8_t* at = file.at(x, y);
            at[0] = static_cast<uint8_t>(rgb);
            at[1] = static_cast<uint8_t>(rgb >> 8);
            at[2] = static_cast<uint8_t>(rgb >> 16);
        }
    return file;
}

// The scaled picture of a file's bytes (asserting that they are read).
std::vector<uint16_t> scaled(const Bytes& bytes) {
    BriefingPictureSource source;
    // EXPECT and not ASSERT, since a fatal assertion can only return from a void function. A
    // refused picture therefore gives an empty vector, which `at` must not index.
    EXPECT_TRUE(readBriefingPicture(bytes, source));
    return source.pixels != nullptr ? scaleBriefingPicture(source) : std::vector<uint16_t>{};
}

// Row by row from the top: column 385 of row 193 is entry 193 x 768 + 385 = 148609. Nothing checks
// the range, so c and r have to lie on the map.
uint16_t at(const std::vector<uint16_t>& pixels, int32_t c, int32_t r) {
    return pixels[static_cast<size_t>(r) * BRIEFING_MAP_WIDTH + c];
}

// A colour that tells its pixel's place.
uint32_t placeColour(uint32_t x, uint32_t y) {
    // Each channel keeps the low byte of its sum. Pixel (400, 100) gives 2800 -> 0xF0, 500 -> 0xF4
    // and 700 -> 0xBC, the colour 0xF0F4BC.
    return ((x * 7 & 0xFF) << 16) | ((y * 5 & 0xFF) << 8) | ((x + 3 * y) & 0xFF);
}

TEST(BriefingTexts, PiecesEndAtTheFirstEmptyOne) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> pieces;
    };
    // Piece 0 is the text of the whole briefing and pieces 1 to 4 those of the parts, hence the
    // limit of five. A tilde at the very end adds no empty piece, while an empty piece in the
    // middle hides what follows it.
    const Case cases[] = {
        {"two tildes after the second piece", "Desc~One~~Hidden~Never", {"Desc", "One"}},
        {"a leading percent is skipped", "%Desc~One~", {"Desc", "One"}},
        {"a last piece without a tilde", "Desc~One~Two", {"Desc", "One", "Two"}},
        {"at most five pieces", "a~b~c~d~e~f~g", {"a", "b", "c", "d", "e"}},
        {"an empty first piece ends at once", "~Never", {}},
        {"an empty text", "", {}},
        {"line ends stay in the text", "Line 1\r\nLine 2~Part", {"Line 1\r\nLine 2", "Part"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutBriefingTexts(bytesOf(c.text)), c.pieces) << c.name;
}

TEST(BriefingPicture, APictureTwiceAsWideIsSampledAtEverySecondPixel) {
    // 1536 / 768 is a scale of exactly 2, so map pixel (c, r) falls on picture pixel (2c, 2r) with
    // nothing to mix, and the expected colour can be computed directly.
    const std::vector<uint16_t> pixels = scaled(encodeMisMini1024(picture(1536, 768, placeColour)));
    // Fatal, because the loop below indexes the vector without a range check.
    ASSERT_EQ(pixels.size(), size_t{768} * 384);
    int32_t checked = 0;
    for (int32_t r = 0; r < BRIEFING_MAP_HEIGHT; r += 7)
        for (int32_t c = 0; c < BRIEFING_MAP_WIDTH; c += 5) {
            // Pixels outside the diamond hold BRIEFING_MAP_TRANSPARENT and not a sampled colour.
            if (!insideBriefingDiamond(c, r))
                continue;
            const uint32_t rgb = placeColour(2 * static_cast<uint32_t>(c), 2 * static_cast<uint32_t>(r));
            ASSERT_EQ(at(pixels, c, r), rgb565(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF))
                << "c " << c << " r " << r;
            ++checked;
        }
    // The steps of 5 and 7 leave about 4200 points inside the diamond. Without this count the test
    // would pass with nothing compared if insideBriefingDiamond refused every point.
    EXPECT_GT(checked, 1000);
}

TEST(BriefingPicture, AFractionalScaleMixesTheFourNeighboursAndTruncates) {
    // 1152 = 1.5 x 768: column 385 samples x = 577.5 between columns 577 and 578, row 193 y = 289.5
    // between rows 289 and 290. Red 101 in column 577 only; green 10 in row 289, 13 in row 290.
    const auto colour = [](uint32_t x, uint32_t y) {
        const uint32_t red = x == 577 ? 101 : 0;
        // Green is what tells truncation from rounding: 11 >> 2 is 2, but 12 >> 2 would be 3. Red
        // 50 and 51 pack to the same value, so red only shows that the two columns are mixed.
        const uint32_t green = y == 289 ? 10 : y == 290 ? 13 : 0;
        return (red << 16) | (green << 8);
    };
    const std::vector<uint16_t> pixels = scaled(encodeMisMini1024(picture(1152, 576, colour)));
    // Red (101 + 0) / 2 = 50.5 -> 50; green (10 + 13) / 2 = 11.5 -> 11.
    EXPECT_EQ(at(pixels, 385, 193), rgb565(50, 11, 0));
    // At a whole position the right and lower neighbours must weigh nothing. Column 577 and row
    // 289 are those neighbours here, so any leak from them would colour this pixel.
    EXPECT_EQ(at(pixels, 384, 192), rgb565(0, 0, 0)) << "x = 576, y = 288 are whole: no red, no green";
    // Column 386 samples x = 579 exactly, away from the red.
    EXPECT_EQ(at(pixels, 386, 193), rgb565(0, 11, 0));
}

TEST(BriefingPicture, RowsAreReadWithTheStoredRowSize) {
    // 1023 pixels need 3069 bytes a row; the file pads each to 3072. Read at 3069 a row, every row
    // would slip by a pixel more than the one above and pull padding into the picture.
    const std::vector<uint16_t> pixels =
        scaled(encodeMisMini1024(picture(1023, 512, [](uint32_t, uint32_t) { return 0xC08040u; })));
    // The whole map is scanned because a wrong row size shifts each row further than the last, so
    // a few points near the top could still look right.
    for (int32_t r = 0; r < BRIEFING_MAP_HEIGHT; ++r) {
        for (int32_t c = 0; c < BRIEFING_MAP_WIDTH; ++c) {
            if (insideBriefingDiamond(c, r)) {
                ASSERT_EQ(at(pixels, c, r), rgb565(0xC0, 0x80, 0x40)) << "c " << c << " r " << r;
            }
        }
    }
}

TEST(BriefingPicture, ANarrowPictureIsTakenPixelForPixelAndItsLastColumnAndRowRepeat) {
    // 767 x 300 at scale 1: column c and row r are the picture's own, past the edge its last ones.
    const std::vector<uint16_t> pixels = scaled(encodeMisMini1024(picture(767, 300, placeColour)));
    // The expected colour clamps the position to the last column, 766, and the last row, 299:
    // column 767 reads column 766 and row 320 reads row 299.
    const auto expected = [](uint32_t x, uint32_t y) {
        const uint32_t rgb = placeColour(std::min(x, 766u), std::min(y, 299u));
        return rgb565(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    };
    // The four points lie inside the diamond, or they would read as transparent. The outermost,
    // (767, 192), has |767 - 384| + 0 = 383, which is within 384.
    EXPECT_EQ(at(pixels, 400, 100), expected(400, 100));
    EXPECT_EQ(at(pixels, 384, 299), expected(384, 299));
    EXPECT_EQ(at(pixels, 384, 320), expected(384, 320)) << "row 320 takes row 299";
    EXPECT_EQ(at(pixels, 767, 192), expected(767, 192)) << "column 767 takes column 766";
}

TEST(BriefingPicture, OnlyTheMapDiamondIsShown) {
    // A picture of the map's own size is taken at scale 1. Its colour has to differ from
    // BRIEFING_MAP_TRANSPARENT once packed, or map and surroundings could not be told apart.
    const std::vector<uint16_t> pixels =
        scaled(encodeMisMini1024(picture(768, 384, [](uint32_t, uint32_t) { return 0x204060u; })));
    // The corners are far outside the diamond: (0, 0) gives 384 + 384 = 768 and (767, 383) gives
    // 383 + 382 = 765, against a limit of 384.
    for (const auto& [c, r] : {std::pair{0, 0}, {767, 0}, {0, 383}, {767, 383}})
        EXPECT_EQ(at(pixels, c, r), BRIEFING_MAP_TRANSPARENT) << c << ", " << r;
    EXPECT_EQ(at(pixels, 384, 192), rgb565(0x20, 0x40, 0x60));
    // The edge: |c - 384| + 2 |r - 192| = 384 is on the map, 385 is not.
    EXPECT_NE(at(pixels, 0, 192), BRIEFING_MAP_TRANSPARENT) << "384 + 0";
    EXPECT_NE(at(pixels, 384, 0), BRIEFING_MAP_TRANSPARENT) << "0 + 2 x 192";
    EXPECT_EQ(at(pixels, 385, 0), BRIEFING_MAP_TRANSPARENT) << "1 + 2 x 192";
    // The centre is pixel (384, 192), so the diamond is not symmetric on the map: row 0 holds
    // column 384 alone, while row 383, at 2 x 191 = 382, holds columns 382 to 386.
    EXPECT_NE(at(pixels, 383, 383), BRIEFING_MAP_TRANSPARENT) << "1 + 2 x 191";
}

TEST(BriefingPicture, FilesWhoseSizesDoNotHoldThePictureAreRefused) {
    const OverviewPictureFile base = picture(100, 50, placeColour);
    const auto withSizes = [&](std::optional<uint32_t> w, std::optional<uint32_t> h,
                               std::optional<uint32_t> row) {
        // A fresh copy for each case: the pixels stay those of the 100 x 50 picture, and only the
        // sizes given here disagree with them.
        OverviewPictureFile file = base;
        file.widthOverride = w;
        file.heightOverride = h;
        file.rowSizeOverride = row;
        return encodeMisMini1024(file);
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The last row lacks its final byte, the smallest possible shortage.
    Bytes cut = encodeMisMini1024(base);
    cut.pop_back();
    // A row needs 100 x 3 = 300 bytes, so 299 is one too few, and 51 rows need 15300 bytes where
    // the pixels are 15000. In the last case 0x40000000 x 0x40000000 is 2 to the power 60, whose
    // low 32 bits are 0: a 32-bit product would seem to fit any file.
    const Case cases[] = {
        {"shorter than its header", Bytes(11, 0)},
        {"width 0", withSizes(0u, std::nullopt, std::nullopt)},
        {"height 0", withSizes(std::nullopt, 0u, std::nullopt)},
        {"a row size below three bytes a pixel", withSizes(std::nullopt, std::nullopt, 299u)},
        {"one byte short of its rows", cut},
        {"more rows than the file holds", withSizes(std::nullopt, 51u, std::nullopt)},
        {"rows so large that their product passes 32 bits",
         withSizes(std::nullopt, 0x40000000u, 0x40000000u)},
    };
    for (const Case& c : cases) {
        BriefingPictureSource source;
        EXPECT_FALSE(readBriefingPicture(c.bytes, source)) << c.name;
    }
    // The counter-check: the same picture with its true sizes is read, so each refusal above comes
    // from the one thing changed. 300 bytes is a multiple of four and needs no padding.
    BriefingPictureSource source;
    EXPECT_TRUE(readBriefingPicture(encodeMisMini1024(base), source));
    EXPECT_EQ(source.rowSize, 300u);
}

TEST(BriefingPicture, TheEncodedPictureIsOneWholeDirectFrameOfTheMapsSize) {
    const std::vector<uint16_t> pixels = scaled(encodeMisMini1024(picture(1024, 512, placeColour)));
    const Bytes frame = encodeBriefingPicture(pixels);
    // Fatal, since the header is read from frame.data() below.
    ASSERT_FALSE(frame.empty());
    // The check gives the length of the frame it finds. Equality with the whole size means that
    // the frame is complete and that no stray bytes follow it.
    EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::DIRECT), frame.size());
    const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
    EXPECT_EQ(header.width, 768);
    EXPECT_EQ(header.height, 384);
    EXPECT_EQ(header.offsetX, 0);
    EXPECT_EQ(header.offsetY, 0);
}

TEST(BriefingRecords, EachLineOfFourNumbersIsARecord) {
    // The fields of a line are continuation, sprite offset, colour and intensity, parted by spaces
    // or tabs. Of these seven lines the empty one, the words and the two numbers alone are passed
    // over without stopping the reading.
    const std::string text = "0 0 16711680 255\r\n"
                             "1\t120 255 128\n"
                             "\n"
                             "not a record\n"
                             "2 3\n"
                             "0 -5 4294967295 300   \r\n"
                             "7 8 9 10";
    const std::vector<BriefingRecord> records = parseBriefingRecords(bytesOf(text));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].continuation, 0u);
    EXPECT_EQ(records[0].colour, 0xFF0000u);
    EXPECT_EQ(records[0].intensity, 255);
    EXPECT_EQ(records[1].continuation, 1u);
    EXPECT_EQ(records[1].spriteOffset, 120);
    EXPECT_EQ(records[1].intensity, 128);
    // The reader keeps a negative offset as it stands. Whether an offset is usable is decided
    // later, in BriefingPart::load, which knows the data.
    EXPECT_EQ(records[2].spriteOffset, -5);
    // 4294967295 is the largest 32-bit value, so the colour must be read as unsigned.
    EXPECT_EQ(records[2].colour, 0xFFFFFFFFu);
    // 300 does not saturate at 255 but wraps to 44.
    EXPECT_EQ(records[2].intensity, 300 & 0xFF) << "the intensity is a byte";
    EXPECT_EQ(records[3].intensity, 10) << "the last line needs no line end";
}

TEST(BriefingColours, TheTableScalesTheColourByEntryAndIntensity) {
    const std::array<uint32_t, 256> dark = briefingColourTable(0xFFFFFF, 0, nullptr);
    for (size_t i = 0; i < dark.size(); ++i)
        ASSERT_EQ(dark[i], 0u) << "entry " << i << " of intensity 0";
    // Red 0xFF (low byte), green 0x80, blue 0x40.
    const std::array<uint32_t, 256> table = briefingColourTable(0x4080FF, 255, nullptr);
    // A record's colour has red in its low byte, 0xBBGGRR, the reverse of the 0xRRGGBB used for
    // the pictures above. With nullptr as the last argument the entries come out as RGB565.
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[255], rgb565(0xFF, 0x80, 0x40));
    // Entry 128: 255 x 128 / 255 = 128, 128 x 128 / 255 = 64.25 -> 64, 64 x 128 / 255 = 32.1 -> 32.
    EXPECT_EQ(table[128], rgb565(128, 64, 32));
    // Half intensity at entry 255: 255 x 255 x 127 / 65025 = 127.
    EXPECT_EQ(briefingColourTable(0x0000FF, 127, nullptr)[255], rgb565(127, 0, 0));
}

// A part of three sprites (values 1, 2, 3 over a 4 x 2 block) with the records given as (continuation,
// sprite).
struct PartFiles {
    // The sprites' frames in one block; `offsets` holds the byte at which each begins, which is
    // what a record refers to.
    Bytes data;
    std::vector<int32_t> offsets;
};

PartFiles threeSprites() {
    PartFiles files;
    std::vector<BriefingSpritePicture> sprites;
    for (uint8_t value = 1; value <= 3; ++value)
        sprites.push_back({.width = 4, .height = 2, .values = Bytes(8, value), .x = value, .y = 0});
    // The offsets are filled in by the encoder, so the tests take them from here and never compute
    // a frame's length themselves.
    files.data = encodeBriefingPartData(sprites, files.offsets);
    return files;
}

TEST(BriefingPart, ARecordWhoseSpriteDoesNotLieInTheDataRefusesThePart) {
    const PartFiles files = threeSprites();
    // Signed and 64 bits wide, so that the cases can step before the start and past the end
    // without wrapping.
    const auto size = static_cast<int64_t>(files.data.size());
    struct Case {
        const char* name;
        int64_t offset;
        bool fits;
    };
    const Case cases[] = {
        {"the first sprite", files.offsets[0], true},
        {"the last sprite", files.offsets[2], true},
        {"past the end", size, false},
        {"far past the end", size + 1000, false},
        {"negative", -1, false},
        {"inside a sprite's rows: no frame there", files.offsets[1] + 3, false},
        {"a header in the last bytes", size - 4, false},
    };
    for (const Case& c : cases) {
        BriefingPart part;
        // The first record is always good. A loader that checked only the first record, or kept
        // the good ones, would fail here: one bad record refuses the whole part.
        const std::string records =
            encodeBriefingRecords({{0, files.offsets[0], 0xFF, 255}, {0, c.offset, 0xFF, 255}});
        // The result, loaded() and the records must agree: a refused part is left without any
        // records.
        EXPECT_EQ(part.load(files.data, bytesOf(records)), c.fits) << c.name;
        EXPECT_EQ(part.loaded(), c.fits) << c.name;
        EXPECT_EQ(part.records().empty(), !c.fits) << c.name;
    }
    // A frame whose rows claim more than the data holds.
    Bytes cut = files.data;
    // The last sprite keeps its full header and only three bytes of its rows, so a check of the
    // header alone would accept it. The rows themselves have to be walked.
    cut.resize(static_cast<size_t>(files.offsets[2]) + SPRITE_HEADER_BYTES + 3);
    BriefingPart part;
    EXPECT_FALSE(part.load(cut, bytesOf(encodeBriefingRecords({{0, files.offsets[2], 0xFF, 255}}))));
}

// Records the part drawing calls on a screen of nothing but the drawer.
struct DrawnRecord {
    int32_t x, y, depth;
    // A copy, because the drawer gets only a pointer to a table of the caller. The frame stays a
    // pointer: it is compared with an address and never read.
    std::array<uint32_t, 256> table;
    const SpriteFrame* frame;
};
// The drawer is a plain function pointer without a context argument, so its calls are collected in
// a global, which the fixture empties before and after each test.
std::vector<DrawnRecord> g_drawn;

void recordDraw(int32_t x, int32_t y, int32_t depth, const uint32_t* table, const SpriteFrame* frame) {
    DrawnRecord drawn{x, y, depth, {}, frame};
    std::copy(table, table + 256, drawn.table.begin());
    g_drawn.push_back(drawn);
}

class BriefingPartDrawing : public ::testing::Test {
  protected:
    BriefingPartDrawing() {
        screen_ = std::make_unique<ScreenDesc>();
        // The masks describe RGB565. The shifts fit them: red's top bit 0x8000 moved right by 5 is
        // green's top bit 0x0400, and by 11 blue's, 0x0010.
        screen_->redMask[0] = screen_->redMask[1] = 0xF800;
        screen_->greenMask[0] = screen_->greenMask[1] = 0x07E0;
        screen_->blueMask[0] = screen_->blueMask[1] = 0x001F;
        screen_->greenShift = 5;
        screen_->blueShift = 11;
        screen_->draw.drawSpriteRle7SortedAlpha = recordDraw;
        g_menuScreen = screen_.get();
        g_drawn.clear();
    }
    ~BriefingPartDrawing() override {
        // The destructor's body runs before screen_ is destroyed, so the global never points to a
        // screen that is gone.
        g_menuScreen = nullptr;
        g_drawn.clear();
    }
    std::unique_ptr<ScreenDesc> screen_;
};

TEST_F(BriefingPartDrawing, FramesAreRecordsUpToTheNextZeroContinuationEachShownAtLeast34Ms) {
    const PartFiles files = threeSprites();
    BriefingPart part;
    // Frame 1: sprites 0 and 1; frame 2: sprite 2 at intensity 0.
    ASSERT_TRUE(part.load(files.data, bytesOf(encodeBriefingRecords({{0, files.offsets[0], 0x0000FF, 255},
                                                                     {5, files.offsets[1], 0x00FF00, 255},
                                                                     {0, files.offsets[2], 0xFFFFFF, 0}}))));
    // The frame is drawn first and the step comes after it, so this one call draws records 0 and 1
    // and already moves on to record 2. Continuation 5 shows that any nonzero value, not just 1,
    // joins a record to its frame.
    EXPECT_FALSE(part.animate(100)) << "the first frame is drawn, then the second begins";
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0].x, 12);
    EXPECT_EQ(g_drawn[0].y, 184);
    EXPECT_EQ(g_drawn[0].depth, 0);
    // The frame handed to the drawer lies in the part's own data, which must therefore outlive the
    // drawing.
    EXPECT_EQ(g_drawn[0].frame,
              reinterpret_cast<const SpriteFrame*>(part.spriteData().data() + files.offsets[0]));
    EXPECT_EQ(g_drawn[0].table[255], rgb565(255, 0, 0));
    EXPECT_EQ(g_drawn[1].table[255], rgb565(0, 255, 0));
    // The index of the frame's first record, not a frame number: the first frame took two records,
    // so the second starts at 2.
    EXPECT_EQ(part.frameStart(), 2u);
    g_drawn.clear();
    EXPECT_FALSE(part.animate(133)) << "33 ms later the frame stays";
    EXPECT_EQ(part.frameStart(), 2u);
    // A record of intensity 0 is still drawn, through a table of zeros.
    ASSERT_EQ(g_drawn.size(), 1u);
    for (uint32_t entry : g_drawn[0].table)
        ASSERT_EQ(entry, 0u) << "intensity 0 draws black";
    // The 34 ms count from the step at 100, not from the drawing at 133. After the last record the
    // start returns to 0, and true reports the finished cycle.
    EXPECT_TRUE(part.animate(134)) << "34 ms after the last step the cycle completes";
    EXPECT_EQ(part.frameStart(), 0u);
    EXPECT_TRUE(BriefingPart().animate(500)) << "an unloaded part has nothing to wait for";
}

} // namespace
