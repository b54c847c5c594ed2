// The overview picture of a mission: a JPEG becomes rows from the top of blue, green and red padded to
// the row size; the stored picture is the fallback for a missing, broken or unsupported JPEG; with
// neither nothing is written.
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "menu/net/mission_pictures.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tests/platform/jpeg/test_pictures.h"
#include "tools/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The most a decoded channel may differ from the picture compressed at quality 100.
constexpr int TOLERANCE = 4;

// EXPECT is used because ASSERT can't return from a function with a result. After a failed write
// the test goes on with whatever bytes there are.
Bytes jpegOf(const JpegWriterPicture& picture) {
    Bytes bytes;
    EXPECT_TRUE(writeJpeg(picture, {}, bytes));
    return bytes;
}

// 12 bytes of header and 8 x 4 pixels of three bytes make 108. The bytes are a mere pattern,
// header included, so the fallback has to be a plain copy that does not interpret them.
const Bytes STORED_PICTURE = patternBytes(12 + 8 * 4 * 3, 5);

class MissionPicturesTest : public ExchangeLoaderTest {
  protected:
    // The picture step is called directly, without the mission loader around it, so its target
    // folder is made here.
    void SetUp() override { makeFolder("XCHNG/TOGAME"); }

    // Runs the picture step on a container of the chunks.
    void unpack(std::vector<ContainerChunk> chunks) {
        // The chunks come by value, so the added one does not end up in the caller's list.
        chunks.push_back(makeContainerChunk("P-INFO", Bytes(12, 0)));
        writeContainerFile(
            "mission.ksm",
            {.magic = CONTAINER_MAGIC_SINGLE, .version = CONTAINER_VERSION, .chunks = std::move(chunks)});
        ChunkFile file{FileStream()};
        // A failure here leaves only this helper; the calling test goes on to its own checks of
        // the output file.
        ASSERT_TRUE(file.open(path("mission.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
        unpackMissionPicture(file, FileStream());
    }

    // The file written from the picture, checked against it pixel by pixel.
    void expectDecoded(const JpegWriterPicture& picture) {
        const Bytes file = togameFile("mis_mini1024");
        // Rounds three bytes per pixel up to a multiple of four. Width 5 gives 15 and becomes 16,
        // width 1023 gives 3069 and becomes 3072, width 1024 gives 3072 and stays.
        const uint32_t rowSize = (3 * picture.width + 3) / 4 * 4;
        // Has to stop the function on a mismatch, since the loops below read through raw pointers
        // up to this size. A 1023 x 9 picture takes 12 + 9 * 3072 = 27660 bytes.
        ASSERT_EQ(file.size(), 12 + size_t{picture.height} * rowSize);
        EXPECT_EQ(loadU32LE(file.data()), picture.width);
        EXPECT_EQ(loadU32LE(file.data() + 4), picture.height);
        EXPECT_EQ(loadU32LE(file.data() + 8), rowSize);
        const bool grey = picture.colour == JpegWriterColour::Grey;
        // Collects the largest difference of the whole picture, so a failure reports one number
        // instead of one line per pixel.
        int worst = 0;
        for (uint32_t y = 0; y < picture.height; ++y) {
            const uint8_t* row = file.data() + 12 + size_t{y} * rowSize;
            for (uint32_t x = 0; x < picture.width; ++x) {
                const uint8_t* out = row + 3 * x;
                if (grey) {
                    // The source has one byte per grey pixel and no row padding, so its index uses
                    // the width and not rowSize.
                    const int in = picture.pixels[size_t{picture.width} * y + x];
                    // The three channels must be exactly equal; the tolerance applies only to
                    // their distance from the source.
                    ASSERT_EQ(out[0], out[1]);
                    ASSERT_EQ(out[1], out[2]);
                    worst = std::max(worst, std::abs(out[0] - in));
                } else {
                    // The source stores red, green, blue and the file blue, green, red, so output
                    // byte 0 is held against input byte 2.
                    const uint8_t* in = &picture.pixels[(size_t{picture.width} * y + x) * 3];
                    worst = std::max({worst, std::abs(out[0] - in[2]), std::abs(out[1] - in[1]),
                                      std::abs(out[2] - in[0])});
                }
            }
            // Padding bytes must be written as zero and not left with stray values: three per row
            // at width 1023, none at 1024.
            for (uint32_t i = 3 * picture.width; i < rowSize; ++i)
                ASSERT_EQ(row[i], 0) << "padding byte " << i << " of row " << y;
        }
        EXPECT_LE(worst, TOLERANCE);
    }
};

TEST_F(MissionPicturesTest, ColourPicture1023WideGivesPaddedRowsFromTheTop) {
    // Green rises from the top row to the bottom one, so rows stored bottom-up would fail.
    const JpegWriterPicture picture = colourRamp(1023, 9);
    unpack(
        {makeContainerChunk("I-JPG1024", jpegOf(picture)), makeContainerChunk("I-MIS1024", STORED_PICTURE)});
    expectDecoded(picture);
    const Bytes file = togameFile("mis_mini1024");
    // A failed ASSERT in expectDecoded does not end this test, so the index below needs its own
    // guard.
    ASSERT_FALSE(file.empty());
    // Offset 13 is the green byte of the first pixel after the header, which is close to zero only
    // if the top row was stored first.
    EXPECT_LE(file[12 + 1], TOLERANCE) << "the top row comes first";
}

TEST_F(MissionPicturesTest, GreyPicturesGiveEqualChannels) {
    // The widths cover one, three and no padding bytes per row.
    for (uint32_t width : {5u, 1023u, 1024u}) {
        SCOPED_TRACE(width);
        const JpegWriterPicture picture = greyRamp(width, 6);
        unpack({makeContainerChunk("I-JPG1024", jpegOf(picture))});
        expectDecoded(picture);
    }
}

TEST_F(MissionPicturesTest, StoredPictureStandsInWhenTheJpegCannotBeUsed) {
    const Bytes jpeg = jpegOf(colourRamp(16, 8));
    const struct {
        const char* name;
        std::vector<ContainerChunk> chunks;
    } cases[] = {
        {"no JPEG", {makeContainerChunk("I-MIS1024", STORED_PICTURE)}},
        {"JPEG cut short",
         {makeContainerChunk("I-JPG1024",
                             Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))),
          makeContainerChunk("I-MIS1024", STORED_PICTURE)}},
        {"no JPEG at all in the chunk",
         {makeContainerChunk("I-JPG1024", patternBytes(300, 2)),
          makeContainerChunk("I-MIS1024", STORED_PICTURE)}},
        {"empty JPEG chunk",
         {makeContainerChunk("I-JPG1024", {}), makeContainerChunk("I-MIS1024", STORED_PICTURE)}},
        {"CMYK JPEG",
         {makeContainerChunk("I-JPG1024", jpegOf(flatPicture(16, 8, JpegWriterColour::Cmyk, 90))),
          makeContainerChunk("I-MIS1024", STORED_PICTURE)}},
        {"two-channel JPEG",
         {makeContainerChunk("I-JPG1024", jpegOf(flatPicture(16, 8, JpegWriterColour::TwoChannel, 90))),
          makeContainerChunk("I-MIS1024", STORED_PICTURE)}},
    };
    for (const auto& c : cases) {
        // Something else already lies in the target, so a step that writes nothing can't pass for
        // one that stored the fallback.
        writeFile("XCHNG/TOGAME/mis_mini1024", bytesOf("an earlier mission's picture"));
        unpack(c.chunks);
        EXPECT_EQ(togameFile("mis_mini1024"), STORED_PICTURE) << c.name;
    }
}

TEST_F(MissionPicturesTest, NeitherPictureWritesNothing) {
    // The chunk is there but is no JPEG, and no stored picture follows. SetUp left the folder
    // empty, so a file found afterwards could only come from this step.
    unpack({makeContainerChunk("I-JPG1024", patternBytes(64, 3))});
    EXPECT_FALSE(togameExists("mis_mini1024"));
}

TEST_F(MissionPicturesTest, JpegChunkAnswersItsSizeOrWhyNot) {
    const JpegWriterPicture picture = colourRamp(10, 4);
    writeContainerFile("mission.ksm", {.magic = CONTAINER_MAGIC_SINGLE,
                                       .version = CONTAINER_VERSION,
                                       .chunks = {makeContainerChunk("I-JPG1024", jpegOf(picture)),
                                                  makeContainerChunk("BROKEN", patternBytes(40, 4))}});
    ChunkFile file{FileStream()};
    ASSERT_TRUE(file.open(path("mission.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
    const std::string target = path("picture");
    // The answer is the number of bytes written: ten pixels take 30 bytes, padded to 32, so four
    // rows and the header make 140.
    EXPECT_EQ(unpackJpegChunk(file, "I-JPG1024", target.c_str(), FileStream()), 12 + 4 * 32);
    EXPECT_EQ(readFile("picture").size(), 12u + 4 * 32);
    EXPECT_EQ(unpackJpegChunk(file, "I-ABSENT", path("absent").c_str(), FileStream()), CHUNK_MISSING);
    // A chunk that can't be decoded answers just like an absent one, and in both cases no target
    // file may be left behind.
    EXPECT_EQ(unpackJpegChunk(file, "BROKEN", path("broken").c_str(), FileStream()), CHUNK_MISSING);
    EXPECT_FALSE(exists("absent"));
    EXPECT_FALSE(exists("broken"));
    // The JPEG is the one that worked above, so only the missing folder can fail. A target that
    // can't be written has its own answer, distinct from an unusable chunk.
    EXPECT_EQ(unpackJpegChunk(file, "I-JPG1024", path("no/such/folder/picture").c_str(), FileStream()),
              CHUNK_FILE_FAILED);
}

} // namespace
