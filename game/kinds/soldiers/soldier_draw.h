#pragma once
// The infantry's drawing, shared by the soldier and the paratrooper: the figure frames of a soldier
// description, the soldier colour schemes, and the soldier's screen record.
//
// Trust: every animation index, direction, frame and palette number is checked here before use; a
// frame beyond its block draws and marks nothing, a palette beyond the colour block is palette 0.
#include "game/kinds/soldiers/soldier_unit.h"

#include <cstdint>

class SoldierDesc;
class UnitDesc;
struct SpriteFrame;

// Frame code of the soldier's screen record.
constexpr uint16_t SOLDIER_CODE_ANIMATION_MASK = 0x000F;
constexpr int32_t SOLDIER_CODE_FRAME_SHIFT = 4;
constexpr int32_t SOLDIER_CODE_FACING_SHIFT = 8;
constexpr uint16_t SOLDIER_CODE_HIGHLIGHT = 1u << 11;

// The soldier's change mask: the body, then the bars and group digit (the other way round from the
// vehicles).
constexpr int32_t SOLDIER_CHANGE_BODY = 0x1;
constexpr int32_t SOLDIER_CHANGE_BARS = 0x2;

// Draw item layers of the infantry.
constexpr uint16_t SOLDIER_LAYER_LYING = 1u << 0;    // "fl_lay"
constexpr uint16_t SOLDIER_LAYER_STANDING = 1u << 2; // "fl_tank"
constexpr uint16_t SOLDIER_LAYER_SELECT = 1u << 5;   // "fl_select"
// A soldier that fell standing goes down to the ground layer once its death phase passes this.
constexpr uint8_t SOLDIER_FALLEN_PHASE = 48;

// Screen offsets of the four quarters' centres from the cell's screen position.
struct QuarterCentre {
    int8_t x, y;
};
constexpr QuarterCentre SOLDIER_QUARTER_CENTRES[4] = {{0, 8}, {16, 16}, {-16, 16}, {0, 24}};

namespace SoldierDraw {
// The number of frames of animation index a (animation x 2 + posture) in a direction; 0 outside the
// blocks.
int32_t frameCount(const SoldierDesc& desc, int32_t animation, int32_t direction);
// Frame f of (a, d); null outside the blocks or for an absent frame.
const SpriteFrame* frame(const SoldierDesc& desc, int32_t animation, int32_t direction, int32_t frame);
// The frame that a phase 0..255 shows of (a, d): frame count x phase / 256.
int32_t frameAtPhase(const SoldierDesc& desc, int32_t animation, int32_t direction, int32_t phase);
// Soldier palette 2 x camouflage + blink of the shared colour block; null while no soldier holds it.
const uint16_t* palette(int32_t camouflage, int32_t blink);
// Draws a figure frame at view point (x, y) with depth `row` (see-through while highlighted) and
// marks it drawn.
void drawFigure(const SpriteFrame* frame, const uint16_t* palette, int32_t x, int32_t y, int32_t row,
                bool highlighted);
// The soldier description of a unit description; null for another kind.
const SoldierDesc* soldierDescOf(const UnitDesc* desc);
} // namespace SoldierDraw

// The record the soldier would draw now.
void buildSoldierRecord(SoldierUnit& soldier, SoldierScreenRecord& record);
// Marks the parts of a soldier's record that the mask names in the screen grid's planes.
void markSoldierRecord(const SoldierUnit& soldier, const SoldierScreenRecord& record, int32_t mask,
                       uint8_t planes);
// Restores everything the stored record covers and hides it: the soldier leaves the map.
void hideSoldierFromScreen(SoldierUnit& soldier);
