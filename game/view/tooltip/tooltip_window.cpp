// The tooltip window: its entries of "panel.dat" checked where they are taken, the hint answers of
// every frame, the key references of hint texts, the value bars and their numbers.
#include "game/view/tooltip/tooltip_window.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/font/font.h"
#include "engine/log/debug_log.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"
#include "game/view/controls/static_text.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/screen/file_rect.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The one tooltip object outlives its window: close() takes the window down, and open() sets the
// same object up again.
Tooltip g_tooltip;
PixelRect g_rects[TOOLTIP_RECTS_USED] = {};
Font g_textFont{};

constexpr char KEY_REFERENCE = '~';
constexpr char KEY_WORD_PREFIX[] = "key_";
constexpr size_t KEY_WORD_PREFIX_LENGTH = sizeof KEY_WORD_PREFIX - 1;
// The clock difference below which an expiry counts as passed (it lies in the past, not the future).
constexpr uint32_t EXPIRY_PASSED_BELOW = 0x7FFFFFFF;

// The display names of the keys named by the words of one reference; other words add nothing.
void appendKeyNames(const std::string& reference, std::string& out) {
    Tokenizer words;
    words.split(reference.c_str());
    for (int32_t i = 0; i < words.count; ++i) {
        const char* word = words.lowerText[i];
        // The words compared are the tokenizer's lower-case copies, so the prefix matches in
        // either case.
        if (std::strncmp(word, KEY_WORD_PREFIX, KEY_WORD_PREFIX_LENGTH) != 0)
            continue;
        const char* name = word + KEY_WORD_PREFIX_LENGTH;
        // The position of a function's name is also the index of its binding, so
        // KEY_FUNCTION_NAMES and keyBindings must keep the same order.
        for (int32_t k = 0; k < KEY_BINDING_COUNT; ++k)
            if (std::strcmp(KEY_FUNCTION_NAMES[k], name) == 0) {
                const KeyBinding& binding = keyBindings[k];
                // The length is bounded by the field, because a label that fills it has no
                // terminator.
                out.append(binding.label, strnlen(binding.label, sizeof binding.label));
                break;
            }
    }
}

// The picture's frame when entry 4 holds a whole frame a drawer knows; null otherwise.
const SpriteFrame* tooltipPicture() {
    uint32_t size = 0;
    const uint8_t* data = panelEntry(TOOLTIP_PICTURE_ENTRY, &size);
    return checkedFrame(data, size);
}

// The window's rectangle table from entry 3: whole 16-byte records, enough of them for every bar.
bool readTooltipRects() {
    uint32_t size = 0;
    const uint8_t* data = panelEntry(TOOLTIP_RECTS_ENTRY, &size);
    if (data == nullptr || size % PANEL_RECT_BYTES != 0 ||
        size / PANEL_RECT_BYTES < static_cast<uint32_t>(TOOLTIP_RECTS_USED))
        return false;
    // The table is written only after the whole entry has passed, and records beyond the used ones
    // are ignored.
    for (int32_t i = 0; i < TOOLTIP_RECTS_USED; ++i) {
        const uint8_t* at = data + PANEL_RECT_BYTES * static_cast<uint32_t>(i);
        g_rects[i] = readFileRect(at);
    }
    return true;
}

bool readTooltipFont() {
    uint32_t size = 0;
    const uint8_t* data = panelEntry(TOOLTIP_FONT_ENTRY, &size);
    return data != nullptr && fontOpen(&g_textFont, data, size) != 0;
}

// The first colour of a user palette entry, or 0 when the entry is missing, so that drawing a bar
// never reads through null.
uint16_t interfaceColour(int32_t entry) {
    const uint16_t* colour = userPalette(entry);
    return colour != nullptr ? *colour : 0;
}

} // namespace

// Copies the text and puts key labels in place of each part between tildes: if the binding's label
// is "F5", "Press ~key_name~ now" becomes "Press F5 now". The result grows in a string and is cut
// only at the end, so long labels cannot overrun the buffer. A null text gives an empty one.
void substituteKeyNames(const char* text, char (&out)[TOOLTIP_TEXT_BYTES]) {
    std::string result;
    if (text != nullptr) {
        for (const char* at = text; *at != '\0';) {
            if (*at != KEY_REFERENCE) {
                result.push_back(*at++);
                continue;
            }
            // The reference runs to the next tilde, which is consumed, or to the end of the text.
            const char* start = at + 1;
            const char* end = std::strchr(start, KEY_REFERENCE);
            if (end == nullptr)
                end = start + std::strlen(start);
            appendKeyNames(std::string(start, end), result);
            // An unclosed reference leaves the position on the terminator, which ends the loop;
            // stepping one further would read past the text.
            at = *end == KEY_REFERENCE ? end + 1 : end;
        }
    }
    const size_t kept = std::min(result.size(), static_cast<size_t>(TOOLTIP_TEXT_BYTES - 1));
    std::memcpy(out, result.data(), kept);
    out[kept] = '\0';
}

// Empties the remembered state before a new window shows anything. The loop includes the extra
// slot that holds the second value of bar 1. With expiry set to now, the tooltip counts as expired
// until an answer renews it.
void Tooltip::reset(uint32_t now) {
    shown_[0] = '\0';
    for (int32_t slot = 0; slot <= TOOLTIP_SECOND_SLOT; ++slot) {
        values_[slot] = TOOLTIP_NO_VALUE;
        lengths_[slot] = TOOLTIP_NO_BAR;
    }
    expiry = now;
}

// The comparison is made after the key names are put in, so a changed key label refreshes the
// control even when the hint text is the same. An unchanged text leaves the control alone, which
// matters because this runs every frame.
void Tooltip::setText(const char* newText) {
    char substituted[TOOLTIP_TEXT_BYTES];
    substituteKeyNames(newText, substituted);
    if (std::strcmp(substituted, shown_) == 0)
        return;
    std::memcpy(shown_, substituted, sizeof shown_);
    // While the window is closed there is no control and the text is only remembered; open()
    // resets it.
    if (text != nullptr)
        text->setTextKeep(shown_);
}

uint8_t Tooltip::barLengthFor(int32_t bar, int32_t percent) const {
    // The percent is a signed byte: 255 is -1, no bar.
    const auto signedPercent = static_cast<int8_t>(static_cast<uint8_t>(percent));
    // Zero and negative percentages pass through as they are: -1 becomes 255, which drawBar reads
    // back as -1 and does not fill.
    if (signedPercent <= 0)
        return static_cast<uint8_t>(signedPercent);
    const PixelRect* rect = layoutRect(TOOLTIP_RECT_BAR + 2 * bar);
    if (rect == nullptr)
        return 0;
    // The right edge belongs to the rectangle, hence the added 1: from 10 to 59 is 50 pixels, and
    // 50 percent of it gives 25. The 64-bit arithmetic keeps extreme coordinates from overflowing.
    const int64_t length = (int64_t{rect->right} - rect->left + 1) * signedPercent / 100;
    // A longer fill would turn negative when drawn; a rectangle of no width gives none.
    return static_cast<uint8_t>(std::clamp<int64_t>(length, 0, TOOLTIP_BAR_MAX_LENGTH));
}

// Bar and cell rectangles alternate in the table, so both are indexed in steps of two.
void Tooltip::invalidateCell(int32_t bar) {
    const PixelRect* cell = layoutRect(TOOLTIP_RECT_CELL + 2 * bar);
    if (cell != nullptr && onScreen())
        invalidateRect(cell->left, cell->top, cell->right, cell->bottom);
}

// A bar index out of range is ignored. Only a changed value or length marks the cell for
// redrawing, so repeating the same status each frame costs no repaint.
void Tooltip::setBar(int32_t bar, int32_t value, int32_t percent) {
    if (bar < 0 || bar >= TOOLTIP_BARS)
        return;
    const uint8_t length = barLengthFor(bar, percent);
    if (values_[bar] == value && lengths_[bar] == length)
        return;
    invalidateCell(bar);
    values_[bar] = value;
    lengths_[bar] = length;
}

// There is a single second slot, and drawBar reads it only for bar 1, so bar 1 is the one to pass
// here. Both lengths are measured against the same rectangle because the two fills share it.
void Tooltip::setDoubleBar(int32_t bar, int32_t value, int32_t percent, int32_t secondValue,
                           int32_t secondPercent) {
    if (bar < 0 || bar >= TOOLTIP_BARS)
        return;
    const uint8_t length = barLengthFor(bar, percent);
    const uint8_t secondLength = barLengthFor(bar, secondPercent);
    if (values_[bar] == value && lengths_[bar] == length && values_[TOOLTIP_SECOND_SLOT] == secondValue &&
        lengths_[TOOLTIP_SECOND_SLOT] == secondLength)
        return;
    invalidateCell(bar);
    values_[bar] = value;
    lengths_[bar] = length;
    values_[TOOLTIP_SECOND_SLOT] = secondValue;
    lengths_[TOOLTIP_SECOND_SLOT] = secondLength;
}

void Tooltip::showStatus(const UnitStatusInfo& info, uint32_t now) {
    // Each answer pushes the expiry forward, so the status stays for the hold time after the last
    // frame that named the unit.
    expiry = now + TOOLTIP_HOLD_MS;
    setText(info.name);
    setBar(0, info.health, info.healthPercent);
    setBar(4, info.morale, info.moralePercent);
    setBar(2, info.ammo1, info.ammo1Percent);
    setBar(3, info.ammo2, info.ammo2Percent);
    // Bar 1 shows the skill over the experience it grew from.
    setDoubleBar(1, info.skill, info.skillPercent, info.experience, info.experiencePercent);
}

// The second slot keeps its old contents; whether bar 1 is drawn at all depends on its own length.
void Tooltip::clearBars() {
    for (int32_t bar = 0; bar < TOOLTIP_BARS; ++bar)
        setBar(bar, TOOLTIP_NO_VALUE, -1);
}

void Tooltip::drawBackground() {
    if (clipEmpty())
        return;
    // The block-widened window may reach past the picture: what it does not cover stays black.
    Window::drawBackground();
    ScreenDesc* desc = Screen::desc();
    if (picture == nullptr || desc == nullptr || desc->draw.drawSpriteToImage == nullptr)
        return;
    // The frame's offsets placed the window on the screen: the picture itself fills the window from
    // its top-left corner.
    const SpriteFrameHeader header = readSpriteFrameHeader(picture->header);
    // The negated offsets cancel those the drawer adds: a frame with offsets (5, 7) is drawn at
    // (-5, -7) and lands at (0, 0) of the window.
    desc->draw.drawSpriteToImage(-header.offsetX, -header.offsetY, picture, interfacePalette(), &target);
}

void Tooltip::drawBar(int32_t bar) {
    const PixelRect* rect = layoutRect(TOOLTIP_RECT_BAR + 2 * bar);
    if (rect == nullptr)
        return;
    const int32_t height = rect->bottom - rect->top + 1;
    const int32_t length = static_cast<int8_t>(lengths_[bar]);
    if (length > 0)
        fillRect(rect->left, rect->top, length, height, interfaceColour(TOOLTIP_BAR_COLOURS[bar]));
    const bool twoValues = bar == 1;
    if (twoValues) {
        const int32_t secondLength = static_cast<int8_t>(lengths_[TOOLTIP_SECOND_SLOT]);
        // Painted last from the same left edge, this fill covers the first one where they overlap:
        // with lengths 40 and 25, the first shows only in its last 15 columns.
        if (secondLength > 0)
            fillRect(rect->left, rect->top, secondLength, height, interfaceColour(TOOLTIP_SECOND_COLOUR));
    }
    const int32_t value = values_[bar];
    const uint16_t* colours = userPalette(TOOLTIP_NUMBER_COLOURS);
    // The fills above do not depend on the number, so a bar still shows when its value, font or
    // colours are missing.
    if (value == TOOLTIP_NO_VALUE || numberFont == nullptr || colours == nullptr)
        return;
    char number[32];
    const int32_t second = values_[TOOLTIP_SECOND_SLOT];
    // A second value of 120 beside a value of 150 prints "120/150"; two equal values print once.
    // Two 32-bit numbers, the slash and the terminator need at most 24 bytes.
    if (twoValues && second != TOOLTIP_NO_VALUE && second != value)
        std::snprintf(number, sizeof number, "%i/%i", second, value);
    else
        std::snprintf(number, sizeof number, "%i", value);
    drawText((rect->left + rect->right) / 2, rect->bottom + TOOLTIP_NUMBER_DROP, number, *numberFont, colours,
             ALIGN_CENTRE, TOOLTIP_NUMBER_SPACING);
}

void Tooltip::drawContents() {
    Window::drawContents();
    for (int32_t bar = 0; bar < TOOLTIP_BARS; ++bar)
        if (lengths_[bar] != TOOLTIP_NO_BAR)
            drawBar(bar);
}

Tooltip& TooltipWindow::window() {
    return g_tooltip;
}

// Checks every entry before the window is created, so a refusal leaves nothing to undo. The test
// for an open window comes first in the condition, so the rectangles and font in use are not read
// again under it.
void TooltipWindow::open() {
    const SpriteFrame* picture = tooltipPicture();
    const Font* numbers = digitFont();
    // Without its entries the battle runs without the tooltip window.
    if (g_tooltip.onScreen() || picture == nullptr || numbers == nullptr || !readTooltipRects() ||
        !readTooltipFont()) {
        if (!g_tooltip.onScreen())
            logf("interface: no tooltip window, its entries of %s are missing or damaged", PANEL_FILE);
        return;
    }
    const SpriteFrameHeader header = readSpriteFrameHeader(picture->header);
    const int32_t screenHeight = Screen::height();
    // Edges are inclusive and the frame is anchored at its right column and the screen's bottom.
    // With a vertical offset of 0, a frame 100 high on a screen of 768 covers rows 668 to 767.
    const PixelRect rect{header.offsetX + TOOLTIP_RIGHT_COLUMN + 1 - header.width,
                         header.offsetY + screenHeight - header.height, header.offsetX + TOOLTIP_RIGHT_COLUMN,
                         header.offsetY + screenHeight - 1};
    if (!g_tooltip.create(WINDOW_ID_TOOLTIP, rect, LAYER_TOOLTIP, 0, 0))
        return;
    g_tooltip.picture = picture;
    g_tooltip.textFont = &g_textFont;
    g_tooltip.numberFont = numbers;
    g_tooltip.setRectTable(g_rects, TOOLTIP_RECTS_USED);
    // The remembered text becomes empty here, matching the empty text the control below is created
    // with; setText relies on the two agreeing.
    g_tooltip.reset(timeGetTime());
    g_tooltip.text = g_tooltip.addStaticBetween(TOOLTIP_TEXT_ID, TOOLTIP_RECT_TEXT_BOX,
                                                TOOLTIP_RECT_TEXT_OFFSET, TOOLTIP_TEXT_LAYER, "", &g_textFont,
                                                interfacePalette(), TOOLTIP_TEXT_HINT);
}

void TooltipWindow::close() {
    if (!g_tooltip.onScreen())
        return;
    g_tooltip.deleteControlsUpTo(TOOLTIP_CONTROL_GROUPS);
    // The control is gone after the deletion, so the pointer is cleared to keep a later setText
    // from reaching it.
    g_tooltip.text = nullptr;
    g_tooltip.destroy();
    g_tooltip.picture = nullptr;
}

// Runs once per frame with that frame's hint. A usable answer replaces the contents and renews the
// expiry; any other leaves the old contents standing until they expire at the end of this
// function.
void TooltipWindow::update(const HintAnswer& answer) {
    Tooltip& tip = g_tooltip;
    if (!tip.onScreen())
        return;
    const uint32_t now = timeGetTime();
    switch (answer.kind) {
    case HINT_UNIT: {
        if (answer.status != nullptr) {
            tip.showStatus(*answer.status, now);
            break;
        }
        // The map window names the unit by its id; its status is read now, in the same frame.
        Unit* unit = answer.value > 0 && answer.value <= UINT16_MAX
                         ? unitById(static_cast<uint16_t>(answer.value))
                         : nullptr;
        // A unit that no longer exists does not renew the expiry, so its last status runs out by
        // itself.
        if (unit == nullptr)
            break;
        UnitStatusInfo info;
        (void)unit->statusInfo(info);
        tip.showStatus(info, now);
        break;
    }
    case HINT_TEXT:
        if (answer.text != nullptr && answer.text[0] != '\0') {
            tip.expiry = now + TOOLTIP_HOLD_MS;
            tip.setText(answer.text);
            tip.clearBars();
        }
        break;
    case HINT_CALLBACK:
        if (answer.callback != nullptr) {
            // The zeroed buffer gives an empty text when the callback writes nothing, and the
            // forced last byte ends a text that fills it.
            char buffer[HINT_TEXT_BYTES] = {};
            answer.callback(answer.hintId, answer.windowId, answer.controlId, answer.value, buffer);
            buffer[HINT_TEXT_BYTES - 1] = '\0';
            tip.expiry = now + TOOLTIP_HOLD_MS;
            tip.setText(buffer);
            tip.clearBars();
        }
        break;
    default:
        break;
    }
    // The unsigned difference survives the wrap of the millisecond clock. With expiry at 1000, a
    // clock of 1200 gives 200 and has passed, while 900 gives 4294967196 and has not.
    if (now - tip.expiry < EXPIRY_PASSED_BELOW) {
        tip.setText("");
        tip.clearBars();
    }
}

// A text set this way does not renew the expiry, so an update after that time clears it again.
void TooltipWindow::setText(const char* text) {
    g_tooltip.setText(text);
}

void TooltipWindow::setBar(int32_t bar, int32_t value, int32_t percent) {
    g_tooltip.setBar(bar, value, percent);
}

void TooltipWindow::setDoubleBar(int32_t bar, int32_t value, int32_t percent, int32_t secondValue,
                                 int32_t secondPercent) {
    g_tooltip.setDoubleBar(bar, value, percent, secondValue, secondPercent);
}
