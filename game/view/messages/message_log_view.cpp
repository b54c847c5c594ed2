// The message log on the battle screen: one queued message becomes a line at a time, at least the
// interval apart; older lines rise and leave at the screen's top.
#include "engine/settings/settings.h"
#include "game/flow/flow.h"
#include "game/view/messages/message_text.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t MESSAGE_LINE_X = 10;
constexpr int32_t MESSAGE_LINE_ABOVE_BOTTOM = 160; // baseline of a new line above the screen's bottom
constexpr int32_t MESSAGE_LINE_RISE = 16;
constexpr size_t MESSAGE_SHOWN_BYTES = 267;

MessageText* asMessageLine(ScreenElement* element) {
    if (element->layer < MESSAGE_LAYER_FIRST || element->layer > MESSAGE_LAYER_LAST)
        return nullptr;
    return dynamic_cast<MessageText*>(element);
}

// Every message line rises; one whose top leaves the screen is removed and freed.
void raiseLines() {
    for (ScreenElement* element = Screen::topElement(); element != nullptr;) {
        ScreenElement* next = element->lower;
        if (MessageText* line = asMessageLine(element)) {
            line->moveBy(0, -MESSAGE_LINE_RISE);
            if (line->top < 0) {
                Screen::removeElement(*line);
                delete line;
            }
        }
        element = next;
    }
}

} // namespace

void MessageLog::open() {
    capacity = MESSAGE_CAPACITY;
    displayTime = readSettingInt(Str::fromResource(STR_SETTING_MESSAGE_TIME), MESSAGE_TIME_DEFAULT);
    interval = readSettingInt(Str::fromResource(STR_SETTING_MESSAGE_INTERVAL), MESSAGE_INTERVAL_DEFAULT);
    countdown = 0;
}

void MessageLog::update() {
    if (countdown > 0)
        --countdown;
    if (queue.empty() || countdown > 0)
        return;
    const MessageRecord record = std::move(queue.front());
    queue.pop_front();
    std::memcpy(values, record.values, sizeof values);
    raiseLines();
    const std::string shown(record.text, 0, MESSAGE_SHOWN_BYTES);
    const int32_t baseline = Screen::height() - MESSAGE_LINE_ABOVE_BOTTOM;
    auto* line = new MessageText;
    const bool built =
        record.chat ? line->buildChat(MESSAGE_LINE_X, baseline, record.sender, shown.c_str())
                    : line->build(MESSAGE_LINE_X, baseline, shown.empty() ? " " : shown.c_str(), values);
    if (built)
        line->show();
    else
        delete line; // a line without characters is not shown
    if (record.x != -1 || record.y != -1)
        Minimap::blinkAtCell(record.x, record.y, 0);
    countdown = interval;
}

void MessageLog::close() {
    for (ScreenElement* element = Screen::topElement(); element != nullptr;) {
        ScreenElement* next = element->lower;
        if (MessageText* line = asMessageLine(element)) {
            Screen::removeElement(*line);
            delete line;
        }
        element = next;
    }
}

void openMessageLog() {
    messageLog.open();
}

void closeMessageLog() {
    messageLog.close();
}

void updateMessageLog(uint32_t) {
    messageLog.update();
}
