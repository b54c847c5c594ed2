// The force lists' part of the savegame: eight counts and their 24-byte records, read back into the
// same lists and written again byte for byte; empty lists are a zero count each; a count beyond the
// list's room, a record of no known description and counts that do not fit the records after them
// refuse the load.
#include "engine/file/memory_stream.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "tests/game/flow/force_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int32_t O = FORCE_OCCUPANT;
constexpr uint32_t VERSION = 0x208;
constexpr size_t COUNT_BYTES = 4;
constexpr size_t RECORD_BYTES = 24;

class ForceSaveTest : public ForceWorld {
  protected:
    ForceSaveTest() {
        // The description references section of the same savegame: every unit description by its key.
        Relocator& relocator = saveRelocators().unitDescs;
        EXPECT_TRUE(relocator.init(3));
        int32_t entry = 0;
        for (const char* name : {"fx_tank", "rifleman", "medic"}) {
            const UnitDesc& desc = unitDesc(name);
            relocator.set(entry++, descSaveKey(&desc), const_cast<UnitDesc*>(&desc));
        }
    }
    ~ForceSaveTest() override { saveRelocators().freeAll(); }

    static std::vector<uint8_t> save() {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(saveForceLists(out));
        return stream.take();
    }
    static bool load(std::vector<uint8_t> bytes) {
        MemoryStream stream(std::move(bytes));
        SaveIn in(stream, VERSION);
        in.section("arrivals");
        return loadForceLists(in);
    }
    static std::vector<ForceRecord> tankList() {
        return {record("fx_tank", 2, 1, 4), record("rifleman", O, O, 4), record("rifleman", O, O, 4),
                record("medic", O, O, 6), record("medic", 0, 0, 6)};
    }
};

TEST_F(ForceSaveTest, ListsComeBackInTheirOrderAndAreWrittenAgainByteForByte) {
    std::vector<ForceRecord> list = tankList();
    list[1].morale = -32767;
    list[4].health = 65535;
    ForceList::assign(0, list);
    ForceList::assign(6, std::vector<ForceRecord>{record("rifleman", 0, 0, 1)});
    const std::vector<uint8_t> bytes = save();
    EXPECT_EQ(bytes.size(), 8 * COUNT_BYTES + 6 * RECORD_BYTES);
    ForceList::clearAll();
    ForceList::assign(2, tankList());
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(ForceList::copyRecords(0), list);
    EXPECT_EQ(ForceList::copyRecords(6), std::vector<ForceRecord>{record("rifleman", 0, 0, 1)});
    EXPECT_EQ(ForceList::recordCount(2), 0u);
    EXPECT_EQ(save(), bytes);
}

TEST_F(ForceSaveTest, EmptyListsAreAZeroCountEach) {
    ForceList::assign(1, tankList());
    ForceList::clearAll();
    EXPECT_EQ(save(), std::vector<uint8_t>(8 * COUNT_BYTES, 0));
    ForceList::assign(1, tankList());
    ASSERT_TRUE(load(std::vector<uint8_t>(8 * COUNT_BYTES, 0)));
    for (uint32_t player = 0; player < FORCE_LIST_COUNT; ++player)
        EXPECT_EQ(ForceList::recordCount(player), 0u);
}

struct RefusedCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The records of list 0 start after its count; field offsets inside a record.
constexpr size_t FIRST_RECORD = COUNT_BYTES;
constexpr size_t CREW_FIELD = 16;
constexpr size_t PASSENGER_FIELD = 20;

const RefusedCase REFUSED_CASES[] = {
    {"count beyond the room", [](std::vector<uint8_t>& b) { putU32(b, 0, FORCE_LIST_ROOM + 1); }},
    {"count beyond the section", [](std::vector<uint8_t>& b) { putU32(b, 0, 6); }},
    {"unknown description", [](std::vector<uint8_t>& b) { putU32(b, FIRST_RECORD, 0xBADu); }},
    {"no description", [](std::vector<uint8_t>& b) { putU32(b, FIRST_RECORD, 0); }},
    {"crew beyond the list",
     [](std::vector<uint8_t>& b) { putU32(b, FIRST_RECORD + 4 * RECORD_BYTES + CREW_FIELD, 1); }},
    {"mixed counts", [](std::vector<uint8_t>& b) { putU32(b, FIRST_RECORD + PASSENGER_FIELD, O); }},
};

TEST_F(ForceSaveTest, AListThatCannotBeKeptRefusesTheLoad) {
    ForceList::assign(0, tankList());
    const std::vector<uint8_t> bytes = save();
    ASSERT_TRUE(load(bytes));
    for (const RefusedCase& c : REFUSED_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged);
        EXPECT_FALSE(load(damaged));
    }
}

} // namespace
