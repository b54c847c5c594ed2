/*
 * Presents two digit fields as one time value that has no storage of its own: setSeconds splits a
 * number into the two texts, and seconds reads it back from them. In run the parts handle their
 * input first, then the head of the input queue is checked for an Enter from either. That Enter is
 * taken off the queue and answered with an event under the field's own id, after both texts have
 * been rewritten.
 */
#include "menu/widgets/menu_number_field.h"

#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_font.h"
#include "menu/widgets/widget_events.h"
#include "platform/win32/win32.h"

#include <cstdio>

namespace {

// Each part holds two digits and the terminator.
constexpr int32_t PART_LENGTH = 3;
constexpr int32_t PART_LIMIT = 60;
constexpr const char* PART_FORMAT = "%02d";
constexpr const char* SEPARATOR = ":";
// The separator's place against the middle of the field.
constexpr int32_t SEPARATOR_DX = -5;
constexpr int32_t SEPARATOR_DY = -3;
constexpr int32_t FILTER_SIZE = 64;

int32_t partValue(const MenuEditField& part) {
    const int32_t value = part.numericValue();
    // A value of 60 or more becomes 0 rather than 59, so a typed 75 turns into 00 on Enter.
    return value < PART_LIMIT ? value : 0;
}

void showPart(MenuEditField& part, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, PART_FORMAT, value);
    part.setText(text);
}

bool isEnterOf(const InputEvent& event, const MenuEditField& part) {
    return event.source == MENU_WIDGET_EVENT && event.code == static_cast<uint32_t>(part.id()) &&
           event.x == EDIT_ENTER;
}

} // namespace

// With w = 100 each part is 40 wide and the seconds start at x + 60, leaving 20 pixels for the
// separator. The parts occupy id + 1 and id + 2, so other widgets of the screen must not use those
// ids.
MenuNumberField::MenuNumberField(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, MenuFont& font)
    : id_(id), x_(x), y_(y), w_(w), h_(h), font_(font),
      minutes_(id + 1, x, y, 2 * w / 5, h, font, PART_LENGTH),
      seconds_(id + 2, x + 3 * w / 5, y, 2 * w / 5, h, font, PART_LENGTH) {}

void MenuNumberField::activate() {
    MenuWidget::activate();
    char filter[FILTER_SIZE] = {};
    LoadStringA(hostStringTable(), STR_DIGITS_FILTER, filter, sizeof filter);
    for (MenuEditField* part : {&minutes_, &seconds_}) {
        part->activate();
        part->setCharFilter(filter);
        showPart(*part, 0);
    }
}

void MenuNumberField::deactivate() {
    MenuWidget::deactivate();
    minutes_.deactivate();
    seconds_.deactivate();
}

void MenuNumberField::draw() {
    minutes_.draw();
    seconds_.draw();
    font_.setColour(200, 200, 200);
    font_.drawCentred(x_ + w_ / 2 + SEPARATOR_DX, y_ + SEPARATOR_DY, SEPARATOR);
}

int32_t MenuNumberField::run() {
    minutes_.run();
    seconds_.run();
    const InputEvent* head = peekInput(false);
    if (head == nullptr)
        return 0;
    // Worked out before the event is taken, because head must not be read after that.
    const bool minutesEnter = isEnterOf(*head, minutes_);
    if (!minutesEnter && !isEnterOf(*head, seconds_))
        return 0;
    normalise();
    peekInput(true);
    pushWidgetEvent(static_cast<uint32_t>(id_), WIDGET_CHANGED);
    if (minutesEnter)
        seconds_.focus();
    return 0;
}

void MenuNumberField::normalise() {
    showPart(minutes_, partValue(minutes_));
    showPart(seconds_, partValue(seconds_));
}

void MenuNumberField::setSeconds(int32_t n) {
    // Whole hours drop out: 3725 seconds are 62 minutes and 5 seconds, shown as 02:05.
    showPart(minutes_, n / 60 % 60);
    showPart(seconds_, n % 60);
}

int32_t MenuNumberField::seconds() const {
    return partValue(minutes_) * 60 + partValue(seconds_);
}

void MenuNumberField::setEnabled(bool enabled) {
    minutes_.setEnabled(enabled);
    seconds_.setEnabled(enabled);
}
