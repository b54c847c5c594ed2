// zqhost plays the demo headless with a scripted player: a minimap click brings the own armoured
// platoon into view, a box drag selects it, a second minimap click shows the south bank, a right click
// beyond the bridge moves the platoon over it, and a right click on the enemy's tank once it shows
// attacks it. The last picture shows the own vehicles south of the river and the enemy's tank as a
// wreck, and a second run gives the same picture.
#include "tests/e2e/demo_screenshot.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
constexpr int32_t VIEW_WIDTH = DEMO_SHOT_WIDTH;
constexpr int32_t VIEW_HEIGHT = DEMO_SHOT_HEIGHT;
constexpr int32_t CELL = 32;
// The river's last row and the bridge's last row; south of them lies the enemy's bank.
constexpr int32_t BRIDGE_LAST_ROW = 33;
// The attack is ordered in the first of these frames that shows the enemy's tank in sight and alive,
// once the own platoon has crossed: the battle's draws decide when the armour meets.
constexpr int32_t ATTACK_SEARCH_FIRST = 500;
constexpr int32_t ATTACK_SEARCH_LAST = 1100;
constexpr int32_t ATTACK_SEARCH_STEP = 20;
// The fight is over this many frames after the attack.
constexpr int32_t FIGHT_FRAMES = 260;
// The pixels a wreck leaves at least (hull, turret and the burnt ground beside it).
constexpr int32_t WRECK_MIN_PIXELS = 150;

using Point = ScreenPoint;
using Camera = DemoCamera;

// Where the pointer rests after the last click, away from the battle.
constexpr Point RESTING_POINTER{900, 200};

// A wreck's burnt greys and browns, in sight or under the fog: dark, red at least as strong as blue,
// and green not above the others as on grass and in shadows.
bool isWreckColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r + c.g + c.b < 240 && c.r >= c.b && c.g <= c.r + 8 && c.r + c.g + c.b > 24;
}

Point toScreen(int32_t px, int32_t py, Camera camera) {
    return demoToScreen(px, py, camera);
}

// The map row under a screen pixel.
int32_t rowAt(int32_t x, int32_t y, Camera camera) {
    const int32_t across = x + camera.x;     // px - py
    const int32_t down = 2 * (y + camera.y); // px + py
    return (down - across) / 2 / CELL;
}

template <typename Test> int32_t countAround(const RgbImage& image, Point p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - VEHICLE_ABOVE; y <= p.y + VEHICLE_BELOW; ++y)
        for (int32_t x = p.x - VEHICLE_HALF_WIDTH; x <= p.x + VEHICLE_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < VIEW_WIDTH && y < VIEW_HEIGHT &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

class Orders : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        idleTheEnemy();
        for (const MissionUnitEntry& unit : demoMissionUnits().units) {
            const bool armouredPlatoon = unit.squad == unit.owner + 3;
            if (unit.owner == 0 && armouredPlatoon)
                platoon_.push_back({unit.x, unit.y});
            if (unit.owner == 1 && armouredPlatoon && unit.name == enemyArmourName("tank"))
                enemyTank_ = {unit.x, unit.y};
        }
    }

    // The player's script up to the attack: the view to the platoon, a box around it, the view to the
    // south bank, a move order beyond the bridge, and a right click on the enemy's tank in the attack
    // frame (none before it is known).
    std::string script(int32_t attackFrame = -1) const {
        // The box around the platoon, with room to spare on every side.
        Point low{VIEW_WIDTH, VIEW_HEIGHT};
        Point high{0, 0};
        for (const Point& unit : platoon_) {
            const Point p = toScreen(unit.x, unit.y, PLATOON_VIEW);
            low = {std::min(low.x, p.x - 60), std::min(low.y, p.y - 50)};
            high = {std::max(high.x, p.x + 60), std::max(high.y, p.y + 40)};
        }
        const Point middle{(low.x + high.x) / 2, (low.y + high.y) / 2};
        const std::string moves =
            scriptClick(5, "left", demoMinimapPointFor(PLATOON_VIEW)) + scriptEvent(8, "motion", low) +
            scriptEvent(9, "press left", low) + scriptEvent(10, "motion", middle) +
            scriptEvent(11, "motion", high) + scriptEvent(12, "release left", high) +
            scriptClick(14, "left", demoMinimapPointFor(BATTLE_VIEW)) +
            scriptClick(18, "right", toScreen(BEYOND_BRIDGE.x, BEYOND_BRIDGE.y, BATTLE_VIEW));
        if (attackFrame < 0)
            return moves;
        return moves + scriptClick(attackFrame, "right", enemyTankAim()) +
               scriptEvent(attackFrame + 2, "motion", RESTING_POINTER);
    }

    bool showsEnemyTank(const RgbImage& image) const {
        return countAround(image, enemyTankAt(), isEnemyVehicleColour) >= VEHICLE_MIN_PIXELS;
    }

    // The attack frame, found by the moves alone (they play the same battle up to the attack), and the
    // picture of that frame; -1 when the tank never shows. The battle repeats, so the frame is found once.
    int32_t attackFrame(RgbImage& atAttack) {
        static int32_t found = 0;
        const auto shows = [this](const RgbImage& image) { return showsEnemyTank(image); };
        if (found == 0)
            found = firstFrameShowing("attack", script(), ATTACK_SEARCH_FIRST, ATTACK_SEARCH_LAST,
                                      ATTACK_SEARCH_STEP, shows, atAttack);
        else if (found > 0)
            atAttack = shoot("attack", script(), found);
        return found;
    }

    Point enemyTankAt() const { return toScreen(enemyTank_.x, enemyTank_.y, BATTLE_VIEW); }
    // The click lands on the tank's hull, a little above its ground point.
    Point enemyTankAim() const {
        const Point p = enemyTankAt();
        return {p.x, p.y - 10};
    }

    // The own armoured platoon stands in this view; the second shows the bridge's south end and the
    // enemy's armoured platoon.
    static constexpr Camera PLATOON_VIEW{352, 800};
    static constexpr Camera BATTLE_VIEW{-352, 992};
    // A map point south of the bridge, short of the enemy's row.
    static constexpr Point BEYOND_BRIDGE{46 * CELL, 39 * CELL};

    std::vector<Point> platoon_;
    Point enemyTank_{};
};
} // namespace

TEST_F(Orders, ThePlatoonCrossesTheBridgeAndItsAttackWrecksTheEnemysTank) {
    ASSERT_EQ(platoon_.size(), 5u);
    // When the attack is ordered the enemy's tank is in sight and alive.
    RgbImage atAttack;
    const int32_t attack = attackFrame(atAttack);
    ASSERT_GT(attack, 0) << "the enemy's tank never showed in sight";
    ASSERT_TRUE(showsEnemyTank(atAttack));
    const std::string moves = script(attack);

    const RgbImage last = shoot("last", moves, attack + FIGHT_FRAMES);
    // The enemy's tank is a wreck where it stood: burnt colours and no living paint.
    EXPECT_EQ(countAround(last, enemyTankAt(), isEnemyVehicleColour), 0);
    EXPECT_GE(countAround(last, enemyTankAt(), isWreckColour), WRECK_MIN_PIXELS);
    // Own vehicles stand beyond the bridge: living turquoise south of the river, more than one
    // vehicle's worth of it.
    int32_t south = 0;
    int32_t north = 0;
    for (int32_t y = 0; y < VIEW_HEIGHT - PANEL_HEIGHT; ++y)
        for (int32_t x = 0; x < VIEW_WIDTH; ++x)
            if (isVehicleColour(last.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++(rowAt(x, y, BATTLE_VIEW) > BRIDGE_LAST_ROW ? south : north);
    const int32_t vehiclePixels = countAround(atAttack, enemyTankAt(), isEnemyVehicleColour);
    EXPECT_GT(south, 2 * vehiclePixels) << "north of the river: " << north;

    // The same script plays the same battle.
    const RgbImage again = shoot("again", moves, attack + FIGHT_FRAMES);
    EXPECT_TRUE(last.rgb == again.rgb);
}

// The battle recorded while the player gives the orders plays back without any input: the view follows
// the recording and the battlefield ends the same. Only the pointer differs, so the picture is compared
// away from both pointers.
TEST_F(Orders, APlayBackOfTheRecordedBattleShowsTheSameBattlefield) {
    // The recording has the player's input and the play-back none, so the local generator that places
    // the rain's drops runs differently in the two.
    stopWeatherDrops();
    RgbImage atAttack;
    const int32_t attack = attackFrame(atAttack);
    ASSERT_GT(attack, 0) << "the enemy's tank never showed in sight";
    const int32_t last = attack + FIGHT_FRAMES;
    // Late in the recorded battle a click on empty ground drops the selection, whose marks a play-back
    // (where nobody selects) does not draw.
    const std::string unselect =
        scriptClick(last - 20, "left", {200, 560}) + scriptEvent(last - 18, "motion", RESTING_POINTER);
    extraArgs_ = {"--replay", "record"};
    const RgbImage recorded = shoot("recorded", script(attack) + unselect, last);
    extraArgs_ = {"--replay", "play"};
    const RgbImage played = shoot("played", "", last);
    ASSERT_EQ(recorded.rgb.size(), played.rgb.size());
    constexpr int32_t POINTER_BOX = 24;
    const Point pointers[] = {RESTING_POINTER, {VIEW_WIDTH / 2, VIEW_HEIGHT / 2}};
    int32_t differing = 0;
    for (int32_t y = 0; y < VIEW_HEIGHT; ++y)
        for (int32_t x = 0; x < VIEW_WIDTH; ++x) {
            bool nearPointer = false;
            for (const Point& p : pointers)
                nearPointer =
                    nearPointer || (std::abs(x - p.x) <= POINTER_BOX && std::abs(y - p.y) <= POINTER_BOX);
            const auto ux = static_cast<uint32_t>(x);
            const auto uy = static_cast<uint32_t>(y);
            if (!nearPointer && recorded.pixel(ux, uy) != played.pixel(ux, uy))
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    // And it is the battle of the orders, not an idle one: the enemy's tank lies wrecked.
    EXPECT_GE(countAround(played, enemyTankAt(), isWreckColour), WRECK_MIN_PIXELS);
}

// Without the box the right clicks order nothing: the platoon stays north of the river, out of view.
TEST_F(Orders, WithoutASelectionTheRightClicksOrderNothing) {
    const std::string moves =
        scriptClick(14, "left", demoMinimapPointFor(BATTLE_VIEW)) +
        scriptClick(18, "right", toScreen(BEYOND_BRIDGE.x, BEYOND_BRIDGE.y, BATTLE_VIEW));
    const RgbImage last = shoot("idle", moves, ATTACK_SEARCH_FIRST);
    int32_t south = 0;
    for (int32_t y = 0; y < VIEW_HEIGHT - PANEL_HEIGHT; ++y)
        for (int32_t x = 0; x < VIEW_WIDTH; ++x)
            if (isVehicleColour(last.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) &&
                rowAt(x, y, BATTLE_VIEW) > BRIDGE_LAST_ROW)
                ++south;
    EXPECT_EQ(south, 0);
}
