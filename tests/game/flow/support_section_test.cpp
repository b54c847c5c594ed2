// Section 12 of a savegame on the van battlefield's descriptions: the lost-support lists, the support
// entries and the arrivals written, read back and written again byte for byte, in their saved order;
// the widths the section gives each part; and the refusal of every count, key or kind word that cannot
// be right.
#include "engine/file/memory_stream.h"
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/mission_stats.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame_file.h"
#include "tests/game/flow/support_world.h"
#include "tests/game/kinds/van_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace sw = support_world;

// Saves the support state into a byte vector, checks the layout by offset, and loads it back both
// intact and damaged. The bytes run in a fixed order: lost lists, entry table, entry list,
// arrivals, force lists. The constants below add up these parts, so a change to a saved width must
// be followed here or the tests look at the wrong bytes. Loading takes two steps, reading and then
// relocating saved keys to pointers, and the second needs the description relocator that the
// fixture fills.
constexpr uint32_t US = 0;
constexpr size_t LOST_LISTS_EMPTY = LOST_SUPPORT_LIST_COUNT * 8; // second word and count
constexpr size_t TABLE = SUPPORT_ENTRY_COUNT * 4;
constexpr size_t LIST_HEAD = 8;                            // head key and count
constexpr size_t FORCE_LISTS_EMPTY = FORCE_LIST_COUNT * 4; // each list's count 0
// One saved lost unit, which begins with the four-byte key of its description.
constexpr size_t LOST_RECORD = 10;
// A depot arrival of one line after its kind word and mark: next key, countdown, entry point, entry
// key, n and one arrived byte, owner, one zone, the last wagon.
constexpr size_t DEPOT_RECORD = 4 + 2 + 1 + 4 + (4 + 1) + 1 + (4 + 4) + 4;

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    // The lowest byte comes first in the file, so the loop starts at the highest: bytes 02 01 00
    // 00 give 0x0102. Reading past the end throws through at() instead of returning stray memory.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes.at(at + static_cast<size_t>(i));
    return value;
}
void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

class SupportSectionTest : public VanWorld {
  protected:
    // Saved lines name their descriptions by key, so each description must be registered before a
    // load can resolve it. The base class has already built the battlefield by then.
    SupportSectionTest() { sw::fillUnitDescRelocator(); }
    ~SupportSectionTest() override {
        freeSupport();
        saveRelocators().freeAll();
    }

    static std::vector<uint8_t> save() {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(saveArrivals(out));
        return stream.take();
    }
    static bool load(const std::vector<uint8_t>& bytes) {
        MemoryStream stream(bytes);
        SaveIn in(stream, SAVE_VERSION);
        // Relocation runs only after a complete read, and a failure in either step fails the load.
        return loadArrivals(in) && relocateArrivals();
    }

    // Builds a line whose occupants have fixed values, with gunners as crew and riflemen as
    // passengers, so that a test only chooses the counts.
    static SupportUnitLine lineOf(const char* name, size_t crew, size_t passengers) {
        SupportUnitLine line;
        line.desc = &sw::unitDescNamed(name);
        line.values[SUPPORT_GROUP] = 3;
        line.values[SUPPORT_MORALE] = 50;
        for (size_t i = 0; i < crew; ++i)
            line.crew.push_back({.values = {3, 100, 90, 10, 0, 50}, .desc = &sw::unitDescNamed("fx_gunner")});
        for (size_t i = 0; i < passengers; ++i)
            line.passengers.push_back(
                {.values = {4, 80, 70, 0, 0, 50}, .desc = &sw::unitDescNamed("fx_rifleman")});
        return line;
    }
    // A mission entry in the table under the number.
    static SupportEntry& tableEntry(int32_t number, std::vector<SupportUnitLine> lines) {
        // The use that a new entry starts with passes to the table, so callers do not release it.
        SupportEntry* entry = Support::newEntry();
        entry->lines = std::move(lines);
        Support::table[number] = entry;
        return *entry;
    }
    static Arrival& arrival(bool depot, SupportEntry& entry, uint16_t countdown) {
        std::unique_ptr<Arrival> made;
        if (depot)
            made = std::make_unique<DepotArrival>();
        else
            made = std::make_unique<ReinforArrival>();
        const uint8_t zones[2] = {5, 6};
        made->start(US, 3, 2, zones, &entry, countdown);
        // Arrivals go to the front of the list, so the one made last is saved first.
        Arrivals::list.insert(Arrivals::list.begin(), std::move(made));
        return *Arrivals::list.front();
    }
};

TEST_F(SupportSectionTest, AnEntryOfTwoLinesStoresItsWidthsAndNothingElse) {
    // Two lines, the first with 2 crew and no passengers: 4 + 2 + (4 + 8 + 2 x 10) + (4 + 8) + 4 bytes.
    tableEntry(5, {lineOf("fx_van", 2, 0), lineOf("fx_gunner", 0, 0)});
    const std::vector<uint8_t> bytes = save();
    // That is 4 + 2 + 32 + 12 + 4 = 54 bytes. The separate 4 in the sum below is the entry's key,
    // which stands before it.
    constexpr size_t ENTRY_BYTES = 4 + 2 + (4 + 8 + 2 * 10) + (4 + 8) + 4;
    EXPECT_EQ(bytes.size(),
              LOST_LISTS_EMPTY + TABLE + LIST_HEAD + 4 + ENTRY_BYTES + LIST_HEAD + FORCE_LISTS_EMPTY);
    // Keys count from 1 in saved order, and the slot, the list's head and the entry itself use the
    // same one.
    EXPECT_EQ(wordAt(bytes, LOST_LISTS_EMPTY + 5 * 4), 1u) << "table slot 5 names the first entry";
    EXPECT_EQ(wordAt(bytes, LOST_LISTS_EMPTY + TABLE), 1u) << "the list's head";
    EXPECT_EQ(wordAt(bytes, LOST_LISTS_EMPTY + TABLE + 4), 1u) << "one entry";
}

TEST_F(SupportSectionTest, ADepotArrivalIsStoredWithKindZeroAndThenTheWordOne) {
    SupportEntry& entry = tableEntry(0, {lineOf("fx_gunner", 0, 0)});
    arrival(true, entry, 9);
    const std::vector<uint8_t> bytes = save();
    constexpr size_t ENTRY_BYTES = 4 + 2 + (4 + 8) + 4;
    // The arrivals follow the only entry, whose single line without occupants makes it 4 + 2 + 12
    // + 4 = 22 bytes long. From here the head key is at 0, the count at 4, the arrival's key at 8,
    // its kind at 12 and the mark at 16.
    const size_t arrivals = LOST_LISTS_EMPTY + TABLE + LIST_HEAD + 4 + ENTRY_BYTES;
    EXPECT_EQ(wordAt(bytes, arrivals + 4), 1u) << "one arrival";
    EXPECT_EQ(wordAt(bytes, arrivals + 8), 1u) << "its key";
    EXPECT_EQ(wordAt(bytes, arrivals + 12), ARRIVAL_KIND_DEPOT);
    EXPECT_EQ(wordAt(bytes, arrivals + 16), ARRIVAL_DEPOT_MARK);
    EXPECT_EQ(bytes.size(), arrivals + LIST_HEAD + 4 + 4 + 4 + DEPOT_RECORD + FORCE_LISTS_EMPTY)
        << "a depot keeps one zone and its last wagon";
}

TEST_F(SupportSectionTest, EverythingComesBackInItsSavedOrderAndIsWrittenAgainByteForByte) {
    for (const char* name : {"fx_van", "fx_gunner", "fx_atg"})
        supportUnitLost(sw::unitDescNamed(name), 2, 7, 1);
    SupportEntry& mission = tableEntry(4, {lineOf("fx_van", 1, 2), lineOf("fx_atg", 2, 0)});
    tableEntry(9, {lineOf("fx_gunner", 0, 0)});
    // This entry never enters the table, so the save must find it through the entry list and its
    // arrival.
    SupportEntry* called = Support::newEntry();
    called->lines.push_back(lineOf("fx_rifleman", 0, 1));
    // The van's line has already arrived, which keeps it and its occupants out of the census
    // below.
    arrival(false, mission, 40).arrived[0] = 1;
    arrival(true, *called, 0);
    // The arrival holds its own use by now, so giving up the creator's leaves the entry alive with
    // one. Released before the arrival was made, it would have had no user left.
    Support::release(called);
    const std::vector<uint8_t> first = save();

    // Nothing may remain in memory, or the comparison could pass on old state.
    freeSupport();
    ASSERT_TRUE(load(first));
    EXPECT_EQ(save(), first);
    std::vector<std::string> lost;
    for (const LostSupportRecord& record : Support::lost[2])
        lost.emplace_back(record.desc->name);
    // The newest loss stands first, the reverse of the order in which the units were lost.
    EXPECT_EQ(lost, (std::vector<std::string>{"fx_atg", "fx_gunner", "fx_van"}));
    ASSERT_EQ(Arrivals::list.size(), 2u);
    EXPECT_EQ(Arrivals::list[0]->kindWord(), ARRIVAL_KIND_DEPOT);
    EXPECT_EQ(Arrivals::list[1]->countdown, 40);
    // The saved key must resolve to the very object in the table, not to a copy of it.
    EXPECT_EQ(Arrivals::list[1]->entry, Support::table[4]);
    EXPECT_EQ(Support::table[4]->useCount, 2u) << "the table and the arrival";
    // The census counts the waiting units again: three lost, and the pending lines with passengers.
    MissionStats::clear();
    countArrivals();
    EXPECT_EQ(g_playerStats[2].supportAvailable, 3);
    // The pending atg line counts 1, as its two crew members are not added; the rifleman and the
    // passenger make 2, so the total is 3.
    EXPECT_EQ(g_playerStats[US].arriving, 1 + 2) << "the atg line pending, the rifleman with a passenger";
}

struct RefusalCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

// The state of the refusal cases: one lost unit of player 0, one entry of one line, one
// reinforcement on it.
constexpr size_t LOST_COUNT_AT = 4;
constexpr size_t LOST_DESC_AT = 8;
// Just one list holds a record, so the lists end 10 bytes later than when empty.
constexpr size_t LISTS_END = LOST_LISTS_EMPTY + LOST_RECORD;
constexpr size_t ENTRY_COUNT_AT = LISTS_END + TABLE + 4;
// Passes the entry count, the entry's key and its first word, and lands on the two-byte line
// count.
constexpr size_t LINES_AT = ENTRY_COUNT_AT + 4 + 4 + 4;
// The entry in between takes 4 + 2 + 12 + 4 = 22 bytes, as its one line has no occupants.
constexpr size_t ARRIVALS_AT = ENTRY_COUNT_AT + 4 + 4 + (4 + 2 + 12 + 4);
constexpr size_t KIND_AT = ARRIVALS_AT + 8 + 4;
// After the kind word come the next key and the two-byte countdown. A reinforcement has no mark
// word there, unlike a depot arrival.
constexpr size_t ENTRY_POINT_AT = KIND_AT + 4 + 4 + 2;
constexpr size_t ENTRY_KEY_AT = ENTRY_POINT_AT + 1;
constexpr size_t ARRIVED_AT = ENTRY_KEY_AT + 4;
// Passes the arrived count, its one byte and the owner, and lands on the zone count.
constexpr size_t ZONES_AT = ARRIVED_AT + 4 + 1 + 1;

// Each case spoils one spot of a valid save. The line count bytes FF 0F read as 4095 where one
// line is stored; entry key 9 fails because the only entry has key 1; an arrived count of 2
// contradicts that entry's one line. The last case cuts the file just before the zone count.
const RefusalCase REFUSAL_CASES[] = {
    {"an arrival kind word other than 0 or 1", [](auto& b) { putWord(b, KIND_AT, 2); }},
    {"a lost-support count over its bound", [](auto& b) { putWord(b, LOST_COUNT_AT, 70000); }},
    {"a lost unit without its description", [](auto& b) { putWord(b, LOST_DESC_AT, 0); }},
    {"an entry count over its bound", [](auto& b) { putWord(b, ENTRY_COUNT_AT, 5000); }},
    {"an entry's lines past the file", [](auto& b) { b[LINES_AT] = 0xFF, b[LINES_AT + 1] = 0x0F; }},
    {"an arrival's entry point past the sixteen", [](auto& b) { b.at(ENTRY_POINT_AT) = ENTRY_POINT_COUNT; }},
    {"an arrival naming no entry", [](auto& b) { putWord(b, ENTRY_KEY_AT, 9); }},
    {"an arrival whose lines differ from its entry's", [](auto& b) { putWord(b, ARRIVED_AT, 2); }},
    {"a reinforcement with other than seven zones", [](auto& b) { putWord(b, ZONES_AT, 8); }},
    {"a section that ends early", [](auto& b) { b.resize(ZONES_AT); }},
};

TEST_F(SupportSectionTest, ACountKeyOrKindThatCannotBeRightRefusesTheLoad) {
    supportUnitLost(sw::unitDescNamed("fx_gunner"), US, 1, 0);
    arrival(false, tableEntry(0, {lineOf("fx_gunner", 0, 0)}), 3);
    const std::vector<uint8_t> good = save();
    // Both words prove that the offsets meet the real layout; if they had shifted, the cases would
    // damage other fields than they name.
    ASSERT_EQ(wordAt(good, KIND_AT), ARRIVAL_KIND_REINFOR);
    ASSERT_EQ(wordAt(good, ZONES_AT), static_cast<uint32_t>(REINFOR_ZONE_COUNT));
    for (const RefusalCase& c : REFUSAL_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        log_.clear();
        EXPECT_FALSE(load(bytes));
        EXPECT_FALSE(log_.linesStartingWith("SAVER: savegame refused").empty());
        // The first load starts with the test's own lost unit, entry and arrival still in memory,
        // so a refusal must clear those as well as whatever it had read.
        EXPECT_TRUE(Arrivals::list.empty());
        EXPECT_TRUE(Support::entries.empty());
        EXPECT_TRUE(Support::lost[US].empty());
    }
    // The undamaged bytes still load after all the refusals, so it was the damage that was refused
    // and no failed load left anything behind that disturbs a later one.
    EXPECT_TRUE(load(good));
    EXPECT_EQ(save(), good);
}

} // namespace
