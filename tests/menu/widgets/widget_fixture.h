#pragma once
// What the widget tests share: a data folder of the test mounted as the file index, an empty input
// ring and region list, the frame clock on, a real 800 x 600 draw back-end on a headless window of a
// chosen pixel format, and in-memory button packs of positioned frames.
#include "draw/screen_desc.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/widgets/menu_widget.h"
#include "platform/win32/win32.h"
#include "tests/engine/file/file_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MenuFrameRect {
    int32_t x, y, w, h;
};

// A button pack made in memory: frame i is a plain rectangle of one colour at its place, the colour of
// its index in `colours` (0xRRGGBB), or of the last one given.
class MemoryPack {
  public:
    explicit MemoryPack(const std::vector<MenuFrameRect>& rects,
                        const std::vector<uint32_t>& colours = {0x3060C0});
    SpritePack& pack() { return pack_; }

  private:
    std::vector<std::vector<uint8_t>> frames_;
    SpritePack pack_;
};

// The test font ("testfont.pck", a sprite-pack font): every glyph is a block of ink this size, except
// the blank, which is as wide and has no ink.
constexpr int32_t TEST_GLYPH_WIDTH = 8;
constexpr int32_t TEST_GLYPH_HEIGHT = 10;

// Display formats by channel masks.
struct DisplayMasks {
    uint32_t red, green, blue;
};
constexpr DisplayMasks MASKS_565 = {0xF800, 0x07E0, 0x001F};
constexpr DisplayMasks MASKS_555 = {0x7C00, 0x03E0, 0x001F};

class WidgetTest : public FileTest {
  protected:
    WidgetTest();
    ~WidgetTest() override;

    void data(const std::string& name, const std::string& text) { writeFile("data/" + name, text); }
    void data(const std::string& name, const Bytes& bytes) { writeFile("data/" + name, bytes); }
    void removeData(const std::string& name);
    // Mounts the data folder as the whole file index.
    void mount();
    // Opens the 800 x 600 back-end on a window of that format; g_menuScreen points at it.
    void openScreen(const DisplayMasks& masks);
    // Loads the test font into one of the menu's fonts, in a colour (after mount and openScreen).
    MenuFont& useTestFont(MenuFontId id, uint8_t r, uint8_t g, uint8_t b);
    // The display pixel of a colour, and the work screen's pixel at (x, y).
    uint16_t colour(uint8_t r, uint8_t g, uint8_t b) const;
    uint16_t pixel(int32_t x, int32_t y) const;
    void clearScreen();
    // Advances the frame clock (1 ms a frame) to `ms`.
    void advanceTo(uint32_t ms);
    uint32_t now() const { return timeGetTime(); }

    // Takes the widget events out of the ring, as a screen reading them would, and adds them to told_
    // as (id, code) pairs; other events stay in the ring in their order.
    void takeWidgetEvents();
    // Runs the widget, then takes the widget events it told; its result.
    int32_t runAndRead(MenuWidget& widget);

    std::vector<std::pair<uint32_t, int32_t>> told_;

    Win32Window window_;
    ScreenDesc* screen_ = nullptr;
};
