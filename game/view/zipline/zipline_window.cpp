#include "game/view/zipline/zipline_window.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/font/font.h"
#include "engine/heap/tagged_heap.h"
#include "game/flow/net.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/interface/interface_state.h"
#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t SKILL_FULL = 32768;
constexpr int32_t MORALE_OFFSET = 32767;
constexpr int32_t MORALE_SPAN = 65534;
constexpr int32_t MORALE_TOOLTIP_DIVISOR = 65;
constexpr int32_t SHORT_NAME_SHOWN = 12;

// Where the parts of a window go, from its top-left corner or its bottom and right edges; a text's
// place is its line's top, the font's baseline below it.
constexpr int32_t NAME_X = 6;
constexpr int32_t NAME_Y = 2;
constexpr int32_t BAR_X = 4;
constexpr int32_t BAR_LENGTH_CUT = 7;       // an occupant's bars end 3 pixels before the right edge
constexpr int32_t BAR_LENGTH_CUT_SELF = 13; // the unit's own bars leave room for its name's frame
constexpr int32_t HEALTH_BAR_RISE = 5;
constexpr int32_t HEALTH_BAR_HEIGHT = 2;
constexpr int32_t SKILL_BAR_RISE = 6;
constexpr int32_t MORALE_BAR_RISE = 7;
constexpr int32_t AMMO2_BAR_RISE = 8;
constexpr int32_t AMMO1_BAR_RISE = 9;
constexpr int32_t DIGIT_X = 4;
constexpr int32_t DIGIT_Y = 8;
constexpr int32_t PLACE_UNITS_FROM_RIGHT = 6;
constexpr int32_t PLACE_TENS_FROM_RIGHT = 12;

// User palette entries of the strip's own: its ammunition bars and its texts (the other bars and the
// group digit take the unit drawing frame's).
constexpr int32_t USER_ZIPLINE_AMMO = 6;
constexpr int32_t USER_ZIPLINE_TEXT = 62;

constexpr uint8_t SEAT_NUMBER_MASK = 0x7F;
constexpr uint8_t SEAT_OTHER_BIT = 0x80;
constexpr uint32_t PLACE_LEVEL_MASK = 0xF;
constexpr uint32_t PLACE_SHARE_MASK = 0xFF;

uint8_t clampedByte(int64_t value) {
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

int32_t thousandthsOfSkill(int32_t skill) {
    return static_cast<int32_t>(int64_t{skill} * 1000 / SKILL_FULL);
}

// A weapon's stock and its share of the capacity; none when the kind has no such ammunition.
void fillAmmo(int32_t stock, int32_t capacity, int32_t& value, uint8_t& percent) {
    if (capacity <= 0)
        return;
    value = stock;
    percent = clampedByte(int64_t{stock} * 100 / capacity);
}

// The shown text: at most 12 characters of the name.
void copyShortName(const char* name, char (&text)[SHORT_NAME_SHOWN + 1]) {
    int32_t n = 0;
    for (; name != nullptr && name[n] != '\0' && n < SHORT_NAME_SHOWN; ++n)
        text[n] = name[n];
    text[n] = '\0';
}

} // namespace

UnitStatusInfo ziplineStatus(const OccupantInfo& info) {
    UnitStatusInfo status;
    status.kind = STATUS_KIND_UNIT;
    if (info.desc == nullptr)
        return status;
    const UnitDesc& desc = *info.desc;
    status.name = desc.displayName;
    status.health = info.health;
    status.healthPercent =
        desc.health > 0 ? clampedByte(std::max<int64_t>(1, int64_t{info.health} * 100 / desc.health)) : 1;
    status.skill = thousandthsOfSkill(info.skill);
    status.skillPercent = clampedByte(int64_t{info.skill} * 100 / SKILL_FULL);
    fillAmmo(info.ammo1, desc.ammo1, status.ammo1, status.ammo1Percent);
    fillAmmo(info.ammo2, desc.ammo2, status.ammo2, status.ammo2Percent);
    status.experience = thousandthsOfSkill(info.rawSkill);
    status.experiencePercent = clampedByte(int64_t{info.rawSkill} * 100 / SKILL_FULL);
    status.morale = (info.morale + MORALE_OFFSET) / MORALE_TOOLTIP_DIVISOR;
    const int32_t fullMorale = (desc.moraleMax + MORALE_OFFSET) / MORALE_TOOLTIP_DIVISOR;
    status.moralePercent = fullMorale > 0 ? clampedByte(int64_t{status.morale} * 100 / fullMorale) : 0;
    return status;
}

Zipline* Zipline::make() {
    void* memory = KZ_mem_alloc(sizeof(Zipline), "%s", ZIPLINE_TAG);
    return memory != nullptr ? new (memory) Zipline() : nullptr;
}

void Zipline::dispose(Zipline* window) {
    if (window == nullptr)
        return;
    if (window->onScreen())
        window->destroy();
    window->~Zipline();
    KZ_mem_free(window);
}

void Zipline::drawIcon(int32_t index) {
    const SpriteFrame* icon = iconPicture(index);
    ScreenDesc* screen = Screen::desc();
    if (icon == nullptr || screen == nullptr || screen->draw.drawSpriteToImage == nullptr)
        return;
    screen->draw.drawSpriteToImage(0, 0, icon, iconDisplayPalette(), &target);
}

// The occupant's icon, or the name background with the short name (the unit's own window: the
// building's or the vehicle's name, its bars shorter).
void Zipline::drawPicture(int32_t& barLength) {
    const bool self = (badge & ZIPLINE_BADGE_SELF) != 0;
    if (!self && info.desc != nullptr && info.desc->icon >= 0) {
        drawIcon(info.desc->icon);
        return;
    }
    drawIcon(self ? ZIPLINE_ICON_NAME_UNIT : ZIPLINE_ICON_NAME_OCCUPANT);
    if (self)
        barLength = width() - BAR_LENGTH_CUT_SELF;
    const char* name = self && title != nullptr ? title : (info.desc != nullptr ? info.desc->shortName : nullptr);
    const Font* font = ziplineWindowFont();
    const uint16_t* colours = userPalette(USER_ZIPLINE_TEXT);
    if (name == nullptr || font == nullptr || colours == nullptr)
        return;
    char text[SHORT_NAME_SHOWN + 1];
    copyShortName(name, text);
    drawText(NAME_X, NAME_Y + font->baseline(), text, *font, colours, ALIGN_LEFT, 0);
}

void Zipline::drawBar(int32_t y, int32_t height, int32_t barLength, int64_t filled, int32_t entry) {
    const uint16_t* empty = userPalette(USER_BAR_EMPTY);
    const uint16_t* colour = userPalette(entry);
    if (empty != nullptr)
        fillRect(BAR_X, y, barLength, height, *empty);
    if (colour != nullptr && filled > 0)
        fillRect(BAR_X, y, static_cast<int32_t>(std::min<int64_t>(filled, barLength)), height, *colour);
}

void Zipline::drawBars(int32_t barLength) {
    if (info.desc == nullptr || barLength <= 0)
        return;
    const UnitDesc& desc = *info.desc;
    const int32_t h = height();
    if (building) {
        // A building shows only its bar: what is left above the evacuation stage over the stages below.
        if (buildingSpan > 0) {
            const int64_t filled = std::max<int64_t>(1, std::max<int64_t>(buildingHealth, 0) * barLength / buildingSpan);
            drawBar(h - HEALTH_BAR_RISE, HEALTH_BAR_HEIGHT, barLength, filled,
                    healthBarColour(desc, static_cast<int32_t>(info.health), Net::localPlayer));
        }
        return;
    }
    if (desc.health > 0)
        drawBar(h - HEALTH_BAR_RISE, HEALTH_BAR_HEIGHT, barLength,
                std::max<int64_t>(1, int64_t{info.health} * barLength / desc.health),
                healthBarColour(desc, info.health, Net::localPlayer));
    drawBar(h - SKILL_BAR_RISE, 1, barLength, int64_t{info.skill} * barLength / SKILL_FULL, USER_SKILL);
    const int64_t raw = int64_t{info.rawSkill} * barLength / SKILL_FULL;
    if (const uint16_t* colour = userPalette(USER_EXPERIENCE); colour != nullptr && raw > 0)
        fillRect(BAR_X, h - SKILL_BAR_RISE, static_cast<int32_t>(std::min<int64_t>(raw, barLength)), 1, *colour);
    drawBar(h - MORALE_BAR_RISE, 1, barLength, int64_t{info.morale + MORALE_OFFSET} * barLength / MORALE_SPAN,
            moraleBarColour(desc, info.morale));
    // Ammunition: at least a pixel while any is left, so that "almost out" never reads as "out".
    const auto ammoLength = [barLength](int32_t ammo, int32_t capacity) {
        const int64_t length = int64_t{ammo} * barLength / capacity;
        return ammo > 0 ? std::max<int64_t>(1, length) : length;
    };
    if (desc.ammo2 > 0)
        drawBar(h - AMMO2_BAR_RISE, 1, barLength, ammoLength(info.ammo2, desc.ammo2), USER_ZIPLINE_AMMO);
    if (desc.ammo1 > 0)
        drawBar(h - AMMO1_BAR_RISE, 1, barLength, ammoLength(info.ammo1, desc.ammo1), USER_ZIPLINE_AMMO);
}

// The occupant's place: its level in a house (with the frame when it is the picked one), or the share
// of its journey through a portal network.
void Zipline::drawPlace() {
    const bool hasIcon = info.desc != nullptr && info.desc->icon >= 0;
    const int32_t frame = hasIcon ? ZIPLINE_ICON_FRAME_ICON : ZIPLINE_ICON_FRAME_PLAIN;
    if (badge == ZIPLINE_BADGE_PICKED) {
        drawIcon(frame);
        return;
    }
    if ((badge & ZIPLINE_BADGE_PLACE_MASK) == 0)
        return;
    const Font* font = ziplineWindowFont();
    const uint16_t* colours = userPalette(USER_ZIPLINE_TEXT);
    const int32_t w = width();
    bool picked = false;
    char digit[2] = {0, 0};
    if ((badge & ZIPLINE_BADGE_JOURNEY) == 0) {
        digit[0] = static_cast<char>('0' + static_cast<int32_t>(badge & PLACE_LEVEL_MASK) - 1);
        if (font != nullptr && colours != nullptr)
            drawText(w - PLACE_UNITS_FROM_RIGHT, DIGIT_Y + font->baseline(), digit, *font, colours, ALIGN_LEFT, 0);
        picked = (badge & ZIPLINE_BADGE_LEVEL_SELECTED) != 0;
    } else {
        const uint32_t share = badge & PLACE_SHARE_MASK;
        if (font != nullptr && colours != nullptr) {
            if (share / 10 != 0) {
                digit[0] = static_cast<char>('0' + share / 10);
                drawText(w - PLACE_TENS_FROM_RIGHT, DIGIT_Y + font->baseline(), digit, *font, colours, ALIGN_LEFT, 0);
            }
            digit[0] = static_cast<char>('0' + share % 10);
            drawText(w - PLACE_UNITS_FROM_RIGHT, DIGIT_Y + font->baseline(), digit, *font, colours, ALIGN_LEFT, 0);
        }
        picked = (badge & ZIPLINE_BADGE_JOURNEY_SELECTED) != 0;
    }
    if (picked && InterfaceState::summary().selectedOccupant >= 0)
        drawIcon(frame);
}

void Zipline::drawSeatMark() {
    if ((info.link & SEAT_NUMBER_MASK) != 0)
        drawIcon(ZIPLINE_ICON_SEAT_CREW);
    if ((info.link & SEAT_OTHER_BIT) != 0)
        drawIcon(ZIPLINE_ICON_SEAT_OTHER);
}

void Zipline::drawContents() {
    if (pixels == nullptr || clipEmpty())
        return;
    drawBackground();
    int32_t barLength = width() - BAR_LENGTH_CUT;
    drawPicture(barLength);
    drawBars(barLength);
    if (info.selectionGroup != 0) {
        const Font* font = ziplineWindowFont();
        const uint16_t* colours = userPalette(USER_GROUP_DIGIT);
        const char digit[2] = {static_cast<char>('0' + info.selectionGroup - 1), 0};
        if (font != nullptr && colours != nullptr)
            drawText(DIGIT_X, DIGIT_Y + font->baseline(), digit, *font, colours, ALIGN_LEFT, 0);
    }
    // The unit's own window carries no place: its badge names the building, not a seat.
    if ((badge & ZIPLINE_BADGE_SELF) == 0)
        drawPlace();
    drawSeatMark();
}

int32_t Zipline::hintAt(int32_t atX, int32_t atY, HintAnswer* answer) {
    if (atX < 0 || atY < 0 || atX >= width() || atY >= height() || info.desc == nullptr)
        return 0;
    *answer = HintAnswer{};
    answer->kind = HINT_UNIT;
    answer->status = &status;
    return 1;
}

void Zipline::onMouse(const InputEvent& event) {
    if ((event.code & REGION_RIGHT_DOWN) != 0)
        postEvent(0, 0, static_cast<int32_t>(info.id));
    else if ((event.code & REGION_LEFT_DOWN) != 0)
        postEvent(0, 0, static_cast<int32_t>(info.id | ZIPLINE_LEFT_CLICK_BITS));
}
