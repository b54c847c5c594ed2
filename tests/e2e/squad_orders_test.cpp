// zqhost plays the demo headless with a scripted player who commands the own infantry squad: a box drag
// selects it on its bank, a right click beyond the bridge sends it over the river and along the far bank,
// and a right click on an enemy soldier in sight attacks him. The last picture shows the squad south of
// the river, some of it lying and some of it firing, and a second run gives the same picture.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t MAP_VIEW_BOTTOM = DEMO_SHOT_HEIGHT - PANEL_HEIGHT;
// The river's last row; the enemy's bank begins below it.
constexpr int32_t RIVER_LAST_ROW = 32;
// The attack is ordered in the first of these frames that shows the enemy's sapper at the east end of
// his squad in sight, once the squad has crossed; the battle's draws decide when that is.
constexpr int32_t ATTACK_SEARCH_FIRST = 1300;
constexpr int32_t ATTACK_SEARCH_LAST = 1600;
constexpr int32_t ATTACK_SEARCH_STEP = 50;
// The last picture is the first frame of the fight that follows from this many frames after the
// attack on which a muzzle flash shows and a soldier lies: the soldiers fire in bursts and take cover
// as the fire comes, so a fixed frame may fall between two shots or show everyone up.
constexpr int32_t FIGHT_FRAMES = 550;
constexpr int32_t FIGHT_SEARCH_FRAMES = 150;
constexpr int32_t FIGHT_SEARCH_STEP = 10;

// A soldier's figure lies within this box around its ground point.
constexpr int32_t SOLDIER_HALF_WIDTH = 13;
constexpr int32_t SOLDIER_ABOVE = 22;
constexpr int32_t SOLDIER_BELOW = 4;
constexpr int32_t SOLDIER_MIN_PIXELS = 4;
// Pixels of one colour at most this far apart belong to one figure.
constexpr int32_t FIGURE_GAP = 3;
// A standing figure's camouflage runs from the helmet down to the hips over eight rows; a lying one
// stretches along its facing and covers at most six rows, even when it faces up or down the screen.
constexpr int32_t STANDING_MIN_ROWS = 8;
constexpr int32_t LYING_MAX_ROWS = 6;
// How far from a figure its muzzle flash shows: the rifle's length and the flash beyond it.
constexpr int32_t FLASH_REACH = 16;

using Point = ScreenPoint;

// Where the pointer rests after the last click, away from the battle.
constexpr Point RESTING_POINTER{900, 200};

// The muzzle flash of the soldiers' fire frame: a bright yellow, dimmed a little by the light.
bool isMuzzleFlash(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > 180 && c.g > 160 && c.b < 100;
}

// The map row under a screen pixel.
int32_t rowAt(Point p, DemoCamera camera) {
    const int32_t across = p.x + camera.x;     // px - py
    const int32_t down = 2 * (p.y + camera.y); // px + py
    return (down - across) / 2 / CELL;
}

bool inMapView(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < MAP_VIEW_BOTTOM;
}

template <typename Test> int32_t countAround(const RgbImage& image, Point p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - SOLDIER_ABOVE; y <= p.y + SOLDIER_BELOW; ++y)
        for (int32_t x = p.x - SOLDIER_HALF_WIDTH; x <= p.x + SOLDIER_HALF_WIDTH; ++x)
            if (inMapView(x, y) && test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

// The pixels of one colour that lie together: one figure, or a piece of one that something covers.
struct Figure {
    int32_t left = DEMO_SHOT_WIDTH;
    int32_t top = DEMO_SHOT_HEIGHT;
    int32_t right = -1;
    int32_t bottom = -1;
    int32_t bottomX = 0; // a pixel of the lowest row, where the figure meets the ground
    int32_t pixels = 0;

    int32_t rows() const { return bottom - top + 1; }
    bool near(Point p, int32_t reach) const {
        return p.x >= left - reach && p.x <= right + reach && p.y >= top - reach && p.y <= bottom + reach;
    }
};

// The map view's pixels of a colour gathered into figures.
template <typename Test> std::vector<Figure> figuresOf(const RgbImage& image, Test test) {
    std::vector<uint8_t> state(static_cast<size_t>(DEMO_SHOT_WIDTH) * MAP_VIEW_BOTTOM, 0);
    const auto at = [](int32_t x, int32_t y) { return static_cast<size_t>(y) * DEMO_SHOT_WIDTH + x; };
    for (int32_t y = 0; y < MAP_VIEW_BOTTOM; ++y)
        for (int32_t x = 0; x < DEMO_SHOT_WIDTH; ++x)
            state[at(x, y)] = test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) ? 1 : 0;
    std::vector<Figure> figures;
    std::vector<Point> open;
    for (int32_t y = 0; y < MAP_VIEW_BOTTOM; ++y)
        for (int32_t x = 0; x < DEMO_SHOT_WIDTH; ++x) {
            if (state[at(x, y)] != 1)
                continue;
            Figure figure;
            state[at(x, y)] = 2;
            open.push_back({x, y});
            while (!open.empty()) {
                const Point p = open.back();
                open.pop_back();
                figure.left = std::min(figure.left, p.x);
                figure.right = std::max(figure.right, p.x);
                figure.top = std::min(figure.top, p.y);
                if (p.y > figure.bottom) {
                    figure.bottom = p.y;
                    figure.bottomX = p.x;
                }
                ++figure.pixels;
                for (int32_t dy = -FIGURE_GAP; dy <= FIGURE_GAP; ++dy)
                    for (int32_t dx = -FIGURE_GAP; dx <= FIGURE_GAP; ++dx)
                        if (inMapView(p.x + dx, p.y + dy) && state[at(p.x + dx, p.y + dy)] == 1) {
                            state[at(p.x + dx, p.y + dy)] = 2;
                            open.push_back({p.x + dx, p.y + dy});
                        }
            }
            figures.push_back(figure);
        }
    return figures;
}

class SquadOrders : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        idleTheEnemy();
        removeCarriedForces();
        camera_ = demoStartCamera(demoMissionMap());
        const int32_t members = static_cast<int32_t>(std::size(DEMO_SQUAD));
        for (const MissionUnitEntry& unit : demoMissionUnits().units) {
            const int32_t column = unit.x / CELL - DEMO_SQUAD_FIRST_X;
            if (column < 0 || column >= members || unit.name == "supply")
                continue;
            if (unit.owner == 0 && unit.y / CELL == DEMO_SQUAD_NORTH_ROW)
                squad_.push_back(toScreen(unit.x, unit.y));
            // The enemy's squad member at the east end, the nearest to the bridge.
            if (unit.owner == 1 && unit.y / CELL == DEMO_SQUAD_SOUTH_ROW && column == members - 1)
                enemySoldier_ = toScreen(unit.x, unit.y);
        }
    }

    Point toScreen(int32_t px, int32_t py) const { return demoToScreen(px, py, camera_); }

    // The player's script: the box around the own squad, the move beyond the bridge and the attack on
    // the enemy soldier in the attack frame (none before it is known). The view stays where the demo
    // starts, which shows both banks and the bridge.
    std::string script(int32_t attackFrame = -1) const {
        // The box holds the squad with room above for the figures, and leaves out the enemy's squad,
        // whose row shows further south-west on the screen.
        Point low{DEMO_SHOT_WIDTH, DEMO_SHOT_HEIGHT};
        Point high{0, 0};
        for (const Point& p : squad_) {
            low = {std::min(low.x, p.x - 24), std::min(low.y, p.y - 28)};
            high = {std::max(high.x, p.x + 24), std::max(high.y, p.y + 12)};
        }
        const Point middle{(low.x + high.x) / 2, (low.y + high.y) / 2};
        const std::string moves = scriptEvent(8, "motion", low) + scriptEvent(9, "press left", low) +
                                  scriptEvent(10, "motion", middle) + scriptEvent(11, "motion", high) +
                                  scriptEvent(12, "release left", high) +
                                  scriptClick(18, "right", toScreen(BEYOND_BRIDGE.x, BEYOND_BRIDGE.y));
        if (attackFrame < 0)
            return moves;
        return moves + scriptClick(attackFrame, "right", enemyAim()) +
               scriptEvent(attackFrame + 2, "motion", RESTING_POINTER);
    }

    bool showsEnemySoldier(const RgbImage& image) const {
        return countAround(image, enemySoldier_, isSandUniform) >= SOLDIER_MIN_PIXELS;
    }

    // The figures of the squad's colour south of the river.
    std::vector<Figure> southFigures(const RgbImage& image) const {
        std::vector<Figure> south;
        for (const Figure& figure : figuresOf(image, isBlueGreyUniform))
            if (figure.pixels >= SOLDIER_MIN_PIXELS &&
                rowAt({figure.bottomX, figure.bottom}, camera_) > RIVER_LAST_ROW)
                south.push_back(figure);
        return south;
    }

    // The muzzle flash pixels beside the squad's figures south of the river.
    int32_t flashesBesideSouthFigures(const RgbImage& image) const {
        const std::vector<Figure> south = southFigures(image);
        int32_t flashes = 0;
        for (int32_t y = 0; y < MAP_VIEW_BOTTOM; ++y)
            for (int32_t x = 0; x < DEMO_SHOT_WIDTH; ++x)
                if (isMuzzleFlash(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) &&
                    std::any_of(south.begin(), south.end(), [&](const Figure& f) {
                        return f.near({x, y}, FLASH_REACH);
                    }))
                    ++flashes;
        return flashes;
    }

    // Whether one of the squad's figures south of the river lies: who takes cover when is the fight's
    // draws' to decide, so the picture is one in which someone does.
    bool anyLying(const RgbImage& image) const {
        const std::vector<Figure> south = southFigures(image);
        return std::any_of(south.begin(), south.end(), [](const Figure& f) { return f.rows() <= LYING_MAX_ROWS; });
    }

    // The click lands on the enemy soldier's body, a little above his ground point.
    Point enemyAim() const { return {enemySoldier_.x, enemySoldier_.y - 6}; }

    // A map point on the enemy's bank, west of the bridge and south of the enemy's squad: the squad
    // crosses the bridge and walks back along the far bank until the enemy's squad comes into sight.
    static constexpr Point BEYOND_BRIDGE{24 * CELL + 16, 37 * CELL + 16};

    DemoCamera camera_{};
    std::vector<Point> squad_;
    Point enemySoldier_{};
};
} // namespace

TEST_F(SquadOrders, TheSquadCrossesTheRiverAndFightsLyingAndFiring) {
    ASSERT_EQ(squad_.size(), std::size(DEMO_SQUAD));
    ASSERT_GT(rowAt(enemySoldier_, camera_), RIVER_LAST_ROW);

    // When the attack is ordered the enemy soldier stands in sight where the click lands (the moves
    // alone play the same battle up to then).
    RgbImage atAttack;
    const int32_t attack = firstFrameShowing(
        "attack", script(), ATTACK_SEARCH_FIRST, ATTACK_SEARCH_LAST, ATTACK_SEARCH_STEP,
        [this](const RgbImage& image) { return showsEnemySoldier(image); }, atAttack);
    ASSERT_GT(attack, 0) << "the enemy soldier never showed in sight";
    const std::string moves = script(attack);

    RgbImage last;
    const int32_t lastFrame = firstFrameShowing(
        "last", moves, attack + FIGHT_FRAMES, attack + FIGHT_FRAMES + FIGHT_SEARCH_FRAMES, FIGHT_SEARCH_STEP,
        [this](const RgbImage& image) { return flashesBesideSouthFigures(image) >= 1 && anyLying(image); },
        last);
    // A muzzle flash shows beside one of the squad's figures south of the river, one of which lies.
    ASSERT_GT(lastFrame, 0) << "no muzzle flash beside the squad south of the river";
    // The squad has left its bank: none of its camouflage where it stood.
    for (const Point& start : squad_)
        EXPECT_EQ(countAround(last, start, isBlueGreyUniform), 0) << start.x << "," << start.y;
    // Its figures stand or lie south of the river: the standing ones tall, helmet over body, the lying
    // ones low.
    const std::vector<Figure> south = southFigures(last);
    const auto standing = std::count_if(south.begin(), south.end(),
                                        [](const Figure& f) { return f.rows() >= STANDING_MIN_ROWS; });
    const auto lying =
        std::count_if(south.begin(), south.end(), [](const Figure& f) { return f.rows() <= LYING_MAX_ROWS; });
    EXPECT_GE(standing, 1);
    EXPECT_GE(lying, 1);
    EXPECT_GE(static_cast<int32_t>(south.size()), static_cast<int32_t>(std::size(DEMO_SQUAD)) / 2);

    // The same script plays the same battle.
    const RgbImage again = shoot("again", moves, lastFrame);
    EXPECT_TRUE(last.rgb == again.rgb);
}
