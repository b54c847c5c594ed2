#pragma once
// The unit drawing frame: what every unit kind shares when it is drawn. Once a frame a unit builds a
// small screen record of how it will look (position, directions, state, highlight, status bars),
// compares it with the record of the last frame so that only the blocks that changed are redrawn, and
// queues its draw items; the overlay pass then draws the status bars, the group digit and the
// passenger boxes of a selected unit in the colours of the user palette.
//
// Drawing never changes the battle: nothing here writes a unit field the world reads, and nothing
// draws from the game's random generator.
#include "game/view/view.h"

#include <cstdint>

class Unit;
class UnitDesc;
struct Font;
struct SpriteFrame;

// Screen y of a unit the local side does not see: nothing is queued or drawn for it.
constexpr int16_t UNIT_RECORD_HIDDEN = -32000;
// A bar value that means "no bar" (healthBar: no bars at all, the unit is not selected).
constexpr uint8_t UNIT_BAR_NONE = 255;
// Bars of this many pixels or more are not drawn; "selector" is clamped so that a full bar stays below.
constexpr int32_t UNIT_BAR_SKIP = 63;
constexpr int32_t UNIT_SELECTOR_MAX = 31;

// Change mask bits: which parts of a record are marked for redrawing.
constexpr int32_t UNIT_CHANGE_BARS = 0x1;
constexpr int32_t UNIT_CHANGE_BODY = 0x2;
constexpr int32_t UNIT_CHANGE_TURRET = 0x4;
constexpr int32_t UNIT_CHANGE_FIGURES = 0x8;
constexpr int32_t UNIT_CHANGE_ALL = -1;

// Record flags.
constexpr uint16_t UNIT_FLAGS_TURRET_MASK = 0x003F; // turret direction and the kind's own bit
constexpr uint16_t UNIT_FLAGS_BODY_MASK = 0x3FC0;   // body direction, state, highlight
constexpr int32_t UNIT_FLAGS_BODY_SHIFT = 6;
constexpr int32_t UNIT_FLAGS_STATE_SHIFT = 11;
constexpr uint16_t UNIT_FLAGS_HIGHLIGHT = 1u << 13;
constexpr uint16_t UNIT_FLAGS_STATE_MASK = 0x1800;
constexpr uint16_t UNIT_FLAGS_STATE_DESTROYED = 2;
constexpr uint16_t UNIT_FLAGS_KIND_BIT = 1u << 5; // a kind's own bit (the anti-aircraft barrels)
constexpr uint16_t UNIT_FLAGS_KIND_MASK = 0x1FFF; // what a kind supplies: turret, own bit, body, state
constexpr int32_t UNIT_FLAGS_DIRECTION_MASK = 31;

// The flags a kind supplies: turret direction, body direction and state (0 intact, 1 disabled).
constexpr uint16_t unitKindFlags(int32_t turret, int32_t body, int32_t state) {
    return static_cast<uint16_t>((turret & UNIT_FLAGS_DIRECTION_MASK) |
                                 (body & UNIT_FLAGS_DIRECTION_MASK) << UNIT_FLAGS_BODY_SHIFT |
                                 (state & 3) << UNIT_FLAGS_STATE_SHIFT);
}
constexpr int32_t unitFlagsTurret(uint16_t flags) {
    return flags & UNIT_FLAGS_DIRECTION_MASK;
}
constexpr int32_t unitFlagsBody(uint16_t flags) {
    return flags >> UNIT_FLAGS_BODY_SHIFT & UNIT_FLAGS_DIRECTION_MASK;
}
constexpr int32_t unitFlagsState(uint16_t flags) {
    return flags >> UNIT_FLAGS_STATE_SHIFT & 3;
}

// Draw item layers of a unit.
constexpr uint16_t UNIT_LAYERS_LIVING = 0x0E; // shadow, body, turret
constexpr uint16_t UNIT_LAYERS_DEAD = 0x0F;   // and the ground layer
constexpr uint16_t UNIT_LAYER_SELECT = 0x20;

// User palette entries of the bars and marks.
enum UserColour : int32_t {
    USER_BAR_EMPTY = 1,
    USER_HEALTH_GOOD = 2,
    USER_HEALTH_HURT = 3,
    USER_HEALTH_LOW = 4,
    USER_AMMO = 5,
    USER_HEALTH_HOSTILE = 6,
    USER_HEALTH_ALLIED = 7,
    USER_SKILL = 7,
    USER_EXPERIENCE = 8,
    USER_MORALE_FIRST = 9, // morale colours 0..4 are 9..13
    USER_GROUP_DIGIT = 62,
};

// How a unit looks this frame; the screen positions are map-view coordinates (not camera-relative).
struct UnitScreenRecord {
    int16_t x = 0;
    int16_t y = UNIT_RECORD_HIDDEN;
    uint8_t healthBar = UNIT_BAR_NONE;
    uint8_t skillBar = 0;
    uint8_t ammo1Bar = UNIT_BAR_NONE;
    uint8_t ammo2Bar = UNIT_BAR_NONE;
    uint8_t group = 0;
    uint8_t moraleBar = 0;
    uint16_t flags = 0;

    bool hidden() const { return y == UNIT_RECORD_HIDDEN; }
};

// The frame's state of one unit: the record of the last queued frame and its passenger marks.
struct UnitFrameState {
    const Unit* unit = nullptr; // whose state this is; another unit on the same id starts hidden
    UnitScreenRecord record;
    FlagSet96 passengerMarks;
};

// An inclusive screen rectangle; empty when right < left or bottom < top.
struct FrameRect {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

namespace UnitFrame {
// The frame state of a unit (kept by unit id; every id has one, hidden until first queued).
UnitFrameState& state(const Unit& unit);
// Session start and end: every record hidden, the pointer far away, no digit font.
void reset();
// The mouse pointer in camera-relative view coordinates, as the map view last saw it.
void setPointer(int32_t x, int32_t y);
// The small font whose glyphs 48..57 are the group digits; null draws no digit.
void setDigitFont(const Font* font);
// The digit glyph of a key group 1..10 ("0".."9"); null for any other group or without the font.
const SpriteFrame* groupDigitGlyph(int32_t group);
} // namespace UnitFrame

// The status bars' half-length L of a description: "selector" clamped to 0..31.
int32_t unitSelector(const UnitDesc& desc);

// 1 when selected, else when the pointer lies within octagonal distance 256 (y counted twice).
bool isHighlightedAt(int32_t x, int32_t y, bool selected);
// Fills the six bar bytes of a record from the unit.
void computeStatusBars(Unit& unit, UnitScreenRecord& record);
// The bars' rectangle (n ammunition rows, morale, skill and two rows of health) and the group digit's.
void statusBarRects(int32_t x, int32_t y, int32_t selector, int32_t ammoBars, int32_t group, FrameRect& bars,
                    FrameRect& digit);
// The rectangle of the passenger boxes.
FrameRect passengerMarksRect(int32_t x, int32_t y, int32_t selector, int32_t room);
// User palette entries of the health and morale bars.
int32_t healthBarColour(const UnitDesc& desc, int32_t health, uint32_t owner);
int32_t moraleBarColour(const UnitDesc& desc, int32_t morale);

// The values one status bar drawing needs.
struct StatusBars {
    int32_t selector = 0;
    uint8_t health = UNIT_BAR_NONE, skill = 0, morale = 0, ammo1 = UNIT_BAR_NONE, ammo2 = UNIT_BAR_NONE;
    int32_t healthColour = 0, moraleColour = 0;
    int32_t group = 0;
    int32_t experience = 0;
};
// The bars' values that come from the unit itself (its selector, experience and the health and morale
// colours); the caller adds those of its drawing record.
StatusBars unitStatusBars(const Unit& unit);
// The unit's own bar values with those its drawing record keeps: health, skill, morale, ammunition 1,
// the group, and ammunition 2 where the record has a bar for it.
template <typename Record> StatusBars recordStatusBars(const Unit& unit, const Record& record) {
    StatusBars bars = unitStatusBars(unit);
    bars.health = record.healthBar;
    bars.skill = record.skillBar;
    bars.morale = record.moraleBar;
    bars.ammo1 = record.ammo1Bar;
    if constexpr (requires { record.ammo2Bar; })
        bars.ammo2 = record.ammo2Bar;
    bars.group = record.group;
    return bars;
}
// Draws the bars and the group digit at camera-relative (x, y); the row below the last bar.
int32_t drawStatusBars(int32_t x, int32_t y, const StatusBars& bars);
// Draws a box per place of passenger room, filled by the set's two-bit codes.
void drawPassengerMarks(int32_t x, int32_t y, int32_t selector, int32_t room, const FlagSet96& marks);
// The two-bit passenger codes of a unit's passengers (soldier 1, other 2, crate 3).
void fillPassengerMarks(const Unit& unit, FlagSet96& marks);

// Draws a unit's run-length sprite sorted into the scene at a row, see-through when highlighted, and
// marks the drawn plane over it; nothing without a frame, palette or screen.
struct SpriteFrame;
void drawUnitSprite(const SpriteFrame* frame, const uint16_t* palette, int32_t x, int32_t y, int32_t row,
                    bool highlighted);

// Marks the screen blocks under a sprite placed at (x, y) in the planes; nothing without a frame.
void markSpriteFrame(const SpriteFrame* frame, int32_t x, int32_t y, uint8_t planes);
// Marks the screen blocks of a rectangle in the planes; nothing for an empty one.
void markFrameRect(const FrameRect& rect, uint8_t planes);

// Builds the record the unit would queue now: position (or hidden), flags and bars. The kind supplies
// the directions and state of its flags (unitKindFlags; the root unit has none); a dead unit's state
// is destroyed whatever the kind says, and the highlight is the frame's.
void buildScreenRecord(Unit& unit, UnitScreenRecord& record, uint16_t kindFlags = 0);
// The change mask between the last drawn record and the new one (without the kind's figure bit).
int32_t recordChangeMask(const UnitScreenRecord& old, const FlagSet96& oldMarks, const UnitScreenRecord& now,
                         const FlagSet96& nowMarks);
// Marks the parts of a record that the mask names in the screen grid's planes; the root unit has only
// its bars and boxes.
void markUnitRecord(const Unit& unit, const UnitScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner);
