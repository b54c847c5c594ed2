#pragma once
// Input events from window messages.
#include <cstdint>

namespace InputEvents {
// Bit 0 mouse events, bit 1 keyboard events, bit 2 timer events; 0 removes the message handler.
void setMouseMode(uint32_t mode);
} // namespace InputEvents
