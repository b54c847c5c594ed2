/*
 * Edits six stored settings through two three-way selectors and four check boxes. The values are
 * kept in an array: activation copies it into the widgets, and only OK copies the widgets back
 * into it and writes it out, so changes left by another command are dropped at the next activation
 * when the stored values are in range. Each run lets the widgets act, then reads the widget events
 * at the head of the input queue to move the selectors. The arrows' own commands stay inside the
 * screen.
 */
#include "menu/screens/options_screen.h"

#include "engine/input/input.h"
#include "engine/settings/settings.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_check_box.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_spin_box.h"
#include "menu/widgets/widget_events.h"

#include <memory>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr int32_t FIRST_COMMAND = 83;
constexpr int32_t COMMAND_OK = 83;
constexpr int32_t COMMAND_BACK = 84;
constexpr int32_t COMMAND_DIFFICULTY_ARROW = 85;
constexpr int32_t COMMAND_DETAIL_ARROW = 86;
// The panel's buttons that are the selectors' arrows.
constexpr int32_t DIFFICULTY_ARROW_BUTTON = 2;
constexpr int32_t DETAIL_ARROW_BUTTON = 3;

// A setting's name is the host string with this id; the fallback is the value handed to the reader
// for when the setting gives none.
struct SettingDefault {
    uint32_t id;
    int32_t fallback;
};
// Indexed by OptionSetting, so the order must match that enum: OPTION_DIFFICULTY is 1 and picks
// {61, 1}.
constexpr SettingDefault SETTINGS[OPTION_COUNT] = {{48, 1}, {61, 1}, {165, 1}, {168, 1}, {170, 1}, {171, 0}};

// Where things stand, and the texts of the block they show.
constexpr int32_t SELECTOR_X = 70;
constexpr int32_t DIFFICULTY_Y = 157;
constexpr int32_t DETAIL_Y = 213;
// Difficulty uses texts 4 to 6 and detail texts 7 to 9, three each; the switches' captions follow
// from 10.
constexpr int32_t DIFFICULTY_FIRST_TEXT = 4;
constexpr int32_t DETAIL_FIRST_TEXT = 7;
constexpr int32_t SELECTOR_TEXTS = 3;
// The four check boxes take ids 87 to 90, just past the detail arrow's 86, so that
// readWidgetEvents can tell them from the commands by range.
constexpr uint32_t FIRST_SWITCH_ID = 87;
constexpr int32_t SWITCH_X = 70;
constexpr int32_t FIRST_SWITCH_Y = 260;
// The rows fall at y 260, 290, 320 and 350.
constexpr int32_t SWITCH_STEP = 30;
constexpr int32_t FIRST_SWITCH_TEXT = 10;
constexpr int32_t TITLE_X = 185;
constexpr int32_t TITLE_Y[3] = {50, 130, 186};
// The arrow's picture while its button is held.
constexpr uint8_t ARROW_PRESSED_FRAME = 1;

int32_t readOption(OptionSetting setting) {
    return readSettingInt(Str::fromResource(SETTINGS[setting].id), SETTINGS[setting].fallback);
}

void writeOption(OptionSetting setting, int32_t value) {
    writeSetting(Str::fromResource(SETTINGS[setting].id), Str::format("%d", value));
}

// An index outside the selector's range is ignored and the selector stays where it was: a stored
// detail of 0 gives index -1 and changes nothing.
void setWithin(MenuSpinBox& selector, int32_t index) {
    if (index >= 0 && index < selector.count())
        selector.setCurrent(index);
}
} // namespace

OptionsScreen::OptionsScreen() {
    auto* page = static_cast<MenuPage*>(
        add(std::make_unique<MenuPage>(BACKGROUND, &menuPack(PACK_OP_BT), FIRST_COMMAND)));
    loadPageTexts(texts_, FIRST_COMMAND);
    // Both arrows must exist before the selectors, whose constructors take them by reference.
    difficultyArrow_ = arrowOf(*page, DIFFICULTY_ARROW_BUTTON, COMMAND_DIFFICULTY_ARROW);
    detailArrow_ = arrowOf(*page, DETAIL_ARROW_BUTTON, COMMAND_DETAIL_ARROW);
    difficulty_ = static_cast<MenuSpinBox*>(add(std::make_unique<MenuSpinBox>(
        SELECTOR_X, DIFFICULTY_Y, texts_, DIFFICULTY_FIRST_TEXT, SELECTOR_TEXTS, *difficultyArrow_)));
    detail_ = static_cast<MenuSpinBox*>(add(std::make_unique<MenuSpinBox>(
        SELECTOR_X, DETAIL_Y, texts_, DETAIL_FIRST_TEXT, SELECTOR_TEXTS, *detailArrow_)));
    for (size_t i = 0; i < switches_.size(); ++i) {
        const int32_t offset = static_cast<int32_t>(i);
        switches_[i] = static_cast<MenuCheckBox*>(add(std::make_unique<MenuCheckBox>(
            FIRST_SWITCH_ID + static_cast<uint32_t>(i), SWITCH_X, FIRST_SWITCH_Y + SWITCH_STEP * offset,
            texts_.text(FIRST_SWITCH_TEXT + offset))));
    }
    for (int32_t setting = 0; setting < OPTION_COUNT; ++setting)
        values_[static_cast<size_t>(setting)] = readOption(static_cast<OptionSetting>(setting));
}

OptionsScreen::~OptionsScreen() = default;

// Gives the panel's own button where there is one. The result is never null, which the constructor
// relies on when it dereferences it.
MenuChoice* OptionsScreen::arrowOf(MenuPage& page, int32_t button, uint32_t command) {
    if (auto* choice = dynamic_cast<MenuChoice*>(page.child(button)))
        return choice;
    // A panel whose pack is missing has no buttons: the selector gets an arrow of its own, without a
    // picture, so that it still works by its command.
    ownArrows_.push_back(std::make_unique<MenuChoice>(nullptr, 0, command, MenuChoiceStyle::NORMAL));
    // The vector holds pointers, so an arrow's address stays valid when a second one is added.
    return ownArrows_.back().get();
}

void OptionsScreen::activate() {
    ScreenGroup::activate();
    // Detail is stored from 1 to 3 but selected from 0 to 2, so a stored 3 selects index 2.
    // Difficulty is stored as its index.
    setWithin(*detail_, values_[OPTION_DETAIL] - 1);
    setWithin(*difficulty_, values_[OPTION_DIFFICULTY]);
    // OPTION_COLOURS is 2, so switches 0 to 3 stand for settings 2 to 5, in enum order. A value
    // other than 0 shows as ticked.
    for (size_t i = 0; i < switches_.size(); ++i)
        switches_[i]->setTicked(values_[OPTION_COLOURS + i] != 0);
}

void OptionsScreen::draw() {
    ScreenGroup::draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    for (int32_t i = 0; i < 3; ++i)
        font.drawCentred(TITLE_X, TITLE_Y[i], texts_.text(i));
}

// Works through the queue from its head and stops at the first event that belongs neither to an
// arrow nor to a check box, leaving it there for another reader.
void OptionsScreen::readWidgetEvents() {
    for (;;) {
        const InputEvent* event = peekInput(false);
        if (event == nullptr || event->source != MENU_WIDGET_EVENT)
            return;
        // The id and action are copied out before the event is taken from the queue, as the
        // pointer is not to be used after that.
        const int32_t id = static_cast<int32_t>(event->code);
        const int32_t action = event->x;
        MenuSpinBox* selector = id == COMMAND_DIFFICULTY_ARROW ? difficulty_
                                : id == COMMAND_DETAIL_ARROW   ? detail_
                                                               : nullptr;
        // For a check box this also yields the detail arrow, but the null selector ends the pass
        // before it is used.
        MenuChoice* arrow = id == COMMAND_DIFFICULTY_ARROW ? difficultyArrow_ : detailArrow_;
        const bool isSwitch = id >= static_cast<int32_t>(FIRST_SWITCH_ID) &&
                              id < static_cast<int32_t>(FIRST_SWITCH_ID + switches_.size());
        if (selector == nullptr && !isSwitch)
            return;
        peekInput(true);
        // A check box needs no handling here: storeSettings asks for its ticked state when OK is
        // pressed.
        if (selector == nullptr)
            continue;
        if (action == WIDGET_RIGHT_CLICKED)
            selector->next();
        // A left press steps back once: the arrow tells a change of pressed when it goes down and again
        // when it comes up, and only the first is a step.
        else if (action == WIDGET_PRESSED && arrow != nullptr && arrow->pressed())
            selector->previous();
    }
}

// The reverse of activate: detail index 2 is stored as 3, and a tick is stored as 1 even if the
// setting held another non-zero value before. The array is complete before the first setting is
// written.
void OptionsScreen::storeSettings() {
    values_[OPTION_DETAIL] = detail_->current() + 1;
    values_[OPTION_DIFFICULTY] = difficulty_->current();
    for (size_t i = 0; i < switches_.size(); ++i)
        values_[OPTION_COLOURS + i] = switches_[i]->ticked() ? 1 : 0;
    for (int32_t setting = 0; setting < OPTION_COUNT; ++setting)
        writeOption(static_cast<OptionSetting>(setting), values_[static_cast<size_t>(setting)]);
}

// The arrows' pictures are set from their pressed state on each run, so a selector shows its arrow
// held down for as long as the button is.
int32_t OptionsScreen::run() {
    const int32_t command = ScreenGroup::run();
    if (difficultyArrow_ != nullptr)
        difficulty_->setArrowFrameOffset(difficultyArrow_->pressed() ? ARROW_PRESSED_FRAME : 0);
    if (detailArrow_ != nullptr)
        detail_->setArrowFrameOffset(detailArrow_->pressed() ? ARROW_PRESSED_FRAME : 0);
    readWidgetEvents();
    if (command == COMMAND_OK) {
        storeSettings();
        // OK is answered as back, so the caller has one command for leaving, and the settings are
        // already stored by then.
        return COMMAND_BACK;
    }
    // The arrows only move selectors; answering 0 keeps their commands from reaching the caller as
    // a choice.
    if (command == COMMAND_DIFFICULTY_ARROW || command == COMMAND_DETAIL_ARROW)
        return 0;
    return command;
}
