/*
 * Turns text into one input event per decoded character, and peeks at the ring without taking
 * anything out.
 */
#include "tests/menu/widgets/edit_field_fixture.h"

#include "engine/font/utf8.h"

void EditFieldTest::type(const std::string& text) {
    for (const char* at = text.c_str(); *at != '\0'; at = utf8Next(at))
        InputEvents::push(SOURCE_UNICODE, static_cast<uint32_t>(utf8Decode(at)), 0, 0);
}

bool EditFieldTest::ringHoldsEvent() {
    InputEvent event{};
    return InputEvents::pop(&event, 0) != 0;
}
