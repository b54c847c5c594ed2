#pragma once
// MenuMessageBox: the module's one message box, drawn over the current screen with the screen behind it
// darkened. It shows a text with no button, OK, Cancel, or Yes and No. A box without the non-blocking
// bit stops the controller until it is answered; a non-blocking one (a notice) lets it run.
#include "menu/widgets/menu_widget.h"

#include <cstdint>
#include <memory>

// The flags of show: the button set in the low four bits, and the non-blocking bit.
constexpr uint32_t MSGBOX_NO_BUTTONS = 0;
constexpr uint32_t MSGBOX_OK = 1;
constexpr uint32_t MSGBOX_CANCEL = 2;
constexpr uint32_t MSGBOX_YES_NO = 3;
constexpr uint32_t MSGBOX_BUTTON_MASK = 0x0F;
constexpr uint32_t MSGBOX_NON_BLOCKING = 0x10;
// The box's commands: OK and Yes, Cancel and No.
constexpr uint32_t MSGBOX_COMMAND_YES = 179;
constexpr uint32_t MSGBOX_COMMAND_NO = 180;
// The text buffer, terminator included.
constexpr int32_t MSGBOX_TEXT_SIZE = 256;

class MenuMessageBox : public MenuWidget {
  public:
    MenuMessageBox();
    ~MenuMessageBox() override;

    int32_t kind() const override { return MENU_KIND_MESSAGE_BOX; }
    // Shows an already looked-up (or formatted) text, cut to MSGBOX_TEXT_SIZE - 1 bytes on a character
    // boundary, with the button set and bits of flags.
    void show(const char* text, uint32_t flags);
    void hide();
    // Once a pass of the menu's input loop: runs the shown box's buttons; a click answers and hides it.
    void update();
    void draw() override;
    // Copies the whole work screen into the background buffer before the box is drawn, and back after.
    void saveScreen();
    void restoreScreen();
    // Frees what the box made for itself (its button packs point into the menu's packs); the next show
    // prepares it again.
    void release();

    bool visible() const { return visible_; }
    bool nonBlocking() const { return (flags_ & MSGBOX_NON_BLOCKING) != 0; }
    // Shown and blocking: the current screen is neither drawn nor run.
    bool blocking() const { return visible_ && !nonBlocking(); }
    uint32_t flags() const { return flags_; }
    // 1 after OK or Yes, 0 otherwise; reset on every update.
    int32_t answer() const { return answer_; }
    const char* text() const { return text_; }

  private:
    struct Parts;
    void prepare();

    std::unique_ptr<Parts> parts_;
    char text_[MSGBOX_TEXT_SIZE] = {};
    uint32_t flags_ = 0;
    bool visible_ = false;
    int32_t answer_ = 0;
};

extern MenuMessageBox menuMessageBox;

// Shows the menu text of the key (the key itself when the table lacks it).
void showMenuMessage(const char* key, uint32_t flags);
