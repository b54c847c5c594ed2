// The clipboard read through SDL's own clipboard, under SDL's dummy video driver (which keeps the
// clipboard in memory, so the test needs no display).
#include "platform/win32/clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class ClipboardTest : public ::testing::Test {
  protected:
    void startVideo() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

TEST_F(ClipboardTest, WithoutSdlsVideoThereIsNoClipboard) {
    std::string text = "left over";
    EXPECT_FALSE(readClipboardText(text));
    EXPECT_EQ(text, "");
}

TEST_F(ClipboardTest, TheClipboardsTextArrivesAsUtf8) {
    startVideo();
    ASSERT_EQ(SDL_SetClipboardText("Gr\xC3\xBC\xC3\x9F"
                                   "e \xE6\x97\xA5"),
              0);
    std::string text;
    EXPECT_TRUE(readClipboardText(text));
    EXPECT_EQ(text, "Gr\xC3\xBC\xC3\x9F"
                    "e \xE6\x97\xA5");
}

TEST_F(ClipboardTest, AnEmptyClipboardHoldsNoText) {
    startVideo();
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    std::string text = "left over";
    EXPECT_FALSE(readClipboardText(text));
    EXPECT_EQ(text, "");
}

} // namespace
