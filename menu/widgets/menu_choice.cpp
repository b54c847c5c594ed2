/*
 * Runs one clickable menu entry, drawn as a picture from a sprite pack or as text centred on one.
 * activate() registers a hot region under the command number; run() picks up the input events
 * carrying that number, or the hotkey's, and turns them into widget events, sounds and a result of
 * 1 for a click. The pressed and hovered flags link the two halves: run() updates them and draw()
 * chooses the frame or font by them.
 */
#include "menu/widgets/menu_choice.h"

#include "draw/sprite_frame.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/menu_host.h"
#include "menu/sound/menu_sound.h"
#include "menu/widgets/menu_text_input.h"
#include "menu/widgets/widget_events.h"
#include "platform/win32/win32.h"

namespace {

constexpr const char* CHOOSE_SOUND = "choose";
// Frames of a picture-only choice after its base: pressed, then disabled.
constexpr int32_t FRAME_PRESSED = 1;
constexpr int32_t FRAME_DISABLED = 2;

// Fonts by style, then by state: plain, hovered, pressed.
constexpr MenuFontId CHOICE_FONTS[2][3] = {
    {FONT_PLASTILIN1, FONT_PLASTILIN2, FONT_PLASTILIN3},
    {FONT_PLASTILIN1_M, FONT_PLASTILIN2_M, FONT_PLASTILIN3_M},
};

void playSound(const char* name) {
    if (name != nullptr)
        menuSound.playSound(name);
}

} // namespace

// A press outranks hovering, and a disabled choice gets the plain font whatever its flags say.
MenuFontId menuChoiceFont(MenuChoiceStyle style, bool pressed, bool hovered, bool enabled) {
    const int row = style == MenuChoiceStyle::SMALL ? 1 : 0;
    if (pressed && enabled)
        return CHOICE_FONTS[row][2];
    if (hovered && enabled)
        return CHOICE_FONTS[row][1];
    return CHOICE_FONTS[row][0];
}

MenuChoice::MenuChoice(SpritePack* pack, int32_t baseFrame, uint32_t command, MenuChoiceStyle style)
    : pack_(pack), baseFrame_(baseFrame), command_(command), style_(style) {}

MenuChoice::~MenuChoice() {
    if (active_)
        HotRegions::remove(command_);
}

// Measured from the base frame alone, so the pressed and disabled pictures do not change the
// clickable area. Without a pack or frame the rectangle is empty.
MenuRect MenuChoice::rect() const {
    if (pack_ == nullptr)
        return {};
    const SpriteFrame* frame = pack_->frame(baseFrame_);
    if (frame == nullptr)
        return {};
    return {spriteOffsetX(frame), spriteOffsetY(frame), spriteWidth(frame), spriteHeight(frame)};
}

// Visibility, enabling and auto-repeat go back to their defaults here, so a screen must set them
// after activating; label, hotkey and sounds are kept.
void MenuChoice::activate() {
    MenuWidget::activate();
    pressed_ = false;
    visible_ = true;
    enabled_ = true;
    hovered_ = false;
    autoRepeat_ = false;
    repeat_.count = 0;
    if (pack_ != nullptr) {
        const MenuRect area = rect();
        HotRegions::add(area.x, area.y, area.w, area.h, MENU_CHOICE_REGION_MASK, command_,
                        MENU_REGION_PRIORITY);
    } else {
        // A choice without a pack has no area of its own and listens on the whole screen.
        HotRegions::add(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT, MENU_SCREEN_REGION_MASK, command_,
                        MENU_REGION_PRIORITY);
    }
}

void MenuChoice::deactivate() {
    MenuWidget::deactivate();
    HotRegions::remove(command_);
}

void MenuChoice::setVisible(bool visible) {
    // A press must not survive hiding or showing, or a later release would count as a click.
    if (visible != visible_)
        pressed_ = false;
    visible_ = visible;
}

void MenuChoice::setLabel(const char* label, const char* mask, int32_t hotkey) {
    copyMenuText(label_, label != nullptr ? label : "");
    copyMenuText(mask_, mask != nullptr ? mask : "");
    hotkey_ = hotkey;
}

void MenuChoice::setSounds(const char* pressSound, const char* releaseSound) {
    // Only the pointers are stored, so the names must outlive the choice's use of them.
    pressSound_ = pressSound;
    releaseSound_ = releaseSound;
}

void MenuChoice::setAutoRepeat(bool autoRepeat) {
    autoRepeat_ = autoRepeat;
    repeat_.restart();
}

// Returns true for a click. An event is taken from the input only when it belongs to this choice;
// others are left for the other widgets.
bool MenuChoice::readEvent(bool& rightPress) {
    const InputEvent* event = peekInput(false);
    if (event == nullptr)
        return false;
    if (event->source == command_) {
        const uint32_t code = event->code;
        // Kept because pressed_ is overwritten below, while a release clicks only if the choice
        // was pressed before it.
        const bool wasPressed = pressed_;
        if ((code & REGION_ENTER) != 0) {
            if (!pictureOnly_)
                hovered_ = true;
            menuSound.playSound(CHOOSE_SOUND);
        }
        if ((code & REGION_LEAVE) != 0)
            hovered_ = false;
        // Reads the button itself, so entering with the left button held presses the choice, and
        // letting go there clicks it.
        if ((code & (REGION_ENTER | REGION_LEFT_DOWN | REGION_LEFT_UP)) != 0)
            pressed_ = mouseInput.leftButton != 0;
        if (code == REGION_LEFT_UP)
            hovered_ = false;
        // Comes after the button test so that leaving wins when one code carries both.
        if ((code & REGION_LEAVE) != 0)
            pressed_ = false;
        rightPress = (code & REGION_RIGHT_DOWN) != 0;
        peekInput(true);
        return (code & REGION_LEFT_UP) != 0 && wasPressed;
    }
    // Hotkeys rest while g_menuTextInput is set, so typed letters do not trigger choices.
    if (event->source == SOURCE_UNICODE && !g_menuTextInput && hotkey_ != MENU_HOTKEY_NONE) {
        const uint32_t key = static_cast<uint32_t>(hotkey_);
        if (event->code == key + UTF_KEY_DOWN) {
            pressed_ = true;
            peekInput(true);
        } else if (event->code == key + UTF_KEY_UP) {
            // Only a key pressed on this choice clicks it: the release of a key that did its work on
            // the screen before (Enter on a list that opened this one) must not click here too.
            const bool wasPressed = pressed_;
            pressed_ = false;
            peekInput(true);
            return wasPressed;
        }
    }
    return false;
}

bool MenuChoice::repeatDue() {
    // Needs the mouse button down, so a held hotkey does not repeat.
    return autoRepeat_ && pressed_ && mouseInput.leftButton != 0 && repeat_.due();
}

int32_t MenuChoice::run() {
    if (!visible_) {
        pressed_ = false;
        hovered_ = false;
        return 0;
    }
    if (!enabled_)
        return 0;
    const bool wasPressed = pressed_;
    bool rightPress = false;
    bool clicked = readEvent(rightPress);
    if (pressed_ != wasPressed) {
        // Holding starts the repeat clock afresh; letting go forgets the repeats.
        repeat_.restart();
    }
    if (repeatDue())
        clicked = true;
    // Sent for both edges: a plain mouse click gives WIDGET_PRESSED on the press, then
    // WIDGET_PRESSED and WIDGET_CLICKED on the release.
    if (pressed_ != wasPressed) {
        pushWidgetEvent(command_, WIDGET_PRESSED);
        if (pack_ != nullptr)
            playSound(pressed_ ? pressSound_ : releaseSound_);
    }
    if (clicked)
        pushWidgetEvent(command_, WIDGET_CLICKED);
    // A right press is reported by event only; it neither sets pressed_ nor makes the result 1.
    if (rightPress) {
        pushWidgetEvent(command_, WIDGET_RIGHT_CLICKED);
        if (pack_ != nullptr)
            playSound(pressSound_);
    }
    return clicked ? 1 : 0;
}

void MenuChoice::draw() {
    if (!visible_ || g_menuScreen == nullptr)
        return;
    if (pictureOnly_) {
        if (pack_ == nullptr)
            return;
        // Disabled outranks pressed: with base frame 10 the choice shows 12 when disabled, 11 when
        // pressed, otherwise 10.
        pack_->draw(baseFrame_ + (!enabled_ ? FRAME_DISABLED : pressed_ ? FRAME_PRESSED : 0));
        return;
    }
    MenuFont& font = menuFont(menuChoiceFont(style_, pressed_, hovered_, enabled_));
    const MenuRect area = rect();
    // Centres the label: an area at 100, 80 wide, with a 50 wide text starts at 115.
    const int32_t x = area.x + (area.w - font.textWidth(label_)) / 2;
    int32_t y = area.y + (area.h - font.lineHeight()) / 2 - MENU_LABEL_RAISE;
    // A pressed label sits one further raise higher than a resting one.
    if (pressed_ && enabled_)
        y -= MENU_LABEL_RAISE;
    font.drawText(x, y, label_, MENU_ALIGN_LEFT);
    // Drawn second at the same origin, so the mask lies over the label.
    font.drawText(x, y, mask_, MENU_ALIGN_LEFT);
    resetMenuClip();
}
