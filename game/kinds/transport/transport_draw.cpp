// What the transport vehicles' drawing shares: frames and palettes of their sprite tables, the flags
// byte, the bars of their records and the overlay of a selected vehicle.
#include "game/kinds/transport/transport_draw.h"

#include "draw/screen_desc.h"
#include "engine/palette/palette.h"
#include "game/flow/net.h"
#include "game/units/vehicle.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/unit_graphics.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <iterator>

namespace {

// The colour block is stepped in bytes, so one palette is 256 entries of 16 bits.
constexpr int32_t PALETTE_BYTES = 512;
constexpr int32_t VEHICLE_PALETTES = static_cast<int32_t>(PLAYER_COLOUR_VARIANTS_MAX) * 2;
constexpr int32_t COLOURED_OWNERS = 12; // players 0..11 have colour slots
constexpr int32_t SKILL_ONE = 32768;

// An empty rectangle marks nothing, so markBars can pass its rectangles on without testing them.
void markRect(const FrameRect& rect, uint8_t planes) {
    if (!rect.empty())
        Screen::screenGrid().markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace

// Answers null for a missing sprite table or an index outside 0..spriteCount - 1. drawShadow and
// markFrame then do nothing, while drawFrame hands the null on to drawUnitSprite.
const SpriteFrame* TransportDraw::frame(const UnitGraphics& graphics, int32_t index) {
    if (graphics.sprites == nullptr || index < 0 || index >= graphics.spriteCount)
        return nullptr;
    return graphics.sprites[index];
}

// Each colour slot has two neighbouring palettes, the even one for blink 0 and the odd one for
// blink 1. Slot 3 with blink 1 gives palette 7, at byte 3584 of the block.
const uint16_t* TransportDraw::palette(const UnitGraphics& graphics, uint32_t owner, int32_t blink) {
    const uint8_t* block = graphics.colourBlock;
    if (block == nullptr)
        return nullptr;
    // The bound keeps an owner of 12 or more from indexing past the colour slots; such a unit is
    // drawn with slot 0.
    const int64_t slot = owner < COLOURED_OWNERS ? playerColourSlot[owner] : 0;
    int64_t palette = (blink & 1) + 2 * slot;
    // A slot beyond the block's palettes falls back to the very first one, which drops the blink
    // as well.
    if (palette >= VEHICLE_PALETTES)
        palette = 0;
    return reinterpret_cast<const uint16_t*>(block + palette * PALETTE_BYTES);
}

// Bit 0 of `extra` is the blink phase that item() stored, so the palette follows the list entry
// and not the vehicle's present state.
void TransportDraw::drawFrame(const UnitGraphics& graphics, uint32_t owner, int32_t index,
                              const FListItem& item, bool highlighted) {
    drawUnitSprite(frame(graphics, index), palette(graphics, owner, item.extra & 1), item.x, item.y, item.row,
                   highlighted);
}

void TransportDraw::drawShadow(const UnitGraphics& graphics, int32_t index, const FListItem& item) {
    const SpriteFrame* shadow = frame(graphics, index);
    ScreenDesc* screen = Screen::desc();
    if (shadow == nullptr || screen == nullptr)
        return;
    screen->draw.drawSpriteShadow(item.x, item.y, TRANSPORT_SHADOW_DEPTH, shadow);
    Screen::screenGrid().markSpriteRect(SCREEN_SHADOW, item.x, item.y, shadow);
}

// Uses the same lookup as drawFrame, so the marked area fits the drawn sprite as long as both get
// the same index and position.
void TransportDraw::markFrame(const UnitGraphics& graphics, int32_t index, int32_t x, int32_t y,
                              uint8_t planes) {
    if (const SpriteFrame* found = frame(graphics, index))
        Screen::screenGrid().markSpriteRect(planes, x, y, found);
}

// `bars` is an output too: the record is filled first, then its body, state and highlight are
// repacked into the returned byte. Reading them before buildScreenRecord would miss its rules.
uint8_t TransportDraw::buildRecord(Vehicle& vehicle, UnitScreenRecord& bars) {
    // The frame's position, highlight and bar rules work on its own record; the state is taken from
    // it too, so that a dead vehicle is destroyed whatever its disabled flag says.
    buildScreenRecord(vehicle, bars, unitKindFlags(0, vehicle.body, vehicle.disabled != 0 ? 1 : 0));
    const auto state = static_cast<uint8_t>(unitFlagsState(bars.flags));
    return transportFlags(unitFlagsBody(bars.flags), state, (bars.flags & UNIT_FLAGS_HIGHLIGHT) != 0);
}

// Passenger marks are marked only for the local player's vehicles, the same condition under which
// drawOverlay draws them; change both together. Here the owner is the caller's argument, not the
// vehicle's field.
void TransportDraw::markBars(const Vehicle& vehicle, int32_t x, int32_t y, uint8_t healthBar, int32_t group,
                             uint8_t planes, uint32_t owner) {
    if (healthBar == UNIT_BAR_NONE)
        return;
    const int32_t selector = unitSelector(*vehicle.desc);
    FrameRect bars;
    FrameRect digit;
    // The transport vehicles draw no ammunition rows.
    statusBarRects(x, y, selector, 0, group, bars, digit);
    markRect(bars, planes);
    markRect(digit, planes);
    if (owner == Net::localPlayer)
        markRect(passengerMarksRect(x, y, selector, vehicle.container.passengerCapacity), planes);
}

bool TransportDraw::sameMarks(const FlagSet96& a, const FlagSet96& b) {
    return std::equal(std::begin(a.words), std::end(a.words), std::begin(b.words));
}

FListItem TransportDraw::item(const Vehicle& vehicle, uint16_t layers, int32_t x, int32_t y) {
    FListItem item;
    item.flags = layers;
    if ((vehicle.state & UNIT_SELECTED) != 0)
        item.flags |= UNIT_LAYER_SELECT;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.row = item.y;
    item.id = vehicle.id;
    // The phase flips every three counts of the highlight: 0 to 2 give 0, 3 to 5 give 1, 6 to 8
    // give 0 again.
    item.extra = static_cast<uint16_t>((vehicle.highlight() / 3) & 1u);
    return item;
}

// The vehicle supplies the selector and whatever else the bars hold; health, skill, morale and
// group are then replaced by the caller's values, which must happen before drawStatusBars.
void TransportDraw::drawOverlay(Vehicle& vehicle, const FListItem& item, uint8_t health, uint8_t skill,
                                uint8_t morale, int32_t group) {
    StatusBars bars = unitStatusBars(vehicle);
    bars.health = health;
    bars.skill = skill;
    bars.morale = morale;
    bars.group = group;
    drawStatusBars(item.x, item.y, bars);
    if (vehicle.owner == Net::localPlayer)
        drawPassengerMarks(item.x, item.y, bars.selector, vehicle.container.passengerCapacity,
                           UnitFrame::state(vehicle).passengerMarks);
}
