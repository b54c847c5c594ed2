/*
 * Exercises the tagged allocator through real allocations, checking the tag, the size and the
 * contents of the blocks it hands out. Blocks are freed by the test that made them, so a leak
 * checker sees a clean run only if the heap releases what it gave. The cases follow a block from
 * tag formatting through growing to release, with the refused sizes in between.
 */
#include "engine/heap/tagged_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The tag is read by its fixed length, since a name of 16 characters or more fills it with no room
// for a terminator.
std::string tagOf(const void* data) {
    return std::string(KZ_mem_tag(data), MEM_TAG_SIZE);
}

TEST(TaggedHeap, TagsArePaddedWithBlanksOrCutAtSixteen) {
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"ab", "ab              "},
        {"0123456789abcdefghij", "0123456789abcdef"},
        {"exactly16chars!!", "exactly16chars!!"},
        {"", "                "},
    };
    for (const Case& c : cases) {
        void* block = KZ_mem_alloc(10, "%s", c.name);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(tagOf(block), c.expected) << c.name;
        KZ_mem_free(block);
    }
}

TEST(TaggedHeap, TagIsFormattedFromArguments) {
    void* block = KZ_mem_alloc(4, "unit.%s", "tiger");
    EXPECT_EQ(tagOf(block), "unit.tiger      ");
    KZ_mem_free(block);
    block = KZ_mem_alloc(4, "rec#%i", 12);
    EXPECT_EQ(tagOf(block), "rec#12          ");
    KZ_mem_free(block);
}

TEST(TaggedHeap, OverlongTagTextsAreCutSafely) {
    std::string name(5000, 'n'); // a name from data far beyond the tag buffer
    void* block = KZ_mem_alloc(8, "pck %s", name.c_str());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(tagOf(block), "pck nnnnnnnnnnnn");
    KZ_mem_free(block);
}

TEST(TaggedHeap, ZeroAndOversizedRequestsGiveNull) {
    EXPECT_EQ(KZ_mem_alloc(0, "zero"), nullptr);
    EXPECT_EQ(KZ_mem_alloc(UINT32_MAX, "huge"), nullptr);
    // This is the smallest size whose sum with the tag wraps in 32 bits: 4294967280 + 16 gives 0,
    // which would otherwise pass as a tiny request.
    EXPECT_EQ(KZ_mem_alloc(UINT32_MAX - MEM_TAG_SIZE + 1, "huge"), nullptr);
    EXPECT_EQ(KZ_mem_realloc(nullptr, 0), nullptr);
}

TEST(TaggedHeap, SizeIsAtLeastTheRequest) {
    void* block = KZ_mem_alloc(10, "size");
    EXPECT_GE(KZ_mem_size(block), 10);
    KZ_mem_free(block);
}

TEST(TaggedHeap, ReallocKeepsDataAndTag) {
    auto* block = static_cast<char*>(KZ_mem_alloc(4, "grow"));
    // Four bytes include the terminator, so the string comparison after the move stays within
    // copied data.
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(KZ_mem_realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    EXPECT_EQ(tagOf(block), "grow            ");
    EXPECT_GE(KZ_mem_size(block), 4096);
    KZ_mem_free(block);
}

TEST(TaggedHeap, ReallocOfNullAllocatesWithItsOwnTagAndToZeroFrees) {
    void* block = KZ_mem_realloc(nullptr, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(tagOf(block), "KZ_mem_realloc  ");
    EXPECT_EQ(KZ_mem_realloc(block, 0), nullptr); // freed: the sanitizer reports a leak otherwise
    KZ_mem_free(nullptr);
}

} // namespace
