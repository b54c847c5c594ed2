#pragma once
// The unit-kind drawing tests' view on the armour battlefield: the recording draw table attached as
// the screen, the screen, map view and draw queue started for each test and stopped after it with the
// players' colour slots cleared, one frame of the view's passes, and the blocks a unit marks.
#include "game/units/unit.h"
#include "tests/game/kinds/armour_world.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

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

    RecordingScreen screen_{1024, 768};
};
