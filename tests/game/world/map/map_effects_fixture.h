#pragma once
// What the waves and weather tests share: a blank map grid, the basic description set with its
// animations and the animation instance pool, the local player on side 0, and the instances on the
// map read back cell by cell.
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/desc_writer.h"

#include <cstdint>
#include <string>
#include <vector>

class Desc;

// The playable map of the effect tests: 24 by 24 cells, 16 by 16 inside the border rings.
constexpr int32_t EFFECTS_MAP_CELLS = 24;
constexpr uint8_t EFFECTS_LOCAL_SIDE_BIT = 0x01;

// An animation instance as it lies on the map.
struct PlacedEffect {
    int32_t cellX;
    int32_t cellY;
    const Desc* desc;
    uint8_t file;
    uint8_t variant;
    uint8_t layers;
    uint16_t screenX;
    uint16_t screenY;
    uint16_t depth;

    bool operator==(const PlacedEffect&) const = default;
    auto operator<=>(const PlacedEffect&) const = default;
};

// The instance an effect of the animation placed at map point (x, y) and height would be.
PlacedEffect expectedEffect(const Desc* desc, int32_t x, int32_t y, int32_t height, int32_t file,
                            int32_t variant, int32_t layer, bool standalone);

class MapEffectsTest : public MapTest {
  protected:
    MapEffectsTest();
    ~MapEffectsTest() override;

    // Every instance on the map, sorted.
    static std::vector<PlacedEffect> placedEffects();
    // The animation description of a name; asserts it exists.
    static Desc* animation(const char* name);
    // Every cell of the map: the visibility byte.
    static void setAllSeen(uint8_t visibility);
    // Takes every instance off the map: a new pool and empty cell chains.
    static void clearEffects();

    DescWriter writer_;

  private:
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBit_ = 0;
};
