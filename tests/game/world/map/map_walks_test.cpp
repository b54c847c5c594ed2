// The visiting orders below are worked out by hand from the walk's rules: the start cell and first row
// step from the corner's fractions in the turned plane, cells along a row at x + 1, y - 1 (backward
// x - 1, y + 1), rows ending past the rectangle's far edge plus 31 pixels, the walk ending when a row's
// screen y passes the rectangle.
#include "game/world/map/map_grid.h"
#include "game/world/map/map_walks.h"
#include "tests/game/world/map/map_fixture.h"

#include <utility>

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

struct Visit {
    int32_t x, y, screenX, screenY;
};

struct Recorder {
    std::vector<Visit> visits;
    size_t stopAfter = SIZE_MAX;

    static bool record(int32_t x, int32_t y, int32_t screenX, int32_t screenY, void* context) {
        auto* self = static_cast<Recorder*>(context);
        self->visits.push_back({x, y, screenX, screenY});
        return self->visits.size() < self->stopAfter;
    }
    Cells cells() const {
        Cells found;
        for (const Visit& visit : visits)
            found.emplace_back(visit.x, visit.y);
        return found;
    }
};

struct Rect {
    int32_t sx0, sy0, sx1, sy1;
};

using Walk = void (*)(int32_t, int32_t, int32_t, int32_t, CellVisitor, void*);

Recorder walk(Walk how, const Rect& rect, size_t stopAfter = SIZE_MAX) {
    Recorder recorder;
    recorder.stopAfter = stopAfter;
    how(rect.sx0, rect.sy0, rect.sx1, rect.sy1, Recorder::record, &recorder);
    return recorder;
}

struct WalkCase {
    const char* name;
    Rect rect;
    Cells forward;  // forEachCellInRect
    Cells backward; // forEachCellInRectBackward
};

void PrintTo(const WalkCase& walkCase, std::ostream* out) {
    *out << walkCase.name;
}

// Each case takes another branch at each corner. On a 16 by 16 map every cell is inside.
const WalkCase WALK_CASES[] = {
    // Top-left: fu 0, fv 0, one row up first, then y; bottom-right: fu 30, fv 0, first step y.
    {"square cell", {0, 160, 63, 191}, {{5, 4}, {5, 5}, {6, 4}, {6, 5}}, {{6, 5}, {6, 4}, {5, 5}, {5, 4}}},
    // Top-left: fu 20, fv 28 (sum 48), first step y; bottom-right: fu 21, fv 23 (sum 44), one row down.
    {"negative screen x",
     {-40, 200, 30, 230},
     {{5, 6}, {6, 5}, {5, 7}, {6, 6}, {6, 7}, {7, 6}, {6, 8}, {7, 7}},
     {{7, 7}, {6, 8}, {7, 6}, {6, 7}, {6, 6}, {5, 7}, {6, 5}, {5, 6}}},
    // Top-left: fu 28, fv 20, first step x; bottom-right: fu 9, fv 5 (sum 14), first step y.
    {"wide",
     {40, 200, 100, 215},
     {{6, 5}, {7, 4}, {7, 5}, {8, 4}, {7, 6}, {8, 5}},
     {{8, 5}, {7, 6}, {8, 4}, {7, 5}, {7, 4}, {6, 5}}},
    // Top-left: fu 0, fv 16, one column left first, then x; bottom-right: fu 6, fv 18, first step x.
    {"one column back",
     {-16, 200, 20, 220},
     {{5, 6}, {6, 5}, {6, 6}, {6, 7}, {7, 6}},
     {{7, 6}, {6, 7}, {6, 6}, {6, 5}, {5, 6}}},
    // Top-left: fu 8, fv 8, one row up first; bottom-right: fu 28, fv 20 (sum 48), one column right.
    {"one column forward",
     {0, 200, 40, 232},
     {{6, 5}, {6, 6}, {7, 5}, {7, 6}, {7, 7}, {8, 6}},
     {{8, 6}, {7, 7}, {7, 6}, {7, 5}, {6, 6}, {6, 5}}},
    // Top-left: fu 16, fv 16 (sum 32), first step x; bottom-right: fu 0, fv 0, first step y. Cells whose
    // screen x is exactly the right edge plus 31 and a last row exactly on the bottom edge are in.
    {"edges touched forward",
     {0, 176, 33, 208},
     {{5, 5}, {6, 4}, {6, 5}, {6, 6}, {7, 5}, {7, 6}},
     {{7, 6}, {7, 5}, {6, 6}, {6, 5}, {6, 4}, {5, 5}}},
    // Top-left: fu 30, fv 0, one row up first; bottom-right: fu 31, fv 1 (sum 32), one column right.
    // Cells whose screen x is exactly the left edge minus 31 and a last row exactly 31 above the top
    // edge are in.
    {"edges touched backward",
     {-1, 191, 62, 224},
     {{5, 5}, {6, 4}, {5, 6}, {6, 5}, {6, 6}, {7, 5}, {6, 7}, {7, 6}, {7, 7}, {8, 6}},
     {{8, 6}, {7, 7}, {7, 6}, {6, 7}, {7, 5}, {6, 6}, {6, 5}, {5, 6}, {6, 4}, {5, 5}}},
};

class MapWalkTest : public MapTest, public ::testing::WithParamInterface<WalkCase> {
  protected:
    MapWalkTest() {
        mapInfo.width = 16;
        mapInfo.height = 16;
    }
};

TEST_P(MapWalkTest, ForwardWalkVisitsRowsDownwardLeftToRight) {
    EXPECT_EQ(walk(forEachCellInRect, GetParam().rect).cells(), GetParam().forward);
    EXPECT_EQ(walk(forEachCellInRectUnclipped, GetParam().rect).cells(), GetParam().forward);
}

TEST_P(MapWalkTest, BackwardWalkVisitsTheSameCellsFromTheOtherCorner) {
    EXPECT_EQ(walk(forEachCellInRectBackward, GetParam().rect).cells(), GetParam().backward);
}

TEST_P(MapWalkTest, EveryCellComesWithItsDiamondCorner) {
    for (Walk how : {Walk{forEachCellInRect}, Walk{forEachCellInRectBackward}}) {
        for (const Visit& visit : walk(how, GetParam().rect).visits) {
            EXPECT_EQ(visit.screenX, (visit.x - visit.y) * 32);
            EXPECT_EQ(visit.screenY, (visit.x + visit.y) * 16);
        }
    }
}

TEST_P(MapWalkTest, AVisitorAnsweringNoOnTheFirstCellEndsTheWalk) {
    for (Walk how :
         {Walk{forEachCellInRect}, Walk{forEachCellInRectUnclipped}, Walk{forEachCellInRectBackward}})
        EXPECT_EQ(walk(how, GetParam().rect, 1).visits.size(), 1u);
    // Stopping later keeps what came before.
    const Cells firstThree(GetParam().forward.begin(), GetParam().forward.begin() + 3);
    EXPECT_EQ(walk(forEachCellInRect, GetParam().rect, 3).cells(), firstThree);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, MapWalkTest, ::testing::ValuesIn(WALK_CASES),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

class MapWalkEdgeTest : public MapTest {};

TEST_F(MapWalkEdgeTest, CellsOutsideTheMapAreSkippedUnlessTheWalkIsUnclipped) {
    mapInfo.width = 6;
    mapInfo.height = 6;
    // The "square cell" rectangle reaches column 6, one past this map.
    const Rect square{0, 160, 63, 191};
    EXPECT_EQ(walk(forEachCellInRect, square).cells(), (Cells{{5, 4}, {5, 5}}));
    EXPECT_EQ(walk(forEachCellInRectBackward, square).cells(), (Cells{{5, 5}, {5, 4}}));
    EXPECT_EQ(walk(forEachCellInRectUnclipped, square).cells(), (Cells{{5, 4}, {5, 5}, {6, 4}, {6, 5}}));
    // At the map's top corner: fu 0, fv 0 starts a row above the map.
    const Rect corner{0, 0, 63, 31};
    EXPECT_EQ(walk(forEachCellInRectUnclipped, corner).cells(), (Cells{{0, -1}, {0, 0}, {1, -1}, {1, 0}}));
    EXPECT_EQ(walk(forEachCellInRect, corner).cells(), (Cells{{0, 0}, {1, 0}}));
}

TEST_F(MapWalkEdgeTest, ARectangleFarOffTheMapVisitsNothingWhenClipped) {
    mapInfo.width = 16;
    mapInfo.height = 16;
    EXPECT_TRUE(walk(forEachCellInRect, {100000, 100000, 100100, 100040}).visits.empty());
    EXPECT_TRUE(walk(forEachCellInRectBackward, {-100100, 100000, -100000, 100040}).visits.empty());
}

} // namespace
