// Stand-ins of the menu's graphics and input access for the widget tests, until those are built:
// in-memory sprite packs, fonts whose glyphs are all STAND_IN_GLYPH_WIDTH wide and which note what they
// draw, the pixel format's channel conversion, and the peek at the input ring.
#include "tests/menu/widgets/graphics_stand_ins.h"

#include "draw/screen_desc.h"
#include "engine/font/utf8.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/pixel_format.h"

#include <cstring>

// One list serves the whole program and only grows here, so a test that compares it must clear
// earlier entries itself.
std::vector<DrawnText>& drawnTexts() {
    static std::vector<DrawnText> texts;
    return texts;
}

// Reads no file and leaves the frames as they are; tests fill a pack through create and setFrame.
bool SpritePack::load(const char*, bool) {
    return true;
}

// Null means either an index out of range or a slot that create made and setFrame has not filled.
const SpriteFrame* SpritePack::frame(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(frames_.size()))
        return nullptr;
    return frames_[static_cast<size_t>(index)];
}

int32_t SpritePack::count() {
    return static_cast<int32_t>(frames_.size());
}

void SpritePack::setPixelFormat() {}

void SpritePack::create(int32_t count) {
    free();
    frames_.assign(static_cast<size_t>(count), nullptr);
    loaded_ = true;
    external_ = true;
}

// Keeps the pointer without copying, so the frame must outlive its use in the pack; an index out
// of range is ignored.
void SpritePack::setFrame(int32_t index, const SpriteFrame* frame) {
    if (index >= 0 && index < static_cast<int32_t>(frames_.size()))
        frames_[static_cast<size_t>(index)] = frame;
}

// Forgets the frame pointers but does not delete the frames, which belong to the caller.
void SpritePack::free() {
    frames_.clear();
    data_.clear();
    loaded_ = false;
    external_ = false;
}

void MenuFont::setColourRaw(uint16_t displayColour) {
    colour_ = displayColour;
}

int32_t MenuFont::charWidth(uint32_t) const {
    return STAND_IN_GLYPH_WIDTH;
}

// Counts characters, not bytes: a two-byte letter adds one glyph width.
int32_t MenuFont::textWidth(const char* text) const {
    int32_t width = 0;
    for (const char* at = text; *at != '\0'; at = utf8Next(at))
        width += STAND_IN_GLYPH_WIDTH;
    return width;
}

void MenuFont::drawChar(int32_t x, int32_t y, uint32_t character) {
    // The zeroed extra byte keeps even the longest encoded character terminated.
    char text[UTF8_MAX_LENGTH + 1] = {};
    utf8Encode(text, static_cast<int32_t>(character));
    drawnTexts().push_back({this, x, y, text});
}

void MenuFont::drawText(int32_t x, int32_t y, const char* text, int32_t) {
    drawnTexts().push_back({this, x, y, text});
}

// Each id always gives the same object, so the font pointer noted with a drawn text can be
// compared with its address.
MenuFont& menuFont(MenuFontId id) {
    static MenuFont fonts[MENU_FONT_COUNT];
    return fonts[id];
}

// Each value is moved to the top of 16 bits, shifted down to its channel and masked. With shift 5
// and mask 0x07E0, 0xFF becomes 0xFF00, then 0x07F8, then 0x07E0.
uint16_t displayColour(const ScreenDesc& screen, uint8_t r, uint8_t g, uint8_t b) {
    const auto channel = [](uint8_t value, uint16_t shift, uint16_t mask) {
        return static_cast<uint16_t>(((uint32_t{value} << 8) >> shift) & mask);
    };
    return channel(r, screen.redShift, screen.redMask[0]) |
           channel(g, screen.greenShift, screen.greenMask[0]) |
           channel(b, screen.blueShift, screen.blueMask[0]);
}

// The result points to one static event that the next successful call overwrites, so copy what
// must last. Without drop the event stays in the ring.
InputEvent* peekInput(bool drop) {
    static InputEvent head;
    if (InputEvents::pop(&head, drop ? 1 : 0) == 0)
        return nullptr;
    return &head;
}
