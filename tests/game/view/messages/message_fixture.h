#pragma once
// What the message log's and the chat line's tests share: the recording screen with the screen manager
// started, a text font of ours for the message lines and the chat line (6-pixel glyphs standing 7
// pixels above the pen), and a clock the test sets.
#include "engine/font/font.h"
#include "game/view/messages/message_text.h"
#include "platform/win32/win32.h"
#include "tests/game/view/screen_test_support.h"
#include "tools/sprite/loadscr_writer.h"

#include <gtest/gtest.h>

#include <vector>

constexpr int32_t TEST_GLYPH_ADVANCE = 6;
constexpr int32_t TEST_GLYPH_HEIGHT = 7;

class MessageFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        fontBytes_ = writeTextFont(loadScreenGlyphs(), 7, 9);
        ASSERT_NE(fontOpen(&font_, fontBytes_.data(), static_cast<uint32_t>(fontBytes_.size())), 0u);
        setMessageTextFont(&font_);
        g_now = 1000;
        win32SetClock(clock);
    }
    void TearDown() override {
        win32SetClock(nullptr);
        setMessageTextFont(nullptr);
        ScreenFixture::TearDown();
    }

    static DWORD clock() { return g_now; }
    static inline DWORD g_now = 0;

    std::vector<uint8_t> fontBytes_;
    Font font_{};
};
