/*
 * Checks JPEG decoding by compressing generated pictures and comparing the decoded pixels with the
 * originals. Most tests go through decodeJpeg, which runs a full cycle of initialising, reading
 * parameters, reading the image and freeing; others call those steps directly to check their order
 * and the reuse of one decoder. Refusals are checked by status, and in some tests also by a
 * destination prefilled with a pattern that must survive. The last test covers the writer's own
 * check of its input.
 */
#include "platform/jpeg/jpeg.h"
#include "tests/platform/jpeg/guarded_bytes.h"
#include "tests/platform/jpeg/test_pictures.h"
#include "tools/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The most a channel may move through compression at quality 100 with full colour resolution and
// back (rounding of the transform and of the colour conversion).
constexpr int TOLERANCE = 4;
// A non-zero fill, so bytes that the decoder leaves alone differ from the zeros it must write as
// padding.
constexpr uint8_t UNTOUCHED = 0xA5;

struct RoundTripCase {
    std::string name;
    uint32_t width;
    uint32_t height;
    bool grey;
    JpegRowOrder order;
    bool progressive;
};

// Lets GoogleTest name the case in its failure output.
std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) {
    return out << c.name;
}

class JpegRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// The destination row that holds the picture's row y.
size_t destinationRow(uint32_t y, uint32_t height, JpegRowOrder order) {
    // With BottomFirst the order is mirrored: in a picture 5 rows high, row 0 is found in
    // destination row 4 and row 4 in row 0.
    return order == JpegRowOrder::TopFirst ? y : height - 1 - y;
}

// Compresses a ramp, decodes it in the requested row order and compares each pixel with its
// source. The largest difference over all channels is gathered in worst and judged once at the
// end, while grey mismatches and padding errors stop the test at their position.
TEST_P(JpegRoundTrip, DecodesBlueGreenRedRowsWithinTheLossOfCompressionAndZeroPadding) {
    const RoundTripCase& c = GetParam();
    const JpegWriterPicture picture = c.grey ? greyRamp(c.width, c.height) : colourRamp(c.width, c.height);
    const std::vector<uint8_t> bytes = compressed(picture, {.progressive = c.progressive});
    GuardedBytes source(bytes);
    GuardedBytes pixels(jpegImageSize(c.width, c.height));
    // Without this fill, fresh zeroed pages would pass the padding check even if the decoder never
    // wrote there.
    std::memset(pixels.data(), UNTOUCHED, pixels.size());

    const DecodeResult result =
        decodeJpeg(source.data(), source.size(), pixels.data(), pixels.size(), c.order);
    ASSERT_EQ(result.parameters, JpegStatus::Ok);
    ASSERT_EQ(result.image, JpegStatus::Ok);
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.height, c.height);
    EXPECT_EQ(result.channels, c.grey ? 1u : 3u);
    EXPECT_EQ(result.colour, c.grey ? JpegColour::Grey : JpegColour::YCbCr);

    const size_t rowSize = jpegRowSize(c.width);
    int worst = 0;
    for (uint32_t y = 0; y < c.height; ++y) {
        // y counts rows of the original picture from the top; only the place of the decoded row
        // depends on the order.
        const uint8_t* row = pixels.data() + rowSize * destinationRow(y, c.height, c.order);
        for (uint32_t x = 0; x < c.width; ++x) {
            const uint8_t* out = row + 3 * x;
            if (c.grey) {
                // The grey original has one byte a pixel, but the decoded row still has three,
                // which must be equal.
                const uint8_t in = picture.pixels[size_t{c.width} * y + x];
                ASSERT_EQ(out[0], out[1]) << "grey at " << x << "," << y;
                ASSERT_EQ(out[1], out[2]) << "grey at " << x << "," << y;
                worst = std::max(worst, std::abs(out[0] - in));
            } else {
                const uint8_t* in = &picture.pixels[(size_t{c.width} * y + x) * 3];
                // The original is stored red, green, blue and the decoded pixel blue, green, red,
                // so the outer indices cross over: out[0] is compared with in[2].
                worst = std::max(
                    {worst, std::abs(out[0] - in[2]), std::abs(out[1] - in[1]), std::abs(out[2] - in[0])});
            }
        }
        // At width 1023 the pixels take 3069 of 3072 bytes, so bytes 3069 to 3071 must be zero. At
        // width 1024 the loop does not run.
        for (size_t i = size_t{3} * c.width; i < rowSize; ++i)
            ASSERT_EQ(row[i], 0) << "padding byte " << i << " of row " << y;
    }
    EXPECT_LE(worst, TOLERANCE);
}

// The widths give rows with 0, 1 and 3 padding bytes, and many sizes are not multiples of the
// 8-pixel JPEG block, so partly used blocks at the right and bottom edges are covered too.
INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegRoundTrip,
    testing::Values(
        RoundTripCase{"colour_1023_wide", 1023, 5, false, JpegRowOrder::TopFirst, false},
        RoundTripCase{"colour_1023_wide_bottom_first", 1023, 5, false, JpegRowOrder::BottomFirst, false},
        RoundTripCase{"grey_1023_wide", 1023, 4, true, JpegRowOrder::TopFirst, false},
        RoundTripCase{"grey_1023_wide_bottom_first", 1023, 4, true, JpegRowOrder::BottomFirst, false},
        RoundTripCase{"colour_one_pixel", 1, 1, false, JpegRowOrder::TopFirst, false},
        RoundTripCase{"grey_one_pixel", 1, 1, true, JpegRowOrder::TopFirst, false},
        RoundTripCase{"colour_one_column", 1, 9, false, JpegRowOrder::BottomFirst, false},
        RoundTripCase{"colour_3_wide", 3, 8, false, JpegRowOrder::TopFirst, false},
        RoundTripCase{"grey_5_wide", 5, 3, true, JpegRowOrder::BottomFirst, false},
        RoundTripCase{"colour_odd_sizes", 37, 21, false, JpegRowOrder::TopFirst, false},
        RoundTripCase{"grey_odd_sizes", 39, 23, true, JpegRowOrder::TopFirst, false},
        RoundTripCase{"colour_progressive", 45, 17, false, JpegRowOrder::BottomFirst, true},
        RoundTripCase{"grey_progressive", 19, 31, true, JpegRowOrder::TopFirst, true},
        RoundTripCase{"colour_overview_size", 1024, 512, false, JpegRowOrder::TopFirst, false}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// For example, 2 pixels take 6 bytes and round up to 8. Widths 1023 and 1024 share the row size
// 3072, and two such rows make 6144.
TEST(JpegRowSize, IsThreeBytesAPixelRoundedUpToFour) {
    EXPECT_EQ(jpegRowSize(1), 4u);
    EXPECT_EQ(jpegRowSize(2), 8u);
    EXPECT_EQ(jpegRowSize(4), 12u);
    EXPECT_EQ(jpegRowSize(5), 16u);
    EXPECT_EQ(jpegRowSize(1023), 3072u);
    EXPECT_EQ(jpegRowSize(1024), 3072u);
    EXPECT_EQ(jpegImageSize(1023, 2), 6144u);
}

TEST(JpegDecoder, BottomFirstHoldsTheTopFirstRowsInReverse) {
    const std::vector<uint8_t> bytes = compressed(colourRamp(21, 11));
    std::vector<uint8_t> top(jpegImageSize(21, 11));
    std::vector<uint8_t> bottom(top.size());
    ASSERT_EQ(decodeJpeg(bytes.data(), bytes.size(), top.data(), top.size()).image, JpegStatus::Ok);
    ASSERT_EQ(
        decodeJpeg(bytes.data(), bytes.size(), bottom.data(), bottom.size(), JpegRowOrder::BottomFirst).image,
        JpegStatus::Ok);
    const size_t rowSize = jpegRowSize(21);
    for (uint32_t y = 0; y < 11; ++y) {
        const std::vector<uint8_t> topRow(top.begin() + rowSize * y, top.begin() + rowSize * (y + 1));
        // Rows are 64 bytes here (63 rounded up). Row 0 of the top-first picture is compared with
        // bytes 640 to 703, the last row of the bottom-first one.
        const std::vector<uint8_t> bottomRow(bottom.begin() + rowSize * (10 - y),
                                             bottom.begin() + rowSize * (11 - y));
        EXPECT_EQ(topRow, bottomRow) << "row " << y;
    }
}

TEST(JpegDecoder, ImageReadNeedsNoParametersReadBefore) {
    const std::vector<uint8_t> bytes = compressed(greyRamp(13, 6));
    std::vector<uint8_t> expected(jpegImageSize(13, 6));
    // The reference comes from decodeJpeg, which reads the parameters before the image.
    ASSERT_EQ(decodeJpeg(bytes.data(), bytes.size(), expected.data(), expected.size()).image, JpegStatus::Ok);

    std::vector<uint8_t> pixels(expected.size());
    JpegProperties properties;
    ASSERT_EQ(ijlInit(properties), JpegStatus::Ok);
    properties.source = bytes.data();
    properties.sourceSize = bytes.size();
    properties.pixels = pixels.data();
    properties.pixelsSize = pixels.size();
    // The first read on this decoder is the image itself, so it has to work out the header on its
    // own and also fill in the width and height checked below.
    EXPECT_EQ(ijlRead(properties, JpegReadMode::Image), JpegStatus::Ok);
    EXPECT_EQ(properties.width, 13u);
    EXPECT_EQ(properties.height, 6u);
    EXPECT_EQ(ijlFree(properties), JpegStatus::Ok);
    EXPECT_EQ(pixels, expected);
}

TEST(JpegDecoder, OneDecoderDecodesPicturesInTurn) {
    const std::vector<uint8_t> colour = compressed(colourRamp(30, 10));
    const std::vector<uint8_t> grey = compressed(greyRamp(7, 12));
    // Each picture is first decoded by a decoder of its own, as the reference for the shared one.
    std::vector<uint8_t> colourAlone(jpegImageSize(30, 10));
    std::vector<uint8_t> greyAlone(jpegImageSize(7, 12));
    ASSERT_EQ(decodeJpeg(colour.data(), colour.size(), colourAlone.data(), colourAlone.size()).image,
              JpegStatus::Ok);
    ASSERT_EQ(decodeJpeg(grey.data(), grey.size(), greyAlone.data(), greyAlone.size()).image, JpegStatus::Ok);

    JpegProperties properties;
    ASSERT_EQ(ijlInit(properties), JpegStatus::Ok);
    const std::vector<uint8_t> garbage(100, 0x42);
    // The garbage comes between two good pictures to show that a failed read leaves the decoder
    // usable. The colour picture returns at the end to show that the smaller grey one left nothing
    // behind that changes the result.
    for (const std::vector<uint8_t>* bytes : {&colour, &garbage, &grey, &colour}) {
        properties.source = bytes->data();
        properties.sourceSize = bytes->size();
        ASSERT_EQ(ijlRead(properties, JpegReadMode::Parameters),
                  bytes == &garbage ? JpegStatus::BadData : JpegStatus::Ok);
        // A failed parameters read gives no size to allocate for, so the image read is left out.
        if (bytes == &garbage)
            continue;
        // Sized from the parameters just read. The buffer lives for one round only, so the pointer
        // must be set again in each round.
        std::vector<uint8_t> pixels(jpegImageSize(properties.width, properties.height));
        properties.pixels = pixels.data();
        properties.pixelsSize = pixels.size();
        ASSERT_EQ(ijlRead(properties, JpegReadMode::Image), JpegStatus::Ok);
        EXPECT_EQ(pixels, bytes == &grey ? greyAlone : colourAlone);
    }
    EXPECT_EQ(ijlFree(properties), JpegStatus::Ok);
}

struct ChannelCase {
    std::string name;
    JpegWriterColour colour;
    uint32_t channels;
};

std::ostream& operator<<(std::ostream& out, const ChannelCase& c) {
    return out << c.name;
}

class JpegChannels : public testing::TestWithParam<ChannelCase> {};

// The parameters read succeeds and reports the real channel count, so a caller can learn why the
// image read then refuses the picture.
TEST_P(JpegChannels, OtherThanOneOrThreeChannelsAreReportedAndTheImageRefusedUntouched) {
    const ChannelCase& c = GetParam();
    const std::vector<uint8_t> bytes = compressed(flatPicture(16, 8, c.colour, 200));
    GuardedBytes source(bytes);
    // The destination is large enough, so the refusal can only be due to the channels.
    std::vector<uint8_t> pixels(jpegImageSize(16, 8), UNTOUCHED);
    const DecodeResult result = decodeJpeg(source.data(), source.size(), pixels.data(), pixels.size());
    EXPECT_EQ(result.parameters, JpegStatus::Ok);
    EXPECT_EQ(result.channels, c.channels);
    EXPECT_EQ(result.colour, JpegColour::Other);
    EXPECT_EQ(result.image, JpegStatus::UnsupportedChannels);
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), UNTOUCHED));
}

INSTANTIATE_TEST_SUITE_P(Pictures, JpegChannels,
                         testing::Values(ChannelCase{"cmyk", JpegWriterColour::Cmyk, 4},
                                         ChannelCase{"two_channels", JpegWriterColour::TwoChannel, 2}),
                         [](const testing::TestParamInfo<ChannelCase>& info) { return info.param.name; });

TEST(JpegDecoder, DestinationSmallerThanThePictureIsRefusedUntouched) {
    const std::vector<uint8_t> bytes = compressed(colourRamp(9, 4));
    std::vector<uint8_t> pixels(jpegImageSize(9, 4), UNTOUCHED);
    // A row of 9 pixels takes 28 bytes and the picture 112. Offering 111 must be refused before
    // any pixel is written.
    EXPECT_EQ(decodeJpeg(bytes.data(), bytes.size(), pixels.data(), pixels.size() - 1).image,
              JpegStatus::BadArguments);
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), UNTOUCHED));
    // A null destination is refused even though the stated size is sufficient.
    EXPECT_EQ(decodeJpeg(bytes.data(), bytes.size(), nullptr, pixels.size()).image, JpegStatus::BadArguments);
}

TEST(JpegDecoder, MissingOrEmptySourceIsRefused) {
    const std::vector<uint8_t> bytes = compressed(greyRamp(4, 4));
    std::vector<uint8_t> pixels(jpegImageSize(4, 4));
    // Pointer and size are tested separately: first null with a real size, then a real pointer
    // with size 0.
    const DecodeResult none = decodeJpeg(nullptr, bytes.size(), pixels.data(), pixels.size());
    EXPECT_EQ(none.parameters, JpegStatus::BadArguments);
    EXPECT_EQ(none.image, JpegStatus::BadArguments);
    const DecodeResult empty = decodeJpeg(bytes.data(), 0, pixels.data(), pixels.size());
    EXPECT_EQ(empty.parameters, JpegStatus::BadArguments);
    EXPECT_EQ(empty.image, JpegStatus::BadArguments);
}

// Walks one set of properties through its states: not initialised, initialised, freed and
// initialised again. Reading or freeing without a decoder, and initialising twice, must give
// BadState.
TEST(JpegDecoder, ReadsAndFreeNeedAnInitialisedDecoder) {
    const std::vector<uint8_t> bytes = compressed(greyRamp(4, 4));
    JpegProperties properties;
    properties.source = bytes.data();
    properties.sourceSize = bytes.size();
    EXPECT_EQ(ijlRead(properties, JpegReadMode::Parameters), JpegStatus::BadState);
    EXPECT_EQ(ijlFree(properties), JpegStatus::BadState);

    ASSERT_EQ(ijlInit(properties), JpegStatus::Ok);
    EXPECT_EQ(ijlInit(properties), JpegStatus::BadState);
    // The refused second initialisation must leave the first decoder working.
    EXPECT_EQ(ijlRead(properties, JpegReadMode::Parameters), JpegStatus::Ok);
    EXPECT_EQ(ijlFree(properties), JpegStatus::Ok);
    EXPECT_EQ(ijlFree(properties), JpegStatus::BadState);
    EXPECT_EQ(ijlRead(properties, JpegReadMode::Parameters), JpegStatus::BadState);

    // Freed, the properties take a decoder again.
    ASSERT_EQ(ijlInit(properties), JpegStatus::Ok);
    EXPECT_EQ(ijlRead(properties, JpegReadMode::Parameters), JpegStatus::Ok);
    EXPECT_EQ(properties.width, 4u);
    EXPECT_EQ(ijlFree(properties), JpegStatus::Ok);
}

TEST(JpegWriter, RefusesPixelsThatDoNotFillThePicture) {
    // Starts with content, so the check for empty below proves that a refused write clears the
    // output.
    std::vector<uint8_t> bytes{1, 2, 3};
    JpegWriterPicture picture = colourRamp(5, 5);
    // Leaves 74 bytes where 5 x 5 pixels of three channels need 75.
    picture.pixels.pop_back();
    EXPECT_FALSE(writeJpeg(picture, {}, bytes));
    EXPECT_TRUE(bytes.empty());
    // A width of 0 is refused although the empty pixel list matches the size of 0 bytes.
    EXPECT_FALSE(
        writeJpeg(JpegWriterPicture{.width = 0, .height = 3, .colour = JpegWriterColour::Grey, .pixels = {}},
                  {}, bytes));
}

} // namespace
