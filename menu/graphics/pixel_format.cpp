#include "menu/graphics/pixel_format.h"

#include "draw/screen_desc.h"

namespace {

// One channel of the display: its mask and the zero bits above its highest mask bit.
struct Channel {
    uint16_t mask;
    uint16_t shift;
};

constexpr Channel RED_565{0xF800, 0};
constexpr Channel GREEN_565{0x07E0, 5};
constexpr Channel BLUE_565{0x001F, 11};

Channel red(const ScreenDesc& screen) {
    return {screen.redMask[0], screen.redShift};
}
Channel green(const ScreenDesc& screen) {
    return {screen.greenMask[0], screen.greenShift};
}
Channel blue(const ScreenDesc& screen) {
    return {screen.blueMask[0], screen.blueShift};
}

// An 8-bit value placed in the channel: its top bits land on the mask.
uint16_t place(Channel channel, uint8_t value) {
    return static_cast<uint16_t>(((uint32_t{value} << 8) >> channel.shift) & channel.mask);
}

// The channel's bits of a pixel as an 8-bit value (the bits below the channel's width zero).
uint8_t take(Channel channel, uint16_t pixel) {
    return static_cast<uint8_t>(((uint32_t{pixel} & channel.mask) << channel.shift) >> 8);
}

} // namespace

uint16_t displayColour(const ScreenDesc& screen, uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(place(red(screen), r) | place(green(screen), g) | place(blue(screen), b));
}

uint16_t toDisplayPixel(const ScreenDesc& screen, uint16_t pixel565) {
    if (isDisplay565(screen))
        return pixel565;
    return displayColour(screen, take(RED_565, pixel565), take(GREEN_565, pixel565),
                         take(BLUE_565, pixel565));
}

uint8_t displayRed(const ScreenDesc& screen, uint16_t pixel) {
    return take(red(screen), pixel);
}
uint8_t displayGreen(const ScreenDesc& screen, uint16_t pixel) {
    return take(green(screen), pixel);
}
uint8_t displayBlue(const ScreenDesc& screen, uint16_t pixel) {
    return take(blue(screen), pixel);
}

bool isDisplay565(const ScreenDesc& screen) {
    return screen.redMask[0] == RED_565.mask && screen.greenMask[0] == GREEN_565.mask &&
           screen.blueMask[0] == BLUE_565.mask;
}
