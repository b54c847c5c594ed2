#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

namespace {

// Game data in a mounted folder of the test's own.
class DataLoaderTest : public FileTest {
  protected:
    DataLoaderTest() { mountDirectory((root_ + "/data/").c_str(), ""); }
    ~DataLoaderTest() override { unmountAll(); }
    void writeData(const std::string& name, const Bytes& bytes) {
        unmountAll();
        writeFile("data/" + name, bytes);
        mountDirectory((root_ + "/data/").c_str(), "");
    }
    bool reportedMissing(const std::string& name) const {
        for (const auto& line : log_.lines())
            if (line.find("KZFILE: File not found " + name) != std::string::npos)
                return true;
        return false;
    }
    bool reportedDamaged(const std::string& name) const {
        for (const auto& line : log_.lines())
            if (line.find("KZFILE: Damaged file " + name) != std::string::npos)
                return true;
        return false;
    }
};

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
    auto* block = static_cast<uint8_t*>(KZ_file_load("A.BIN", 100, -1, &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 900u);
    Bytes all = patternBytes(1000);
    EXPECT_EQ(Bytes(block, block + size), Bytes(all.begin() + 100, all.end()));
    EXPECT_EQ(std::string(KZ_mem_tag(block), 16), "fl A.BIN        ");
    KZ_mem_free(block);
    EXPECT_EQ(KZ_file_load("a.bin", 0, 0), nullptr);
}

TEST_F(DataLoaderTest, ReadsNeverPassTheBufferAndShortReadsFail) {
    writeData("a.bin", patternBytes(1000));
    Bytes buffer(600, 0xEE);
    EXPECT_EQ(KZ_file_read("a.bin", 0, buffer.data(), 500, -1), 0u); // 1000 bytes do not fit 500
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(KZ_file_read("a.bin", 500, buffer.data(), 500, -1), 1u);
    EXPECT_EQ(buffer[0], patternBytes(1000)[500]);
    EXPECT_EQ(buffer[500], 0xEE);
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
    EXPECT_EQ(Bytes(block, block + size), content);
    KZ_mem_free(block);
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
    EXPECT_EQ(items[0], block);
    EXPECT_EQ(items[1], nullptr); // an empty item is no frame
    EXPECT_EQ(items[2], block + first.size());
    EXPECT_EQ(Bytes(items[2], items[2] + second.size()), second);
    KZ_mem_free(block);
}

TEST_F(DataLoaderTest, PackWithABrokenFrameIsRefused) {
    Bytes frame = directFrame(4, 3, 0x112233);
    Bytes rowsMissing(frame.begin(), frame.end() - 3); // the header claims more rows than the bytes hold
    Bytes unknownTag = frame;
    unknownTag[8] = 0x42;
    for (const Bytes& broken : {rowsMissing, unknownTag, Bytes{1, 2, 3}}) {
        writeData("broken.pck", writeSpritePack({frame, broken}));
        log_.clear();
        const uint8_t* items[2] = {};
        EXPECT_EQ(KZ_pck_load("broken.pck", items, 2), nullptr);
        EXPECT_TRUE(reportedDamaged("broken.pck"));
    }
}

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
        bytes.resize(std::max<size_t>(bytes.size(), 30), 0);
        writeData("bad.pck", bytes);
        log_.clear();
        const uint8_t* items[2] = {};
        EXPECT_EQ(KZ_pck_load("bad.pck", items, c.n), nullptr) << c.what;
        EXPECT_TRUE(reportedDamaged("bad.pck")) << c.what;
    }
}

TEST_F(DataLoaderTest, RecordPackWholeAndRecordByRecord) {
    writeData("recs.rs2", writeRecordPack({patternBytes(50), {}, bytesOf("xyz")}));
    uint32_t count = 0;
    uint8_t** records = KZ_rs2_load("recs.rs2", &count);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(records[1] - records[0], 50);
    EXPECT_EQ(records[2], records[1]); // the empty record
    EXPECT_EQ(std::string(reinterpret_cast<char*>(records[2]), 3), "xyz");
    EXPECT_EQ(records[3] - records[2], 3);
    KZ_mem_free(records);

    Bytes buffer(20);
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
    uint8_t* records[4];
    const uint8_t wanted[4] = {0, 1, 1, 1};
    EXPECT_EQ(KZ_rs2_loadRecords(stream, records, wanted, 4), 1u);
    EXPECT_EQ(records[0], nullptr);
    ASSERT_NE(records[1], nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(records[1]), 3), "bbb");
    EXPECT_EQ(std::string(KZ_mem_tag(records[1]), 16), "rec#1           ");
    EXPECT_EQ(records[2], nullptr);
    EXPECT_EQ(records[3][0], 'd');
    KZ_mem_free(records[1]);
    KZ_mem_free(records[3]);
}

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
        uint32_t count = 99;
        EXPECT_EQ(KZ_rs2_load("bad.rs2", &count), nullptr) << c.what;
        EXPECT_EQ(count, 99u) << c.what;
        EXPECT_TRUE(reportedDamaged("bad.rs2")) << c.what;
    }
}

TEST_F(DataLoaderTest, SharedBlocksByNameAndKind) {
    writeData("shared.dat", le32({8, 12, 0xAABBCCDD}));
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
    a->release();
    EXPECT_NE(a->data, nullptr);
    a->release();
    EXPECT_EQ(a->data, nullptr);
    a->release(); // no reference left: nothing happens
    CData* missing = CData::find("nothere.dat", 0);
    EXPECT_FALSE(missing->acquire());
    EXPECT_TRUE(reportedMissing("nothere.dat"));
    missing->release();
}

TEST_F(DataLoaderTest, NothingMountedMeansEveryLoadFails) {
    writeData("a.bin", patternBytes(10));
    unmountAll();
    EXPECT_EQ(KZ_file_load("a.bin", 0, -1), nullptr);
    EXPECT_TRUE(reportedMissing("a.bin"));
    EXPECT_EQ(readFileBytes(path("data/a.bin").c_str(), 2, nullptr, 0), 0);
    Bytes buffer(4);
    EXPECT_EQ(readFileBytes(path("data/a.bin").c_str(), 2, buffer.data(), 4), 4); // disk, not the index
    EXPECT_EQ(readFileBytes(path("data/none.bin").c_str(), 0, buffer.data(), 4), -1);
}

} // namespace
