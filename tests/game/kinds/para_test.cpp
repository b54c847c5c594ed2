// The paratrooper falls at its description's speed, waits on the ground for its canopy and then
// becomes the soldier it carries, facing the middle of its drop direction; when the owner has no free
// unit id it keeps its soldier and lands on a later tick. Nobody sees, commands or hurts it meanwhile.
#include "game/kinds/soldiers/para_unit.h"

#include "engine/random/random.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/static_kind_desc.h"
#include "tests/game/kinds/soldier_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

namespace sw = soldier_world;

constexpr MapCell DROP = {8, 6};
constexpr uint32_t OWNER = 0;
constexpr int32_t SOLDIER_HEALTH = 27;
constexpr int32_t FALL_PIXELS = 3; // fixture fall speed, pixels a tick

class ParaTest : public SoldierWorld {
  protected:
    // The canopy frames are counted when the pack loads.
    ParaTest() { EXPECT_TRUE(jumper().loadSprites()); }

    ParaDesc& jumper() const {
        Desc* found = nullptr;
        EXPECT_TRUE(unitsKind().find("jumper", &found, DescNone::REFUSED));
        auto* para = dynamic_cast<ParaDesc*>(found);
        if (para == nullptr)
            throw std::runtime_error("no paratrooper description");
        return *para;
    }

    // Drops a paratrooper as the transport does: set up, height in pixels, the soldier's record, put on
    // the map. The soldier is a fixture rifleman with distinctive values.
    ParaUnit& drop(int32_t heightPixels) {
        Unit* unit = createUnit(&jumper(), OWNER);
        auto* para = dynamic_cast<ParaUnit*>(unit);
        if (para == nullptr)
            throw std::runtime_error("the description made no paratrooper");
        para->initFromRecord({.squad = 3,
                              .health = 1,
                              .x = static_cast<uint32_t>(quarterX(DROP, 3)),
                              .y = static_cast<uint32_t>(quarterY(DROP, 3))});
        para->height = static_cast<uint32_t>(heightPixels);
        const uint8_t entry[MISSION_CREW_ENTRY_SIZE] = {3, 100, 50, 0, 0, MISSION_MORALE_NEUTRAL};
        para->soldier.initFromDesc(&desc(SoldierType::RIFLEMAN), entry);
        para->soldier.health = SOLDIER_HEALTH;
        para->putOnMap();
        return *para;
    }

    // The fixture's rifleman units of the owner.
    std::vector<Unit*> landedSoldiers() const {
        std::vector<Unit*> found;
        for (Unit* u = unitList; u != nullptr; u = u->nextUnit)
            if (u->desc == &desc(SoldierType::RIFLEMAN))
                found.push_back(u);
        return found;
    }

    bool exists(UnitHandle handle) const { return unitByHandle(handle) != nullptr; }
};

TEST_F(ParaTest, LandsAfterTheFallTicksThenWaitsForTheCanopyBeforeTheSoldierComes) {
    ParaDesc& d = jumper();
    d.fallSpeed = FALL_PIXELS * 256;
    d.frameDelay = 2;
    d.aniCenter = 1; // most of the canopy folds on the ground
    const int32_t frames = d.frameCount;
    ASSERT_GT(frames, 1);
    for (const int32_t height : {1, 3, 10, 31}) {
        SCOPED_TRACE(height);
        ParaUnit& para = drop(height);
        const UnitHandle handle = unitHandle(&para);
        EXPECT_EQ(para.height, static_cast<uint32_t>(height) * 256);
        const int32_t fallTicks = (height + FALL_PIXELS - 1) / FALL_PIXELS;
        runTicks(fallTicks - 1);
        EXPECT_GT(para.height, 0u);
        runTicks(1);
        EXPECT_EQ(para.height, 0u);
        EXPECT_LT(para.canopyFrame, frames);
        // On the ground the canopy folds a frame each time its delay runs out, the first after the
        // delay left at touch-down, and the soldier comes with the last frame.
        const int32_t groundTicks =
            para.frameDelay + 1 + (frames - para.canopyFrame - 1) * (d.frameDelay + 1);
        runTicks(groundTicks - 1);
        ASSERT_TRUE(exists(handle));
        EXPECT_EQ(para.canopyFrame, frames - 1);
        EXPECT_TRUE(landedSoldiers().empty());
        runTicks(1);
        EXPECT_FALSE(exists(handle));
        ASSERT_EQ(landedSoldiers().size(), 1u);
        deleteUnit(*landedSoldiers()[0], true);
    }
}

TEST_F(ParaTest, WithTheCanopyDoneInTheAirTheSoldierComesOnTheFirstGroundTick) {
    ParaDesc& d = jumper();
    d.fallSpeed = FALL_PIXELS * 256;
    d.frameDelay = 0;
    d.aniCenter = d.frameCount + 2;
    const int32_t heightPixels = 3 * FALL_PIXELS * d.frameCount;
    ParaUnit& para = drop(heightPixels);
    const UnitHandle handle = unitHandle(&para);
    const int32_t x = para.pixelX();
    const int32_t y = para.pixelY();
    const uint8_t direction = para.paraDirection;
    runTicks(heightPixels / FALL_PIXELS);
    ASSERT_TRUE(exists(handle));
    EXPECT_EQ(para.height, 0u);
    EXPECT_EQ(para.canopyFrame, d.frameCount);
    EXPECT_TRUE(landedSoldiers().empty());

    runTicks(1);
    EXPECT_FALSE(exists(handle));
    const std::vector<Unit*> landed = landedSoldiers();
    ASSERT_EQ(landed.size(), 1u);
    auto& soldier = dynamic_cast<SoldierUnit&>(*landed[0]);
    EXPECT_EQ(soldier.owner, OWNER);
    EXPECT_EQ(soldier.pixelX(), x);
    EXPECT_EQ(soldier.pixelY(), y);
    EXPECT_EQ(soldier.health, SOLDIER_HEALTH);
    EXPECT_EQ(soldier.squad, 3);
    EXPECT_EQ(soldier.ammo1, sw::AMMO1 / 2);
    EXPECT_EQ(soldier.facing, direction);
}

TEST_F(ParaTest, TheDropDirectionComesFromTheGameGenerator) {
    const auto directions = [this] {
        seed(START_SEED);
        std::vector<uint8_t> drawn;
        for (int i = 0; i < 8; ++i) {
            ParaUnit& para = drop(10);
            drawn.push_back(para.paraDirection);
            deleteUnit(para, true);
        }
        return drawn;
    };
    const std::vector<uint8_t> first = directions();
    const std::vector<uint8_t> second = directions();
    EXPECT_EQ(first, second);
    for (const uint8_t direction : first)
        EXPECT_LT(direction, 8);
}

TEST_F(ParaTest, WithoutAFreeUnitIdTheParatrooperKeepsItsSoldierAndLandsLater) {
    ParaDesc& d = jumper();
    d.fallSpeed = FALL_PIXELS * 256;
    d.frameDelay = 0;
    d.aniCenter = d.frameCount;
    ParaUnit& para = drop(FALL_PIXELS);
    const UnitHandle handle = unitHandle(&para);
    const uint32_t recordId = para.soldier.id;
    // Every other id of the owner is taken.
    std::vector<Unit*> fillers;
    while (findFreeUnitId(OWNER) != UNIT_ID_NONE) {
        Unit* filler = createUnit(&crateDesc(), OWNER);
        ASSERT_NE(filler, nullptr);
        fillers.push_back(filler);
    }
    runTicks(20);
    ASSERT_TRUE(exists(handle));
    EXPECT_EQ(para.height, 0u);
    EXPECT_EQ(para.canopyFrame, d.frameCount);
    EXPECT_EQ(para.soldier.id, recordId);
    EXPECT_EQ(para.soldier.desc, &desc(SoldierType::RIFLEMAN));
    EXPECT_TRUE(landedSoldiers().empty());

    deleteUnit(*fillers.back(), true);
    runTicks(1);
    EXPECT_FALSE(exists(handle));
    ASSERT_EQ(landedSoldiers().size(), 1u);
    EXPECT_EQ(landedSoldiers()[0]->health, SOLDIER_HEALTH);
}

TEST_F(ParaTest, NobodySeesCommandsSuppliesOrHurtsAParatrooper) {
    ParaUnit& para = drop(100);
    runTicks(1);
    EXPECT_FALSE(para.isTargetable());
    EXPECT_FALSE(para.isVisibleEnemyOf(1));
    EXPECT_FALSE(para.isOwnedBy(OWNER));
    EXPECT_EQ(para.canDoAction(ACTION_MOVE, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(para.actionCost(ACTION_MOVE, 0, 0, nullptr, false), ACTION_COST_NO_COMMANDS);
    FlagSet96 actions;
    para.listActions(actions);
    EXPECT_EQ(actions.words[0] | actions.words[1] | actions.words[2], 0u);
    const uint16_t health = para.health;
    EXPECT_EQ(damageUnit(para, -50, 0, 1), 0);
    EXPECT_EQ(para.health, health);
    int32_t priority = 7;
    EXPECT_EQ(para.supplyNeed(nullptr, priority), 0);
    EXPECT_EQ(priority, 0);
}

TEST_F(ParaTest, TheCarriedSoldierCountsForItsGroup) {
    ParaUnit& para = drop(100);
    int32_t count = 0;
    EXPECT_EQ(para.groupAmmoPercent(0, count, 3), 50);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(para.groupAmmoPercent(0, count, 4), 0);
    EXPECT_EQ(count, 1);
}

} // namespace
