/*
 * Sets up and clears away the global state that widget tests run on: input ring, hot regions,
 * frame clock, mounted data, fonts and the draw back-end. It also makes button packs and a test
 * font with the sprite encoder, so no art files are needed. A test that draws text first writes
 * its data, then calls mount, openScreen and useTestFont in that order. Colours and pixels are
 * compared in the window's own 16-bit format.
 */
#include "tests/menu/widgets/widget_fixture.h"

#include "draw/draw.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "menu/widgets/jpeg_picture.h"
#include "menu/widgets/menu_text_input.h"
#include "menu/widgets/widget_events.h"
#include "platform/ddraw/ddraw_testing.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"

#include <algorithm>
#include <filesystem>

MemoryPack::MemoryPack(const std::vector<MenuFrameRect>& rects, const std::vector<uint32_t>& colours) {
    for (const MenuFrameRect& rect : rects) {
        // frames_.size() is the index of the frame being made. With two colours the third frame
        // takes the second one. The list must hold at least one colour.
        const uint32_t rgb = colours[std::min(frames_.size(), colours.size() - 1)];
        SpriteEncodeOptions options;
        options.encoding = SpriteEncoding::DIRECT;
        options.trim = false;
        // The frame's offsets are its place on the screen.
        options.hotX = -rect.x;
        options.hotY = -rect.y;
        frames_.push_back(encodeSpriteFrame(SpritePicture(rect.w, rect.h, rgb), options));
    }
    pack_.create(static_cast<int32_t>(frames_.size()));
    // The pack is given addresses inside frames_. That member is declared before pack_, so its
    // bytes outlive the pack.
    for (size_t i = 0; i < frames_.size(); ++i)
        pack_.setFrame(static_cast<int32_t>(i), reinterpret_cast<const SpriteFrame*>(frames_[i].data()));
}

namespace {

// A glyph of the test font: 7-bit palette runs, ink at index 1 (the font's colour).
std::vector<uint8_t> glyphFrame(bool ink) {
    static const SpritePalette palette({0x0000, 0xFFFF});
    // The blank is all key colour, so it keeps its width without showing ink.
    const SpritePicture picture(TEST_GLYPH_WIDTH, TEST_GLYPH_HEIGHT, ink ? 0xFFFFFF : SPRITE_KEY_RGB);
    return encodeSpriteFrame(picture, {.encoding = SpriteEncoding::RLE7, .trim = false, .palette = &palette});
}

// The test font's pack: a u32 offset per glyph, then the glyphs.
Bytes testFontPack() {
    std::vector<std::vector<uint8_t>> glyphs;
    for (int c = 0; c < 256; ++c)
        glyphs.push_back(glyphFrame(c != ' '));
    ByteWriter out;
    // Offsets count from the start of the pack, so the first glyph lies right behind the table, at
    // 4 * 256 = 1024.
    uint32_t offset = static_cast<uint32_t>(4 * glyphs.size());
    for (const std::vector<uint8_t>& glyph : glyphs) {
        out.writeU32(offset);
        offset += static_cast<uint32_t>(glyph.size());
    }
    for (const std::vector<uint8_t>& glyph : glyphs)
        out.writeBytes(glyph.data(), glyph.size());
    return out.take();
}

} // namespace

WidgetTest::WidgetTest() {
    InputEvents::clear();
    HotRegions::clear();
    g_menuTextInput = false;
    mouseInput = MouseInput{};
    resetJpegPictures();
    win32SetFrameClock(1);
    makeFolder("data");
    data("testfont.pck", testFontPack());
}

WidgetTest::~WidgetTest() {
    InputEvents::clear();
    HotRegions::clear();
    resetJpegPictures();
    unmountAll();
    win32SetFrameClock(0);
    // The fonts and the screen pointer are global, so they are released before the back-end
    // closes.
    for (int id = 0; id < MENU_FONT_COUNT; ++id)
        menuFont(static_cast<MenuFontId>(id)).free();
    g_menuScreen = nullptr;
    // Null in a test that never opened a screen.
    if (screen_ != nullptr) {
        screen_->draw.closeDirectDraw();
        ddrawTestReset();
    }
}

void WidgetTest::removeData(const std::string& name) {
    std::filesystem::remove(path("data/" + name));
}

void WidgetTest::mount() {
    // Makes a second call possible after more data was written, with this folder as the only one
    // mounted.
    unmountAll();
    ASSERT_NE(mountDirectory((root_ + "/data/").c_str(), ""), 0u);
}

void WidgetTest::openScreen(const DisplayMasks& masks) {
    ddrawTestReset();
    // The masks have to be in the window before openDirectDraw is given it.
    window_.displayRedMask = masks.red;
    window_.displayGreenMask = masks.green;
    window_.displayBlueMask = masks.blue;
    screen_ = KZDraw_Init();
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(screen_->draw.openDirectDraw(&window_, 0), 1);
    ASSERT_EQ(screen_->draw.setVideoMode(MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT), 1);
    ASSERT_EQ(screen_->ringOrigin, 0); // the menu never scrolls: screen rows are buffer rows
    g_menuScreen = screen_;
    resetMenuClip();
}

MenuFont& WidgetTest::useTestFont(MenuFontId id, uint8_t r, uint8_t g, uint8_t b) {
    MenuFont& font = menuFont(id);
    font.load("testfont", MenuFontKind::SPRITE_PACK);
    font.prepare();
    font.setColour(r, g, b);
    return font;
}

uint16_t WidgetTest::colour(uint8_t r, uint8_t g, uint8_t b) const {
    return displayColour(*screen_, r, g, b);
}

uint16_t WidgetTest::pixel(int32_t x, int32_t y) const {
    // The pitch is in bytes and a pixel takes two, so half of it is the step from row to row.
    return screen_->workBuffer[static_cast<size_t>(y) * (screen_->pitch / 2) + x];
}

void WidgetTest::clearScreen() {
    screen_->draw.fillRect(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT, 0);
}

void WidgetTest::advanceTo(uint32_t ms) {
    // Does nothing when the clock already stands at ms or later.
    while (timeGetTime() < ms)
        win32AdvanceFrameClock();
}

void WidgetTest::takeWidgetEvents() {
    std::vector<InputEvent> all;
    InputEvent event{};
    // The ring is emptied before anything is put back; pushing inside this loop would feed it the
    // same events again.
    while (InputEvents::pop(&event, 1) != 0)
        all.push_back(event);
    for (const InputEvent& kept : all) {
        if (kept.source == MENU_WIDGET_EVENT)
            told_.emplace_back(kept.code, kept.x);
        else
            InputEvents::push(kept.source, kept.code, kept.x, kept.y);
    }
}

int32_t WidgetTest::runAndRead(MenuWidget& widget) {
    const int32_t result = widget.run();
    takeWidgetEvents();
    return result;
}
