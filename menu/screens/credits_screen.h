#pragma once
// CreditsScreen: the credits scroll up over the background until they are gone, or until a click or
// Escape; a key typed on the way can bring up the hidden credits instead.
#include "menu/widgets/screen_group.h"

#include <cstdint>
#include <string>
#include <vector>

// The scroll position the credits start at, and the step between two lines.
constexpr int32_t CREDITS_START_Y = 600;
constexpr int32_t CREDITS_LINE_STEP = 22;
// Lines are kept to 63 bytes, and a file to this many lines.
constexpr int32_t CREDITS_LINE_BYTES = 64;
constexpr int32_t CREDITS_MAX_LINES = 1000;
constexpr int32_t CREDITS_TYPED_KEYS = 10;

class CreditsScreen : public ScreenGroup {
  public:
    CreditsScreen();
    ~CreditsScreen() override;
    void activate() override;
    void draw() override;
    // 118 when the credits are left or have scrolled off, else 0.
    int32_t run() override;

    const std::vector<std::string>& lines() const { return lines_; }
    int32_t scroll() const { return scroll_; }

  private:
    void typeKey(uint32_t character);

    std::vector<std::string> lines_;
    int32_t scroll_ = CREDITS_START_Y;
    std::string typed_; // scrambled
};

// The lines of a credits file's bytes, each cut to CREDITS_LINE_BYTES - 1 bytes on a character
// boundary; with a scramble byte, every byte but 0, CR and LF is unscrambled first.
std::vector<std::string> creditLines(const std::vector<uint8_t>& bytes, uint8_t scramble);
