#pragma once
// The drawing of trains and ships and of the turrets they carry, shared between its sources: the huge
// unit's record and change mask, its frames, palettes and workers, and the turret records that the
// huge unit builds, marks and draws inside its own items (a turret never queues itself).
//
// Sources: huge_draw.cpp (records, queue and invalidate), huge_draw_layers.cpp (the layer passes and
// the overlay), turret_draw.cpp (the turrets' records, bodies, flashes and bars).
//
// Trust: a frame beyond a sprite table, an absent frame, a palette beyond the colour block, a worker
// animation or a barrel beyond its tables draws and marks nothing.
#include "game/kinds/trains/huge_unit.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

struct AniFile;
class SoldierDesc;
struct SpriteFrame;
class TurretUnit;
struct TurretScreenRecord;

// The huge unit's sprite table: the shadow, then per state (intact, damaged, destroyed) the lower
// and the upper picture.
constexpr int32_t HUGE_FRAME_SHADOW = 0;
constexpr int32_t HUGE_STATES = 3;
constexpr int32_t hugeLowerFrame(int32_t state) {
    return 1 + 2 * state;
}
constexpr int32_t hugeUpperFrame(int32_t state) {
    return 2 + 2 * state;
}

// Record flags of a huge unit.
constexpr uint32_t HUGE_FLAGS_HEALTH_MASK = 0xFF;
constexpr int32_t HUGE_FLAGS_GROUP_SHIFT = 8;
constexpr uint32_t HUGE_FLAGS_GROUP_MASK = 0xF;
constexpr uint32_t HUGE_FLAGS_HIGHLIGHT = 1u << 12;
constexpr uint32_t HUGE_FLAGS_DAMAGED = 1u << 13;
constexpr uint32_t HUGE_FLAGS_DESTROYED = 1u << 14;
constexpr uint32_t HUGE_FLAGS_BARS = 0x00000FFFu;    // health bar and group
constexpr uint32_t HUGE_FLAGS_PICTURE = 0xFFFFF000u; // highlight and state
constexpr uint16_t HUGE_MORALE_NONE = 0xFF;          // the morale byte of another player's unit

// Worker entry: the frame code's bits.
constexpr uint16_t HUGE_CODE_FACING_MASK = 0x7;
constexpr int32_t HUGE_CODE_FRAME_SHIFT = 3;
constexpr uint16_t HUGE_CODE_FRAME_MASK = 0x3F;
constexpr int32_t HUGE_CODE_ANIMATION_SHIFT = 9;
constexpr uint16_t HUGE_CODE_ANIMATION_MASK = 0x7F;

// Change mask bits of a huge unit.
constexpr int32_t HUGE_CHANGE_BODY = 0x1; // shadow, lower and upper pictures
constexpr int32_t HUGE_CHANGE_BARS = 0x2; // status bars, group digit and passenger marks
constexpr int32_t HUGE_CHANGE_WORKER1 = 0x4;
constexpr int32_t HUGE_CHANGE_WORKER2 = 0x8;
constexpr int32_t hugeChangeWorker(int32_t worker) {
    return HUGE_CHANGE_WORKER1 << worker;
}

// Change mask bits of a turret.
constexpr int32_t TURRET_CHANGE_BARS = 0x1;
constexpr int32_t TURRET_CHANGE_BODY = 0x2; // body and shadow

// Draw items: the main item's layers (shadow, lower picture, upper picture with the turrets), a
// worker's (the lower picture's layer); a worker item's extra is 8 + 2 x worker + blink.
constexpr uint16_t HUGE_ITEM_LAYERS = 0x0E;
constexpr uint16_t HUGE_WORKER_ITEM_LAYERS = 0x04;
constexpr uint16_t HUGE_WORKER_EXTRA = 8;

// The turret's sprite table: 32 bodies, 32 shadows, 32 destroyed bodies, 32 destroyed shadows.
constexpr int32_t TURRET_FRAME_SHADOW = 32;
constexpr int32_t TURRET_FRAME_DESTROYED = 64;

constexpr uint16_t hugeWorkerCode(int32_t facing, int32_t frame, int32_t animation) {
    return static_cast<uint16_t>((facing & HUGE_CODE_FACING_MASK) |
                                 (frame & HUGE_CODE_FRAME_MASK) << HUGE_CODE_FRAME_SHIFT |
                                 (animation & HUGE_CODE_ANIMATION_MASK) << HUGE_CODE_ANIMATION_SHIFT);
}
constexpr int32_t hugeCodeFacing(uint16_t code) {
    return code & HUGE_CODE_FACING_MASK;
}
constexpr int32_t hugeCodeFrame(uint16_t code) {
    return code >> HUGE_CODE_FRAME_SHIFT & HUGE_CODE_FRAME_MASK;
}
constexpr int32_t hugeCodeAnimation(uint16_t code) {
    return code >> HUGE_CODE_ANIMATION_SHIFT & HUGE_CODE_ANIMATION_MASK;
}
// The picture state of a record: 0 intact, 1 damaged, 2 destroyed.
constexpr int32_t hugeRecordState(uint32_t flags) {
    return (flags & HUGE_FLAGS_DESTROYED) != 0 ? 2 : (flags & HUGE_FLAGS_DAMAGED) != 0 ? 1 : 0;
}
constexpr uint8_t hugeRecordHealthBar(uint32_t flags) {
    return static_cast<uint8_t>(flags & HUGE_FLAGS_HEALTH_MASK);
}
constexpr int32_t hugeRecordGroup(uint32_t flags) {
    return static_cast<int32_t>(flags >> HUGE_FLAGS_GROUP_SHIFT & HUGE_FLAGS_GROUP_MASK);
}

namespace HugeDraw {
// Sprite `index` of the huge unit's table; null beyond it or for an absent frame.
const SpriteFrame* sprite(const HugeUnit& unit, int32_t index);
// The unit palette: colour tables + (blink + player colour) x 512 bytes; null without colours.
const uint16_t* palette(const Unit& unit, const uint8_t* colourBlock, int32_t blink);
// The track worker's figures ("art"); null when it has none or it is no soldier.
const SoldierDesc* workerArt(const HugeUnit& unit);
// The figure frame of a worker entry; null for a hidden worker or an absent frame.
const SpriteFrame* workerFrame(const HugeUnit& unit, const HugeWorkerEntry& entry);
// The flash of gun mount `mount` showing now: its animation file and frame; false while none shows.
bool mountFlash(const HugeUnit& unit, int32_t mount, const AniFile*& file, int32_t& frame);
// The flash of a shot entry's animation `countdown` ticks before its end in a direction.
bool flashFrame(const Desc* animation, int32_t countdown, int32_t direction, const AniFile*& file,
                int32_t& frame);
} // namespace HugeDraw

// The record the huge unit would queue now, with the local passenger marks of a selected own unit.
void buildHugeRecord(HugeUnit& unit, HugeScreenRecord& record);
// Which parts of the record changed (HUGE_CHANGE_*); UNIT_CHANGE_ALL when it moved on the screen.
int32_t hugeChangeMask(const HugeScreenRecord& old, const FlagSet96& oldMarks, const HugeScreenRecord& now,
                       const FlagSet96& nowMarks);
// Marks the parts of a huge record that the mask names in the screen grid's planes.
void markHugeRecord(const HugeUnit& unit, const HugeScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner);

// Turrets, drawn from their huge unit's items. Each takes the huge unit's item position (camera
// relative) and places the turret at its draw offset from it.
namespace TurretDraw {
// The record the turret would queue now on a huge unit whose record is `huge`.
void buildRecord(TurretUnit& turret, const HugeScreenRecord& huge, TurretScreenRecord& record);
// Which parts of a turret record changed (TURRET_CHANGE_*); UNIT_CHANGE_ALL when it moved.
int32_t changeMask(const TurretScreenRecord& old, const TurretScreenRecord& now);
// Marks the parts of a turret record that the mask names.
void markRecord(const TurretUnit& turret, const TurretScreenRecord& record, int32_t mask, uint8_t planes);
// Marks the rectangles of the barrel flashes that run now.
void markFlashes(const TurretUnit& turret, const TurretScreenRecord& record, uint8_t planes);
// The huge unit's queue step for a turret: a new record, and the turret's parts marked while seen.
void queue(TurretUnit& turret, const HugeScreenRecord& huge);
// The turret's invalidate, run by its huge unit's.
void invalidate(TurretUnit& turret, const HugeScreenRecord& huge);
// Restores everything the turret's stored record covers and hides it.
void hide(TurretUnit& turret);
// The layer passes, at camera-relative item position (x, y) of the huge unit, sorted by `row`.
void drawShadow(const TurretUnit& turret, int32_t x, int32_t y);
void drawBody(const TurretUnit& turret, int32_t x, int32_t y, int32_t row);
void drawOverlay(TurretUnit& turret, int32_t x, int32_t y);
// The screen position of the turret's picture for a huge record position (map view coordinates).
void drawPoint(const TurretUnit& turret, int32_t hugeX, int32_t hugeY, int32_t& x, int32_t& y);
} // namespace TurretDraw
