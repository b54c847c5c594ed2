#pragma once
// The lorry's drawing, shared between its drawing source and its tests: the record with its two
// workers, which blocks each change marks, and the frames of its pack.
//
// Trust: every frame index, worker animation, sector and palette number is checked before use; a
// frame beyond the pack or the worker's block draws and marks nothing.
#include "game/kinds/transport/transport_screen.h"

#include <cstdint>

class GruzUnit;
struct SpriteFrame;

// Draw items: the body (shadow and body, extra 8 + blink) and one per shown worker (body layer only,
// extra 2k + blink).
constexpr uint16_t GRUZ_ITEM_LAYERS = 0x06;
constexpr uint16_t GRUZ_WORKER_ITEM_LAYERS = 0x04;
constexpr uint16_t GRUZ_ITEM_EXTRA = 8;

// The lorry's frames: one body per state, its shadows.
constexpr int32_t GRUZ_FRAME_SHADOW = 96;
constexpr int32_t GRUZ_FRAME_WRECK_SHADOW = 128;

// Change mask bits of the lorry: bars, body with shadow, worker 1, worker 2.
constexpr int32_t GRUZ_CHANGE_BARS = 0x1;
constexpr int32_t GRUZ_CHANGE_BODY = 0x2;
constexpr int32_t GRUZ_CHANGE_WORKER = 0x4; // << worker

// Packing of the bars word.
constexpr int32_t GRUZ_BARS_SKILL_SHIFT = 8;
constexpr int32_t GRUZ_BARS_AMMO1_SHIFT = 16;
constexpr int32_t GRUZ_BARS_AMMO2_SHIFT = 22;
constexpr int32_t GRUZ_BARS_GROUP_SHIFT = 28;
constexpr uint32_t GRUZ_BARS_AMMO_MASK = 0x3F;

// Worker frame code: bits 0-2 sector, 3-8 frame, 9-15 animation.
constexpr uint16_t GRUZ_CODE_SECTOR_MASK = 0x7;
constexpr int32_t GRUZ_CODE_FRAME_SHIFT = 3;
constexpr uint16_t GRUZ_CODE_FRAME_MASK = 0x3F;
constexpr int32_t GRUZ_CODE_ANIMATION_SHIFT = 9;
constexpr uint16_t GRUZ_CODE_ANIMATION_MASK = 0x7F;

// The values packed into a lorry record's bars word.
struct GruzBars {
    uint8_t health = 0, skill = 0, ammo1 = 0, ammo2 = 0;
    int32_t group = 0;
};
GruzBars gruzBarsOf(const GruzScreenRecord& record);

// The record the lorry would queue now, with its worker entries.
void buildGruzRecord(GruzUnit& lorry, GruzScreenRecord& record);
// The entry worker k shows now (dy GRUZ_WORKER_HIDDEN while it is not shown).
GruzWorkerEntry gruzWorkerEntry(const GruzUnit& lorry, int32_t k);
// The change mask between the last drawn record and the new one.
int32_t gruzChangeMask(const GruzScreenRecord& old, const GruzScreenRecord& now);
// Marks the parts of a lorry record that the mask names in the planes.
void markGruzRecord(const GruzUnit& lorry, const GruzScreenRecord& record, int32_t mask, uint8_t planes);
// The body and shadow frame numbers of a flags byte.
int32_t gruzBodyFrame(uint8_t flags);
int32_t gruzShadowFrame(uint8_t flags);
// The worker figure of an entry, from the lorry's "art" description; null for a hidden entry or an
// absent frame.
const SpriteFrame* gruzWorkerFrame(const GruzUnit& lorry, const GruzWorkerEntry& entry);
