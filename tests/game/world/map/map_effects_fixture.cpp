/*
 * Gives effect tests a blank grid, loaded animation descriptions and an instance pool, and turns
 * the instances on the grid into plain values that can be compared. The cells hold pool indices,
 * so the grid and the pool have to be reset together. The constructor changes globals that the
 * destructor puts back or frees before the base fixture takes down the map.
 */
#include "tests/game/world/map/map_effects_fixture.h"

#include "engine/file/file.h"
#include "game/flow/flow.h"
#include "game/units/anim_pool.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tools/desc/basic_descriptions.h"

#include <algorithm>
#include <iterator>

// Projects the map point the isometric way: (320, 256) at height 10 gives depth 288, screenX 64
// and screenY 278. Where y exceeds x, screenX wraps as 16 bits, so (256, 320) gives 65472. Layer 2
// standalone makes the layers byte 0x84.
PlacedEffect expectedEffect(const Desc* desc, int32_t x, int32_t y, int32_t height, int32_t file,
                            int32_t variant, int32_t layer, bool standalone) {
    const int32_t depth = (x + y) / 2;
    return {.cellX = x / MAP_CELL_PIXELS,
            .cellY = y / MAP_CELL_PIXELS,
            .desc = desc,
            .file = static_cast<uint8_t>(file),
            .variant = static_cast<uint8_t>(variant),
            .layers = static_cast<uint8_t>((1 << layer) | (standalone ? 0x80 : 0)),
            .screenX = static_cast<uint16_t>(x - y),
            .screenY = static_cast<uint16_t>(depth - height),
            .depth = static_cast<uint16_t>(depth)};
}

// The descriptions are written first, then mounted, then loaded, since each step uses the result
// of the one before.
MapEffectsTest::MapEffectsTest() : writer_(gameFolder()) {
    EXPECT_TRUE(writeBasicDescriptions(gameFolder()));
    EXPECT_NE(mountDirectory((gameFolder() + "/").c_str(), ""), 0u);
    EXPECT_TRUE(loadMiscDesc());
    EXPECT_TRUE(animatKind().loadList());
    EXPECT_TRUE(initAnimatPool());
    // The effects need the grid's layers only, not the exchange files of a whole mission.
    mapInfo = MapInfo{.mapNumber = 1,
                      .originX = 0,
                      .originY = 0,
                      .width = EFFECTS_MAP_CELLS,
                      .height = EFFECTS_MAP_CELLS,
                      .weather = 0};
    // Needs the size set above, because cells inside the map are cleared to other values than
    // those beyond it.
    clearMapLayers();
    savedLocalPlayer_ = Net::localPlayer;
    savedSideBit_ = playerSideBit[0];
    Net::localPlayer = 0;
    playerSideBit[0] = EFFECTS_LOCAL_SIDE_BIT;
    log_.clear();
}

MapEffectsTest::~MapEffectsTest() {
    Net::localPlayer = savedLocalPlayer_;
    playerSideBit[0] = savedSideBit_;
    freeAnimatPool();
    animatKind().freeAll();
    freeAnimations();
    unmountAll();
}

std::vector<PlacedEffect> MapEffectsTest::placedEffects() {
    std::vector<PlacedEffect> placed;
    for (int32_t y = 0; y < mapInfo.height; ++y) {
        for (int32_t x = 0; x < mapInfo.width; ++x) {
            uint16_t index = mapGrid.cellAnimats[cellIndex(x, y)];
            for (const AnimatInstance* i = animatAt(index); i != nullptr; i = animatAt(i->next))
                placed.push_back({.cellX = x,
                                  .cellY = y,
                                  .desc = i->desc,
                                  .file = i->file,
                                  .variant = i->variant,
                                  .layers = i->layers,
                                  .screenX = i->screenX,
                                  .screenY = i->screenY,
                                  .depth = i->depth});
        }
    }
    // Sorts by the members in their declared order, cellX first, so an expected list with several
    // effects must be sorted too.
    std::sort(placed.begin(), placed.end());
    return placed;
}

Desc* MapEffectsTest::animation(const char* name) {
    Desc* desc = nullptr;
    EXPECT_TRUE(animatKind().find(name, &desc, DescNone::REFUSED)) << name;
    return desc;
}

void MapEffectsTest::setAllSeen(uint8_t visibility) {
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            mapGrid.cellVisibility[cellIndex(x, y)] = visibility;
}

// Empties the chains of the whole grid, because an index left in a cell would refer to an instance
// of the new pool.
void MapEffectsTest::clearEffects() {
    freeAnimatPool();
    std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
    ASSERT_TRUE(initAnimatPool());
}
