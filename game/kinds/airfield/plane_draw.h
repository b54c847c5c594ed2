#pragma once
// The plane unit's drawing record: the packing of its word, its sprites in the flying form's table,
// and building and comparing records (plane_draw.cpp).
//
// Trust: a frame beyond the form's table, an absent frame or a form whose sprites are not loaded draws
// and marks nothing.
#include "game/kinds/airfield/plane_unit.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

struct SpriteFrame;

// The ground form's frames in the flying form's table: the base under the body by direction, then
// per frame set (moving, standing, wrecked) 64 frames of which the first 32 are the body and the next
// 32 its shadow.
constexpr int32_t PLANE_FRAME_BASE = 128;
constexpr int32_t PLANE_FRAME_BODY = 160;
constexpr int32_t PLANE_FRAME_SHADOW = 192;
constexpr int32_t PLANE_FRAME_SET = 64;

// The packed word.
constexpr uint32_t PLANE_PACKED_HEALTH = 0xFF;
constexpr int32_t PLANE_PACKED_GROUP_SHIFT = 8;
constexpr uint32_t PLANE_PACKED_GROUP_MASK = 0xF;
constexpr uint32_t PLANE_PACKED_HIGHLIGHT = 1u << 12;
constexpr int32_t PLANE_PACKED_SET_SHIFT = 13;
constexpr uint32_t PLANE_PACKED_SET_MASK = 0x3;
constexpr int32_t PLANE_PACKED_BODY_SHIFT = 15;
constexpr uint32_t PLANE_PACKED_BODY_MASK = 0x1F;
constexpr uint32_t PLANE_PACKED_PICTURE = 0xFFFFF000u; // highlight, frame set and body

// Change mask bits of the plane unit.
constexpr int32_t PLANE_CHANGE_SPRITES = 0x1; // base, body and shadow
constexpr int32_t PLANE_CHANGE_BARS = 0x2;    // status bars and passenger boxes

constexpr uint32_t planePacked(uint8_t healthBar, uint32_t group, bool highlighted, uint32_t frameSet,
                               uint32_t body) {
    return healthBar | (group & PLANE_PACKED_GROUP_MASK) << PLANE_PACKED_GROUP_SHIFT |
           (highlighted ? PLANE_PACKED_HIGHLIGHT : 0) |
           (frameSet & PLANE_PACKED_SET_MASK) << PLANE_PACKED_SET_SHIFT |
           (body & PLANE_PACKED_BODY_MASK) << PLANE_PACKED_BODY_SHIFT;
}
constexpr uint8_t planeHealthBar(uint32_t packed) {
    return static_cast<uint8_t>(packed & PLANE_PACKED_HEALTH);
}
constexpr int32_t planeGroup(uint32_t packed) {
    return static_cast<int32_t>(packed >> PLANE_PACKED_GROUP_SHIFT & PLANE_PACKED_GROUP_MASK);
}
constexpr int32_t planeFrameSet(uint32_t packed) {
    return static_cast<int32_t>(packed >> PLANE_PACKED_SET_SHIFT & PLANE_PACKED_SET_MASK);
}
constexpr int32_t planeBody(uint32_t packed) {
    return static_cast<int32_t>(packed >> PLANE_PACKED_BODY_SHIFT & PLANE_PACKED_BODY_MASK);
}
constexpr int32_t planeBodyFrame(int32_t frameSet, int32_t body) {
    return PLANE_FRAME_BODY + PLANE_FRAME_SET * frameSet + body;
}
constexpr int32_t planeShadowFrame(int32_t frameSet, int32_t body) {
    return PLANE_FRAME_SHADOW + PLANE_FRAME_SET * frameSet + body;
}

// Frame `index` of the form's table; null beyond it, for an absent frame or unloaded sprites.
const SpriteFrame* planeSprite(const AviaDesc* form, int32_t index);
// The record the plane would queue now.
void buildPlaneRecord(PlaneUnit& plane, PlaneScreenRecord& record);
// Which parts of the record changed (PLANE_CHANGE_*; UNIT_CHANGE_ALL when it moved on the screen).
int32_t planeChangeMask(const PlaneScreenRecord& old, const FlagSet96& oldMarks, const PlaneScreenRecord& now,
                        const FlagSet96& nowMarks);
