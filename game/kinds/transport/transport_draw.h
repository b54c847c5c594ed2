#pragma once
// What the transport vehicles' drawing shares: the flags byte of their records, the frames and
// palettes of their sprite tables, the status bars packed into their records and the draw item each
// queues. The van (furg_draw.cpp) and the jeep (jeep_draw.cpp) build on it.
//
// Trust: every frame index and palette number is checked here before use; a frame beyond the table
// or absent draws and marks nothing, a palette beyond the colour block is palette 0.
#include "game/kinds/transport/transport_screen.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

struct AniFile;
class FurgUnit;
class GruzUnit;
class JeepUnit;
class Vehicle;
struct FListItem;
struct SpriteFrame;
struct UnitGraphics;

constexpr uint8_t TRANSPORT_PLANES_RESTORE = 0x18; // restore and present
constexpr uint8_t TRANSPORT_PLANES_EFFECT = 0x58;  // and again in the next frame
constexpr int32_t TRANSPORT_SHADOW_DEPTH = 4;
constexpr int32_t TRANSPORT_FRAME_BLOCK = 32; // one frame per body direction

// Draw item layers: shadow, body and the van's upper set; the jeep has no upper set.
constexpr uint16_t FURG_ITEM_LAYERS = 0x0E;
constexpr uint16_t JEEP_ITEM_LAYERS = 0x06;

// The van's frames: two sets per state (64 each), its shadows, and the ladder's pictures 256 on.
constexpr int32_t FURG_FRAME_STATE = 64;
constexpr int32_t FURG_FRAME_SECOND_SET = 32;
constexpr int32_t FURG_FRAME_SHADOW = 192;
constexpr int32_t FURG_FRAME_WRECK_SHADOW = 224;
constexpr int32_t FURG_FRAME_LADDER = 256;
// The jeep's frames: one body per state, its shadows.
constexpr int32_t JEEP_FRAME_SHADOW = 96;
constexpr int32_t JEEP_FRAME_WRECK_SHADOW = 128;

// Change mask bits of the van and the jeep.
constexpr int32_t FURG_CHANGE_BODY = 0x1;
constexpr int32_t FURG_CHANGE_BARS = 0x2;
constexpr int32_t FURG_CHANGE_LADDER = 0x4;
constexpr int32_t JEEP_CHANGE_BODY = 0x1;
constexpr int32_t JEEP_CHANGE_BARS = 0x2;

// Packing of the van's health-and-group word.
constexpr int32_t FURG_WORD_HEALTH_SHIFT = 24;
constexpr int32_t FURG_WORD_GROUP_SHIFT = 20;
// Packing of the jeep's bars word; bits 28-31 are kept as they are.
constexpr int32_t JEEP_BARS_SKILL_SHIFT = 8;
constexpr int32_t JEEP_BARS_GROUP_SHIFT = 16;
constexpr int32_t JEEP_BARS_MORALE_SHIFT = 20;
constexpr uint32_t JEEP_BARS_KEPT = 0xF0000000u;
constexpr uint32_t TRANSPORT_GROUP_MASK = 0xF;

namespace TransportDraw {
// Frame `index` of a sprite table; null beyond the table or for an absent frame.
const SpriteFrame* frame(const UnitGraphics& graphics, int32_t index);
// Vehicle palette blink + 2 x the owner's colour slot; null without a colour block.
const uint16_t* palette(const UnitGraphics& graphics, uint32_t owner, int32_t blink);
// Draws a body frame at view point (x, y) with depth `row` (see-through while highlighted) and marks
// it drawn.
void drawFrame(const UnitGraphics& graphics, uint32_t owner, int32_t index, const FListItem& item,
               bool highlighted);
// Draws a shadow frame at the item and marks it as shadow.
void drawShadow(const UnitGraphics& graphics, int32_t index, const FListItem& item);
// Marks the rectangle of a frame at (x, y) in the planes.
void markFrame(const UnitGraphics& graphics, int32_t index, int32_t x, int32_t y, uint8_t planes);

// The frame's record of the vehicle as it is now, with the flags byte the record keeps (direction,
// state, highlight); `bars` enters with the stored bar values, which the bar rule may leave alone.
uint8_t buildRecord(Vehicle& vehicle, UnitScreenRecord& bars);
// Marks the status bars (without ammunition rows), the group digit and, for an own vehicle, its
// passenger boxes at the record's position; nothing while the health bar is UNIT_BAR_NONE.
void markBars(const Vehicle& vehicle, int32_t x, int32_t y, uint8_t healthBar, int32_t group, uint8_t planes,
              uint32_t owner);
// Whether two passenger sets are equal.
bool sameMarks(const FlagSet96& a, const FlagSet96& b);
// The item the vehicle queues at view point (x, y): the layers (+ the select layer while selected),
// its row, its id and the blink phase.
FListItem item(const Vehicle& vehicle, uint16_t layers, int32_t x, int32_t y);
// Draws the overlay of a selected vehicle at the item: the bars and, when own, the passenger boxes.
void drawOverlay(Vehicle& vehicle, const FListItem& item, uint8_t health, uint8_t skill, uint8_t morale,
                 int32_t group);
} // namespace TransportDraw

// The van's record as it would be queued now, and which of its parts changed.
void buildFurgRecord(FurgUnit& van, FurgScreenRecord& record);
int32_t furgChangeMask(const FurgUnit& van, const FurgScreenRecord& old, const FlagSet96& oldMarks,
                       const FurgScreenRecord& now, const FlagSet96& nowMarks);
// Marks the parts of a van record that the mask names in the planes.
void markFurgRecord(const FurgUnit& van, const FurgScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner);
// Whether the van shows its ladder now: it has the pictures and its timer runs.
bool furgLadderShown(const FurgUnit& van);
// The van leaves the map: everything its stored record covers is restored, and the record is hidden.
void hideFurgFromScreen(FurgUnit& van);

// The same for the jeep.
void buildJeepRecord(JeepUnit& jeep, JeepScreenRecord& record);
int32_t jeepChangeMask(const JeepScreenRecord& old, const FlagSet96& oldMarks, const JeepScreenRecord& now,
                       const FlagSet96& nowMarks);
void markJeepRecord(const JeepUnit& jeep, const JeepScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner);
void hideJeepFromScreen(JeepUnit& jeep);

// The lorry leaves the map: everything its stored record covers, workers too, is restored, and the
// record is hidden (its other drawing steps: gruz_draw.h).
void hideGruzFromScreen(GruzUnit& lorry);

// One passenger's muzzle flash of the jeep due this frame: the frame of an animation file at an offset
// from the jeep's screen position.
struct JeepFlash {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};
// The flash of passenger place i, when one shows now: its passenger fires from inside, its weapon has
// a launch animation, its shot countdown runs and its seat exists.
bool jeepPassengerFlash(JeepUnit& jeep, int32_t i, JeepFlash& flash);

// The rocket lorry: two frame sets per state (folded, deployed), the wreck and the shadows.
class KatyaUnit;
constexpr uint16_t KATYA_ITEM_LAYERS = 0x0E;
constexpr uint16_t KATYA_WRECK_ITEM_LAYERS = 0x06; // no upper set on a wreck
constexpr int32_t KATYA_FRAME_STATE = 64;
constexpr int32_t KATYA_FRAME_SECOND_SET = 32;
constexpr int32_t KATYA_FRAME_WRECK = 128;
constexpr int32_t KATYA_FRAME_SHADOW = 160;
constexpr int32_t KATYA_CHANGE_BARS = 0x1;
constexpr int32_t KATYA_CHANGE_BODY = 0x2;
int32_t katyaFirstSetFrame(uint8_t flags);
int32_t katyaSecondSetFrame(uint8_t flags); // the wreck when destroyed
int32_t katyaShadowFrame(uint8_t flags);
void buildKatyaRecord(KatyaUnit& lorry, KatyaScreenRecord& record);
int32_t katyaChangeMask(const KatyaScreenRecord& old, const KatyaScreenRecord& now);
void markKatyaRecord(const KatyaUnit& lorry, const KatyaScreenRecord& record, int32_t mask, uint8_t planes);
void hideKatyaFromScreen(KatyaUnit& lorry);
// The launch flash due this frame at the rail of the next rocket; false when none shows.
struct KatyaFlash {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};
bool katyaLaunchFlash(KatyaUnit& lorry, KatyaFlash& flash);
