#pragma once
// MessageBoxWindow: the window of one message box. The boxes share the "msgb.dat" block, loaded while
// at least one box is open; each further box opens 16 pixels right of and below the one before and
// lies above it.
#include "game/view/message_box/message_box.h"
#include "game/view/screen/window.h"

#include <cstdint>
#include <vector>

constexpr const char* MESSAGE_BOX_FILE = "msgb.dat";
// Entries of "msgb.dat".
constexpr int32_t MSGB_PALETTE = 0;
constexpr int32_t MSGB_RECTS = 1;
constexpr int32_t MSGB_BACKGROUND = 2;
constexpr int32_t MSGB_TEXT_FONT = 3;
constexpr int32_t MSGB_TEXT_COLOURS = 4;
constexpr int32_t MSGB_BUTTON_FONT = 5;
constexpr int32_t MSGB_BUTTON_ACTIVE = 6;
constexpr int32_t MSGB_BUTTON_NORMAL = 7;
// Rectangles of its table: the text, the one button of a one-button box, the two of a two-button box.
constexpr int32_t MSGB_RECT_TEXT = 2;
constexpr int32_t MSGB_RECT_ONE_BUTTON = 3;
constexpr int32_t MSGB_RECT_FIRST_BUTTON = 4;
constexpr int32_t MSGB_RECT_SECOND_BUTTON = 5;
constexpr int32_t MSGB_RECTS_USED = 6;
// The answers: the first button or Enter, the second button or Escape.
constexpr int32_t MESSAGE_BOX_ANSWER_FIRST = 1;
constexpr int32_t MESSAGE_BOX_ANSWER_SECOND = 2;
constexpr uint8_t MESSAGE_BOX_TEXT_ID = 99;
// The box lies below windows of this layer and above those below it, at LAYER_MESSAGE_BOX at least.
constexpr int32_t LAYER_MESSAGE_BOX_CEILING = 540;
constexpr int32_t LAYER_MESSAGE_BOX = 440;
// Controls of groups up to this are the box's own.
constexpr int32_t MESSAGE_BOX_CONTROL_GROUP = 10000;

// Boxes live on the tagged heap: openMessageBox makes them, and a box frees itself when it answers.
class MessageBoxWindow : public Window {
  public:
    // A new box on the tagged heap under the tag; null when memory runs out.
    static MessageBoxWindow* make(const char* tag);
    // Closes the box when it is open and frees it.
    static void dispose(MessageBoxWindow* box);

    // Builds and shows the box; false, and no box on the screen, when "msgb.dat" is missing or
    // damaged or the window cannot be made.
    [[nodiscard]] bool open(uint32_t windowId, const char* text, uint32_t button1, uint32_t button2,
                            bool isModal);
    // Deletes the controls and takes the box off the screen; the last box to close frees the block.
    void close();

    void drawBackground() override;
    int32_t onKey(const InputEvent& event) override;
    int32_t offerEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override;

    // Where the n-th open box (1 for the first) of the size lies, with the block's frame origin (x0,
    // y0), on a screen of the size.
    static PixelRect placement(int32_t n, int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t screenW,
                               int32_t screenH);
    // The layer of a new box over the screen's windows.
    static int32_t layerAboveWindows();
    // Boxes open now, and whether the block is loaded.
    static int32_t openCount();
    static bool blockLoaded();

    uint32_t button1Text = 0;
    uint32_t button2Text = 0;
    uint8_t escapeAllowed = 0;

  private:
    bool isOpen_ = false;
    std::vector<PixelRect> table_;
};
