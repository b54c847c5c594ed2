// The three towed-gun kinds on the battlefield: the anti-tank gun holds its place, the howitzer fires
// only when ordered, salvoes are paid for in advance, and the anti-aircraft gun fights on the ground
// only with its barrel lowered.
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "tests/game/kinds/gun_kinds_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace gkw = gun_kinds_world;

namespace {

constexpr uint32_t US = 0;
constexpr uint32_t THEM = 1;
constexpr uint8_t SEEN_BY_ALL = 0x0F;

// Remembers the enemies a test makes, so that ticks can be run with all of them kept in sight.
// Tests that watch for a shot go through tickSeen or tickUntil instead of runTicks.
class GunKindsTest : public GunKindsWorld {
  protected:
    // An enemy soldier that neither fires nor walks, seen by every side.
    Unit& enemyAt(MapCell cell) {
        Unit& unit = makeSoldier(THEM, cell);
        unit.state |= UNIT_HOLD_FIRE | UNIT_HOLD_POSITION;
        unit.seenBy = SEEN_BY_ALL;
        enemies_.push_back(&unit);
        return unit;
    }
    // One world tick with every enemy seen.
    void tickSeen() {
        // Set again before the tick, so whatever the last tick did to the sight flags does not
        // carry over.
        for (Unit* enemy : enemies_)
            enemy->seenBy = SEEN_BY_ALL;
        runTicks(1);
    }
    // Ticks until the check holds (true) or the count runs out (false).
    bool tickUntil(int32_t count, const std::function<bool()>& check) {
        // The check runs after a tick, not before it: a condition that already holds still costs
        // one tick, and a count of 0 gives false without asking.
        for (int32_t i = 0; i < count; ++i) {
            tickSeen();
            if (check())
                return true;
        }
        return false;
    }
    static int32_t pixelX(MapCell c) { return centreX(c); }
    static int32_t pixelY(MapCell c) { return centreY(c); }

    // Not owned. tickSeen writes through each pointer, so an enemy deleted during a test would
    // have to leave the list first.
    std::vector<Unit*> enemies_;
};

TEST_F(GunKindsTest, AntiTankGunEndsTheAttackOnATargetOutOfRangeInsteadOfMoving) {
    const MapCell home = map().at(2, 5);
    auto& gun = makeGun<AtgUnit>(atgDesc(), US, home, 2);
    Unit& enemy = enemyAt(map().at(6, 5));
    // The target stands 4 cells or 128 pixels away, inside the range of 320, so the attack is
    // possible at first and what ends it later is the move.
    ASSERT_EQ(gun.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &enemy), ACTION_POSSIBLE);
    gun.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    tickSeen();
    ASSERT_EQ(gun.order, ORDER_ATTACK_UNIT);
    EXPECT_EQ(gun.target, &enemy);

    // The target runs beyond the gun's range.
    const MapCell far = map().at(15, 5);
    // Guards the set-up: 13 cells along the row are 416 pixels, more than the range of 320.
    ASSERT_GT(octagonalDistance(pixelX(far) - gun.pixelX(), pixelY(far) - gun.pixelY()), gkw::MAIN_RANGE);
    // Moved only after the attack has become the current order, so the next tick has to end a
    // running attack, not turn down a new one.
    enemy.setCell(far.x, far.y);
    tickSeen();
    EXPECT_EQ(gun.order, ORDER_STOP);
    EXPECT_EQ(gun.orderQueue, ORDER_NODE_NONE);
    // The gun must still be on its first cell: giving up the attack, not following the target, is
    // the behaviour under test.
    EXPECT_EQ(gun.cellX, home.x);
    EXPECT_EQ(gun.cellY, home.y);
    EXPECT_EQ(gun.state & UNIT_MOVING, 0);
}

TEST_F(GunKindsTest, AntiTankGunRefusesAnAttackOrderOnATargetOutOfRange) {
    auto& gun = makeGun<AtgUnit>(atgDesc(), US, map().at(2, 5), 2);
    Unit& enemy = enemyAt(map().at(15, 5));
    EXPECT_EQ(gun.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &enemy), ACTION_IMPOSSIBLE);
    // Queued in spite of the refusal above: the order must also come to nothing when it is taken
    // up, leaving no target behind.
    gun.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    tickSeen();
    EXPECT_EQ(gun.order, ORDER_STOP);
    EXPECT_EQ(gun.target, nullptr);
}

TEST_F(GunKindsTest, HowitzerStaysSilentWhileEnemiesPassUntilOrdered) {
    auto& gun = makeGun<GaubUnit>(gaubDesc(), US, map().at(2, 5), 1);
    // Six cells or 192 pixels away, between the dead zone of 96 and the range of 320, so distance
    // cannot be what keeps the gun silent.
    const MapCell where = map().at(8, 5);
    enemyAt(where);
    enemyAt(map().at(8, 6));
    for (int32_t i = 0; i < 100; ++i) {
        tickSeen();
        // Asserted inside the loop so that a shot is reported with the tick it happened in.
        ASSERT_EQ(gun.ammo1, gkw::AMMO) << "tick " << i;
        ASSERT_EQ(gun.flashCountdown, 0);
    }
    EXPECT_EQ(gun.order, ORDER_STOP);

    ASSERT_EQ(gun.canDoAction(ACTION_SALVO, pixelX(where), pixelY(where), nullptr), ACTION_POSSIBLE);
    gun.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(pixelX(where)), static_cast<uint16_t>(pixelY(where)),
                     nullptr);
    // Stops at the first tick that spends ammunition, so the count below shows the cost of the
    // first salvo: 20 - 1 = 19.
    EXPECT_TRUE(tickUntil(300, [&] { return gun.ammo1 < gkw::AMMO; }));
    EXPECT_EQ(gun.ammo1, gkw::AMMO - 1); // one salvo of one shot
}

// One question to a howitzer: a distance, the rounds it has, the salvoes already promised and the
// expected answer.
struct SalvoCase {
    const char* name;
    int32_t cells; // along the row from the gun, 32 pixels a cell
    int32_t ammo;
    int32_t taken; // salvoes the gun has taken on: the current order, then queued ones
    int32_t answer;
};
// Both limits belong to the allowed band: 3 cells are 96 pixels, the dead zone itself, and 10
// cells are 320, the range itself, while 64 and 352 are refused. A promised salvo reserves one
// round: with 3 rounds, 2 promised leave one for the new salvo, and 3 promised leave none.
const SalvoCase SALVO_CASES[] = {
    {"inside the dead zone", 2, gkw::AMMO, 0, ACTION_IMPOSSIBLE},
    {"at the dead zone", 3, gkw::AMMO, 0, ACTION_POSSIBLE},
    {"at the range", 10, gkw::AMMO, 0, ACTION_POSSIBLE},
    {"beyond the range", 11, gkw::AMMO, 0, ACTION_IMPOSSIBLE},
    {"paid after the current salvo", 6, 2, 1, ACTION_POSSIBLE},
    {"paid after queued salvoes", 6, 3, 2, ACTION_POSSIBLE},
    {"not paid after queued salvoes", 6, 3, 3, ACTION_IMPOSSIBLE},
    {"no ammunition", 6, 0, 0, ACTION_IMPOSSIBLE},
};

TEST_F(GunKindsTest, SalvoIsRefusedInsideTheDeadZoneBeyondRangeOrWhenTheAmmunitionLeftCannotPay) {
    const MapCell home = map().at(1, 5);
    for (const SalvoCase& c : SALVO_CASES) {
        SCOPED_TRACE(c.name);
        // Each case makes its own gun on the same cell, which is why the gun is deleted at the end
        // of the pass.
        auto& gun = makeGun<GaubUnit>(gaubDesc(), US, home, 1);
        gun.experience = 0;
        gun.ammo1 = static_cast<uint16_t>(c.ammo);
        const int32_t x = gun.pixelX() + c.cells * CELL_PIXELS;
        const int32_t y = gun.pixelY();
        // Queued salvoes aim two cells beyond the point asked about, so they are orders for a
        // different point.
        const auto point = packOrderPoint(static_cast<uint16_t>(x + 64), static_cast<uint16_t>(y));
        for (int32_t i = 0; i < c.taken; ++i) {
            // The first salvo is written in as the current order and the others go into the queue.
            // No tick runs, so the rounds stay unspent and only the promises count.
            if (i == 0)
                gun.order = ORDER_SALVO;
            else
                gun.queueOrder(ORDER_SALVO, point, 0);
        }
        EXPECT_EQ(gun.canDoAction(ACTION_SALVO, x, y, nullptr), c.answer);
        gun.clearOrders();
        gun.order = ORDER_STOP;
        deleteUnit(gun, true);
    }
}

TEST_F(GunKindsTest, AntiTankGunFiresSalvoesOnlyWithItsSecondWeapon) {
    const MapCell home = map().at(1, 5);
    // The plain gun is tested and deleted first, because enableSecondWeapon changes the
    // description that both guns are made from, and both use the same cell.
    auto& plain = makeGun<AtgUnit>(atgDesc(), US, home, 2);
    // Six cells are 192 pixels, inside the second weapon's band of 64 to 480.
    const int32_t x = plain.pixelX() + 6 * CELL_PIXELS;
    EXPECT_EQ(plain.canDoAction(ACTION_SALVO, x, plain.pixelY(), nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(plain.actionCost(ACTION_SALVO, x, plain.pixelY(), nullptr, false), 10000000);
    deleteUnit(plain, true);

    enableSecondWeapon();
    auto& gun = makeGun<AtgUnit>(atgDesc(), US, home, 2);
    gun.experience = 0;
    EXPECT_EQ(gun.canDoAction(ACTION_SALVO, x, gun.pixelY(), nullptr), ACTION_POSSIBLE);
    // Inside the second weapon's dead zone, though within the main weapon's range.
    EXPECT_EQ(gun.canDoAction(ACTION_SALVO, gun.pixelX() + 32, gun.pixelY(), nullptr), ACTION_IMPOSSIBLE);
    // Reloading and a queued order make the salvo dearer; so does a point beyond the barrel's arc.
    gun.fireTimer.timer = 7;
    // With nothing queued, the cost is just the 7 left on the fire timer.
    EXPECT_EQ(gun.actionCost(ACTION_SALVO, x, gun.pixelY(), nullptr, false), 7);
    gun.queueOrder(ORDER_SALVO, packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(gun.pixelY())),
                   0);
    // With a salvo queued and the last argument true, one reload of the second weapon is added:
    // 100 + 7 = 107.
    EXPECT_EQ(gun.actionCost(ACTION_SALVO, x, gun.pixelY(), nullptr, true), gkw::SECOND_RELOAD + 7);
    EXPECT_EQ(gun.actionCost(ACTION_ATTACK_UNIT, x, gun.pixelY(), nullptr, true), ACTION_COST_NO_COMMANDS);
}

TEST_F(GunKindsTest, AntiAircraftGunFightsTheGroundOnlyWithItsBarrelLowered) {
    auto& gun = makeGun<SzenitUnit>(szenitDesc(), US, map().at(2, 5), 2);
    enemyAt(map().at(6, 5));
    gun.elevation = SZENIT_RAISED;
    int32_t ticks = 0;
    // tickUntil calls the check once after each tick, so the counter ends as the number of ticks
    // up to the first shot.
    const bool fired = tickUntil(100, [&] {
        ++ticks;
        return gun.ammo1 < gkw::AMMO;
    });
    ASSERT_TRUE(fired);
    // Read on the tick of the first shot, so it shows that the barrel was fully down by then.
    EXPECT_EQ(gun.elevation, 0);
    EXPECT_GE(ticks, SZENIT_RAISED); // one step down a reloaded tick
}

TEST_F(GunKindsTest, GunsOfferTheirCommandsOnlyWhenFreeAndAble) {
    auto& gun = makeGun<AtgUnit>(atgDesc(), US, map().at(2, 5), 2);
    FlagSet96 flags;
    gun.listActions(flags);
    for (const int32_t code : {COMMAND_CODE_STOP, COMMAND_CODE_HOLD_FIRE, 9, COMMAND_CODE_ROTATE,
                               COMMAND_CODE_ATTACK, COMMAND_CODE_MOVE})
        EXPECT_TRUE(flags.has(code)) << code;
    EXPECT_FALSE(flags.has(6)); // no second weapon

    gun.ammo1 = 0;
    // A fresh set for each listing, so flags left by an earlier call cannot satisfy or spoil the
    // checks.
    FlagSet96 empty;
    gun.listActions(empty);
    EXPECT_FALSE(empty.has(COMMAND_CODE_ATTACK));
    EXPECT_TRUE(empty.has(COMMAND_CODE_STOP));

    Unit& tower = makeSoldier(US, map().at(3, 5));
    // An ordinary soldier serves as the tower, since a tower pointer that is set is enough to
    // withdraw the commands.
    gun.tower = &tower;
    FlagSet96 towed;
    gun.listActions(towed);
    // The three words together hold all 96 flags, so a zero result means that no command is
    // offered.
    EXPECT_EQ(towed.words[0] | towed.words[1] | towed.words[2], 0u);
    EXPECT_EQ(gun.canDoAction(ACTION_ATTACK_UNIT, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    // Unhitched again, so the gun does not go into the world's teardown tied to a unit that never
    // hitched it.
    gun.tower = nullptr;
}

} // namespace
