// Loaded bytes become sprites in one place, whether they came from a sprite pack or a shared block.
#include "draw/sprite_frame.h"
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "tests/engine/data/data_fixture.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class SpriteTableTest : public DataFolderTest {};

Bytes directFrame(int32_t w, int32_t h, uint32_t rgb) {
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    return encodeSpriteFrame(SpritePicture(w, h, rgb), options);
}

Bytes shadowFrame(int32_t w, int32_t h) {
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::SHADOW;
    return encodeSpriteFrame(SpritePicture(w, h, 0x000000), options);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

const SpriteFrame* frameAt(const uint8_t* at) {
    return reinterpret_cast<const SpriteFrame*>(at);
}

TEST_F(SpriteTableTest, WholeFramesOfAPackBecomeSpritesAndEmptyItemsStayEmpty) {
    Bytes first = directFrame(3, 2, 0x102030);
    Bytes second = directFrame(5, 1, 0x405060);
    writeData("two.pck", writeSpritePack({first, {}, second}));
    const uint8_t* items[3] = {};
    auto* block = static_cast<uint8_t*>(KZ_pck_load("two.pck", items, 3));
    ASSERT_NE(block, nullptr);
    const SpriteFrame* sprites[3] = {};
    ASSERT_TRUE(
        makeSpriteTable("two.pck", block, static_cast<size_t>(KZ_mem_size(block)), items, 3, sprites));
    EXPECT_EQ(sprites[0], frameAt(items[0]));
    EXPECT_EQ(sprites[1], nullptr);
    EXPECT_EQ(sprites[2], frameAt(items[2]));
    EXPECT_EQ(spriteWidth(sprites[2]), 5);
    KZ_mem_free(block);
}

TEST_F(SpriteTableTest, AnItemThatIsNoWholeFrameRefusesTheTable) {
    Bytes frame = directFrame(4, 3, 0x112233);
    Bytes rowsMissing(frame.begin(), frame.end() - 3); // the header claims more rows than the bytes hold
    Bytes cutHeader{1, 2, 3};
    for (const Bytes& broken : {rowsMissing, cutHeader}) {
        // The broken item comes last, so that nothing after it in the block can make up its bytes.
        writeData("broken.pck", writeSpritePack({frame, broken}));
        log_.clear();
        const uint8_t* items[2] = {};
        auto* block = static_cast<uint8_t*>(KZ_pck_load("broken.pck", items, 2));
        ASSERT_NE(block, nullptr);
        const SpriteFrame* sprites[2] = {frameAt(block), frameAt(block)};
        EXPECT_FALSE(makeSpriteTable("broken.pck", block, frame.size() + broken.size(), items, 2, sprites));
        EXPECT_TRUE(reportedDamaged("broken.pck"));
        EXPECT_EQ(sprites[0], nullptr); // no half-made table
        EXPECT_EQ(sprites[1], nullptr);
        KZ_mem_free(block);
    }
}

TEST_F(SpriteTableTest, AnItemOfATagNoDrawerKnowsIsKeptAndDrawsNothing) {
    Bytes frame = directFrame(4, 3, 0x112233);
    Bytes unknownTag = frame;
    unknownTag[8] = 0x42;
    Bytes block = concat({unknownTag, frame});
    const uint8_t* items[2] = {block.data(), block.data() + unknownTag.size()};
    const SpriteFrame* sprites[2] = {};
    EXPECT_TRUE(makeSpriteTable("odd.pck", block.data(), block.size(), items, 2, sprites));
    EXPECT_EQ(sprites[0], nullptr);
    EXPECT_EQ(sprites[1], frameAt(items[1]));
    EXPECT_FALSE(reportedDamaged("odd.pck"));
}

TEST_F(SpriteTableTest, FramesInsideItemsOfSeveralPartsAreCheckedWhereTheyStart) {
    // An item of a size word, a frame and a shadow mask: the table takes the frames inside it.
    Bytes frame = directFrame(6, 2, 0x00FF00);
    Bytes shadow = shadowFrame(6, 2);
    Bytes item = concat({Bytes{0x06, 0x00, 0x02, 0x00}, frame, shadow});
    writeData("fences.pck", writeSpritePack({item}));
    const uint8_t* items[1] = {};
    auto* block = static_cast<uint8_t*>(KZ_pck_load("fences.pck", items, 1));
    ASSERT_NE(block, nullptr);
    const uint8_t* parts[2] = {items[0] + 4, items[0] + 4 + frame.size()};
    const SpriteFrame* sprites[2] = {};
    EXPECT_TRUE(makeSpriteTable("fences.pck", block, item.size(), parts, 2, sprites));
    EXPECT_EQ(sprites[0], frameAt(parts[0]));
    EXPECT_EQ(sprites[1], frameAt(parts[1]));
    // A shadow mask that the block's end cuts is no frame.
    EXPECT_FALSE(makeSpriteTable("fences.pck", block, item.size() - 1, parts, 2, sprites));
    EXPECT_EQ(sprites[0], nullptr);
    KZ_mem_free(block);
}

TEST_F(SpriteTableTest, SharedBlockOffsetsBecomeCheckedSprites) {
    Bytes frame = directFrame(2, 2, 0x123456);
    // An offset table of three words: a frame, a frame cut by the block's end, and the frame again.
    Bytes table = {12, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0};
    const uint32_t cutAt = static_cast<uint32_t>(12 + frame.size());
    table[4] = static_cast<uint8_t>(cutAt);
    table[5] = static_cast<uint8_t>(cutAt >> 8);
    Bytes cut(frame.begin(), frame.end() - 2);
    writeData("shared.spr", concat({table, frame, cut}));
    CData* shared = CData::find("shared.spr", CDATA_OFFSET_TABLE);
    ASSERT_TRUE(shared->acquire());
    const uint8_t* items[3] = {};
    shared->resolveOffsets(items, 0, 3);
    const SpriteFrame* sprites[3] = {};
    EXPECT_FALSE(makeSpriteTable("shared.spr", shared->data, shared->dataSize, items, 3, sprites));
    EXPECT_TRUE(reportedDamaged("shared.spr"));
    const uint8_t* whole[2] = {items[0], items[2]};
    EXPECT_TRUE(makeSpriteTable("shared.spr", shared->data, shared->dataSize, whole, 2, sprites));
    EXPECT_EQ(sprites[0], frameAt(shared->data + 12));
    EXPECT_EQ(sprites[1], sprites[0]);
    // A pointer outside the block is refused whatever it points at.
    const uint8_t* outside[1] = {frame.data()};
    EXPECT_FALSE(makeSpriteTable("shared.spr", shared->data, shared->dataSize, outside, 1, sprites));
    shared->release();
}

} // namespace
