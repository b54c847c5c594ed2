// The savegame's units section: a battle's units, id table, handle slots, order pool and march groups
// written, read into an emptied world and written again; handles kept across the load; damaged
// sections refused with the saver's log line.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "game/flow/save_sections.h"
#include "game/kinds/kinds.h"
#include "game/kinds/kinds_save.h"
#include "game/units/soldier_record.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/test_units.h"

#include <functional>

namespace {

// A unit class whose record carries a few common fields, among them references of every kind the
// section maps: another unit (the attacker), a unit handle (the order target) and a march group.
class RecordedUnit final : public TestUnit {
  public:
    using TestUnit::TestUnit;

    bool save(SaveOut& out) override {
        out.u16(id);
        out.u8(owner);
        out.u16(health);
        out.u16(orderQueue);
        out.u32(orderTarget.value);
        out.u32(unitSaveKey(attacker));
        out.u32(marchGroupSaveId(marchGroup));
        return out.ok();
    }
    bool load(SaveIn& in) override {
        id = in.u16();
        owner = in.u8();
        health = in.u16();
        orderQueue = in.u16();
        orderTarget = UnitHandle{in.u32()};
        savedAttacker = in.u32();
        savedMarchGroup = in.u32();
        return in.ok();
    }
    bool relocate() override {
        attacker = relocatedUnit(savedAttacker);
        return true;
    }

    uint32_t savedAttacker = 0;
};
constexpr size_t RECORD_SIZE = 19;

class RecordedUnitDesc final : public UnitDesc {
  public:
    RecordedUnitDesc() : UnitDesc("recorded") {}
    Unit* createUnit() const override { return new RecordedUnit("recorded"); }
};

// A kind that lists the description, so that it has a savegame key.
class ListingKind final : public DescKind {
  public:
    ListingKind() : DescKind("units") {}
    Desc* create(const char*, const char*) override { return nullptr; }
};

// Where the parts of a section of n units begin.
constexpr size_t ID_TABLE_AT = 4;
constexpr size_t ID_TABLE_BYTES = 53252;
constexpr size_t COUNT_AT = ID_TABLE_AT + ID_TABLE_BYTES;
constexpr size_t UNITS_AT = COUNT_AT + 4;
size_t unitAt(size_t i) {
    return UNITS_AT + i * (8 + RECORD_SIZE);
}
size_t poolAt(size_t units) {
    return unitAt(units) + 4;
}
// The record's march group identity, and the first saved group's references after a pool of the
// battle's 3000 nodes.
constexpr size_t RECORD_MARCH_GROUP_AT = 8 + 15;
size_t firstGroupReferencesAt(size_t units) {
    return poolAt(units) + 4 + 14 * 3000 + 4 + 8;
}

class UnitsSectionTest : public ::testing::Test {
  protected:
    UnitsSectionTest() {
        kind_.head = &desc_;
        desc_.kind = &kind_;
        clearWorld();
    }
    ~UnitsSectionTest() override {
        clearWorld();
        g_orderPool.free();
        kind_.head = nullptr;
    }

    static void clearWorld() {
        resetUnitRegistry();
        freeMarchGroups();
        freeTrainConsists();
        saveRelocators().freeAll();
        EXPECT_TRUE(g_orderPool.init());
    }

    Unit& make(uint32_t owner) {
        Unit* unit = createUnit(&desc_, owner);
        EXPECT_NE(unit, nullptr);
        return *unit;
    }

    // A battle whose slots are not all the slots of their own ids: unit a changed owner, c took id 1
    // while a still held slot 1, then a was deleted, so slot 1 lies free while id 1 is taken.
    void buildBattle() {
        Unit& a = make(0);
        Unit& b = make(0);
        ASSERT_TRUE(changeUnitOwner(a, 1));
        Unit& c = make(0);
        Unit& e = make(2);
        staleHandle_ = unitHandle(&a);
        deleteUnit(a, true);
        ASSERT_TRUE(g_orderPool.grow(952));
        g_orderPool.append(c.orderQueue, ORDER_MOVE, 0x00050006, 1234);
        g_orderPool.append(c.orderQueue, ORDER_MOVE, 0x00070008, unitHandle(&e).value);
        c.orderTarget = unitHandle(&b);
        b.attacker = &e;
        b.marchGroup = MarchGroup::create();
        b.marchGroup->references = 1;
        b.marchGroup->speed = 512;
        e.health = 77;
        setSoldierRecordIdCounter(4321);
    }

    static std::vector<uint8_t> save() {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(saveUnits(out));
        return stream.take();
    }

    // The section read into an emptied world and relocated.
    bool load(std::vector<uint8_t> bytes) {
        clearWorld();
        g_orderPool.free();
        EXPECT_TRUE(saveRelocators().unitDescs.init(1));
        saveRelocators().unitDescs.set(0, descSaveKey(&desc_), &desc_);
        MemoryStream stream(std::move(bytes));
        SaveIn in(stream, 0x208);
        return loadUnits(in) && relocateUnits();
    }

    static std::vector<uint16_t> listIds() {
        std::vector<uint16_t> ids;
        for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            ids.push_back(unit->id);
        return ids;
    }

    ListingKind kind_;
    RecordedUnitDesc desc_;
    UnitHandle staleHandle_{};
    MemoryLog log_;
};

TEST_F(UnitsSectionTest, WrittenReadAndWrittenAgainGivesTheSameBytes) {
    buildBattle();
    const std::vector<uint16_t> ids = listIds();
    const std::vector<uint8_t> bytes = save();
    ASSERT_EQ(loadU32LE(&bytes[COUNT_AT]), 3u) << "the id table is 13 x 1024 + 1 words";
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(listIds(), ids) << "the list comes back in its order";
    EXPECT_EQ(save(), bytes);
}

TEST_F(UnitsSectionTest, TheLoadedUnitsKeepTheirFieldsAndReferences) {
    buildBattle();
    ASSERT_TRUE(load(save()));
    Unit* e = unitById(2 * 1024 + 1);
    Unit* b = unitById(2);
    Unit* c = unitById(1);
    ASSERT_TRUE(e && b && c);
    EXPECT_EQ(e->health, 77);
    EXPECT_EQ(b->attacker, e);
    ASSERT_NE(b->marchGroup, nullptr);
    EXPECT_EQ(b->marchGroup->speed, 512);
    EXPECT_EQ(unitByHandle(c->orderTarget), b);
    EXPECT_EQ(soldierRecordIdCounter(), 4321u);
    // The pool grew from its 2048 new nodes by the difference to the saved 3000.
    EXPECT_EQ(g_orderPool.capacity(), 3000);
    ASSERT_EQ(g_orderPool.queueLength(c->orderQueue), 2u);
    const OrderQueueNode* first = g_orderPool.node(c->orderQueue);
    EXPECT_EQ(first->argument1, 0x00050006u);
    EXPECT_EQ(first->argument2, 1234u) << "a queued plain value is kept";
    EXPECT_EQ(unitByHandle(UnitHandle{g_orderPool.node(first->next)->argument2}), e);
}

TEST_F(UnitsSectionTest, HandlesNameTheSameUnitsAndSlotsAfterTheLoad) {
    buildBattle();
    const UnitHandle ofB = unitHandle(unitById(2));
    const UnitHandle ofE = unitHandle(unitById(2049));
    const std::vector<uint8_t> bytes = save();
    // What the battle hands out next when it goes on unsaved: id 3 of owner 0, whose own slot c
    // holds, so the lowest free slot, the one a gave up.
    const UnitHandle nextUnsaved = unitHandle(&make(0));
    ASSERT_EQ(nextUnsaved.slot(), 1);
    ASSERT_EQ(nextUnsaved.generation(), 1);

    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(unitByHandle(ofB), unitById(2));
    EXPECT_EQ(unitByHandle(ofE), unitById(2049));
    EXPECT_EQ(unitByHandle(staleHandle_), nullptr);
    EXPECT_EQ(unitHandle(&make(0)), nextUnsaved);
    EXPECT_EQ(unitByHandle(staleHandle_), nullptr) << "the slot's new unit has another generation";
}

TEST_F(UnitsSectionTest, AnEmptyBattleIsWrittenAndReadBack) {
    const std::vector<uint8_t> bytes = save();
    EXPECT_EQ(loadU32LE(&bytes[0]), 0u);
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(unitList, nullptr);
    EXPECT_EQ(save(), bytes);
}

struct UnitsDamage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

class UnitsSectionDamageTest : public UnitsSectionTest, public ::testing::WithParamInterface<UnitsDamage> {};

// Three units (list order e, c, b), c with two queued orders.
constexpr size_t UNITS = 3;
constexpr uint32_t MOST_UNITS = 13 * 1022;

// A refusal after the units were registered leaves them registered as read: nothing is half linked,
// and the world is torn down as after any refused load (the fixture's end, under the sanitizers).
TEST_P(UnitsSectionDamageTest, IsRefusedWithTheSaverLineAndLeavesNothingHalfLinked) {
    buildBattle();
    std::vector<uint8_t> bytes = save();
    GetParam().damage(bytes);
    log_.clear();
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(log_.linesStartingWith("SAVER: savegame refused in section units: ").size(), 1u)
        << "logged once";
    size_t listed = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit, ++listed)
        ASSERT_EQ(unitById(unit->id), unit);
    size_t registered = 0;
    for (uint16_t id = 0; id < UNIT_ID_TABLE_SIZE; ++id)
        registered += unitById(id) != nullptr ? 1 : 0;
    EXPECT_EQ(registered, listed);
    EXPECT_TRUE(listed == 0 || listed == UNITS);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, UnitsSectionDamageTest,
    ::testing::Values(
        UnitsDamage{"TruncatedInTheIdTable", [](std::vector<uint8_t>& b) { b.resize(ID_TABLE_AT + 999); }},
        UnitsDamage{"TruncatedInAUnitRecord", [](std::vector<uint8_t>& b) { b.resize(unitAt(1) + 13); }},
        UnitsDamage{"TruncatedInTheOrderPool",
                    [](std::vector<uint8_t>& b) { b.resize(poolAt(UNITS) + 100); }},
        UnitsDamage{"TruncatedInTheMarchGroups", [](std::vector<uint8_t>& b) { b.resize(b.size() - 6); }},
        UnitsDamage{"TruncatedInTheConsists", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        UnitsDamage{"UnitCountOverTheIdTable",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[COUNT_AT], MOST_UNITS + 1); }},
        UnitsDamage{"UnknownDescription", [](std::vector<uint8_t>& b) { storeU32LE(&b[unitAt(1) + 4], 9); }},
        UnitsDamage{"NoDescription", [](std::vector<uint8_t>& b) { storeU32LE(&b[unitAt(2) + 4], 0); }},
        UnitsDamage{"OrderNodeLinkPastThePool",
                    [](std::vector<uint8_t>& b) { storeU16LE(&b[poolAt(UNITS) + 4 + 14 * 7], 3000); }},
        UnitsDamage{"FreeListHeadPastThePool",
                    [](std::vector<uint8_t>& b) { storeU16LE(&b[poolAt(UNITS) + 2], 3000); }},
        UnitsDamage{"UnitQueuePastThePool",
                    [](std::vector<uint8_t>& b) { storeU16LE(&b[unitAt(0) + 8 + 5], 3001); }},
        UnitsDamage{"IdTableDisownsAUnit",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[ID_TABLE_AT + 4 * 2], 0); }},
        UnitsDamage{"TwoUnitsUnderOneId", [](std::vector<uint8_t>& b) { storeU16LE(&b[unitAt(1) + 8], 2); }},
        UnitsDamage{"ListHeadIsNotTheFirstUnit", [](std::vector<uint8_t>& b) { storeU32LE(&b[0], 5); }},
        UnitsDamage{"MarchGroupWithoutReferences",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[firstGroupReferencesAt(UNITS)], 0); }},
        // Unit c names b's group too, which counts one member.
        UnitsDamage{"MarchGroupWithMoreMembersThanReferences",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[unitAt(1) + RECORD_MARCH_GROUP_AT], 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
