#pragma once
// MessageText: one line of the message log on the battle screen. Built from markup into chunks drawn
// one after the other on a baseline, fully visible for the log's display time, then fading out in
// steps of 64 ms until it leaves the screen and frees itself.
#include "game/view/messages/message_markup.h"
#include "game/view/screen/screen_element.h"

#include <cstdint>
#include <vector>

struct Font;

// Fade levels: a new line starts above every level drawn, a shown line is at FULL, and a line whose
// level would drop below GONE is removed.
constexpr int32_t MESSAGE_FADE_NEW = 127;
constexpr int32_t MESSAGE_FADE_FULL = 31;
constexpr int32_t MESSAGE_FADE_GONE = 3;
constexpr int32_t MESSAGE_FADE_STEP_SHIFT = 6; // one level every 64 ms
constexpr int32_t MESSAGE_TEXT_SPACING = 2;
// The layers message lines take in turn; every element between them is a message line.
constexpr int32_t MESSAGE_LAYER_FIRST = 60;
constexpr int32_t MESSAGE_LAYER_LAST = 299;

class MessageText : public ScreenElement {
  public:
    // Interprets the text and lays the chunks out from (x, baseline y); false (nothing is placed)
    // when no chunk results or there is no font to measure them with.
    [[nodiscard]] bool build(int32_t atX, int32_t baselineY, const char* text, const uint32_t (&values)[10]);
    // A player's chat line at (x, baseline y): the sender's name and a colon in the sender's colour,
    // then the text in the default colour, both as they stand: a peer's name and text carry no markup.
    [[nodiscard]] bool buildChat(int32_t atX, int32_t baselineY, uint32_t sender, const char* text);
    // Adds the built line to the screen on the next message layer.
    void show();

    // Fades with the clock; a line that has faded out leaves the screen and is deleted.
    void tick(uint32_t tickRan) override;
    void drawPicture() override;
    void drawPictureInto(Window& window) override;

    // The value that lets the background through: 0 draws the glyphs fully, larger values fade them.
    int32_t fadeValue() const {
        return MESSAGE_FADE_FULL - (level < MESSAGE_FADE_FULL ? level : MESSAGE_FADE_FULL);
    }

    std::vector<MarkupChunk> chunks;
    int32_t level = MESSAGE_FADE_NEW;
    uint32_t startTime = 0; // timeGetTime when built

  protected:
    bool hasPicture() const override { return !chunks.empty(); }

  private:
    // Places the chunks from (x, baseline y); false when there are none.
    bool layOut(int32_t atX, int32_t baselineY);
};

// The font message lines start in; null uses the interface's message font. For tools and tests that
// have no interface resources.
void setMessageTextFont(const Font* font);
const Font* messageTextFont();
// The layer the next message line takes (MESSAGE_LAYER_FIRST..MESSAGE_LAYER_LAST, in turn).
int32_t nextMessageLayer();
