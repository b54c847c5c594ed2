/*
 * Shows a modal-style text box over the menu, with an OK button, a Cancel button, a Yes/No pair or
 * no button. show() stores the text and activates the buttons the flags ask for, update() runs
 * those buttons and turns a press into answer_, and draw() paints the box while it is visible. The
 * buttons, their sprites and the panel live in parts_, which show() builds when needed and
 * release() drops; update() and draw() do nothing without it. A separate pair of methods copies
 * the menu picture to the background buffer and back.
 */
#include "menu/menu_message_box.h"

#include "draw/screen_desc.h"
#include "engine/font/utf8.h"
#include "engine/text/text.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_text_block.h"

#include <cstring>

MenuMessageBox menuMessageBox;

namespace {

// The box's texts in "menufile": the labels Yes, No, OK and Cancel.
constexpr int32_t BOX_TEXT_LINE = 170;
constexpr int32_t BUTTON_FRAMES = 2; // up and pressed

enum BoxButton : int32_t { BUTTON_OK, BUTTON_CANCEL, BUTTON_YES, BUTTON_NO, BUTTON_COUNT };

struct ButtonRow {
    int32_t firstFrame; // of "msgbox_bt.pck"
    uint32_t command;
    int32_t label; // text of the box's block
    int32_t hotkey;
};

// Rows are indexed by BoxButton, so their order must match the enum. OK and Cancel share the
// frames from 4 on and differ in label, while Yes uses frames 0 and 1 and No uses 2 and 3.
constexpr ButtonRow BUTTON_ROWS[BUTTON_COUNT] = {
    {4, MSGBOX_COMMAND_YES, 2, MENU_KEY_ENTER}, // OK
    {4, MSGBOX_COMMAND_NO, 3, MENU_KEY_ESCAPE}, // Cancel
    {0, MSGBOX_COMMAND_YES, 0, MENU_KEY_ENTER}, // Yes
    {2, MSGBOX_COMMAND_NO, 1, MENU_KEY_ESCAPE}, // No
};

// The panel and its tint.
constexpr int32_t PANEL_LEFT = 200;
constexpr int32_t PANEL_TOP = 170;
constexpr int32_t PANEL_RIGHT = 600;
constexpr int32_t PANEL_BOTTOM = 310;
constexpr uint8_t PANEL_GREY = 55;

// The text's lines are centred on this x; their block is centred (roughly) on this y.
constexpr int32_t TEXT_CENTRE_X = 400;
// This is 20 pixels above the panel's own middle, (170 + 310) / 2 = 240.
constexpr int32_t TEXT_MIDDLE_Y = 220;

} // namespace

struct MenuMessageBox::Parts {
    // The buttons receive pointers to these packs, so the packs are declared first: they are built
    // before the buttons and destroyed after them.
    SpritePack packs[BUTTON_COUNT];
    MenuChoice buttons[BUTTON_COUNT] = {
        {&packs[BUTTON_OK], 0, BUTTON_ROWS[BUTTON_OK].command, MenuChoiceStyle::NORMAL},
        {&packs[BUTTON_CANCEL], 0, BUTTON_ROWS[BUTTON_CANCEL].command, MenuChoiceStyle::NORMAL},
        {&packs[BUTTON_YES], 0, BUTTON_ROWS[BUTTON_YES].command, MenuChoiceStyle::NORMAL},
        {&packs[BUTTON_NO], 0, BUTTON_ROWS[BUTTON_NO].command, MenuChoiceStyle::NORMAL},
    };
    MenuFrame panel{PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM};
};

MenuMessageBox::MenuMessageBox() = default;
MenuMessageBox::~MenuMessageBox() = default;

void MenuMessageBox::prepare() {
    parts_ = std::make_unique<Parts>();
    MenuTextBlock texts;
    texts.load(BOX_TEXT_LINE);
    SpritePack& source = menuPack(PACK_MSGBOX_BT);
    // Each button gets a two-frame pack of its own, filled from the shared one: for No, firstFrame
    // 2 puts source frames 2 and 3 into its frames 0 and 1.
    for (int32_t i = 0; i < BUTTON_COUNT; ++i) {
        const ButtonRow& row = BUTTON_ROWS[i];
        SpritePack& pack = parts_->packs[i];
        pack.create(BUTTON_FRAMES);
        for (int32_t frame = 0; frame < BUTTON_FRAMES; ++frame)
            pack.setFrame(frame, source.frame(row.firstFrame + frame));
        const char* label = texts.text(row.label);
        parts_->buttons[i].setLabel(label, label, row.hotkey);
    }
    parts_->panel.setColour(PANEL_GREY, PANEL_GREY, PANEL_GREY);
    MenuWidget::activate();
}

void MenuMessageBox::release() {
    parts_.reset();
    MenuWidget::deactivate();
}

void MenuMessageBox::show(const char* text, uint32_t flags) {
    if (!parts_)
        prepare();
    if (text == nullptr)
        text = "";
    // The limit of MSGBOX_TEXT_SIZE - 1 bytes leaves room for the closing zero; longer text is
    // cut.
    const size_t length = utf8CutLength(text, std::strlen(text), MSGBOX_TEXT_SIZE - 1);
    std::memcpy(text_, text, length);
    text_[length] = '\0';
    visible_ = true;
    flags_ = flags;
    // All buttons are switched off first, so that none stays active from an earlier message with
    // other flags.
    for (MenuChoice& button : parts_->buttons)
        button.deactivate();
    switch (flags & MSGBOX_BUTTON_MASK) {
    case MSGBOX_OK:
        parts_->buttons[BUTTON_OK].activate();
        break;
    case MSGBOX_CANCEL:
        parts_->buttons[BUTTON_CANCEL].activate();
        break;
    case MSGBOX_YES_NO:
        parts_->buttons[BUTTON_YES].activate();
        parts_->buttons[BUTTON_NO].activate();
        break;
    default:
        break;
    }
}

void MenuMessageBox::hide() {
    visible_ = false;
    flags_ = 0;
}

void MenuMessageBox::update() {
    // An answer lasts for one update: it is 1 only after the call in which OK or Yes was pressed,
    // so the caller must read it before the next call.
    answer_ = 0;
    if (!visible_ || !parts_)
        return;
    MenuChoice* buttons = parts_->buttons;
    switch (flags_ & MSGBOX_BUTTON_MASK) {
    case MSGBOX_OK:
        if (buttons[BUTTON_OK].run() != 0) {
            answer_ = 1;
            hide();
        }
        break;
    case MSGBOX_CANCEL:
        // Cancel, like No, closes the box and leaves answer_ at 0; a caller tells this from a box
        // still open by its visibility.
        if (buttons[BUTTON_CANCEL].run() != 0)
            hide();
        break;
    case MSGBOX_YES_NO:
        if (buttons[BUTTON_YES].run() != 0) {
            answer_ = 1;
            hide();
        } else if (buttons[BUTTON_NO].run() != 0) {
            hide();
        }
        break;
    default:
        break; // stays until the program hides it
    }
}

void MenuMessageBox::draw() {
    if (!visible_ || !parts_ || g_menuScreen == nullptr)
        return;
    // Black is blended over the whole screen before the panel is drawn, so the box itself is not
    // covered by it.
    g_menuScreen->draw.blendRect(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT,
                                 displayColour(*g_menuScreen, 0, 0, 0));
    parts_->panel.draw();
    for (MenuChoice& button : parts_->buttons)
        if (button.isActive())
            button.draw();
    MenuFont& font = menuFont(FONT_PHERMES);
    font.setColour(255, 255, 0);
    const int32_t height = font.lineHeight();
    // A final line feed ends the last line rather than starting another.
    const size_t length = std::strlen(text_);
    int32_t lines = 1;
    for (size_t i = 0; i < length; ++i)
        if (text_[i] == '\n' && i + 1 < length)
            ++lines;
    // The first line's y moves up by nearly half the block's height. With a line height of 20, one
    // line starts at 220 - 20 * 6 / 20 = 214 and two lines at 220 - 20 * 16 / 20 = 204.
    int32_t y = TEXT_MIDDLE_Y - height * (10 * lines - 4) / 20;
    // A single line can be as long as the whole of text_, so this buffer has the same size.
    char line[MSGBOX_TEXT_SIZE];
    for (const char* at = text_; *at != '\0';) {
        const char* end = std::strchr(at, '\n');
        const size_t n = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        std::memcpy(line, at, n);
        line[n] = '\0';
        font.drawCentred(TEXT_CENTRE_X, y, line);
        y += height;
        // Stepping over the text and then over one line feed keeps empty lines: "A\n\nB" draws B
        // two line heights below A.
        at += n;
        if (*at == '\n')
            ++at;
    }
}

void MenuMessageBox::saveScreen() {
    if (g_menuScreen == nullptr || g_menuScreen->workBuffer == nullptr ||
        g_menuScreen->backgroundBuffer == nullptr)
        return;
    // The pitch is in bytes while the offsets count 16-bit pixels, hence the division. Rows are
    // copied one at a time because a row may be wider than the 800 pixels shown.
    const size_t rowWords = static_cast<size_t>(g_menuScreen->pitch) / sizeof(uint16_t);
    for (size_t y = 0; y < MENU_SCREEN_HEIGHT; ++y)
        std::memcpy(g_menuScreen->backgroundBuffer + y * rowWords, g_menuScreen->workBuffer + y * rowWords,
                    MENU_SCREEN_WIDTH * sizeof(uint16_t));
}

void MenuMessageBox::restoreScreen() {
    if (g_menuScreen == nullptr || g_menuScreen->workBuffer == nullptr ||
        g_menuScreen->backgroundBuffer == nullptr)
        return;
    const size_t rowWords = static_cast<size_t>(g_menuScreen->pitch) / sizeof(uint16_t);
    for (size_t y = 0; y < MENU_SCREEN_HEIGHT; ++y)
        std::memcpy(g_menuScreen->workBuffer + y * rowWords, g_menuScreen->backgroundBuffer + y * rowWords,
                    MENU_SCREEN_WIDTH * sizeof(uint16_t));
}

// Looks the key up in the text table and shows the key itself when no text is found, so a plain
// message can be passed too; a null key gives an empty box.
void showMenuMessage(const char* key, uint32_t flags) {
    const char* text = key != nullptr ? textTable.find(key) : nullptr;
    menuMessageBox.show(text != nullptr ? text : (key != nullptr ? key : ""), flags);
}
