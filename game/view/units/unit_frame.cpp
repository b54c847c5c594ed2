/*
 * Turns a unit's position, state and bars into a small screen record, marks the screen blocks that
 * must be redrawn, queues the unit's draw item and draws the marks of a selected unit. One frame
 * state per unit id keeps the last queued record and passenger marks, and the pointer and digit
 * font are shared by all units. Unit::invalidate compares that stored record with a fresh one but
 * leaves it unchanged; Unit::queueDraw then overwrites it, so invalidate has to come first for the
 * old picture to be marked. Unit::drawOverlay reads the stored record later, at the place given by
 * the current draw item.
 */
#include "game/view/units/unit_frame.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/font/font.h"
#include "game/flow/net.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Far enough that no unit is within highlight reach of it.
constexpr int32_t POINTER_AWAY = -100000;
constexpr int32_t HIGHLIGHT_REACH = 256;
// The fixed-point value of full skill: the bar code divides by it, either directly or with a shift
// by 15.
constexpr int32_t SKILL_ONE = 32768;
// About a tenth of SKILL_ONE.
constexpr int32_t OFFICER_SKILL_FLOOR = 3277;
// One below the first digit's glyph, because groups count from 1: group 1 gives glyph 48 and group
// 10 gives glyph 57.
constexpr int32_t GROUP_DIGIT_FIRST_GLYPH = 47; // group 1 is "0"
constexpr int32_t GROUP_COUNT = 10;
constexpr int32_t PASSENGER_BOX = 4;
constexpr int32_t PASSENGER_FILL = 2;

UnitFrameState g_frames[UNIT_ID_TABLE_SIZE];
UnitFrameState g_spare; // for an id outside the table: never shared state that matters
int32_t g_pointerX = POINTER_AWAY;
int32_t g_pointerY = POINTER_AWAY;
// Only the pointer is kept, so the font has to outlive its use here, until another is set or reset
// clears it.
const Font* g_digitFont = nullptr;

ScreenDesc* screen() {
    return Screen::desc();
}

// Colour 0 stands in while the palette entry is not available, so callers need no null test.
Colour userColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

// "ammo1" and "ammo2" each count when the description has them.
int32_t ammoBarCount(const UnitDesc& desc) {
    return (desc.ammo1 != 0 ? 1 : 0) + (desc.ammo2 != 0 ? 1 : 0);
}

// 2 × value × L / maximum, with an empty bar where the maximum is not positive.
uint8_t barWidth(int32_t value, int32_t selector, int32_t maximum) {
    if (maximum <= 0)
        return 0;
    // The 64-bit product cannot overflow. Example: value 50 of 100 with selector 10 gives 2 * 50 *
    // 10 / 100 = 10 pixels, half of the 20-pixel bar.
    const int64_t width = int64_t{2} * value * selector / maximum;
    // The upper limit of 62 stays below UNIT_BAR_SKIP, so a computed width is never taken for a
    // missing bar; a negative value gives an empty one.
    return static_cast<uint8_t>(std::clamp<int64_t>(width, 0, 2 * UNIT_SELECTOR_MAX));
}

// The first bar row lies three quarters of the selector below the unit's y: selector 10 gives 30
// >> 2 = 7 rows. Drawing and marking both start from this row and must keep doing so.
int32_t barsTop(int32_t y, int32_t selector) {
    return y + ((3 * selector) >> 2);
}

const SpriteFrame* digitGlyph(int32_t group) {
    // Groups 1..10 are the digits "0".."9"; anything else has no glyph.
    if (group < 1 || group > GROUP_COUNT || g_digitFont == nullptr)
        return nullptr;
    return fontGlyph(*g_digitFont, GROUP_DIGIT_FIRST_GLYPH + group);
}

// The screen rectangle of the group digit. Its anchor (x + selector - 4, top - 5) must match the
// one drawStatusBars draws the glyph at, or the wrong blocks are marked. The glyph's own offsets
// are added, and the -1 makes right and bottom inclusive.
FrameRect digitRect(int32_t x, int32_t top, int32_t selector, int32_t group) {
    const SpriteFrame* glyph = digitGlyph(group);
    // The default rectangle is empty, so markRect ignores it for a unit without a digit.
    if (glyph == nullptr)
        return {};
    const SpriteFrameHeader header = readSpriteFrameHeader(glyph->header);
    const int32_t left = x + selector - 4 + header.offsetX;
    const int32_t upper = top - 5 + header.offsetY;
    return {left, upper, left + header.width - 1, upper + header.height - 1};
}

void markRect(const FrameRect& rect, uint8_t planes) {
    if (!rect.empty())
        Screen::screenGrid().markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
}

// One bar row: the empty part, then the filled part in the bar's colour.
void drawBarRow(DrawTable& draw, int32_t left, int32_t row, int32_t width, int32_t value, Colour filled) {
    // The two parts meet at left + value and do not overlap; a part without length is left out.
    if (width - value > 0)
        draw.drawHLine(left + value, row, width - value, userColour(USER_BAR_EMPTY));
    if (value > 0)
        draw.drawHLine(left, row, value, filled);
}

// A unit's state before its first queue: hidden, no marks.
UnitFrameState freshState(const Unit& unit) {
    UnitFrameState state;
    state.unit = &unit;
    return state;
}

bool isLocalOwner(uint32_t owner) {
    return owner == Net::localPlayer;
}

} // namespace

UnitFrameState& UnitFrame::state(const Unit& unit) {
    // The spare state is made fresh on each call, so such a unit starts hidden every time and a
    // reference from an earlier call is overwritten.
    if (unit.id >= UNIT_ID_TABLE_SIZE) {
        g_spare = freshState(unit);
        return g_spare;
    }
    UnitFrameState& frame = g_frames[unit.id];
    // An id can pass to another unit; comparing the pointer keeps the new one from inheriting the
    // old one's record and marks.
    if (frame.unit != &unit)
        frame = freshState(unit);
    return frame;
}

void UnitFrame::reset() {
    std::fill(std::begin(g_frames), std::end(g_frames), UnitFrameState{});
    g_pointerX = POINTER_AWAY;
    g_pointerY = POINTER_AWAY;
    g_digitFont = nullptr;
}

void UnitFrame::setPointer(int32_t x, int32_t y) {
    g_pointerX = x;
    g_pointerY = y;
}

void UnitFrame::setDigitFont(const Font* font) {
    g_digitFont = font;
}

const SpriteFrame* UnitFrame::groupDigitGlyph(int32_t group) {
    return digitGlyph(group);
}

int32_t unitSelector(const UnitDesc& desc) {
    return std::clamp(desc.selector, 0, UNIT_SELECTOR_MAX);
}

bool isHighlightedAt(int32_t x, int32_t y, bool selected) {
    if (selected)
        return true;
    // The screen projection halves the vertical axis (see buildScreenRecord), so y counts twice to
    // weigh both directions alike.
    return octagonalDistance(x - g_pointerX, 2 * (y - g_pointerY)) < HIGHLIGHT_REACH;
}

void computeStatusBars(Unit& unit, UnitScreenRecord& record) {
    // Only healthBar is written here; the other bar bytes keep their former values, and drawing
    // and marking stop at UNIT_BAR_NONE before they matter.
    if (!unit.isSelected()) {
        record.healthBar = UNIT_BAR_NONE;
        return;
    }
    const UnitDesc& desc = *unit.desc;
    const int32_t selector = unitSelector(desc);
    record.healthBar = barWidth(static_cast<int16_t>(unit.health), selector, desc.health);
    int32_t skill = std::min<int32_t>(unit.experience, SKILL_ONE);
    // An officer's influence lifts skill to the floor and adds half of the unit's own skill,
    // capped at SKILL_ONE: 1000 becomes 3277 + 500 = 3777, 20000 becomes 30000, and 30000 is cut
    // from 45000 to 32768.
    if (unit.officerInfluence() != 0)
        skill = std::min(std::max(skill, OFFICER_SKILL_FLOOR) + skill / 2, SKILL_ONE);
    record.skillBar = static_cast<uint8_t>((2 * selector * skill) >> 15);
    // Morale is shifted up by 32767 so that its lowest values give an empty bar: morale 0 with
    // selector 20 gives 32767 * 40 >> 16 = 19 of 40 pixels.
    record.moraleBar = static_cast<uint8_t>(((unit.morale + 32767) * 2 * selector) >> 16);
    // Another player's unit shows neither ammunition nor group, and its morale row is drawn empty.
    // This has to follow the morale calculation above, which it overrides.
    if (!isLocalOwner(unit.owner)) {
        record.ammo1Bar = UNIT_BAR_NONE;
        record.ammo2Bar = UNIT_BAR_NONE;
        record.group = 0;
        record.moraleBar = 0;
        return;
    }
    record.group = unit.selectionGroup;
    record.ammo1Bar = desc.ammo1 != 0 ? barWidth(unit.ammo1, selector, desc.ammo1) : UNIT_BAR_NONE;
    record.ammo2Bar = desc.ammo2 != 0 ? barWidth(unit.ammo2, selector, desc.ammo2) : UNIT_BAR_NONE;
}

void statusBarRects(int32_t x, int32_t y, int32_t selector, int32_t ammoBars, int32_t group, FrameRect& bars,
                    FrameRect& digit) {
    const int32_t top = barsTop(y, selector);
    // The bounds are inclusive, so two ammunition bars give top to top + 5, six rows. The caller
    // counts ammunition bars from the description, so for another player's unit the rectangle is
    // taller than what is drawn.
    bars = {x - selector, top, x + selector - 1, top + ammoBars + 3};
    digit = digitRect(x, top, selector, group);
}

FrameRect passengerMarksRect(int32_t x, int32_t y, int32_t selector, int32_t room) {
    const int32_t top = barsTop(y, selector);
    // Boxes four pixels wide are centred on x, four rows high above the bars: room 3 at x 100
    // spans columns 94 to 105. Room 0 gives right < left, an empty rectangle.
    return {x - 2 * room, top - 5, x + 2 * room - 1, top - 2};
}

int32_t healthBarColour(const UnitDesc& desc, int32_t health, uint32_t owner) {
    if (isLocalOwner(owner)) {
        const int32_t maximum = desc.health;
        // This test comes first, so a low colour wins over any armour threshold. With a maximum of
        // 100 and no armour, 24 is low, 25 to 49 is hurt and 50 is good.
        if (health < maximum / 4)
            return USER_HEALTH_LOW;
        // A description with the flag that is not an ArmourDesc gives null and falls back to half
        // the maximum.
        const auto* armour = desc.hasFlag(UDF_ARMOUR) ? dynamic_cast<const ArmourDesc*>(&desc) : nullptr;
        const int32_t threshold = armour != nullptr ? armour->moveDamageHp : maximum / 2;
        return health >= threshold ? USER_HEALTH_GOOD : USER_HEALTH_HURT;
    }
    // Both player numbers are checked before they index the mask table or shift it. For other
    // players' units the colour tells only the side, not the damage.
    const bool allied = owner < PLAYER_COUNT && Net::localPlayer < PLAYER_COUNT &&
                        (playerFriendMask[Net::localPlayer] >> owner & 1u) != 0;
    return allied ? USER_HEALTH_ALLIED : USER_HEALTH_HOSTILE;
}

int32_t moraleBarColour(const UnitDesc& desc, int32_t morale) {
    if (morale >= 0)
        return USER_MORALE_FIRST + (morale < desc.moraleRage ? 3 : 4);
    // With moraleNoAttack -10000 and moraleRndMove -20000, morale -5000 gets step 2, -15000 step 1
    // and -20000 step 0.
    if (morale <= desc.moraleNoAttack)
        return USER_MORALE_FIRST + (morale > desc.moraleRndMove ? 1 : 0);
    return USER_MORALE_FIRST + 2;
}

StatusBars unitStatusBars(const Unit& unit) {
    const UnitDesc& description = *unit.desc;
    StatusBars bars;
    bars.selector = unitSelector(description);
    // This is the unit's own experience without the officer's bonus, unlike the skill value in the
    // record.
    bars.experience = std::min<int32_t>(unit.experience, SKILL_ONE);
    bars.healthColour = healthBarColour(description, static_cast<int16_t>(unit.health), unit.owner);
    bars.moraleColour = moraleBarColour(description, unit.morale);
    return bars;
}

int32_t drawStatusBars(int32_t x, int32_t y, const StatusBars& bars) {
    const int32_t top = barsTop(y, bars.selector);
    if (bars.health == UNIT_BAR_NONE)
        return top;
    ScreenDesc* desc = screen();
    if (desc == nullptr)
        return top;
    DrawTable& draw = desc->draw;
    const int32_t width = 2 * bars.selector;
    const int32_t left = x - bars.selector;
    int32_t row = top;
    // A skipped bar takes no row, so the bars after it move up and the block stays compact.
    const auto drawBar = [&](uint8_t value, Colour colour) {
        if (value >= UNIT_BAR_SKIP)
            return;
        drawBarRow(draw, left, row, width, value, colour);
        ++row;
    };
    drawBar(bars.ammo1, userColour(USER_AMMO));
    drawBar(bars.ammo2, userColour(USER_AMMO));
    drawBar(bars.morale, userColour(bars.moraleColour));
    if (bars.skill < UNIT_BAR_SKIP) {
        drawBarRow(draw, left, row, width, bars.skill, userColour(USER_SKILL));
        // Experience is drawn over the skill bar from the same left edge, so what stays visible of
        // the skill colour is the officer's bonus. With selector 20 and experience 20000, skill
        // fills 36 pixels and experience covers the first 24.
        const int32_t experience = width * bars.experience / SKILL_ONE;
        if (experience > 0)
            draw.drawHLine(left, row, experience, userColour(USER_EXPERIENCE));
        ++row;
    }
    // Health is always drawn, on two rows.
    const Colour health = userColour(bars.healthColour);
    drawBarRow(draw, left, row, width, bars.health, health);
    drawBarRow(draw, left, row + 1, width, bars.health, health);
    row += 2;
    markRect({left, top, left + width - 1, row - 1}, SCREEN_DRAWN);
    if (const SpriteFrame* glyph = digitGlyph(bars.group)) {
        draw.drawSpriteRle7(x + bars.selector - 4, top - 5, userPalette(USER_GROUP_DIGIT), glyph);
        markRect(digitRect(x, top, bars.selector, bars.group), SCREEN_DRAWN);
    }
    return row;
}

void drawPassengerMarks(int32_t x, int32_t y, int32_t selector, int32_t room, const FlagSet96& marks) {
    ScreenDesc* desc = screen();
    if (desc == nullptr || room <= 0)
        return;
    // Two bits per place: no more places than the set holds.
    room = std::min(room, FlagSet96::COUNT / 2);
    DrawTable& draw = desc->draw;
    const int32_t top = barsTop(y, selector);
    const int32_t left = x - 2 * room;
    for (int32_t i = 0; i < room; ++i) {
        const int32_t boxX = left + PASSENGER_BOX * i;
        draw.drawRectOutline(boxX, top - 5, PASSENGER_BOX, PASSENGER_BOX, userColour(USER_BAR_EMPTY));
        // The place's two bits form a code from 0 to 3; the colour is palette entry 1 + code, and
        // code 0 leaves the box empty.
        const int32_t code = (marks.has(2 * i) ? 1 : 0) + (marks.has(2 * i + 1) ? 2 : 0);
        if (code != 0)
            draw.fillRect(boxX + 1, top - 4, PASSENGER_FILL, PASSENGER_FILL,
                          userColour(USER_BAR_EMPTY + code));
    }
    markRect(passengerMarksRect(x, y, selector, room), SCREEN_DRAWN);
}

void fillPassengerMarks(const Unit& unit, FlagSet96& marks) {
    marks = {};
    const UnitContainer& container = unit.container;
    const int32_t count = std::min(container.passengerCount, FlagSet96::COUNT / 2);
    for (int32_t i = 0; i < count && container.passengers != nullptr; ++i) {
        const UnitDesc* desc = container.passengers[i].desc;
        if (desc == nullptr)
            continue;
        // The crate test comes first, so a crate gets code 3 whatever other flags it has. A
        // passenger without a description was skipped above and keeps code 0.
        if (desc->hasFlag(UDF_CRATE)) {
            marks.set(2 * i);
            marks.set(2 * i + 1);
        } else if (desc->hasFlag(UDF_SOLDIER)) {
            marks.set(2 * i);
        } else {
            marks.set(2 * i + 1);
        }
    }
}

void buildScreenRecord(Unit& unit, UnitScreenRecord& record, uint16_t kindFlags) {
    const int32_t px = unit.pixelX();
    const int32_t py = unit.pixelY();
    // The map test must stay on the left, because it guards the index into the visibility table.
    const bool seen = isInsideMap(unit.cellX, unit.cellY) &&
                      (mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] & localSideMask()) != 0;
    // Screen positions are 16-bit values, as every record keeps them.
    record.x = static_cast<int16_t>(px - py);
    // World pixels become an oblique view with halved height: (600, 200) gives x = 400 and y =
    // 400. An unseen unit gets the hidden marker instead of a y.
    record.y = seen ? static_cast<int16_t>((px + py) >> 1) : UNIT_RECORD_HIDDEN;
    // The mask drops the highlight bit, so only the pointer and selection test below can set it.
    auto flags = static_cast<uint16_t>(kindFlags & UNIT_FLAGS_KIND_MASK);
    if ((unit.state & UNIT_DEAD) != 0)
        flags = static_cast<uint16_t>((flags & ~UNIT_FLAGS_STATE_MASK) | UNIT_FLAGS_STATE_DESTROYED
                                                                             << UNIT_FLAGS_STATE_SHIFT);
    // The pointer is stored relative to the camera, so the map origin is taken off the record's
    // position first.
    if (!record.hidden() &&
        isHighlightedAt(record.x - MapView::originX(), record.y - MapView::originY(), unit.isSelected()))
        flags |= UNIT_FLAGS_HIGHLIGHT;
    record.flags = flags;
    computeStatusBars(unit, record);
}

int32_t recordChangeMask(const UnitScreenRecord& old, const FlagSet96& oldMarks, const UnitScreenRecord& now,
                         const FlagSet96& nowMarks) {
    // All bits start set and only proven equalities clear them. The figure bit is never cleared
    // here, so a full match still returns -8.
    int32_t mask = UNIT_CHANGE_ALL;
    if (old.x != now.x || old.y != now.y)
        return mask;
    const bool barsSame = old.healthBar == now.healthBar && old.skillBar == now.skillBar &&
                          old.ammo1Bar == now.ammo1Bar && old.ammo2Bar == now.ammo2Bar &&
                          old.group == now.group && old.moraleBar == now.moraleBar &&
                          std::equal(std::begin(oldMarks.words), std::end(oldMarks.words), nowMarks.words);
    if (barsSame)
        mask &= ~UNIT_CHANGE_BARS;
    // The body bits include state and highlight. The turret bit can be cleared only when the body
    // is unchanged, so a changed body also redraws its turret.
    if ((old.flags & UNIT_FLAGS_BODY_MASK) == (now.flags & UNIT_FLAGS_BODY_MASK)) {
        mask &= ~UNIT_CHANGE_BODY;
        if ((old.flags & UNIT_FLAGS_TURRET_MASK) == (now.flags & UNIT_FLAGS_TURRET_MASK))
            mask &= ~UNIT_CHANGE_TURRET;
    }
    return mask;
}

void markUnitRecord(const Unit& unit, const UnitScreenRecord& record, int32_t mask, uint8_t planes,
                    uint32_t owner) {
    if ((mask & UNIT_CHANGE_BARS) == 0 || record.healthBar == UNIT_BAR_NONE)
        return;
    const UnitDesc& desc = *unit.desc;
    const int32_t selector = unitSelector(desc);
    const int32_t x = record.x - MapView::originX();
    const int32_t y = record.y - MapView::originY();
    FrameRect bars;
    FrameRect digit;
    statusBarRects(x, y, selector, ammoBarCount(desc), record.group, bars, digit);
    markRect(bars, planes);
    markRect(digit, planes);
    // The owner is a parameter because an old record may have been drawn under another owner, and
    // only the local player's units show passenger boxes.
    if (isLocalOwner(owner))
        markRect(passengerMarksRect(x, y, selector, unit.container.passengerCapacity), planes);
}

// The root bodies of the frame's operations; the kinds' drawing adds their bodies, turrets and figures.

void Unit::invalidate() {
    state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    UnitFrameState& frame = UnitFrame::state(*this);
    // Starting from a copy matters: bar bytes that computeStatusBars leaves alone then compare as
    // equal.
    UnitScreenRecord now = frame.record;
    buildScreenRecord(*this, now);
    FlagSet96 marks = frame.passengerMarks;
    if (isSelected() && isLocalOwner(owner))
        fillPassengerMarks(*this, marks);
    // While the highlight counter runs or after a change of owner, the records may match although
    // the picture differs, so everything is marked without comparing.
    if (highlight() != 0 || drawnOwner != owner) {
        markUnitRecord(*this, frame.record, UNIT_CHANGE_ALL, SCREEN_RESTORE | SCREEN_PRESENT, drawnOwner);
        markUnitRecord(*this, now, UNIT_CHANGE_ALL, SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT,
                       owner);
    } else {
        const int32_t mask = recordChangeMask(frame.record, frame.passengerMarks, now, marks);
        // Both places are marked: the old one so that its picture is removed, the new one so that
        // the unit appears there.
        markUnitRecord(*this, frame.record, mask, SCREEN_RESTORE | SCREEN_PRESENT, drawnOwner);
        markUnitRecord(*this, now, mask, SCREEN_RESTORE | SCREEN_PRESENT, owner);
    }
    drawnOwner = owner;
}

void Unit::queueDraw() {
    UnitFrameState& frame = UnitFrame::state(*this);
    // This has to be read before the record is rebuilt in place.
    const bool wasHidden = frame.record.hidden();
    buildScreenRecord(*this, frame.record);
    if (isSelected() && isLocalOwner(owner))
        fillPassengerMarks(*this, frame.passengerMarks);
    const UnitScreenRecord& record = frame.record;
    if (record.hidden())
        return;
    // A unit that has just come into sight has its bars marked in full, as there is no earlier
    // visible record to compare with.
    if (wasHidden)
        markUnitRecord(*this, record, UNIT_CHANGE_ALL, SCREEN_RESTORE | SCREEN_PRESENT, owner);
    state |= UNIT_HAS_DRAWN_ITEMS;
    uint16_t layers = (state & UNIT_DEAD) != 0 ? UNIT_LAYERS_DEAD : UNIT_LAYERS_LIVING;
    if (isSelected())
        layers |= UNIT_LAYER_SELECT;
    // The last argument switches every three counts of the highlight counter: 0 to 2 give 0, 3 to
    // 5 give 1, 6 to 8 give 0 again.
    FList::addUnitItem(layers, record.x - MapView::originX(), record.y - MapView::originY(), id,
                       static_cast<uint16_t>((highlight() / 3) & 1u));
}

void Unit::drawOverlay() {
    if (!isSelected())
        return;
    const FListItem* item = FList::currentItem();
    if (item == nullptr)
        return;
    const UnitFrameState& frame = UnitFrame::state(*this);
    // The bar lengths come from the queued record, while the colours and experience are read from
    // the unit at drawing time.
    const StatusBars bars = recordStatusBars(*this, frame.record);
    drawStatusBars(item->x, item->y, bars);
    if (isLocalOwner(owner))
        drawPassengerMarks(item->x, item->y, bars.selector, container.passengerCapacity,
                           frame.passengerMarks);
}

void markSpriteFrame(const SpriteFrame* frame, int32_t x, int32_t y, uint8_t planes) {
    if (frame != nullptr)
        Screen::screenGrid().markSpriteRect(planes, x, y, frame);
}

void markFrameRect(const FrameRect& rect, uint8_t planes) {
    if (!rect.empty())
        Screen::screenGrid().markRect(planes, rect.left, rect.top, rect.right, rect.bottom);
}

void drawUnitSprite(const SpriteFrame* frame, const uint16_t* palette, int32_t x, int32_t y, int32_t row,
                    bool highlighted) {
    ScreenDesc* screen = Screen::desc();
    if (frame == nullptr || palette == nullptr || screen == nullptr)
        return;
    if (highlighted)
        screen->draw.drawSpriteRle6SortedSeeThrough(x, y, row, palette, frame);
    else
        screen->draw.drawSpriteRle6Sorted(x, y, row, palette, frame);
    Screen::screenGrid().markSpriteRect(SCREEN_DRAWN, x, y, frame);
}
