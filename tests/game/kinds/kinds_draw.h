#pragma once
// The unit-kind drawing tests' view on the armour battlefield: the recording draw table attached as
// the screen, the screen, map view and draw queue started for each test and stopped after it with the
// players' colour slots cleared, one frame of the view's passes, and the blocks a unit marks.
#include "game/units/unit.h"
#include "tests/game/kinds/armour_world.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct UnitGraphics;

// Where the recorded sprite calls carry their frame: slots 33 and 34 (x, y, depth, palette, frame)
// and slot 36 (x, y, flags, frame).
constexpr size_t SORTED_FRAME_ARG = 4;
constexpr size_t SHADOW_FRAME_ARG = 3;

class KindsDrawWorld : public ArmourWorld {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the view's queue and passes, recording only what the passes draw.
    void drawFrame();
    // The local side sees the unit's cell.
    static void see(const Unit& unit);
    // A queue with nothing in it, and every record forgotten, for the next case.
    static void emptyQueue();
    // The blocks the unit's invalidate marks on a cleared screen grid.
    static BlockSnapshot invalidateMarks(Unit& unit);

    // The sprite table indexes of the frames a slot drew, in call order.
    std::vector<int32_t> framesOf(const UnitGraphics& graphics, int32_t slot, size_t arg) const;
    // The body frames drawn sorted, then those drawn see-through, each in call order.
    std::vector<int32_t> bodyFrames(const UnitGraphics& graphics) const;

    RecordingScreen screen_{1024, 768};
};
