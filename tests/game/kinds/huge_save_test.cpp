// The huge unit's and the turret's savegame records: written from a train on the battlefield, read
// into units made afresh for them, relocated and written again, the same bytes at the record's size;
// every gun mount and every barrel comes back, the turret and its carrier find each other again, a
// ship keeps no wagon links, and damaged records and broken turret links are refused.
#include "engine/bytes/little_endian.h"
#include "engine/random/random.h"
#include "game/flow/save_sections.h"
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/kinds/kinds_save.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/units/unit_save_records.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/record_round_trip.h"
#include "tests/game/kinds/turret_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace tw = train_world;
using namespace record_round_trip;

constexpr int32_t ROW = turret_world::ROW;
// The huge unit's fields around its cell list and mounts, and the turret's.
constexpr uint32_t HUGE_HEAD = 8 + 16 + 4 + 4; // place, cell rectangle, capacity, count
constexpr uint32_t CELL_ENTRY = 6;
constexpr uint32_t MOUNT_RECORD = 9;
constexpr uint32_t HUGE_MIDDLE = 2 + 4 + 4 + 4; // scan, consist, next and previous wagon
constexpr uint32_t HUGE_TAIL = 2 + 2 * 7 + 4 * 4;
constexpr uint32_t TURRET_FIXED = 3 + 6 + 4 + 4 + 3 + 2 + 4 + 4 + 1 + 1;
constexpr size_t TURRET_INDEX_AT = 3 + 6 + 4; // after the body, the footprint and the carrier
constexpr int32_t BARRELS = 3;

class HugeSaveTest : public TurretWorld {
  protected:
    HugeSaveTest() {
        saveRelocators().freeAll();
        turretKind().barrelCount = BARRELS;
    }
    ~HugeSaveTest() override {
        for (auto& unit : loaded_)
            if (auto* wagon = dynamic_cast<HugeUnit*>(unit.get()))
                wagon->consist = nullptr, wagon->ahead = wagon->behind = nullptr;
        loaded_.clear();
        saveRelocators().freeAll();
    }

    // An engine with its turret and a wagon behind, with a target for every mount and the turret and
    // fields away from their creation values.
    HugeUnit& busyTrain() {
        enemy_ = &enemyAt(cellMiddle(14), cellMiddle(ROW + 4));
        TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                        TRAIN_TOWARD_INCREASING_X);
        HugeUnit& engine = *train.head;
        for (size_t m = 0; m < engine.gunStates.size(); ++m) {
            engine.gunStates[m].target = enemy_;
            engine.gunStates[m].timer = FireTimer{.timer = static_cast<int16_t>(5 + m), .burst = 1};
            engine.gunStates[m].flash = static_cast<uint8_t>(20 + m);
            engine.gunStates[m].lastDirection = static_cast<uint8_t>(3 + m);
        }
        engine.worker1X = 12;
        engine.worker1Y = -7;
        engine.worker1Anim = 2;
        engine.worker1Frame = 9;
        engine.repairCountdown = 44;
        engine.savedX = 300;
        engine.savedY = 200;
        engine.savedOrder = ORDER_ATTACK_UNIT;
        engine.savedTarget = unitHandle(enemy_).value;
        TurretUnit& turret = turretOf(engine);
        turret.groundTarget = enemy_;
        plane_ = &planeAt(400.0f, 300.0f, 100.0f, 0.0f, 4.0f);
        plane_->planeId = 17;
        turret.airTarget = plane_;
        for (int32_t b = 0; b < turret.barrelCount(); ++b)
            turret.barrelFlash[static_cast<size_t>(b)] = static_cast<uint8_t>(10 + b);
        turret.weapon = TURRET_WEAPON_SECOND;
        turret.direction = 9;
        turret.wantedDirection = 12;
        return engine;
    }

    void enterConsistsAndPlanes() {
        const std::vector<TrainConsist*> list = consists();
        ASSERT_TRUE(saveRelocators().consists.init(static_cast<int32_t>(list.size())));
        for (size_t i = 0; i < list.size(); ++i)
            saveRelocators().consists.set(static_cast<int32_t>(i), static_cast<uint32_t>(i + 1), list[i]);
        ASSERT_TRUE(saveRelocators().planes.init(1));
        if (plane_ != nullptr)
            saveRelocators().planes.set(0, planeSaveKey(plane_), plane_);
    }

    // The records read into units made afresh, which stand in the relocator for the originals; then
    // every one relocated. Whether every relocation held.
    std::vector<Unit*> reload(const std::vector<std::pair<const Unit*, Bytes>>& records) {
        enterDescs(saveRelocators().unitDescs, *records.front().first->desc->kind);
        std::vector<std::pair<uint32_t, Unit*>> fresh;
        std::vector<Unit*> made;
        for (const auto& [original, bytes] : records) {
            loaded_.push_back(unitForRecord(*original->desc));
            EXPECT_TRUE(readInto(*loaded_.back(), bytes));
            fresh.emplace_back(unitSaveKey(original), loaded_.back().get());
            made.push_back(loaded_.back().get());
        }
        enterUnitsReplacing(fresh);
        enterConsistsAndPlanes();
        relocated_ = true;
        for (Unit* unit : made)
            relocated_ = unit->relocate() && relocated_;
        return made;
    }

    // The records read back into the units they were written from, as a load reads every unit into its
    // saved slot, and relocated; whether all held.
    bool reloadOriginals(const std::vector<std::pair<Unit*, Bytes>>& records) {
        enterDescs(saveRelocators().unitDescs, *records.front().first->desc->kind);
        enterUnits();
        enterConsistsAndPlanes();
        return reloadInPlace(records);
    }

    // Every registered unit under its key, but the ones given, which stand in for the units of their
    // keys.
    static void enterUnitsReplacing(const std::vector<std::pair<uint32_t, Unit*>>& fresh) {
        std::vector<std::pair<uint32_t, Unit*>> entries = fresh;
        for (Unit* u = unitList; u != nullptr; u = u->nextUnit) {
            bool replaced = false;
            for (const auto& entry : fresh)
                replaced = replaced || entry.first == unitSaveKey(u);
            if (!replaced)
                entries.emplace_back(unitSaveKey(u), u);
        }
        ASSERT_TRUE(saveRelocators().units.init(static_cast<int32_t>(entries.size())));
        for (size_t i = 0; i < entries.size(); ++i)
            saveRelocators().units.set(static_cast<int32_t>(i), entries[i].first, entries[i].second);
    }

    static uint32_t hugeBytes(const HugeUnit& unit) {
        return COMMON_BLOCK + containerBytes(unit.container) + HUGE_HEAD +
               CELL_ENTRY * static_cast<uint32_t>(unit.cellList.size()) +
               MOUNT_RECORD * static_cast<uint32_t>(unit.gunStates.size()) + HUGE_MIDDLE +
               4 * static_cast<uint32_t>(unit.turrets.size()) + HUGE_TAIL;
    }
    static uint32_t turretBytes(const TurretUnit& unit) {
        return COMMON_BLOCK + containerBytes(unit.container) + TURRET_FIXED +
               static_cast<uint32_t>(unit.barrelCount());
    }
    // Where the consist key stands in a huge unit's record.
    static size_t consistAt(const HugeUnit& unit) {
        return COMMON_BLOCK + containerBytes(unit.container) + HUGE_HEAD + CELL_ENTRY * unit.cellList.size() +
               MOUNT_RECORD * unit.gunStates.size() + 2;
    }

    Unit* enemy_ = nullptr;
    Avia* plane_ = nullptr;
    std::vector<std::unique_ptr<Unit>> loaded_;
    bool relocated_ = false;
    MemoryLog log_;
};

TEST_F(HugeSaveTest, AWagonAndItsTurretWriteReadAndWriteTheSameBytesAtTheirSizes) {
    HugeUnit& engine = busyTrain();
    HugeUnit& wagon = *engine.behind;
    TurretUnit& turret = turretOf(engine);
    ASSERT_EQ(turret.barrelCount(), BARRELS);
    ASSERT_EQ(engine.gunStates.size(), 2u) << "two mounts: the ones after the first are carried too";
    ASSERT_FALSE(engine.cellList.empty());
    const Bytes engineBytes = written([&](SaveOut& out) { return engine.save(out); });
    const Bytes wagonBytes = written([&](SaveOut& out) { return wagon.save(out); });
    const Bytes turretBytesWritten = written([&](SaveOut& out) { return turret.save(out); });
    EXPECT_EQ(engineBytes.size(), hugeBytes(engine));
    EXPECT_EQ(wagonBytes.size(), hugeBytes(wagon));
    EXPECT_EQ(turretBytesWritten.size(), turretBytes(turret));
    const std::vector<FireTimer> timers = {engine.gunStates[0].timer, engine.gunStates[1].timer};
    const std::vector<uint8_t> barrels = turret.barrelFlash;
    const size_t cells = engine.cellList.size();
    ASSERT_TRUE(
        reloadOriginals({{&engine, engineBytes}, {&wagon, wagonBytes}, {&turret, turretBytesWritten}}));
    EXPECT_EQ(written([&](SaveOut& out) { return engine.save(out); }), engineBytes);
    EXPECT_EQ(written([&](SaveOut& out) { return wagon.save(out); }), wagonBytes);
    EXPECT_EQ(written([&](SaveOut& out) { return turret.save(out); }), turretBytesWritten);
    // The links, both ways, and what the tick reads.
    EXPECT_EQ(engine.turrets, std::vector<Unit*>{&turret});
    EXPECT_EQ(turret.huge, &engine);
    EXPECT_EQ(turret.index, 0);
    EXPECT_EQ(engine.behind, &wagon);
    EXPECT_EQ(wagon.ahead, &engine);
    EXPECT_EQ(engine.consist, wagon.consist);
    EXPECT_NE(engine.consist, nullptr);
    EXPECT_EQ(engine.cellList.size(), cells);
    EXPECT_EQ(engine.gunStates[1].target, enemy_);
    EXPECT_EQ(engine.gunStates[1].timer.timer, timers[1].timer);
    EXPECT_EQ(engine.savedTarget, unitHandle(enemy_).value);
    EXPECT_EQ(turret.barrelFlash, barrels) << "every barrel, not the first only";
    EXPECT_EQ(turret.groundTarget, enemy_);
    EXPECT_EQ(turret.airTarget, plane_);
    EXPECT_EQ(engine.savedRefs, nullptr);
    EXPECT_EQ(engine.savedLinks, nullptr);
}

TEST_F(HugeSaveTest, AShipWritesNoConsistNorWagonsAndLoadsWithoutThem) {
    HugeUnit& ship = makeLooseWagon("fx_ship", tw::US, cellMiddle(12), cellMiddle(ROW + 6));
    ASSERT_EQ(ship.consist, nullptr);
    const Bytes bytes = written([&](SaveOut& out) { return ship.save(out); });
    EXPECT_EQ(bytes.size(), hugeBytes(ship));
    const size_t at = consistAt(ship);
    EXPECT_EQ(loadU32LE(&bytes[at]), 0u) << "consist";
    EXPECT_EQ(loadU32LE(&bytes[at + 4]), 0u) << "next wagon";
    EXPECT_EQ(loadU32LE(&bytes[at + 8]), 0u) << "previous wagon";
    ASSERT_TRUE(reloadOriginals({{&ship, bytes}}));
    EXPECT_EQ(ship.consist, nullptr);
    EXPECT_EQ(ship.ahead, nullptr);
    EXPECT_EQ(ship.behind, nullptr);
    EXPECT_EQ(written([&](SaveOut& out) { return ship.save(out); }), bytes);
}

TEST_F(HugeSaveTest, AWagonWhoseConsistIsNotRestoredLoadsWithNone) {
    HugeUnit& engine = busyTrain();
    Bytes bytes = written([&](SaveOut& out) { return engine.save(out); });
    storeU32LE(&bytes[consistAt(engine)], 40); // no consist of that key was read
    const Bytes turretBytesWritten = written([&](SaveOut& out) { return turretOf(engine).save(out); });
    const std::vector<Unit*> made = reload({{&engine, bytes}, {&turretOf(engine), turretBytesWritten}});
    EXPECT_TRUE(relocated_);
    EXPECT_EQ(static_cast<HugeUnit&>(*made[0]).consist, nullptr);
}

// Records that break their limits are refused while they are read, with the line that says what.
TEST_F(HugeSaveTest, DamagedRecordsAreRefusedWhileRead) {
    HugeUnit& engine = busyTrain();
    TurretUnit& turret = turretOf(engine);
    const Bytes hugeGood = written([&](SaveOut& out) { return engine.save(out); });
    const Bytes turretGood = written([&](SaveOut& out) { return turret.save(out); });
    const size_t roomAt = COMMON_BLOCK + containerBytes(engine.container) + 8 + 16;
    const size_t turretAt = COMMON_BLOCK + containerBytes(turret.container);
    const uint32_t room = static_cast<uint32_t>(engine.cellListRoom());
    struct Damage {
        const char* name;
        const Unit* unit;
        const Bytes* good;
        size_t cut; // the record ends after so many bytes; 0: whole
        size_t at;  // else a u32 written there
        uint32_t value;
        const char* fault;
    };
    const Damage damages[] = {
        {"a cell list over its capacity", &engine, &hugeGood, 0, roomAt + 4, room + 1,
         "a huge unit's cell list is over its capacity"},
        {"a capacity over the extent's cells", &engine, &hugeGood, 0, roomAt, room + 1,
         "a huge unit's cell list is over its extent"},
        {"a cell off the map", &engine, &hugeGood, 0, roomAt + 8, 0x7000'7000u,
         "a huge unit's cell is off the map"},
        {"a huge record cut in its turrets", &engine, &hugeGood, hugeGood.size() - HUGE_TAIL - 2, 0, 0,
         "the file ends early"},
        {"a turret's direction over 31", &turret, &turretGood, 0, turretAt, 0x0000'0020u,
         "a turret's direction"},
        {"a turret's index past the places", &turret, &turretGood, 0, turretAt + TURRET_INDEX_AT, 40,
         "a turret's index"},
        {"a turret cut in its barrels", &turret, &turretGood, turretAt + TURRET_FIXED - 10 + 1, 0, 0,
         "the file ends early"},
    };
    enterDescs(saveRelocators().unitDescs, *engine.desc->kind);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const Bytes bytes =
            damaged(*damage.good, {damage.name, damage.cut, damage.at, damage.value, damage.fault});
        expectRecordRefused(*damage.unit->desc, bytes, damage.fault, log_);
    }
}

// The link between a turret and its carrier must hold from both ends after the relocation; a record
// whose turret list or turret index says otherwise (a description changed since) is refused.
TEST_F(HugeSaveTest, ATurretAndItsCarrierThatDoNotNameEachOtherAreRefused) {
    HugeUnit& engine = busyTrain();
    TurretUnit& turret = turretOf(engine);
    HugeUnit& other =
        *makeTrain({"fx_engine"}, tw::US, cellMiddle(20), cellMiddle(ROW + 8), TRAIN_TOWARD_INCREASING_X)
             .head;
    const Bytes hugeGood = written([&](SaveOut& out) { return engine.save(out); });
    const Bytes turretGood = written([&](SaveOut& out) { return turret.save(out); });
    const size_t turretListAt = consistAt(engine) + 12;
    const size_t carrierAt = COMMON_BLOCK + containerBytes(turret.container) + 3 + 6;
    struct Broken {
        const char* name;
        size_t hugeAt; // a u32 written into the huge record there (0: none)
        size_t turretAt;
        uint32_t value;
        const char* line;
    };
    const Broken cases[] = {
        {"the carrier lists a soldier", turretListAt, 0, unitSaveKey(enemy_),
         "SAVER: savegame refused: turret 0"},
        {"the carrier lists another's turret", turretListAt, 0, unitSaveKey(&turretOf(other)),
         "SAVER: savegame refused: turret 0"},
        {"the turret names another carrier", 0, carrierAt, unitSaveKey(&other),
         "SAVER: savegame refused: turret unit"},
        {"the turret names another index", 0, carrierAt + 4, 1, "SAVER: savegame refused: turret unit"},
    };
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.name);
        Bytes hugeBytes = hugeGood;
        Bytes turretBytes = turretGood;
        if (broken.hugeAt != 0)
            storeU32LE(&hugeBytes[broken.hugeAt], broken.value);
        if (broken.turretAt != 0)
            storeU32LE(&turretBytes[broken.turretAt], broken.value);
        log_.clear();
        reload({{&engine, hugeBytes}, {&turret, turretBytes}});
        EXPECT_FALSE(relocated_);
        EXPECT_FALSE(log_.linesStartingWith(broken.line).empty());
        saveRelocators().freeAll();
    }
}

// A train with its turret on its way is saved with every unit of the battle, the units are freed and
// the section is read into the emptied registry as a load reads it (the map's layers stay as the map
// state section restores them): the battle runs on as the one that was never saved.
TEST_F(HugeSaveTest, ATrainOnItsWayRunsOnAsBeforeAfterTheUnitsSectionIsLoaded) {
    constexpr int32_t BEFORE = 20;
    constexpr int32_t AFTER = 80;
    std::vector<uint64_t> trails[2];
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "loaded" : "never saved");
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        freeTrainConsists();
        TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(8), cellMiddle(ROW),
                                        TRAIN_TOWARD_INCREASING_X);
        train.setStopPoint(
            packTrainPoint(static_cast<uint16_t>(cellMiddle(30)), static_cast<uint16_t>(cellMiddle(ROW))));
        runTicks(BEFORE);
        if (load) {
            MemoryStream written;
            SaveOut out(written);
            ASSERT_TRUE(saveUnits(out));
            const UnitDesc& anyDesc = unitDesc("fx_engine");
            const uint32_t generator = syncRandom;
            const uint32_t unitTick = g_unitTick;
            resetUnitRegistry();
            saveRelocators().freeAll();
            enterDescs(saveRelocators().unitDescs, *anyDesc.kind);
            MemoryStream stream(written.take());
            SaveIn in(stream, SAVE_VERSION);
            ASSERT_TRUE(loadUnits(in)) << ::testing::PrintToString(log_.linesStartingWith("SAVER"));
            ASSERT_TRUE(relocateUnits());
            syncRandom = generator;
            g_unitTick = unitTick;
            saveRelocators().freeAll();
        }
        ASSERT_NE(trainConsists, nullptr);
        HugeUnit* head = trainConsists->head;
        ASSERT_NE(head, nullptr);
        ASSERT_EQ(wagonsOf(*trainConsists).size(), 2u);
        ASSERT_EQ(head->turrets.size(), 1u);
        ASSERT_NE(asTurret(head->turrets[0]), nullptr);
        EXPECT_EQ(asTurret(head->turrets[0])->huge, head);
        const int32_t startX = head->centreX();
        for (int32_t t = 0; t < AFTER; ++t) {
            runTicks(1);
            trails[load ? 1 : 0].push_back(worldDigest());
        }
        EXPECT_GT(head->centreX(), startX) << "the train moved on";
    }
    EXPECT_EQ(trails[1], trails[0]);
}

} // namespace
