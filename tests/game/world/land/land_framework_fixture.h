#pragma once
// What the tests of the land framework share: a game folder that is the working folder and the
// mounted data files, description files written by the description writer of tools/, boom types of
// the misc tables, a 40 by 40 map with an object pool, and the explosion "boom", which throws one shot
// of damage BOOM_SHOT_DAMAGE from the point it goes off (so a test sees where an effect exploded).
#include "game/units/shot.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/desc/desc_writer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MiscTables;

constexpr int32_t FRAMEWORK_MAP_CELLS = 40;
constexpr uint16_t BOOM_SHOT_DAMAGE = 33;
// The misc tables' boom type list: ground types "ground" and "water", then boom types.
constexpr int32_t GROUND_KIND_EARTH = 0;
constexpr int32_t GROUND_KIND_WATER = 1;
constexpr int32_t BOOM_PLANKS = 2;
constexpr int32_t BOOM_SHIP = 3;

class LandFrameworkTest : public FileTest {
  protected:
    LandFrameworkTest();
    ~LandFrameworkTest() override;

    // Mounts the game folder again, so that files written since are found.
    void remount();
    // The texts of the log lines under a tag, without the tag.
    std::vector<std::string> logged(const std::string& tag) const;
    // The shots that explosions threw, in the pool's order.
    static std::vector<const Shot*> thrownShots();

    DescWriter writer_;

  private:
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<MiscTables> savedMisc_;
};
