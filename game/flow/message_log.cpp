// Posting to the message log: the formatted text, the text values put in at once, and the queue that
// the interface shows one line at a time.
#include "game/flow/flow.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

MessageLog messageLog;

namespace {

// Texts handed over as values: slot = value % MESSAGE_TEXT_VALUES, valid while the slot still holds
// that value.
struct TextValue {
    uint32_t value = 0;
    std::string text;
};
TextValue g_textValues[MessageLog::MESSAGE_TEXT_VALUES];
// Text values have the top bit set, so that a player number or a count in a value never reads as a
// text.
constexpr uint32_t TEXT_VALUE_BIT = 0x80000000u;
uint32_t g_nextTextValue = TEXT_VALUE_BIT;

// A text whose values refer to texts that refer back could grow without end: after this many
// substitutions the remaining marks are dropped.
constexpr int TEXT_SUBSTITUTIONS_MAX = 64;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Replaces every "\x01 vD" (blanks and the letter optional) with the text of current value D.
void substituteTextValues(std::string& text, const uint32_t (&values)[MESSAGE_VALUE_COUNT]) {
    for (int round = 0;; ++round) {
        const size_t mark = text.find(MESSAGE_TEXT_VALUE_MARK);
        if (mark == std::string::npos)
            return;
        size_t end = mark + 1;
        while (end < text.size() && isBlank(text[end]))
            ++end;
        if (end < text.size() && (text[end] == 'v' || text[end] == 'V'))
            ++end;
        const char* inserted = nullptr;
        if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            inserted = MessageLog::textOfValue(values[text[end] - '0']);
            ++end;
        }
        if (round >= TEXT_SUBSTITUTIONS_MAX)
            inserted = nullptr;
        text.replace(mark, end - mark, inserted != nullptr ? inserted : "");
    }
}

} // namespace

uint32_t MessageLog::textValue(const char* text) {
    const uint32_t value = g_nextTextValue;
    g_nextTextValue = g_nextTextValue == UINT32_MAX ? TEXT_VALUE_BIT : g_nextTextValue + 1;
    TextValue& slot = g_textValues[value % MESSAGE_TEXT_VALUES];
    slot.value = value;
    slot.text = text != nullptr ? text : "";
    return value;
}

const char* MessageLog::textOfValue(uint32_t value) {
    if ((value & TEXT_VALUE_BIT) == 0)
        return nullptr;
    const TextValue& slot = g_textValues[value % MESSAGE_TEXT_VALUES];
    return slot.value == value ? slot.text.c_str() : nullptr;
}

void MessageLog::addf(int32_t x, int32_t y, const char* format, ...) {
    char buffer[MESSAGE_FORMAT_BYTES];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    add(x, y, buffer);
}

void MessageLog::add(int32_t x, int32_t y, const char* text) {
    MessageRecord record;
    record.text = text != nullptr ? text : "";
    substituteTextValues(record.text, values);
    record.x = x;
    record.y = y;
    std::memcpy(record.values, values, sizeof values);
    queue.push_back(std::move(record));
}

void MessageLog::addChat(int32_t x, int32_t y, uint32_t sender, const char* text) {
    MessageRecord record;
    record.text = text != nullptr ? text : "";
    record.x = x;
    record.y = y;
    std::memcpy(record.values, values, sizeof values);
    record.chat = true;
    record.sender = sender;
    queue.push_back(std::move(record));
}
