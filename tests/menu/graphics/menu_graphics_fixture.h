#pragma once
// What the menu graphics tests share: a test folder mounted as the data search path, the 800 x 600
// draw back-end as the menu's screen (5-6-5 unless a test sets other masks), and pictures encoded by the
// sprite tools into the menu's files.
#include "draw/draw.h"
#include "draw/draw_local.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/sprite/sprite_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

// The work screen's background in every test.
constexpr uint16_t MENU_TEST_GROUND = 0x1234;

class MenuGraphicsTest : public FileTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Mounts the test folder (after the files are written: a mount indexes what is there).
    void mount();
    void setMasks(uint32_t red, uint32_t green, uint32_t blue) {
        desc->draw.setPixelFormatMasks(red, green, blue);
    }

    // The work screen pixel at a screen position.
    uint16_t& work(int32_t x, int32_t y);
    // The whole work ring, for comparisons.
    std::vector<uint16_t> workRing() const;

  public:
    // A direct-colour frame of the 5-6-5 pixels (row by row; 0xF81F transparent), placed at (x, y).
    static std::vector<uint8_t> directFrame(int32_t width, int32_t height,
                                            const std::vector<uint16_t>& pixels, int32_t x = 0,
                                            int32_t y = 0);
    // A glyph frame: 7-bit palette runs, index 1 where `ink` is set.
    static std::vector<uint8_t> glyphFrame(int32_t width, int32_t height, const std::vector<bool>& ink,
                                           int32_t x = 0, int32_t y = 0);

  protected:
    ScreenDesc* desc = nullptr;
};

// A menu pack: one u32 offset per frame, then the frames.
std::vector<uint8_t> menuPackBytes(const std::vector<std::vector<uint8_t>>& frames);
