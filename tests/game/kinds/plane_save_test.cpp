// The flying planes in a savegame: each class's record written, read into a plane made afresh by its
// description and written again byte for byte at its size; the section puts the planes back in their
// saved order with every reference found again (an interceptor's target plane, an anti-aircraft
// vehicle's plane), writes a single 0 without planes and refuses damaged sections.
#include "game/flow/save_sections.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/air_defence_world.h"
#include "tests/game/kinds/record_round_trip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace pw = plane_world;
using namespace record_round_trip;

// The shared part of a plane record without its cargo container, and the classes' parts.
constexpr uint32_t PLANE_COMMON = 88;
constexpr uint32_t INTERCEPTOR_PART = 34;
// A refusal is logged as this prefix, the fault and a line break, and the tests compare the whole
// line.
constexpr char REFUSED_IN_PLANES[] = "SAVER: savegame refused in section planes: ";

// The lines that every class here shares. Those of a single class are added with the function
// below, whose first argument is a copy and can be extended in place.
std::vector<std::string> flightLines(const std::string& title, const std::string& file) {
    return {"- " + title, "file " + file, "unitform none", "health 100",       "sight 3 5",    "altitude 100",
            "flyspeed 4", "fallspeed 2",  "turnspeed 4",   "falldownspeed 10", "crashtime 160"};
}

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Descriptions for the classes that the base fixture lacks; it brings fx_flyer itself.
std::vector<PlaneFixtureDesc> planeClasses() {
    return {
        {"avia", "spyplane", "fx_spy",
         with(flightLines("fixture spy plane", "cargo"), {"fuel 400", "spyflyspeed 2"})},
        {"avia", "interceptor", "fx_fighter",
         with(flightLines("fixture fighter", "fighter"),
              {"shot_grn_id bullet", "shot_grn_damage 1", "shot_grn_speed 30", "shot_grn_reload 3",
               "shot_grn_maxdistance 3000", "shot_grn_ammo 100", "shot_grn_scanradius 200",
               "shot_air_id shell", "shot_air_damage 1", "shot_air_speed 20", "shot_air_reload 2",
               "shot_air_maxdistance 300", "shot_air_scanradius 40", "shot_air_ammo 50", "scandelay 3",
               "actiontime 2"})},
        {"avia", "transport", "fx_transport",
         with(flightLines("fixture transport", "cargo"),
              {"para jumper", "reloadtime 5", "maxdistance 64", "dropflyspeed 2", "dropaltitude 60"})},
        {"avia", "boxer", "fx_boxer",
         with(flightLines("fixture boxer", "cargo"),
              {"para jumper", "reloadtime 5", "maxdistance 64", "dropflyspeed 2", "dropaltitude 60"})},
    };
}

// Sizes are written out as numbers, not taken from sizeof, so that a change to what a class saves
// fails the size check instead of passing unnoticed.
struct ClassRow {
    const char* desc;
    uint32_t classBytes;
};
constexpr ClassRow CLASS_ROWS[] = {
    {"fx_flyer", 12}, {"fx_spy", 12}, {"fx_fighter", INTERCEPTOR_PART}, {"fx_transport", 9}, {"fx_boxer", 9}};

class PlaneSaveTest : public PlaneWorld {
  protected:
    // The key tables are shared by the whole program. They are emptied before and after each test
    // so that keys entered by one test cannot resolve references in another.
    PlaneSaveTest() : PlaneWorld(planeClasses()) { saveRelocators().freeAll(); }
    ~PlaneSaveTest() override { saveRelocators().freeAll(); }

    // A plane of the description away from its creation values, with a fly order and an attack order
    // on a soldier.
    Avia& busyPlane(const char* name, float x) {
        Avia& plane = makePlane(pw::US, x, 300.0f, 80.0f, name);
        sendFar(plane);
        // The soldier has to exist by now, so tests call makeSoldierTarget first. Without it the
        // order would carry no target and the reference would go untested.
        plane.pushOrder(AVIA_ORDER_ATTACK, 400, 500, soldier_);
        // A field that load left out would keep its fresh value and change the bytes written the
        // second time, which is why these differ from a new plane's.
        plane.health = 77;
        plane.heading = 1.25f;
        plane.stateBits = 1;
        plane.homeX = 3;
        plane.homeY = AVIA_HOME_IS_AIRFIELD;
        plane.flags = AVIA_COMMAND_SELECTED;
        plane.flightTicks = 321;
        return plane;
    }

    void makeSoldierTarget() {
        soldier_ = createUnit(&unitsDesc("rifleman"), pw::THEM);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(soldier_, nullptr);
        soldier_->initFromRecord(UnitInitRecord{.health = 20, .x = 500, .y = 500});
        soldier_->putOnMap();
    }

    // Must run before a load: records name descriptions and units by key, and a key that was not
    // entered cannot be turned back into a pointer.
    void enterForLoad() {
        enterDescs(saveRelocators().aviaDescs, *planeDesc().kind);
        enterUnits();
    }

    static Bytes section() {
        return written([](SaveOut& out) { return savePlanes(out); });
    }
    // Asks the stream as well as the loader, so a read that ran past the end counts as a failure
    // too.
    static bool loadSection(const Bytes& bytes) {
        MemoryStream stream(bytes);
        SaveIn in(stream, SAVE_VERSION);
        return loadPlanes(in) && in.ok();
    }
    // One digest per plane in list order, so comparing two results checks the order along with the
    // contents.
    static std::vector<Bytes> listDigests() {
        std::vector<Bytes> digests;
        for (const Avia* plane : planes())
            digests.push_back(digestOf(*plane));
        return digests;
    }

    Unit* soldier_ = nullptr;
    MemoryLog log_;
};

TEST_F(PlaneSaveTest, EachPlaneClassWritesReadsAndWritesTheSameBytesAtItsSize) {
    makeSoldierTarget();
    float x = 200.0f;
    for (const ClassRow& row : CLASS_ROWS) {
        SCOPED_TRACE(row.desc);
        Avia& plane = busyPlane(row.desc, x += 40.0f);
        const Bytes bytes = written([&](SaveOut& out) { return plane.save(out); });
        // The common part, the cargo container and the class's own part. For fx_fighter that is 88
        // + 34 = 122 bytes besides the container.
        EXPECT_EQ(bytes.size(), PLANE_COMMON + containerBytes(plane.cargo) + row.classBytes);
        enterForLoad();
        // This plane belongs to the test and never enters the plane list.
        std::unique_ptr<Avia> loaded(planeDesc(row.desc).createPlane());
        ASSERT_NE(loaded, nullptr);
        MemoryStream stream(bytes);
        SaveIn in(stream, SAVE_VERSION);
        ASSERT_TRUE(loaded->load(in));
        // Load must use up exactly what save wrote. In a section the next plane follows directly,
        // and one byte too few or too many would shift it.
        EXPECT_EQ(stream.tell(), static_cast<int32_t>(bytes.size()));
        // Load leaves keys where pointers belong. They have to be resolved before the second save,
        // which writes the references out again.
        EXPECT_TRUE(loaded->relocate());
        EXPECT_EQ(written([&](SaveOut& out) { return loaded->save(out); }), bytes);
        // The next row enters the same descriptions and units afresh.
        saveRelocators().freeAll();
    }
}

// Without planes in the air the section is the count 0, then the next plane id, which the battle
// goes on with: the planes that take off after a load get the ids they would have got.
TEST_F(PlaneSaveTest, NoPlanesInTheAirIsACountOfZeroAndTheNextIdGoesOn) {
    // The counter is static and outlives the planes: clearing the list below leaves it at 2.
    AviaList::nextId = 0;
    // Two 32-bit numbers, low byte first: the count, then the next id. With next id 2 the fifth
    // byte becomes 2.
    EXPECT_EQ(section(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    static_cast<void>(makePlane(pw::US, 300.0f, 300.0f, 100.0f));
    static_cast<void>(makePlane(pw::US, 340.0f, 300.0f, 100.0f));
    AviaList::clear(); // both landed
    ASSERT_EQ(AviaList::nextId, 2u);
    const Bytes bytes = section();
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 2, 0, 0, 0}));
    // With the counter back at 0, the id 2 at the end can come only from the section.
    AviaList::nextId = 0; // a fresh session's
    enterForLoad();
    EXPECT_TRUE(loadSection(bytes));
    EXPECT_TRUE(relocatePlanes());
    EXPECT_TRUE(planes().empty());
    EXPECT_EQ(makePlane(pw::US, 300.0f, 300.0f, 100.0f).planeId, 2u) << "the id the saved battle would give";
}

// The planes come back in the saved order, which is their update order, each the same plane (its
// digest) with its orders' targets, and the interceptor chases the same plane as before.
TEST_F(PlaneSaveTest, PlanesComeBackInTheirSavedOrderAndTheInterceptorFindsItsTargetPlane) {
    makeSoldierTarget();
    Avia& bomber = busyPlane("fx_flyer", 200.0f);
    static_cast<void>(busyPlane("fx_spy", 260.0f));
    auto& fighter = static_cast<AviaInterceptor&>(busyPlane("fx_fighter", 320.0f));
    static_cast<void>(busyPlane("fx_boxer", 380.0f));
    // The list is newest first, so the fighter stands ahead of the older bomber it chases. Its
    // target can be found only after the whole section is loaded, which is why relocating is a
    // separate pass.
    fighter.targetPlane = &bomber;
    fighter.targetUnit = soldier_;
    fighter.ammo[1] = 7;
    // One value shared by all planes, not a field of each. It is zeroed before the load so that
    // only the saved bytes can bring it back.
    AviaList::targetDistanceSq = 1234.5f;
    // Kept as a number because the load replaces the planes and the reference to the bomber goes
    // with them.
    const uint32_t bomberId = bomber.planeId;
    std::vector<uint32_t> ids;
    for (const Avia* plane : planes())
        ids.push_back(plane->planeId);
    const std::vector<Bytes> digests = listDigests();
    const Bytes bytes = section();
    ASSERT_EQ(loadU32LE(bytes.data()), 4u);
    enterForLoad();
    AviaList::targetDistanceSq = 0.0f;
    // The old planes are still in the list here. Finding the same four ids afterwards shows that
    // the load replaces the list and does not add to it.
    ASSERT_TRUE(loadSection(bytes));
    ASSERT_TRUE(relocatePlanes());
    std::vector<uint32_t> loadedIds;
    for (const Avia* plane : planes())
        loadedIds.push_back(plane->planeId);
    EXPECT_EQ(loadedIds, ids) << "the saved order";
    EXPECT_EQ(listDigests(), digests);
    EXPECT_EQ(AviaList::targetDistanceSq, 1234.5f) << "the last record's distance";
    AviaInterceptor* loadedFighter = nullptr;
    for (Avia* plane : planes())
        if (auto* interceptor = dynamic_cast<AviaInterceptor*>(plane))
            loadedFighter = interceptor;
    ASSERT_NE(loadedFighter, nullptr);
    ASSERT_NE(loadedFighter->targetPlane, nullptr);
    EXPECT_EQ(loadedFighter->targetPlane->planeId, bomberId);
    // The units were not reloaded, so the target must be the very same soldier.
    EXPECT_EQ(loadedFighter->targetUnit, soldier_);
    EXPECT_EQ(section(), bytes);
}

TEST_F(PlaneSaveTest, DamagedPlaneSectionsAreRefusedAndLeaveNoPlane) {
    makeSoldierTarget();
    static_cast<void>(busyPlane("fx_flyer", 200.0f));
    static_cast<void>(busyPlane("fx_fighter", 260.0f));
    const Bytes good = section();
    // The first plane: key at 4, description key at 8, its record from 12.
    constexpr size_t RECORD = 12;
    // The cargo container sits after the first 72 of the record's 88 common bytes, and the landing
    // step 6 bytes into the 16 that follow it. The offset holds only while the first plane's cargo
    // is empty.
    constexpr size_t LANDING_AT = RECORD + 72 + EMPTY_CONTAINER + 6;
    // Most values lie just outside what is allowed: ids run from 0 to 1023, so 1025 planes are too
    // many and a next id of 1024 is too high. The cut removes 9 bytes, the 4 of the next id and
    // the last 5 of the second plane.
    const RecordDamage damages[] = {
        {"a plane of an unknown description", 0, 8, 99, "a plane's description is unknown"},
        {"more planes than ids", 0, 0, 1025, "plane count"},
        {"a key that is not the plane's id", 0, 4, 500, "a plane's key is not its id"},
        {"an owner past the players", 0, RECORD, 12, "a plane's owner"},
        {"a landing step past the last", 0, LANDING_AT, 9, "a plane's landing step"},
        {"cut in the second plane", good.size() - 9, 0, 0, "the file ends early"},
        {"a next plane id past the ids", 0, good.size() - 4, 1024, "the next plane id"},
    };
    for (const RecordDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const Bytes bytes = damaged(good, damage);
        enterForLoad();
        // Cleared for each damage, as the check below expects exactly one refusal and no other
        // line with the prefix.
        log_.clear();
        EXPECT_FALSE(loadSection(bytes));
        EXPECT_EQ(log_.linesStartingWith(REFUSED_IN_PLANES),
                  std::vector<std::string>{std::string(REFUSED_IN_PLANES) + damage.fault + "\n"});
        // Also holds when the first plane was read without fault and the second was not: a refused
        // section leaves no half-filled list.
        EXPECT_TRUE(planes().empty());
        saveRelocators().freeAll();
    }
}

class PlaneTargetSaveTest : public AirDefenceWorld {
  protected:
    PlaneTargetSaveTest() { saveRelocators().freeAll(); }
    ~PlaneTargetSaveTest() override { saveRelocators().freeAll(); }
};

// The vehicle's air target is saved as the plane's key and found again among the loaded planes.
TEST_F(PlaneTargetSaveTest, AnAntiAircraftVehicleAimsAtTheLoadedPlane) {
    MzenitUnit& mzenit = makeMzenit(pw::US, 300, 300);
    Avia& first = makePlane(pw::THEM, 600.0f, 300.0f, 100.0f);
    // Two planes are in the air so that picking simply any plane could be told from finding the
    // right one.
    Avia& aimed = makePlane(pw::THEM, 700.0f, 300.0f, 100.0f);
    static_cast<void>(first);
    mzenit.airTarget = &aimed;
    const uint32_t aimedId = aimed.planeId;
    // Both records are written before anything is loaded, while the vehicle still points at a
    // living plane.
    const Bytes planesBytes = written([](SaveOut& out) { return savePlanes(out); });
    const Bytes record = written([&](SaveOut& out) { return mzenit.save(out); });
    // The load below replaces the planes, so the old vehicle must not keep pointing at one of
    // them.
    mzenit.airTarget = nullptr;
    enterDescs(saveRelocators().aviaDescs, *planeDesc().kind);
    {
        MemoryStream stream(planesBytes);
        SaveIn in(stream, SAVE_VERSION);
        // The planes come first: the vehicle's relocation looks its target's key up among planes
        // that are already loaded.
        ASSERT_TRUE(loadPlanes(in));
        ASSERT_TRUE(relocatePlanes());
    }
    enterDescs(saveRelocators().unitDescs, *mzenit.desc->kind);
    enterUnits();
    // A fresh unit of the same description, owned by the test, so the target found below can come
    // only from the record.
    std::unique_ptr<Unit> unit = unitForRecord(*mzenit.desc);
    ASSERT_TRUE(readInto(*unit, record));
    ASSERT_TRUE(unit->relocate());
    Avia* target = static_cast<MzenitUnit&>(*unit).airTarget;
    ASSERT_NE(target, nullptr);
    // Being linked tells a plane in the list from one that merely has the same id.
    EXPECT_TRUE(target->linked) << "a plane of the loaded list";
    EXPECT_EQ(target->planeId, aimedId);
}

} // namespace
