// Going into a portal and out again: the kinds each network takes, a carrier that goes in with its
// towed gun and comes out with it, and a building whose occupants nobody can target or hit.
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/kinds.h"
#include "game/units/shot.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land_dom.h"
#include "tests/game/kinds/portal_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace hw = house_world;
namespace pw = portal_world;

// Calls the portal's own methods directly, without orders: canDoAction asks, takeIn turns a live
// unit into records, and letOutPlace turns the records back into units in the unit list. What
// travels together is spread over several arrays of the portal (occupants, contents, towedGun,
// gunCrewCount) that share one place index. A carrier, its gun and its riders must therefore go in
// and come out under the same index. Identity is followed by record id or by description name,
// because the unit object that went in is not the one that comes out.
constexpr int32_t GUN_BACK = 32; // the towed gun comes out this many pixels back in x and in y

// A description whose create operation makes no unit stands for the unit limit.
class NoUnitDesc : public UnitDesc {
  public:
    // Whichever record points at this description, letOutPlace gets a null unit for it, so the
    // failure can be put on the occupant or on its gun at will.
    NoUnitDesc() : UnitDesc("fx_nounit") {}
    Unit* createUnit() const override { return nullptr; }
};

// The description name also becomes part of the test name, so it may hold only letters, digits and
// underscores.
struct KindCase {
    int32_t building;
    const char* desc;
    int32_t expected;
};

// One fixture serves both forms of test. Only the TEST_P body may call GetParam; the TEST_F tests
// run without a parameter.
class PortalEnterTest : public PortalWorld, public ::testing::WithParamInterface<KindCase> {
  protected:
    // Returns the first match in list order, so a test should have at most one unit of that
    // description on the map. Names are compared as text, not by pointer.
    Unit* findOwn(const char* descName) const {
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->owner == hw::US && std::string(unit->desc->name) == descName)
                return unit;
        return nullptr;
    }

    // The index depends on the order of the loaded table, so it is looked up by name; -1 means the
    // table has no such entry.
    int32_t shellHitType() const {
        for (int32_t h = 0; h < miscTables.hitTypeCount; ++h)
            if (std::string(miscTables.hitTypes[h].name) == "shell")
                return h;
        return -1;
    }
};

// The portal is only asked and nobody is taken in, so the unit is still on the map afterwards and
// is deleted by hand.
TEST_P(PortalEnterTest, ANetworkTakesRiflemenAndFromGroupValueTenMotorVehicles) {
    PortalUnit& unit = portal(GetParam().building);
    Unit& entering = makeSoldier(hw::US, exitOf(unit), GetParam().desc);
    EXPECT_EQ(unit.canDoAction(ACTION_PICK_UP, 0, 0, &entering), GetParam().expected);
    deleteUnit(entering, true);
}

// The tank separates the networks: the gate refuses it and the depot takes it. The medic is
// refused by both, so the depot does not simply take everyone.
INSTANTIATE_TEST_SUITE_P(Kinds, PortalEnterTest,
                         ::testing::Values(KindCase{pw::NEAR_GATE, "fx_rifleman", ACTION_POSSIBLE},
                                           KindCase{pw::NEAR_GATE, "tank", ACTION_IMPOSSIBLE},
                                           KindCase{pw::NEAR_GATE, "medic", ACTION_IMPOSSIBLE},
                                           KindCase{pw::NEAR_DEPOT, "fx_rifleman", ACTION_POSSIBLE},
                                           KindCase{pw::NEAR_DEPOT, "tank", ACTION_POSSIBLE},
                                           KindCase{pw::NEAR_DEPOT, "apc", ACTION_POSSIBLE},
                                           KindCase{pw::NEAR_DEPOT, "medic", ACTION_IMPOSSIBLE}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // The prefix keeps the names unique, as gtest requires: the tank is
                             // listed for both buildings and gives "Gate_tank" and "Depot_tank".
                             return std::string(info.param.building == pw::NEAR_GATE ? "Gate_" : "Depot_") +
                                    info.param.desc;
                         });

TEST_F(PortalEnterTest, ACarrierTowingACrewedGunGoesInWithItAndComesOutWithItTowedBehind) {
    PortalUnit& depot = portal(pw::NEAR_DEPOT);
    const MapCell exit = exitOf(depot);
    Unit& carrier = makeSoldier(hw::US, exit, "apc");
    // The gun starts one cell behind the carrier in x and y. The cast to a reference throws if
    // "pak" does not make a GunUnit.
    auto& gun = dynamic_cast<GunUnit&>(makeSoldier(hw::US, {exit.x - 1, exit.y - 1}, "pak"));
    const UnitDesc& crewDesc = unitDesc("art");
    // While a carrier tows a gun, the gun's crew ride in it as its last passengers.
    for (int32_t k = 0; k < 2; ++k) {
        gun.crew[k].initFromDesc(&crewDesc, kinds_world::fullCrewEntry());
        carrier.container.addRecord(nullptr, &crewDesc, kinds_world::fullCrewEntry(), false);
    }
    attachTowedGun(carrier, gun);
    ASSERT_EQ(towedGunOf(carrier), &gun);
    // A handle is kept because the gun object is gone after the carrier goes in. From then on the
    // reference "gun" must not be used, while the handle can still be looked up.
    const UnitHandle gunHandle = unitHandle(&gun);
    // These ids come from the passenger records, not from gun.crew, and are read while the carrier
    // still exists. The checks at the end follow the two riders into the gun in reverse: passenger
    // 1 to crew place 0, passenger 0 to crew place 1.
    const uint32_t lastRider = carrier.container.passengers[1].id;
    const uint32_t firstRider = carrier.container.passengers[0].id;

    ASSERT_TRUE(depot.isReadyToTakeIn(&carrier));
    ASSERT_EQ(depot.canDoAction(ACTION_PICK_UP, 0, 0, &carrier), ACTION_POSSIBLE);
    depot.takeIn(&carrier);
    // takeIn reads the carrier, so the unit may be deleted only after it.
    deleteUnit(carrier, true);
    const int32_t place = 0;
    ASSERT_EQ(std::string(depot.occupants[place].desc->name), "apc");
    EXPECT_EQ(unitByHandle(gunHandle), nullptr) << "the gun travels as a record";
    ASSERT_NE(depot.towedGun[place].desc, nullptr);
    EXPECT_EQ(std::string(depot.towedGun[place].desc->name), "pak");
    // These are the same two men seen twice, as the gun's crew count and as the carrier's
    // passengers, not four men.
    EXPECT_EQ(depot.gunCrewCount[place], 2);
    EXPECT_EQ(depot.contents[place].passengerCount, 2) << "the crew ride in the carrier";

    ASSERT_EQ(depot.letOutPlace(place, exit.x + 3, exit.y + 3, false), LetOut::DONE);
    Unit* out = findOwn("apc");
    Unit* towed = findOwn("pak");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(towed, nullptr);
    // With the carrier at pixel (500, 500), the gun is expected at (468, 468).
    EXPECT_EQ(towed->pixelX(), out->pixelX() - GUN_BACK);
    EXPECT_EQ(towed->pixelY(), out->pixelY() - GUN_BACK);
    EXPECT_TRUE(isGunHitched(*towed));
    EXPECT_EQ(towedGunOf(*out), towed);
    const auto& outGun = dynamic_cast<const GunUnit&>(*towed);
    EXPECT_EQ(outGun.crewCount(), 2);
    EXPECT_EQ(outGun.crew[0].id, lastRider) << "the last passenger into the first crew place";
    EXPECT_EQ(outGun.crew[1].id, firstRider);
    // The crew still count as passengers after coming out, because the gun is hitched again.
    EXPECT_EQ(out->container.passengerCount, 2);
    EXPECT_EQ(depot.towedGun[place].desc, nullptr) << "the place carries nothing any more";
    EXPECT_EQ(depot.owner, hw::NOBODY);
}

TEST_F(PortalEnterTest, AnOccupantThatCannotBeMadeStaysInsideWholeAndTheCallSaysNotYet) {
    PortalUnit& depot = portal(pw::NEAR_DEPOT);
    const NoUnitDesc noUnit;
    struct Case {
        const char* name;
        bool gunFails;
    };
    for (const Case c : {Case{"the occupant", false}, Case{"its towed gun", true}}) {
        ASSERT_NE(enter(depot, hw::US, "apc"), 0u);
        // The gun record starts as a copy of the occupant's, so its other fields are filled in,
        // and then gets the description of the gun.
        depot.towedGun[0] = depot.occupants[0];
        depot.towedGun[0].desc = &unitDesc("pak");
        if (c.gunFails)
            depot.towedGun[0].desc = &noUnit;
        else
            depot.occupants[0].desc = &noUnit;
        // The copies are taken after the failing description is put in, so the comparison below
        // covers every field, that one included.
        const SoldierRecord occupant = depot.occupants[0];
        const SoldierRecord gun = depot.towedGun[0];
        // Cleared so that NOT_YET comes from the unit that cannot be made and not from a countdown
        // still running.
        depot.unloadCountdown = 0;
        EXPECT_EQ(depot.letOutPlace(0, depot.cellX, depot.cellY + 3, false), LetOut::NOT_YET) << c.name;
        EXPECT_EQ(depot.occupants[0], occupant) << c.name;
        EXPECT_EQ(depot.towedGun[0], gun) << c.name;
        EXPECT_EQ(depot.owner, hw::US) << c.name;
        EXPECT_EQ(findOwn("apc"), nullptr) << c.name << ": no carrier came out without its gun";
        // Both records are blanked because one points at noUnit, which lives only as long as this
        // test, and because the next case expects its carrier in place 0 again.
        depot.occupants[0] = SoldierRecord{};
        depot.towedGun[0] = SoldierRecord{};
    }
}

TEST_F(PortalEnterTest, NoUnitTargetsAPortalAndItsOccupantsAreNeverHit) {
    PortalUnit& gate = portal(pw::NEAR_GATE);
    const uint32_t id = enter(gate, hw::US);
    ASSERT_NE(id, 0u);
    // The four low bits are set so that a false answer cannot come from the side merely not
    // knowing about the occupants.
    gate.knownBy = 0xF;
    EXPECT_FALSE(gate.isVisibleEnemyOf(hw::THEM)) << "even a side that knows it is held";

    Shot shot;
    shot.hitType = shellHitType();
    shot.damage = 40;
    shot.owner = static_cast<uint8_t>(hw::THEM);
    shot.targetX = static_cast<int16_t>(gate.house().x + 16);
    shot.targetY = static_cast<int16_t>(gate.house().y + 16);
    const uint16_t before = gate.health;
    const uint16_t occupantBefore = gate.occupants[placeOf(gate, id)].health;
    static_cast<void>(gate.takeHit(shot, false));
    EXPECT_LT(gate.health, before) << "the building takes the hit";
    EXPECT_EQ(gate.occupants[placeOf(gate, id)].health, occupantBefore);

    shot.moraleShot = true;
    // Health is read again because the first hit has already lowered it; only moraleShot differs
    // between the two shots.
    const uint16_t afterShell = gate.health;
    static_cast<void>(gate.takeHit(shot, false));
    EXPECT_EQ(gate.health, afterShell) << "a shot that only hurts enemies never touches a portal";
}

} // namespace
