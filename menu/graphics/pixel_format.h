#pragma once
// The display's pixel format as the menu reads it from the screen descriptor, and the conversions of
// the system's 5-6-5 colours and of 8-bit channels into it. Every conversion works from each channel's
// mask and shift, so 5-6-5, 5-5-5 and swapped channel orders all come out right.
#include <cstdint>

struct ScreenDesc;

// A 5-6-5 pixel in the display's format (masks and shifts of the screen descriptor).
uint16_t toDisplayPixel(const ScreenDesc& screen, uint16_t pixel565);
// 8-bit channels in the display's format: each channel shifted left by 8, right by its shift, masked.
uint16_t displayColour(const ScreenDesc& screen, uint8_t r, uint8_t g, uint8_t b);
// The 8-bit value of a display pixel's red, green or blue channel (the inverse of displayColour).
uint8_t displayRed(const ScreenDesc& screen, uint16_t pixel);
uint8_t displayGreen(const ScreenDesc& screen, uint16_t pixel);
uint8_t displayBlue(const ScreenDesc& screen, uint16_t pixel);
// True when the display is 5-6-5 and nothing needs converting.
bool isDisplay565(const ScreenDesc& screen);
