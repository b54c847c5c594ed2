// The chunk reader over whole and damaged containers, each read plain, gzip-compressed, and plain
// through a gzip stream, with and without the index: every look-up gives the same answer in all six
// ways, and no reader takes a chunk whose data is not all in the file.
#include "engine/file/file.h"
#include "menu/net/chunk_file.h"
#include "menu/net/mission_list_entry.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/mission/container_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What a look-up of a name must find.
enum class Seen : uint8_t {
    READABLE, // the chunk with exactly its data
    EMPTY,    // a chunk of size 0
    DAMAGED,  // a header whose size runs past the end of the file
    ABSENT,   // no chunk of that name
};

// One expectation: a name to ask for, what the look-up finds and, for a readable chunk, the bytes
// it must give.
struct Look {
    const char* name;
    Seen seen;
    Bytes data; // READABLE only
};

// A container together with every answer expected of it. The same answers are checked in each
// storage and index mode, so a case cannot hold an exception for one of them.
struct ChunkCase {
    const char* label;
    ContainerFile file;
    int32_t indexCount; // headers the index holds
    // Kept apart from the look-ups because the chunk reader does not judge the header: the version
    // 534 and 536 cases are not accepted, yet all their chunks are readable.
    bool headerAccepted;
    std::vector<Look> looks;
};

// The last kind is an uncompressed file read through the gzip stream, which must hand the bytes
// through unchanged.
enum class Storage : uint8_t { PLAIN, GZIP, PLAIN_THROUGH_GZIP };

// Data for READABLE looks must be at least 5 bytes long, since checkLook reads the first 5, and
// shorter than its buffer of 256, since it inspects the byte after the data.
const Bytes PLAN = patternBytes(12, 3);
const Bytes DESCRIPTION = bytesOf("A bridge over the river, held by two platoons.");
const Bytes MINI = patternBytes(40, 7);

ContainerChunk chunk(const char* name, const Bytes& data) {
    return makeContainerChunk(name, data);
}

// Makes a chunk whose header is incomplete. As the last chunk of a file it must be neither indexed
// nor found, and the chunks before it must stay readable.
ContainerChunk cutHeader(const char* name, size_t bytes) {
    ContainerChunk cut = makeContainerChunk(name, patternBytes(20, 9));
    cut.headerCut = bytes;
    return cut;
}

// Fills the rest of the name field with zeros. The cases expect the ordinary name not to match
// such a chunk, so the padding counts as part of the name.
ContainerChunk zeroPadded(const char* name, const Bytes& data) {
    ContainerChunk padded = makeContainerChunk(name, data);
    padded.padding = ContainerChunk::Padding::ZEROS;
    return padded;
}

// The header claims the given size while the data keeps its real length, which is how the cases
// get chunks that run past the end of the file.
ContainerChunk sized(const char* name, const Bytes& data, uint32_t size) {
    ContainerChunk wrong = makeContainerChunk(name, data);
    wrong.sizeOverride = size;
    return wrong;
}

ContainerFile single(std::vector<ContainerChunk> chunks, uint32_t version = CONTAINER_VERSION) {
    return {.magic = CONTAINER_MAGIC_SINGLE, .version = version, .chunks = std::move(chunks)};
}

// P-MINI-AND-MORE begins with the name of a chunk that is there, so a comparison that stops at the
// shorter name would wrongly find it. This list must stay above CASES, which copies it during
// initialisation.
const std::vector<Look> WHOLE_LOOKS = {
    {"P-INFO", Seen::READABLE, PLAN},      {"I-DESC", Seen::READABLE, DESCRIPTION},
    {"P-MINI", Seen::READABLE, MINI},      {"I-UNITS", Seen::ABSENT, {}},
    {"P-MINI-AND-MORE", Seen::ABSENT, {}},
};

// A damaged chunk still counts in the index, since its header is whole: both headers count in the
// three size cases. The description has 46 bytes, so a claimed 47 is one too many. Adding
// 0xFFFFFFF0 to an offset wraps in 32 bits and could seem to end inside the file, while 0x7FFFFFFF
// is the largest size that an int32_t result can carry. With duplicate names, both headers are
// indexed but the first one answers.
const ChunkCase CASES[] = {
    {"Whole", single({chunk("P-INFO", PLAN), chunk("I-DESC", DESCRIPTION), chunk("P-MINI", MINI)}), 3, true,
     WHOLE_LOOKS},
    {"LastHeaderCutShort",
     single({chunk("P-INFO", PLAN), chunk("I-DESC", DESCRIPTION), chunk("P-MINI", MINI),
             cutHeader("I-UNITS", 9)}),
     3, true, WHOLE_LOOKS},
    {"LastHeaderOneByteShort",
     single({chunk("P-INFO", PLAN), chunk("I-DESC", DESCRIPTION), chunk("P-MINI", MINI),
             cutHeader("I-UNITS", 15)}),
     3, true, WHOLE_LOOKS},
    {"DuplicateNameFirstWins",
     single(
         {chunk("I-DESC", DESCRIPTION), chunk("P-MINI", MINI), chunk("I-DESC", bytesOf("the second one"))}),
     3,
     true,
     {{"I-DESC", Seen::READABLE, DESCRIPTION}, {"P-MINI", Seen::READABLE, MINI}}},
    {"ZeroPaddedNameIsAnotherName",
     single({zeroPadded("I-DESC", DESCRIPTION), chunk("P-MINI", MINI)}),
     2,
     true,
     {{"I-DESC", Seen::ABSENT, {}}, {"P-MINI", Seen::READABLE, MINI}}},
    {"ZeroSizeDescription",
     single({chunk("P-INFO", PLAN), chunk("I-DESC", {}), chunk("P-MINI", MINI)}),
     3,
     true,
     {{"P-INFO", Seen::READABLE, PLAN}, {"I-DESC", Seen::EMPTY, {}}, {"P-MINI", Seen::READABLE, MINI}}},
    {"SizeOneBytePastTheEnd",
     single({chunk("P-INFO", PLAN),
             sized("I-DESC", DESCRIPTION, static_cast<uint32_t>(DESCRIPTION.size() + 1))}),
     2,
     true,
     {{"P-INFO", Seen::READABLE, PLAN}, {"I-DESC", Seen::DAMAGED, {}}}},
    {"SizeFarPastTheEnd",
     single({chunk("P-INFO", PLAN), sized("I-DESC", DESCRIPTION, 0xFFFFFFF0u)}),
     2,
     true,
     {{"P-INFO", Seen::READABLE, PLAN}, {"I-DESC", Seen::DAMAGED, {}}}},
    {"SizeOfTheLargestTransfer",
     single({chunk("P-INFO", PLAN), sized("I-DESC", DESCRIPTION, 0x7FFFFFFFu)}),
     2,
     true,
     {{"P-INFO", Seen::READABLE, PLAN}, {"I-DESC", Seen::DAMAGED, {}}}},
    {"Version534", single({chunk("P-INFO", PLAN), chunk("I-DESC", DESCRIPTION), chunk("P-MINI", MINI)}, 534),
     3, false, WHOLE_LOOKS},
    {"Version536", single({chunk("P-INFO", PLAN), chunk("I-DESC", DESCRIPTION), chunk("P-MINI", MINI)}, 536),
     3, false, WHOLE_LOOKS},
    {"NoChunks", single({}), 0, true, {{"I-DESC", Seen::ABSENT, {}}}},
};

// These words become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
const char* storageName(Storage storage) {
    switch (storage) {
    case Storage::PLAIN:
        return "Plain";
    case Storage::GZIP:
        return "Gzip";
    case Storage::PLAIN_THROUGH_GZIP:
        return "PlainThroughGzip";
    }
    return "?";
}

using Param = std::tuple<size_t, Storage, bool>;

// The parameter is a case number, a storage and whether to build the index. Passing the number
// rather than the case keeps the parameter small and lets the name generator look up the label.
class ChunkTable : public FileTest, public ::testing::WithParamInterface<Param> {
  protected:
    const ChunkCase& which() const { return CASES[std::get<0>(GetParam())]; }
    Storage storage() const { return std::get<1>(GetParam()); }
    bool indexed() const { return std::get<2>(GetParam()); }

    // Writes the case's container and answers its path.
    std::string writeCase() const {
        const std::string name = path("case.ksm");
        std::string error;
        // Only GZIP is written compressed. PLAIN_THROUGH_GZIP differs from PLAIN in the stream
        // that reads the file, not in the file.
        const auto compression =
            storage() == Storage::GZIP ? ContainerCompression::GZIP : ContainerCompression::PLAIN;
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a string.
        EXPECT_TRUE(writeContainer(name, which().file, compression, error)) << error;
        return name;
    }

    // Both streams are members, so the reference that prototype() returns stays good for the whole
    // test.
    FileStream plain_;
    GzFileStream gzip_;
    const Stream& prototype() const {
        // The cast gives both branches the common base type, so a reference to the chosen member
        // is returned.
        return storage() == Storage::PLAIN ? static_cast<const Stream&>(plain_) : gzip_;
    }

    // Every reader of one name, against what the case says of it.
    void checkLook(ChunkFile& file, const Look& look) const {
        const std::string target = path("target");
        const std::string absent = path("absent");
        SCOPED_TRACE(look.name);
        // The output stream is a plain one whatever the container's storage, so extracted files
        // can be compared byte for byte.
        FileStream disk;
        uint32_t offset = 0, size = 0;
        const bool found = file.find(look.name, &offset, &size);
        // A damaged chunk is found as well: find answers from the header and does not vouch for
        // the data.
        EXPECT_EQ(found, look.seen != Seen::ABSENT);
        // Both result pointers may be null when only the presence of a chunk matters.
        EXPECT_EQ(file.find(look.name, nullptr, nullptr), found);

        // The fill value shows whether a read went past the chunk. The block starts with content,
        // so that a failed readAlloc can be seen to clear it.
        std::vector<uint8_t> buffer(256, 0xEE);
        std::vector<uint8_t> block{1, 2, 3};
        std::string text = "old";
        switch (look.seen) {
        case Seen::READABLE: {
            const auto length = static_cast<int32_t>(look.data.size());
            EXPECT_EQ(size, look.data.size());
            // seekTo answers the same position that find reports.
            EXPECT_EQ(file.seekTo(look.name), static_cast<int32_t>(offset));
            // The count is a limit, not a demand: asking for 256 bytes of a 12-byte chunk answers
            // 12.
            EXPECT_EQ(file.read(look.name, buffer.data(), static_cast<uint32_t>(buffer.size())), length);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), look.data);
            EXPECT_EQ(buffer[length], 0xEE) << "read past the chunk";
            // With a limit below the chunk's size, the read stops there and answers the shorter
            // count.
            EXPECT_EQ(file.read(look.name, buffer.data(), 5), 5);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5),
                      Bytes(look.data.begin(), look.data.begin() + 5));
            EXPECT_EQ(file.readAlloc(look.name, block), length);
            EXPECT_EQ(block, look.data);
            EXPECT_EQ(file.readText(look.name, text), length);
            EXPECT_EQ(text, std::string(look.data.begin(), look.data.end()));
            // The largest limit stands for the whole chunk; the readers cut it down to the chunk's
            // size.
            EXPECT_EQ(file.readToFile(look.name, target.c_str(), disk, 0xFFFFFFFFu), length);
            EXPECT_EQ(readFile("target"), look.data);
            // The same file now holds the whole chunk, so the second write must cut it to 4 bytes
            // and not just overwrite its start.
            EXPECT_EQ(file.readToFile(look.name, target.c_str(), disk, 4), 4);
            EXPECT_EQ(readFile("target"), Bytes(look.data.begin(), look.data.begin() + 4));
            return;
        }
        case Seen::EMPTY:
            EXPECT_EQ(size, 0u);
            // The readers differ on an empty chunk. read and readToFile succeed with 0 bytes,
            // while readAlloc and readText answer CHUNK_MISSING, so their callers cannot tell
            // empty from absent.
            EXPECT_EQ(file.read(look.name, buffer.data(), static_cast<uint32_t>(buffer.size())), 0);
            EXPECT_EQ(file.readAlloc(look.name, block), CHUNK_MISSING);
            EXPECT_TRUE(block.empty());
            EXPECT_EQ(file.readText(look.name, text), CHUNK_MISSING);
            EXPECT_EQ(file.readToFile(look.name, target.c_str(), disk, 0xFFFFFFFFu), 0);
            EXPECT_TRUE(exists("target"));
            // The old content is gone: an empty chunk still replaces the target with an empty
            // file.
            EXPECT_TRUE(readFile("target").empty());
            return;
        case Seen::DAMAGED:
        case Seen::ABSENT:
            // seekTo is checked for absent names only; for a damaged chunk this test leaves its
            // answer open.
            if (look.seen == Seen::ABSENT) {
                EXPECT_EQ(file.seekTo(look.name), -1);
            }
            EXPECT_EQ(file.read(look.name, buffer.data(), static_cast<uint32_t>(buffer.size())),
                      CHUNK_MISSING);
            EXPECT_EQ(file.readAlloc(look.name, block), CHUNK_MISSING);
            EXPECT_TRUE(block.empty());
            EXPECT_EQ(file.readText(look.name, text), CHUNK_MISSING);
            EXPECT_EQ(file.readToFile(look.name, target.c_str(), disk, 0xFFFFFFFFu), CHUNK_MISSING);
            // The chunk has to be checked before the output is opened, or a failed extraction
            // would destroy an existing file.
            EXPECT_EQ(readFile("target"), bytesOf("what was there"));
            // The same rule where no file exists yet: a failure must not leave an empty one
            // behind.
            EXPECT_EQ(file.readToFile(look.name, absent.c_str(), disk, 0xFFFFFFFFu), CHUNK_MISSING);
            EXPECT_FALSE(exists("absent"));
            return;
        }
    }
};

TEST_P(ChunkTable, EveryReaderAgreesWithTheCase) {
    const std::string container = writeCase();
    ChunkFile file(prototype());
    const bool opened = file.open(container.c_str(), CONTAINER_CHUNK_BASE, indexed());
    // With an index, open answers whether any chunk was indexed. For NoChunks it is therefore
    // false, although the file is open, as the next check demands. Without an index, opening the
    // file is enough.
    EXPECT_EQ(opened, indexed() ? which().indexCount > 0 : true);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.hasIndex(), indexed());
    if (indexed()) {
        EXPECT_EQ(file.indexCount(), which().indexCount);
    }
    // The header is checked through the reader's own stream, and the look-ups that follow must
    // work wherever this leaves it.
    EXPECT_EQ(checkContainerHeader(file.stream(), CONTAINER_MAGIC_SINGLE, CONTAINER_VERSION),
              which().headerAccepted);

    for (const Look& look : which().looks) {
        // A readable or empty look overwrites the target, so it is set again before each one.
        writeFile("target", "what was there");
        checkLook(file, look);
    }
    // Look-ups in reverse order find the same: no answer depends on where the last one left the stream.
    for (auto look = which().looks.rbegin(); look != which().looks.rend(); ++look) {
        writeFile("target", "what was there");
        checkLook(file, *look);
    }
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.indexCount(), 0);
    // After close a look-up simply fails, even for a name the container holds.
    EXPECT_FALSE(file.find("P-INFO", nullptr, nullptr));
}

// 12 cases, 3 storages and the index on or off make 72 tests. A new entry in CASES joins in
// without a change here.
INSTANTIATE_TEST_SUITE_P(ChunkFile, ChunkTable,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(CASES)),
                                            ::testing::Values(Storage::PLAIN, Storage::GZIP,
                                                              Storage::PLAIN_THROUGH_GZIP),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             // Gives names such as Whole_Plain_Indexed. Labels must be unique in
                             // CASES, since GoogleTest does not allow two tests of one name.
                             return std::string(CASES[std::get<0>(info.param)].label) + "_" +
                                    storageName(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_Indexed" : "_Scanned");
                         });

class ChunkFileTest : public FileTest {};

// A failed open, with or without an index, leaves the reader closed but usable: a later read
// answers CHUNK_MISSING.
TEST_F(ChunkFileTest, AFileThatCannotBeOpenedOpensNothing) {
    FileStream prototype;
    ChunkFile file(prototype);
    EXPECT_FALSE(file.open(path("missing.ksm").c_str(), CONTAINER_CHUNK_BASE, false));
    EXPECT_FALSE(file.open(path("missing.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
    EXPECT_FALSE(file.isOpen());
    std::vector<uint8_t> block;
    EXPECT_EQ(file.readAlloc("P-INFO", block), CHUNK_MISSING);
}

TEST_F(ChunkFileTest, OpeningAnotherContainerForgetsTheFirstAndItsIndex) {
    std::string error;
    ASSERT_TRUE(writeContainer(path("a.ksm"), single({chunk("I-DESC", bytesOf("first file"))}),
                               ContainerCompression::PLAIN, error));
    ASSERT_TRUE(writeContainer(path("b.ksm"), single({chunk("P-MINI", MINI), chunk("P-INFO", PLAN)}),
                               ContainerCompression::PLAIN, error));
    FileStream prototype;
    ChunkFile file(prototype);
    ASSERT_TRUE(file.open(path("a.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
    EXPECT_EQ(file.indexCount(), 1);
    // The second open comes without a close in between, and without an index, so an index kept
    // from a.ksm would still answer for I-DESC.
    ASSERT_TRUE(file.open(path("b.ksm").c_str(), CONTAINER_CHUNK_BASE, false));
    EXPECT_FALSE(file.hasIndex());
    EXPECT_FALSE(file.find("I-DESC", nullptr, nullptr));
    std::vector<uint8_t> block;
    // P-INFO is the second chunk of b.ksm, so the scan has to step over P-MINI to reach it.
    EXPECT_EQ(file.readAlloc("P-INFO", block), static_cast<int32_t>(PLAN.size()));
    EXPECT_EQ(block, PLAN);
}

TEST_F(ChunkFileTest, IndexGrowsPastItsFirstCapacityAndKeepsFileOrder) {
    std::vector<ContainerChunk> chunks;
    // The sizes run from 0 to 6 and start over, so empty chunks are spread through the index and
    // have to keep their places in it.
    for (int n = 0; n < 260; ++n)
        chunks.push_back(
            chunk(("C" + std::to_string(n)).c_str(), patternBytes(static_cast<size_t>(n % 7), n)));
    std::string error;
    ASSERT_TRUE(writeContainer(path("many.ksm"), single(chunks), ContainerCompression::PLAIN, error));
    FileStream prototype;
    ChunkFile file(prototype);
    ASSERT_TRUE(file.open(path("many.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
    ASSERT_EQ(file.indexCount(), 260);
    // An entry's offset points at the data, just behind the header, so the first one lies a
    // header's length after the chunk base.
    uint32_t expectedOffset = CONTAINER_CHUNK_BASE + CHUNK_HEADER_BYTES;
    for (int n = 0; n < 260; ++n) {
        const ChunkIndexEntry& entry = file.index()[static_cast<size_t>(n)];
        EXPECT_EQ(entry.offset, expectedOffset);
        EXPECT_EQ(entry.size, static_cast<uint32_t>(n % 7));
        // The next data starts after this chunk's bytes and one more header, with no gap between
        // chunks. An entry that was lost or out of order would shift all the later offsets.
        expectedOffset += entry.size + CHUNK_HEADER_BYTES;
    }
    std::vector<uint8_t> block;
    // 258 % 7 is 6, so this late chunk has data. C259 would not do: its size is 0, which readAlloc
    // reports as CHUNK_MISSING.
    EXPECT_EQ(file.readAlloc("C258", block), 258 % 7);
    EXPECT_EQ(block, patternBytes(258 % 7, 258));
}

TEST_F(ChunkFileTest, AFileThatCannotBeCreatedGivesTheCreateFailure) {
    std::string error;
    ASSERT_TRUE(writeContainer(path("a.ksm"), single({chunk("I-DESC", DESCRIPTION)}),
                               ContainerCompression::PLAIN, error));
    FileStream prototype;
    ChunkFile file(prototype);
    ASSERT_TRUE(file.open(path("a.ksm").c_str(), CONTAINER_CHUNK_BASE, true));
    // An ordinary file takes the place of the folder, so nothing can be created below it.
    writeFile("blocker", "a file where a folder should be");
    // The chunk itself is good, so the answer must be CHUNK_FILE_FAILED and not CHUNK_MISSING; a
    // caller can tell a bad target from a bad container.
    EXPECT_EQ(file.readToFile("I-DESC", path("blocker/inside/mis_desc").c_str(), prototype, 0xFFFFFFFFu),
              CHUNK_FILE_FAILED);
    EXPECT_EQ(readFile("blocker"), bytesOf("a file where a folder should be"));
}

} // namespace
