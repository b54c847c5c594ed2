/*
 * Checks the pool that holds a map's land objects. The capacity test fixes how many entries a
 * number of map records leads to. The list tests run init and free in different orders and look at
 * the free chain, at a second init over a live pool, and at the state and log line left by an init
 * that fails.
 */
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "game/world/land/land_object_list.h"
#include "platform/win32/string_table.h"
#include "tests/engine/file/file_fixture.h"

#include <cstring>

namespace {

// Capacity is the record count plus 16384 spare entries, capped at 260000: 243616 + 16384 meets
// the cap exactly. The last case would wrap to 16383 in a 32-bit sum, so the cap has to hold
// before the addition can overflow.
TEST(MapObjectCapacity, MapRecordsPlusSpareUpTo260000) {
    EXPECT_EQ(mapObjectCapacityFor(0), 16384u);
    EXPECT_EQ(mapObjectCapacityFor(2), 16386u);
    EXPECT_EQ(mapObjectCapacityFor(243615), 259999u);
    EXPECT_EQ(mapObjectCapacityFor(243616), 260000u);
    EXPECT_EQ(mapObjectCapacityFor(243617), 260000u);
    EXPECT_EQ(mapObjectCapacityFor(0xFFFFFFFFu), 260000u);
}

TEST(MapObjectList, EveryEntryStartsFreeChainedInOrder) {
    MapObjectList list;
    ASSERT_TRUE(list.init(100));
    EXPECT_EQ(list.capacity(), 100u);
    EXPECT_EQ(std::strncmp(KZ_mem_tag(list.entries()), "mapobjects", 10), 0);
    uint32_t count = 0;
    for (const LandObject* entry = list.freeHead(); entry != nullptr; entry = entry->next) {
        EXPECT_EQ(entry, list.entries() + count);
        EXPECT_EQ(entry->type, LAND_OBJECT_FREE);
        EXPECT_EQ(entry->data, 0u);
        EXPECT_EQ(entry->sides, 0);
        ++count;
    }
    EXPECT_EQ(count, 100u);
    list.free();
}

TEST(MapObjectList, InitAgainReplacesThePoolAndFreeEmptiesIt) {
    MapObjectList list;
    ASSERT_TRUE(list.init(10));
    ASSERT_TRUE(list.init(20)); // the first pool is released (the leak checker would say otherwise)
    EXPECT_EQ(list.capacity(), 20u);
    list.free();
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(list.entries(), nullptr);
    EXPECT_EQ(list.freeHead(), nullptr);
    list.free(); // twice is harmless
}

TEST(MapObjectList, APoolThatCannotBeHadIsReportedAndLeavesTheListEmpty) {
    MemoryLog log;
    StringTable strings;
    strings.parse("100 = Not enough memory\n");
    errorHostStrings = strings.handle();
    MapObjectList list;
    ASSERT_TRUE(list.init(10));
    // The first pass fails over a live pool of 10 entries, the second over a list that is already
    // empty; both must end empty with one log line.
    for (uint32_t capacity : {0u, 0xFFFFFFFFu}) {
        log.clear();
        EXPECT_FALSE(list.init(capacity));
        EXPECT_EQ(log.linesStartingWith("GAMEMAP_OBJLIST: "),
                  std::vector<std::string>{"GAMEMAP_OBJLIST: Not enough memory"});
        EXPECT_EQ(list.capacity(), 0u);
        EXPECT_EQ(list.freeHead(), nullptr);
    }
    errorHostStrings = nullptr;
}

} // namespace
