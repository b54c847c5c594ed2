#pragma once
// The unit-kind drawing tests' view on the armour battlefield: the recording draw table attached as
// the screen, the screen, map view and draw queue started for each test and stopped after it, and one
// frame of the view's passes.
#include "game/units/unit.h"
#include "tests/game/kinds/armour_world.h"
#include "tests/game/view/recording_draw_table.h"

class KindsDrawWorld : public ArmourWorld {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the view's queue and passes, recording only what the passes draw.
    void drawFrame();
    // The local side sees the unit's cell.
    static void see(const Unit& unit);

    RecordingScreen screen_{1024, 768};
};
