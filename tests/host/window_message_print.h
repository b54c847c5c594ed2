/*
 * Prints a window message in hex for GoogleTest, which finds PrintTo by its argument's type, then
 * returns the stream to decimal.
 */
#pragma once
// Readable window messages in test failures.
#include "host/message_translation.h"

#include <ios>
#include <ostream>

inline void PrintTo(const WindowMessage& message, std::ostream* out) {
    *out << std::hex << "{msg 0x" << message.message << " w=0x" << message.wParam << " l=0x"
         << static_cast<uintptr_t>(message.lParam) << "}" << std::dec;
}
