/*
 * Checks the loaders for whole files, sprite packs, record packs and shared blocks: a test writes
 * a small input, mounts it, loads it and looks at the memory it got and at the log. Inputs come
 * plain, gzip-packed or as chunks in a pack file, and damaged ones must be refused with a report
 * in the log. That log grows through a test, so loops clear it before each load whose report they
 * check. Loaded blocks belong to the caller, who frees them with KZ_mem_free, while shared blocks
 * are counted by acquire and release. Where the address sanitizer is built in, one test also
 * watches how much memory a refused load asks for.
 */
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "tests/engine/data/data_fixture.h"
#include "tools/pack/fzfs_pack_writer.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <zlib.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime calls these on every allocation and release (declared here because
// not every compiler ships the sanitizer's interface headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

// The largest single allocation while a LargestAllocation is alive, seen through the address
// sanitizer's allocation hooks; without that sanitizer nothing can be watched.
#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> g_watchingAllocations{false};
// Atomic because the hooks run on whichever thread allocates.
std::atomic<size_t> g_largestAllocation{0};

// Runs inside the allocation it is told about, so it must not allocate itself; it touches nothing
// but the two atomics.
void noteAllocation(const volatile void*, size_t size) {
    if (g_watchingAllocations.load() && size > g_largestAllocation.load())
        g_largestAllocation.store(size);
}
// The hooks are installed as a pair; releases do not matter when only the largest request is
// wanted.
void noteFree(const volatile void*) {}

// Measures from its construction to its destruction. The numbers are kept in globals, so two of
// these alive at once would disturb each other.
class LargestAllocation {
  public:
    LargestAllocation() {
        // The static installs the hooks once per process, however many cases create this object.
        // The installer returns 0 when it fails, and watchable() then tells the test to skip its
        // check.
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
        watchable_ = installed;
        // Cleared before watching is switched on, so a large allocation from an earlier case does
        // not count.
        g_largestAllocation = 0;
        g_watchingAllocations = true;
    }
    ~LargestAllocation() { g_watchingAllocations = false; }
    bool watchable() const { return watchable_; }
    size_t bytes() const { return g_largestAllocation.load(); }

  private:
    bool watchable_ = false;
};
#else
// Keeps the same interface so that the tests compile without the sanitizer. Its bytes() is no
// measurement: callers have to ask watchable() first.
class LargestAllocation {
  public:
    bool watchable() const { return false; }
    size_t bytes() const { return 0; }
};
#endif

// Game data in a mounted folder of the test's own.
class DataLoaderTest : public DataFolderTest {
  protected:
    // Writes the bytes gzip-packed, as zlib's own gzip writer makes them.
    void writeGzipData(const std::string& name, const Bytes& bytes) {
        unmountAll();
        makeFolder("data");
        gzFile file = gzopen(path("data/" + name).c_str(), "wb");
        // ASSERT_NE leaves only this helper. The calling test goes on with nothing mounted, and
        // its loads then fail as well.
        ASSERT_NE(file, nullptr);
        gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        // Closing writes out the remaining packed data and the gzip trailer, so it has to come
        // before the folder is mounted and read.
        gzclose(file);
        mountDirectory((root_ + "/data/").c_str(), "");
    }
    bool reportedOutOfMemory() const {
        // Works by elimination: a file layer report that speaks neither of damage nor of a file
        // not found counts as a memory failure. Any new kind of report would count too.
        for (const auto& line : log_.lines())
            if (line.find("KZFILE: ") != std::string::npos && line.find("Damaged") == std::string::npos &&
                line.find("not found") == std::string::npos)
                return true;
        return false;
    }
};

// Lays out 32-bit words with the lowest byte first, as the pack tables hold them: 12 becomes the
// bytes 0C 00 00 00.
Bytes le32(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

TEST_F(DataLoaderTest, LoadFromAnOffsetToTheEnd) {
    writeData("a.bin", patternBytes(1000));
    uint32_t size = 0;
    // A length of -1 means up to the end, here 1000 - 100 = 900 bytes. The lookup ignores case,
    // but the block's tag below keeps the caller's spelling, padded with spaces to 16 characters.
    auto* block = static_cast<uint8_t*>(KZ_file_load("A.BIN", 100, -1, &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 900u);
    Bytes all = patternBytes(1000);
    EXPECT_EQ(Bytes(block, block + size), Bytes(all.begin() + 100, all.end()));
    EXPECT_EQ(std::string(KZ_mem_tag(block), 16), "fl A.BIN        ");
    KZ_mem_free(block);
    // A length of zero gives no block at all, so null does not always mean a missing file.
    EXPECT_EQ(KZ_file_load("a.bin", 0, 0), nullptr);
}

TEST_F(DataLoaderTest, ReadsNeverPassTheBufferAndShortReadsFail) {
    writeData("a.bin", patternBytes(1000));
    // The buffer is larger than the 500 bytes the loader is told of, and the 0xEE fill shows any
    // write past that limit or any write by a refused read.
    Bytes buffer(600, 0xEE);
    EXPECT_EQ(KZ_file_read("a.bin", 0, buffer.data(), 500, -1), 0u); // 1000 bytes do not fit 500
    EXPECT_EQ(buffer[0], 0xEE);
    // From offset 500 exactly 500 bytes remain, which just fits.
    EXPECT_EQ(KZ_file_read("a.bin", 500, buffer.data(), 500, -1), 1u);
    EXPECT_EQ(buffer[0], patternBytes(1000)[500]);
    EXPECT_EQ(buffer[500], 0xEE);
    // 900 + 200 = 1100 passes the file's 1000 bytes: a read of a fixed length is all or nothing.
    EXPECT_EQ(KZ_file_read("a.bin", 900, buffer.data(), 500, 200), 0u); // the file ends first
    EXPECT_EQ(KZ_file_read("a.bin", 0, buffer.data(), 100, 200), 0u);   // more than the buffer
    EXPECT_EQ(KZ_file_read("missing.bin", 0, buffer.data(), 100, 10), 0u);
    EXPECT_TRUE(reportedMissing("missing.bin"));
}

TEST_F(DataLoaderTest, GzipFilesAreSizedByTheirContent) {
    Bytes content = patternBytes(5000);
    std::string gz = path("data/packed.dat");
    makeFolder("data");
    gzFile file = gzopen(gz.c_str(), "wb");
    gzwrite(file, content.data(), static_cast<unsigned>(content.size()));
    gzclose(file);
    unmountAll();
    mountDirectory((root_ + "/data/").c_str(), "");
    uint32_t size = 0;
    auto* block = static_cast<uint8_t*>(KZ_file_load("packed.dat", 0, -1, &size));
    ASSERT_NE(block, nullptr);
    // The size handed back must be the 5000 inflated bytes, not the length of the gzip file on
    // disk.
    EXPECT_EQ(Bytes(block, block + size), content);
    KZ_mem_free(block);
    // The rest of the file is again measured inflated: 5000 bytes do not fit into 100, so the read
    // is refused.
    Bytes small(100);
    EXPECT_EQ(KZ_file_read("packed.dat", 0, small.data(), 100, -1), 0u);
}

// A direct-colour frame of a w x h picture of one colour, made by the sprite encoder.
Bytes directFrame(int32_t w, int32_t h, uint32_t rgb) {
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    return encodeSpriteFrame(SpritePicture(w, h, rgb), options);
}

TEST_F(DataLoaderTest, SpritePackItemsPointIntoOneBlock) {
    Bytes first = directFrame(3, 2, 0x102030);
    Bytes second = directFrame(5, 1, 0x405060);
    writeData("two.pck", writeSpritePack({first, {}, second}));
    const uint8_t* items[3] = {};
    auto* block = static_cast<uint8_t*>(KZ_pck_load("two.pck", items, 3));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(KZ_mem_size(block), static_cast<int32_t>(first.size() + second.size()));
    // The block holds the items without the offset table: item 0 is its first byte, and item 2
    // follows directly because the empty item takes no room. One free therefore releases all
    // items.
    EXPECT_EQ(items[0], block);
    EXPECT_EQ(items[1], nullptr); // an empty item is no frame
    EXPECT_EQ(items[2], block + first.size());
    EXPECT_EQ(Bytes(items[2], items[2] + second.size()), second);
    KZ_mem_free(block);
}

TEST_F(DataLoaderTest, PackItemsAreLoadedWhateverTheyHold) {
    // The pack is only the container: items that are no sprite frames (a size, a frame and a shadow
    // in one item, a tag no drawer knows, three loose bytes) load as they stand.
    Bytes frame = directFrame(4, 3, 0x112233);
    // Takes the last three bytes off a good frame, so its picture data ends too early.
    Bytes rowsMissing(frame.begin(), frame.end() - 3);
    Bytes unknownTag = frame;
    unknownTag[8] = 0x42;
    for (const Bytes& item : {rowsMissing, unknownTag, Bytes{1, 2, 3}}) {
        writeData("mixed.pck", writeSpritePack({frame, item}));
        log_.clear();
        const uint8_t* items[2] = {};
        auto* block = static_cast<uint8_t*>(KZ_pck_load("mixed.pck", items, 2));
        ASSERT_NE(block, nullptr);
        // The loader hands back pointers without lengths, so the comparison has to use the length
        // that was written.
        EXPECT_EQ(Bytes(items[1], items[1] + item.size()), item);
        EXPECT_FALSE(reportedDamaged("mixed.pck"));
        KZ_mem_free(block);
    }
}

// A sprite pack does not store its item count; the caller passes it. The table has n + 1 offsets,
// the last being the end, so for two items the first offset must be 3 * 4 = 12.
TEST_F(DataLoaderTest, DamagedSpritePacksAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t n;
    } cases[] = {
        {"first offset not after the table", le32({16, 20, 30}), 2},
        {"offsets going back", le32({12, 20, 16}), 2},
        {"end past the file", le32({12, 20, 300}), 2},
        {"table longer than the file", le32({12}), 2},
        {"absurd item count", le32({12, 20, 30}), 0x40000000},
        {"negative item count", le32({12, 20, 30}), -1},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        // Padding to 30 bytes makes {12, 20, 30} a sound table for two items, so in the two item
        // count cases only n is wrong. For 0x40000000 items the table takes (0x40000000 + 1) * 4
        // bytes, which would wrap to 4 in 32 bits.
        bytes.resize(std::max<size_t>(bytes.size(), 30), 0);
        writeData("bad.pck", bytes);
        log_.clear();
        // There is room for two pointers only, so the huge count must be refused before the loader
        // fills in any items.
        const uint8_t* items[2] = {};
        EXPECT_EQ(KZ_pck_load("bad.pck", items, c.n), nullptr) << c.what;
        EXPECT_TRUE(reportedDamaged("bad.pck")) << c.what;
    }
}

TEST_F(DataLoaderTest, RecordPackWholeAndRecordByRecord) {
    writeData("recs.rs2", writeRecordPack({patternBytes(50), {}, bytesOf("xyz")}));
    uint32_t count = 0;
    uint8_t** records = KZ_rs2_load("recs.rs2", &count);
    // The returned array has one pointer more than there are records. The extra one marks the end,
    // so a record's length is the next pointer minus its own: 50, 0 and 3 here.
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(records[1] - records[0], 50);
    EXPECT_EQ(records[2], records[1]); // the empty record
    EXPECT_EQ(std::string(reinterpret_cast<char*>(records[2]), 3), "xyz");
    EXPECT_EQ(records[3] - records[2], 3);
    KZ_mem_free(records);

    Bytes buffer(20);
    // Returns the bytes copied, cut to the buffer: 20 of the record's 50. An empty record and an
    // index outside the pack both give 0, so the result alone does not tell them apart.
    EXPECT_EQ(KZ_rs2_readRecord("recs.rs2", 0, buffer.data(), 20), 20);
    Bytes first = patternBytes(50);
    EXPECT_EQ(buffer, Bytes(first.begin(), first.begin() + 20));
    EXPECT_EQ(KZ_rs2_readRecord("recs.rs2", 1, buffer.data(), 20), 0);
    EXPECT_EQ(KZ_rs2_readRecord("recs.rs2", 2, buffer.data(), 20), 3);
    EXPECT_EQ(KZ_rs2_readRecord("recs.rs2", 3, buffer.data(), 20), 0); // past the count
    EXPECT_EQ(KZ_rs2_readRecord("recs.rs2", -1, buffer.data(), 20), 0);
}

TEST_F(DataLoaderTest, WantedRecordsGetTheirOwnBlocks) {
    writeData("land.rs2", writeRecordPack({bytesOf("aa"), bytesOf("bbb"), {}, bytesOf("d")}));
    ResourceStream stream;
    ASSERT_TRUE(stream.open("land.rs2", OPEN_READ));
    // Starts uninitialised, so the null checks below hold only if the loader writes the entries of
    // the unwanted record 0 and the empty record 2 too.
    uint8_t* records[4];
    const uint8_t wanted[4] = {0, 1, 1, 1};
    EXPECT_EQ(KZ_rs2_loadRecords(stream, records, wanted, 4), 1u);
    EXPECT_EQ(records[0], nullptr);
    ASSERT_NE(records[1], nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(records[1]), 3), "bbb");
    EXPECT_EQ(std::string(KZ_mem_tag(records[1]), 16), "rec#1           ");
    EXPECT_EQ(records[2], nullptr);
    EXPECT_EQ(records[3][0], 'd');
    // Unlike the records of KZ_rs2_load, these are separate blocks, and each needs its own free.
    KZ_mem_free(records[1]);
    KZ_mem_free(records[3]);
}

// A record pack begins with its count, followed by count + 1 offsets, so the first offset must be
// 4 + (count + 1) * 4: 12 for one record and 16 for two. The cases break one of these rules each,
// and an empty file counts as damaged, not as missing.
TEST_F(DataLoaderTest, DamagedRecordPacksAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"huge count", le32({0x7FFFFFFF, 12, 12})},
        {"first offset wrong", le32({1, 16, 16})},
        {"offsets going back", le32({2, 16, 20, 18, 0, 0})},
        {"end past the file", le32({1, 12, 400})},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        writeData("bad.rs2", c.bytes);
        log_.clear();
        // The 99 shows that a refused load leaves the caller's count alone.
        uint32_t count = 99;
        EXPECT_EQ(KZ_rs2_load("bad.rs2", &count), nullptr) << c.what;
        EXPECT_EQ(count, 99u) << c.what;
        EXPECT_TRUE(reportedDamaged("bad.rs2")) << c.what;
    }
}

TEST_F(DataLoaderTest, SharedBlocksByNameAndKind) {
    // Twelve bytes serving as both table and data: the offsets 8, 12 and 0xAABBCCDD are resolved
    // below against a size of 12, and only the first lies inside.
    writeData("shared.dat", le32({8, 12, 0xAABBCCDD}));
    // Name without regard to case, together with the second argument, is the key: equal keys give
    // the same object. find loads nothing yet; that is left to acquire.
    CData* a = CData::find("Shared.DAT", 0);
    CData* b = CData::find("shared.dat", 0);
    CData* other = CData::find("shared.dat", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    EXPECT_TRUE(a->acquire());
    EXPECT_TRUE(a->acquire());
    EXPECT_EQ(a->dataSize, 12u);
    const uint8_t* pointers[3];
    a->resolveOffsets(pointers, 0, 3);
    EXPECT_EQ(pointers[0], a->data + 8);
    EXPECT_EQ(pointers[1], nullptr); // offset 12 is the end: nothing there
    EXPECT_EQ(pointers[2], nullptr); // past the data
    // Two acquires need two releases. The data outlives the first and goes with the second, while
    // the object itself can still be used.
    a->release();
    EXPECT_NE(a->data, nullptr);
    a->release();
    EXPECT_EQ(a->data, nullptr);
    a->release(); // no reference left: nothing happens
    // Even a name without a file gets an object; the missing file shows only when acquire returns
    // false.
    CData* missing = CData::find("nothere.dat", 0);
    EXPECT_FALSE(missing->acquire());
    EXPECT_TRUE(reportedMissing("nothere.dat"));
    missing->release();
}

// When the data files go, the blocks nobody holds go with them; a block still held stays listed with
// its data.
TEST_F(DataLoaderTest, UnmountingKeepsOnlyTheSharedBlocksStillHeld) {
    writeData("held.dat", le32({4, 7}));
    writeData("loose.dat", le32({4, 9}));
    CData* held = CData::find("held.dat", 0);
    CData* loose = CData::find("loose.dat", 0);
    ASSERT_TRUE(held->acquire());
    ASSERT_TRUE(loose->acquire());
    // Drops the only reference, so nobody holds this block at the unmount. Its pointer must not be
    // used after that.
    loose->release();
    unmountDataFiles();
    // The same pointer proves that the entry stayed listed, since a new one would not be the
    // object still held here.
    EXPECT_EQ(CData::find("held.dat", 0), held);
    ASSERT_NE(held->data, nullptr);
    EXPECT_EQ(held->dataSize, 8u);
    held->release();
}

TEST_F(DataLoaderTest, NothingMountedMeansEveryLoadFails) {
    writeData("a.bin", patternBytes(10));
    unmountAll();
    EXPECT_EQ(KZ_file_load("a.bin", 0, -1), nullptr);
    EXPECT_TRUE(reportedMissing("a.bin"));
    // An existing file with nothing asked of it gives 0, while the file that is not there gives -1
    // below.
    EXPECT_EQ(readFileBytes(path("data/a.bin").c_str(), 2, nullptr, 0), 0);
    Bytes buffer(4);
    EXPECT_EQ(readFileBytes(path("data/a.bin").c_str(), 2, buffer.data(), 4), 4); // disk, not the index
    EXPECT_EQ(readFileBytes(path("data/none.bin").c_str(), 0, buffer.data(), 4), -1);
}

// Each table is tiny but claims a great deal: the count 0x10000000 alone would need a table of
// more than 1 GB.
TEST_F(DataLoaderTest, GzipPacksAreInflatedThenCheckedAsAnyFile) {
    // Tiny gzip files whose tables claim gigabytes: the claims meet the inflated size and fail there,
    // before anything of that size is allocated.
    struct Case {
        const char* what;
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"sprite pack end far past the file", "huge.pck", le32({12, 20, 0x7FFFFFF0})},
        {"sprite pack table longer than the file", "short.pck", le32({12})},
        {"record pack end far past the file", "huge.rs2", le32({1, 12, 0x7FFFFFF0})},
        {"record pack count far past the file", "many.rs2", le32({0x10000000, 12})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeGzipData(c.name, c.bytes);
        log_.clear();
        const uint8_t* items[2] = {};
        uint32_t count = 0;
        const bool sprites = std::string(c.name).ends_with(".pck");
        {
            // The inner block ends the watch before the log is searched, so strings built for
            // those checks are not measured.
            LargestAllocation largest;
            if (sprites)
                EXPECT_EQ(KZ_pck_load(c.name, items, 2), nullptr);
            else
                EXPECT_EQ(KZ_rs2_load(c.name, &count), nullptr);
            if (largest.watchable()) {
                // One megabyte leaves ample room for ordinary work yet lies far below the sizes
                // claimed, such as 0x7FFFFFF0, nearly 2 GB.
                EXPECT_LT(largest.bytes(), size_t{1} << 20);
            }
        }
        EXPECT_TRUE(reportedDamaged(c.name));
        // A loader that tried the huge allocation and failed would return null as well; this check
        // tells that apart from a proper refusal.
        EXPECT_FALSE(reportedOutOfMemory());
        if (!sprites) {
            uint8_t record[4];
            // Reading one record does not go through the whole-pack load, so it has to refuse the
            // same tables by itself.
            EXPECT_EQ(KZ_rs2_readRecord(c.name, 0, record, sizeof record), 0);
        }
    }
}

TEST_F(DataLoaderTest, GzipPacksLoadAsTheirPlainTwins) {
    Bytes first = directFrame(3, 2, 0x102030);
    Bytes second = directFrame(5, 1, 0x405060);
    writeGzipData("two.pck", writeSpritePack({first, {}, second}));
    const uint8_t* items[3] = {};
    auto* block = static_cast<uint8_t*>(KZ_pck_load("two.pck", items, 3));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(items[0], items[0] + first.size()), first);
    EXPECT_EQ(items[1], nullptr);
    EXPECT_EQ(Bytes(items[2], items[2] + second.size()), second);
    KZ_mem_free(block);

    writeGzipData("texts.rs2", writeRecordPack({bytesOf("abc"), {}, bytesOf("defgh")}));
    uint32_t count = 0;
    uint8_t** records = KZ_rs2_load("texts.rs2", &count);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(count, 3u);
    // records[3] is the end pointer, which bounds the last record.
    EXPECT_EQ(Bytes(records[2], records[3]), bytesOf("defgh"));
    KZ_mem_free(records);
    // The zeroed bytes after the five copied ones end the string for EXPECT_STREQ.
    char buffer[8] = {};
    EXPECT_EQ(KZ_rs2_readRecord("texts.rs2", 2, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "defgh");
    ResourceStream stream;
    ASSERT_TRUE(stream.open("texts.rs2", OPEN_READ));
    uint8_t* wanted[3] = {};
    const uint8_t want[3] = {1, 0, 1};
    // The result is a success flag, not a number of records: two are loaded here and it is still
    // 1.
    EXPECT_EQ(KZ_rs2_loadRecords(stream, wanted, want, 3), 1u);
    ASSERT_NE(wanted[0], nullptr);
    EXPECT_EQ(Bytes(wanted[0], wanted[0] + 3), bytesOf("abc"));
    EXPECT_EQ(wanted[1], nullptr);
    ASSERT_NE(wanted[2], nullptr);
    EXPECT_EQ(wanted[2][4], 'h');
    KZ_mem_free(wanted[0]);
    KZ_mem_free(wanted[2]);
}

TEST_F(DataLoaderTest, DamagedGzipFilesFailEveryLoadAsDamaged) {
    const Bytes content = patternBytes(20000);
    writeGzipData("whole.dat", content);
    Bytes packed = readFile("data/whole.dat");
    // A gzip file ends with a four-byte check value and then the four-byte content length.
    // Dropping the last 4 bytes loses the length, and the byte at size - 8 is the first of the
    // check value. In the last two cases the packed data itself is intact, so only a look at the
    // trailer finds the damage.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short", Bytes(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packed.size() / 2))},
        {"length cut off", Bytes(packed.begin(), packed.end() - 4)},
        {"wrong check value",
         [&] {
             Bytes bytes = packed;
             bytes[bytes.size() - 8] ^= 0x10;
             return bytes;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeData("broken.dat", c.bytes);
        log_.clear();
        uint32_t size = 0;
        EXPECT_EQ(KZ_file_load("broken.dat", 0, -1, &size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(reportedDamaged("broken.dat"));
        log_.clear();
        // Larger than the 20000 bytes of content, so a lack of room cannot be the reason for the
        // refusal.
        Bytes buffer(30000);
        EXPECT_EQ(KZ_file_read("broken.dat", 0, buffer.data(), 30000, -1), 0u);
        EXPECT_TRUE(reportedDamaged("broken.dat"));
        log_.clear();
        CData* shared = CData::find("broken.dat", 1);
        EXPECT_FALSE(shared->acquire());
        shared->release();
        EXPECT_TRUE(reportedDamaged("broken.dat"));
    }
    // The intact file loads whole, and a slice of it needs only what lies before the slice's end.
    uint32_t size = 0;
    // writeData replaced only broken.dat, so the good file written at the start is still in the
    // folder.
    auto* block = static_cast<uint8_t*>(KZ_file_load("whole.dat", 0, -1, &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + size), content);
    KZ_mem_free(block);
    Bytes slice(100);
    EXPECT_EQ(KZ_file_read("whole.dat", 50, slice.data(), 100, 100), 1u);
    EXPECT_EQ(slice, Bytes(content.begin() + 50, content.begin() + 150));
}

TEST_F(DataLoaderTest, PackMemberThatDoesNotInflateFailsTheLoadAsDamaged) {
    FzfsPackWriter writer;
    // 5000 bytes in chunks of 1000 make five chunks, numbered 0 to 4.
    writer.addChunked("key.map", patternBytes(5000), 1000);
    FzfsPackLayout layout = writer.layout();
    // Chunk k of the member lies between entries first + k and first + k + 1 of the chunk table.
    // The loop spoils chunk 3, content bytes 3000 to 3999. Table offsets count the header while
    // layout.data begins after it, hence the subtraction.
    const uint32_t first = layout.members[0].offset;
    for (uint32_t at = layout.chunkTable[first + 3]; at < layout.chunkTable[first + 4]; ++at)
        layout.data[at - FZFS_HEADER_SIZE] ^= 0x55;
    unmountAll();
    writeFile("data.pak", encodePack(layout));
    ASSERT_TRUE(mountPack(path("data.pak").c_str(), ""));
    uint32_t size = 0;
    EXPECT_EQ(KZ_file_load("key.map", 0, -1, &size), nullptr);
    EXPECT_TRUE(reportedDamaged("key.map"));
    log_.clear();
    // Room for the whole member, so the first read fails through the damage alone. The last read
    // asks for 3000 bytes, which chunks 0 to 2 supply without touching chunk 3.
    Bytes buffer(5000);
    EXPECT_EQ(KZ_file_read("key.map", 0, buffer.data(), 5000, -1), 0u);
    EXPECT_TRUE(reportedDamaged("key.map"));
    EXPECT_EQ(KZ_file_read("key.map", 0, buffer.data(), 5000, 3000), 1u); // the chunks before the damage
}

} // namespace
