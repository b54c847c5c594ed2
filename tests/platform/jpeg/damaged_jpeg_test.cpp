// Pictures cut short or damaged: every read fails with BadData, and neither the source nor the
// destination is touched past its end (both end at an inaccessible page).
#include "platform/jpeg/jpeg.h"
#include "tests/platform/jpeg/guarded_bytes.h"
#include "tests/platform/jpeg/test_pictures.h"
#include "tools/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The second byte of each segment marker. In the stream it follows a 0xFF byte, which
// segmentOffset checks on its own.
constexpr uint8_t MARKER_SOF0 = 0xC0;
constexpr uint8_t MARKER_SOF2 = 0xC2;
constexpr uint8_t MARKER_DQT = 0xDB;
constexpr uint8_t MARKER_SOS = 0xDA;

// The offset of the first header segment with the marker, walking the segments from the start
// marker up to the first scan; none when it is not there.
std::optional<size_t> segmentOffset(const std::vector<uint8_t>& bytes, uint8_t marker) {
    // The start marker is two bytes and has no length field, so the walk begins right behind it.
    size_t at = 2;
    // Four bytes must remain, two for the marker and two for the length read below. The walk also
    // stops at a byte that does not begin a marker.
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        if (bytes[at + 1] == marker)
            return at;
        // This test comes after the match, so a search for MARKER_SOS itself still succeeds.
        // Behind the scan header comes entropy-coded data, which has no segment lengths to walk.
        if (bytes[at + 1] == MARKER_SOS)
            return std::nullopt;
        // The length is big-endian and counts its own two bytes but not the marker, hence the
        // extra 2. A segment at 2 with length 0x0043 (67) puts the next one at 71.
        at += 2 + ((size_t{bytes[at + 2]} << 8) | bytes[at + 3]);
    }
    return std::nullopt;
}

// The offset just past the first scan's header: where the parameters end.
size_t headerEnd(const std::vector<uint8_t>& bytes) {
    const std::optional<size_t> scan = segmentOffset(bytes, MARKER_SOS);
    EXPECT_TRUE(scan.has_value());
    // Without a scan the result is 0, which the cut test rejects before it uses the value.
    return scan ? *scan + 2 + ((size_t{bytes[*scan + 2]} << 8) | bytes[*scan + 3]) : 0;
}

// Looks for a baseline frame first and then for a progressive one. If neither is there, the test
// is marked as failed and 0 is returned, so callers still get an offset to work with.
size_t frameOffset(const std::vector<uint8_t>& bytes) {
    std::optional<size_t> frame = segmentOffset(bytes, MARKER_SOF0);
    if (!frame)
        frame = segmentOffset(bytes, MARKER_SOF2);
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(0);
}

struct CutCase {
    std::string name;
    JpegWriterPicture picture;
    JpegWriterOptions options;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const CutCase& c) {
    return out << c.name;
}

class JpegCutShort : public testing::TestWithParam<CutCase> {};

TEST_P(JpegCutShort, EveryShorterPictureFailsAndItsParametersReadOnlyOnceTheHeaderIsWhole) {
    const CutCase& c = GetParam();
    const std::vector<uint8_t> whole = compressed(c.picture, c.options);
    const size_t parametersEnd = headerEnd(whole);
    ASSERT_GT(parametersEnd, 0u);
    // The cuts must fall on both sides of the end of the header, or one of the two expected
    // parameter results would go untested.
    ASSERT_LT(parametersEnd, whole.size());
    GuardedBytes pixels(jpegImageSize(c.picture.width, c.picture.height));
    // Starts at 1 because an empty source is refused as BadArguments, not BadData.
    for (size_t size = 1; size < whole.size(); ++size) {
        // A new buffer for each length puts the inaccessible page directly behind the last byte
        // kept.
        GuardedBytes source(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        const DecodeResult result = decodeJpeg(source.data(), source.size(), pixels.data(), pixels.size());
        ASSERT_EQ(result.image, JpegStatus::BadData) << "cut to " << size << " of " << whole.size();
        // A cut exactly at parametersEnd holds the whole header and must give Ok; one byte less
        // must give BadData.
        ASSERT_EQ(result.parameters, size < parametersEnd ? JpegStatus::BadData : JpegStatus::Ok)
            << "cut to " << size << " of " << whole.size();
    }
    GuardedBytes source(whole);
    // The uncut picture decodes into the same destination, so the failures above come from the
    // cuts and not from the picture or the buffer.
    EXPECT_EQ(decodeJpeg(source.data(), source.size(), pixels.data(), pixels.size()).image, JpegStatus::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegCutShort,
    testing::Values(CutCase{"colour", colourRamp(19, 13), {}}, CutCase{"grey", greyRamp(11, 17), {}},
                    CutCase{"colour_progressive", colourRamp(23, 9), {.progressive = true}},
                    CutCase{"colour_half_resolution_colour",
                            colourRamp(17, 17),
                            {.quality = 75, .fullColourResolution = false}}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

struct DamageCase {
    std::string name;
    // Changes the compressed bytes in place and may also shorten them.
    std::function<void(std::vector<uint8_t>&)> damage;
    bool parametersFail; // the damage is in the header, so the parameters read fails too
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c) {
    return out << c.name;
}

class JpegDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(JpegDamaged, PictureIsRefusedAsBadData) {
    const DamageCase& c = GetParam();
    std::vector<uint8_t> bytes = compressed(colourRamp(40, 24));
    c.damage(bytes);
    // Copied only after the damage, so the guard page follows the final length even when the case
    // shortened the vector.
    GuardedBytes source(bytes);
    GuardedBytes pixels(jpegImageSize(40, 24));
    const DecodeResult result = decodeJpeg(source.data(), source.size(), pixels.data(), pixels.size());
    EXPECT_EQ(result.parameters, c.parametersFail ? JpegStatus::BadData : JpegStatus::Ok);
    EXPECT_EQ(result.image, JpegStatus::BadData);
}

// Stores the high byte first, as JPEG header fields require: 0x0118 becomes 0x01, 0x18. Both bytes
// must already exist.
void putU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// The middle of the entropy-coded data of the first scan.
size_t scanMiddle(const std::vector<uint8_t>& bytes) {
    return (headerEnd(bytes) + bytes.size()) / 2;
}

// Offsets are counted from the frame's 0xFF byte: length at 2, sample precision at 4, height at 5,
// width at 7, component count at 9, and the first component's quantisation table number at 12. The
// undefined table leaves the header readable, so only the image read is expected to fail.
INSTANTIATE_TEST_SUITE_P(
    Damage, JpegDamaged,
    testing::Values(
        DamageCase{"no_start_marker", [](std::vector<uint8_t>& b) { b[1] = 0x00; }, true},
        DamageCase{"twelve_bit_samples", [](std::vector<uint8_t>& b) { b[frameOffset(b) + 4] = 12; }, true},
        DamageCase{"zero_height", [](std::vector<uint8_t>& b) { putU16(b, frameOffset(b) + 5, 0); }, true},
        DamageCase{"zero_width", [](std::vector<uint8_t>& b) { putU16(b, frameOffset(b) + 7, 0); }, true},
        DamageCase{"zero_components", [](std::vector<uint8_t>& b) { b[frameOffset(b) + 9] = 0; }, true},
        DamageCase{"frame_length_past_the_end",
                   [](std::vector<uint8_t>& b) { putU16(b, frameOffset(b) + 2, 0xFFFF); }, true},
        DamageCase{
            "table_length_past_the_end",
            [](std::vector<uint8_t>& b) { putU16(b, segmentOffset(b, MARKER_DQT).value_or(0) + 2, 0xFFFF); },
            true},
        DamageCase{"undefined_quantisation_table",
                   [](std::vector<uint8_t>& b) { b[frameOffset(b) + 12] = 3; }, false},
        DamageCase{"end_marker_inside_the_scan",
                   [](std::vector<uint8_t>& b) {
                       // An end marker overwrites two bytes, while the rest of the scan stays
                       // behind it and the size is unchanged.
                       const size_t at = scanMiddle(b);
                       b[at] = 0xFF;
                       b[at + 1] = 0xD9;
                   },
                   false},
        DamageCase{"scan_cut_and_ended",
                   [](std::vector<uint8_t>& b) {
                       const size_t at = scanMiddle(b);
                       // Shortened first, so that the marker written next forms the last two bytes
                       // of the source.
                       b.resize(at + 2);
                       b[at] = 0xFF;
                       b[at + 1] = 0xD9;
                   },
                   false}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

} // namespace
