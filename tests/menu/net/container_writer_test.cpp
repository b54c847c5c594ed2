// The container writer of tools/mission, checked by the product's chunk reader: every chunk name the
// system uses, the four magics, plain and gzip alike, the chunks of a map and of an exchange folder
// written by the exchange-file writers, and the damaged forms byte by byte.
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "menu/net/chunk_file.h"
#include "menu/net/mission_list_entry.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/mission/container_file.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_description_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Containers are described in memory as a ContainerFile, turned into bytes by encodeContainer or
// into a file by writeContainer, and then read back by chunk name through ChunkFile. Reading with
// the product's own reader ties the tool's output to what the menu accepts. Damaged forms are
// checked on the encoded bytes alone, without a file. The file fixture supplies the folder, its
// paths and the helpers that read a file whole.
class ContainerWriterTest : public FileTest {};

// A container with one chunk of every name, each with data of its own.
ContainerFile everyName(uint32_t magic) {
    ContainerFile file{.magic = magic, .version = CONTAINER_VERSION, .chunks = {}};
    uint32_t seed = 1;
    for (const ContainerChunkKind& kind : CONTAINER_CHUNKS) {
        // The length runs from 1 to 50, so no chunk is empty: seed 1 gives 4 bytes, seed 16 gives
        // 49 and seed 17 wraps round to 2. The seed also goes into the pattern, so a chunk
        // returned under the wrong name is noticed.
        file.chunks.push_back(makeContainerChunk(kind.name, patternBytes(seed * 3 % 50 + 1, seed)));
        ++seed;
    }
    return file;
}

TEST_F(ContainerWriterTest, EveryChunkNameReadsBackWithAndWithoutIndex) {
    const ContainerFile file = everyName(CONTAINER_MAGIC_CAMPAIGN);
    std::string error;
    ASSERT_TRUE(writeContainer(path("every.ksc"), file, ContainerCompression::PLAIN, error)) << error;
    FileStream prototype;
    // The reader can look chunks up through an index or by scanning the file, and both ways must
    // give the same answers.
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "scanned");
        ChunkFile reader(prototype);
        ASSERT_TRUE(reader.open(path("every.ksc").c_str(), CONTAINER_CHUNK_BASE, indexed));
        for (const ContainerChunk& chunk : file.chunks) {
            std::vector<uint8_t> block;
            // The return value is the signed number of bytes read, so the expected size is cast to
            // match.
            EXPECT_EQ(reader.readAlloc(chunk.name.c_str(), block), static_cast<int32_t>(chunk.data.size()))
                << chunk.name;
            EXPECT_EQ(block, chunk.data) << chunk.name;
        }
        if (indexed) {
            EXPECT_EQ(static_cast<size_t>(reader.indexCount()), file.chunks.size());
        }
    }
}

// Four written magics times four asked ones make sixteen checks, and only the four where both are
// the same may succeed.
TEST_F(ContainerWriterTest, EachMagicIsAcceptedAsItselfOnly) {
    const uint32_t magics[] = {CONTAINER_MAGIC_SINGLE, CONTAINER_MAGIC_MULTI, CONTAINER_MAGIC_CAMPAIGN,
                               CONTAINER_MAGIC_STATE};
    FileStream prototype;
    for (uint32_t written : magics) {
        std::string error;
        ASSERT_TRUE(writeContainer(path("kind"), everyName(written), ContainerCompression::PLAIN, error));
        ChunkFile reader(prototype);
        // Opening succeeds for all four kinds, so telling them apart is left to
        // checkContainerHeader. It is called four times on the one open stream and must find the
        // header each time.
        ASSERT_TRUE(reader.open(path("kind").c_str(), CONTAINER_CHUNK_BASE, false));
        for (uint32_t asked : magics)
            EXPECT_EQ(checkContainerHeader(reader.stream(), asked, CONTAINER_VERSION), asked == written)
                << std::hex << written << " asked as " << asked;
    }
}

// The comparison is made on the inflated bytes, because packed bytes depend on the compressor and
// its settings.
TEST_F(ContainerWriterTest, GzipContainerInflatesToThePlainBytes) {
    const ContainerFile file = everyName(CONTAINER_MAGIC_MULTI);
    std::string error;
    ASSERT_TRUE(writeContainer(path("pack.kmm"), file, ContainerCompression::GZIP, error)) << error;
    ASSERT_TRUE(writeContainer(path("plain.kmm"), file, ContainerCompression::PLAIN, error)) << error;
    EXPECT_EQ(readFile("plain.kmm"), encodeContainer(file));
    const Bytes packed = readFile("pack.kmm");
    // Guards the two index reads below, which look for 1F 8B, the bytes that open every gzip file.
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    GzFileStream stream;
    ASSERT_TRUE(stream.open(path("pack.kmm").c_str(), OPEN_READ));
    std::vector<uint8_t> inflated;
    ASSERT_TRUE(readStreamToEnd(stream, inflated));
    EXPECT_EQ(inflated, encodeContainer(file));
}

TEST_F(ContainerWriterTest, DamagedFormsAreWrittenAsAsked) {
    ContainerChunk zeros = makeContainerChunk("I-DESC", bytesOf("text"));
    zeros.padding = ContainerChunk::Padding::ZEROS;
    ContainerChunk past = makeContainerChunk("P-MINI", bytesOf("ab"));
    // The header will claim 1000 bytes while only the two of "ab" follow, as in a file cut off
    // inside its data.
    past.sizeOverride = 1000;
    ContainerChunk cut = makeContainerChunk("I-UNITS", bytesOf("never written"));
    // Only the first seven bytes of this chunk's header are written and the output ends there, so
    // neither its data nor the chunk after it appears.
    cut.headerCut = 7;
    ContainerChunk after = makeContainerChunk("I-ZONES", bytesOf("after the cut"));
    const Bytes bytes = encodeContainer(
        {.magic = CONTAINER_MAGIC_STATE, .version = 536, .chunks = {zeros, past, cut, after}});
    // Container header 8, first chunk 16 + 4, second 16 + 2 and the cut header 7 make 53 bytes.
    // The offsets below add up the same way: the second chunk starts at 28, its size field lies at
    // 40 and the third chunk starts at 46.
    ASSERT_EQ(bytes.size(), 8u + 16 + 4 + 16 + 2 + 7);
    EXPECT_EQ(loadU32LE(bytes.data()), CONTAINER_MAGIC_STATE);
    EXPECT_EQ(loadU32LE(bytes.data() + 4), 536u);
    // memcmp with an explicit length is needed, since a string comparison would stop at the first
    // padding zero.
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "I-DESC\0\0\0\0\0\0", 12), 0);
    EXPECT_EQ(loadU32LE(bytes.data() + 20), 4u);
    EXPECT_EQ(std::memcmp(bytes.data() + 28, "P-MINI      ", 12), 0);
    EXPECT_EQ(loadU32LE(bytes.data() + 40), 1000u);
    EXPECT_EQ(std::memcmp(bytes.data() + 46, "I-UNITS", 7), 0);
}

// "I-DESCRIPTION" has thirteen characters. The failure must come with a message and leave no file
// behind.
TEST_F(ContainerWriterTest, ANameLongerThanTwelveIsNotWritten) {
    std::string error;
    EXPECT_FALSE(writeContainer(path("long.ksm"),
                                {.magic = CONTAINER_MAGIC_SINGLE,
                                 .version = CONTAINER_VERSION,
                                 .chunks = {makeContainerChunk("I-DESCRIPTION", bytesOf("x"))}},
                                ContainerCompression::PLAIN, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(exists("long.ksm"));
}

MapFiles sampleMap() {
    MapFiles map = MapFiles::blank(6, 4);
    map.mapNumber = 3;
    // Each layer gets its own formula, so swapped layers cannot match: cell 7 holds 77, 56, 1 and
    // 2. The loop is bounded by rhombs alone, so the other layers must have at least as many
    // cells.
    for (size_t cell = 0; cell < map.rhombs.size(); ++cell) {
        map.rhombs[cell] = static_cast<uint32_t>(cell * 11);
        map.flags[cell] = static_cast<uint32_t>(cell) << 3;
        map.mines[cell] = static_cast<uint8_t>(cell % 2);
        map.zones[cell] = static_cast<uint8_t>(cell % 5);
    }
    map.landNames = {"grass", "river"};
    return map;
}

TEST_F(ContainerWriterTest, MapChunksHoldTheMapWritersBytes) {
    const MapFiles map = sampleMap();
    const ContainerFile file{
        .magic = CONTAINER_MAGIC_SINGLE, .version = CONTAINER_VERSION, .chunks = mapChunks(map)};
    std::string error;
    ASSERT_TRUE(writeContainer(path("map.ksm"), file, ContainerCompression::PLAIN, error)) << error;
    FileStream prototype;
    ChunkFile reader(prototype);
    ASSERT_TRUE(reader.open(path("map.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
    const std::pair<const char*, const char*> layers[] = {
        {"P-RHOMBS", "map_rhombs"}, {"P-FLAGS", "map_flags"},      {"I-MINES", "map_mines"},
        {"I-ZONES", "mis_zones"},   {"P-LNAMES", "map_landnames"},
    };
    for (const auto& [chunk, exchangeFile] : layers) {
        std::vector<uint8_t> block;
        // A positive size is required first, otherwise a missing chunk and an empty encoding would
        // compare as equal.
        EXPECT_GT(reader.readAlloc(chunk, block), 0) << chunk;
        EXPECT_EQ(block, encodeMapFile(map, exchangeFile)) << chunk;
    }
    // The plan is checked word by word: map number 3, then width 6 and height 4 as given to
    // blank().
    uint8_t plan[PLAN_INFO_BYTES];
    ASSERT_EQ(reader.read("P-INFO", plan, sizeof plan), static_cast<int32_t>(PLAN_INFO_BYTES));
    EXPECT_EQ(loadU32LE(plan), 3u);
    EXPECT_EQ(loadU32LE(plan + 4), 6u);
    EXPECT_EQ(loadU32LE(plan + 8), 4u);
}

TEST_F(ContainerWriterTest, ExchangeFolderChunksCopyTheFilesPresentByteForByte) {
    std::string error;
    const MapFiles map = sampleMap();
    // Both writers must run before the chunks are collected, as exchangeFolderChunks works from
    // the files on disk.
    ASSERT_TRUE(writeMapFiles(root_, map, {}, error)) << error;
    ASSERT_TRUE(writeMissionDescription(root_, "Hold the ford.", ExchangeCut::whole(), error)) << error;
    const std::vector<ContainerChunk> chunks = exchangeFolderChunks(root_);
    ASSERT_FALSE(chunks.empty());
    for (const ContainerChunk& chunk : chunks) {
        const ContainerChunkKind* kind = nullptr;
        for (const ContainerChunkKind& candidate : CONTAINER_CHUNKS)
            if (chunk.name == candidate.name)
                kind = &candidate;
        // These two asserts stop the test before a null kind or a null file name is used below.
        ASSERT_NE(kind, nullptr) << chunk.name;
        ASSERT_NE(kind->exchangeFile, nullptr) << chunk.name;
        // No chunk may be a plain copy of map_info, even though the other files are taken over as
        // they are.
        EXPECT_STRNE(kind->exchangeFile, "map_info");
        EXPECT_EQ(chunk.data, readFile(std::string(TOGAME_FOLDER) + "/" + kind->exchangeFile)) << chunk.name;
    }
    bool description = false, rhombs = false, units = false;
    for (const ContainerChunk& chunk : chunks) {
        description |= chunk.name == "I-DESC";
        rhombs |= chunk.name == "P-RHOMBS";
        units |= chunk.name == "I-UNITS";
    }
    EXPECT_TRUE(description);
    EXPECT_TRUE(rhombs);
    // A file that is absent yields no chunk at all, not an empty one.
    EXPECT_FALSE(units) << "no units file was written";
}

} // namespace
