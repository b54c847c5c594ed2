#pragma once
// MenuEditField: a one-line text field with a cursor, a character filter and paste from the clipboard.
// One field at a time holds the keyboard (g_menuTextInput is set while one does); it tells its screen
// through widget events: got the keyboard, lost it, clicked, Enter pressed.
#include "menu/widgets/menu_widget.h"

#include <cstddef>
#include <cstdint>
#include <string>

class MenuFont;
struct InputEvent;

// The widget events of an edit field (x code).
constexpr int32_t EDIT_FOCUSED = 0;
constexpr int32_t EDIT_UNFOCUSED = 1;
constexpr int32_t EDIT_CLICKED = 4;
constexpr int32_t EDIT_ENTER = 5;
// The text buffer, terminator included.
constexpr int32_t EDIT_TEXT_SIZE = 256;
// The filter text that accepts the digits 0 to 9 only.
constexpr const char* EDIT_DIGITS_FILTER = "0-9";

class MenuEditField : public MenuWidget {
  public:
    // maxLength counts bytes with the terminator, at most EDIT_TEXT_SIZE.
    MenuEditField(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, MenuFont& font, int32_t maxLength);
    ~MenuEditField() override;

    int32_t kind() const override { return MENU_KIND_EDIT_FIELD; }
    void activate() override;
    void deactivate() override;
    void draw() override;
    // Takes the head events that concern the field; always 0.
    int32_t run() override;

    // Sets the text (cut to the maximum length on a character boundary), puts the cursor at its end and
    // keeps it as the text Escape restores.
    void setText(const char* text);
    const char* text() const { return text_; }
    // "0-9" accepts digits only; any other text lists refused characters; null accepts all.
    void setCharFilter(const char* filter);
    // The value of the leading decimal digits, 0 when the text does not begin with one (INT32_MAX when
    // they say more).
    int32_t numericValue() const;
    // n in decimal without leading zeros, held to 0 .. 999999 (at most six digits).
    void setNumber(int32_t n);
    // Takes the keyboard from the field that holds it (which tells it lost it); tells EDIT_FOCUSED when
    // this field did not hold it.
    void focus();
    // Gives the keyboard up; tells EDIT_UNFOCUSED when this field held it.
    void unfocus();
    // Set: as focus (the scroll stays); clear: as unfocus. A field is focused exactly while it holds the
    // keyboard.
    void setFocused(bool focused);
    bool focused() const { return focused_; }
    void setCentred(bool centred) { centred_ = centred; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    int32_t id() const { return id_; }

  private:
    // Whether the head event is one the field takes now.
    bool concerns(const InputEvent& event) const;
    void handle(const InputEvent& event);
    void typeCharacter(int32_t codePoint);
    void pressKey(uint32_t virtualKey);
    bool refuses(int32_t codePoint) const;
    // Inserts n bytes at the cursor, which moves behind them; the caller has made sure they fit.
    void insert(const char* bytes, size_t n);
    void erase(int32_t from, int32_t to);
    void paste();
    void restoreBackup();

    int32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t w_;
    int32_t h_;
    int32_t scroll_ = 0;
    char text_[EDIT_TEXT_SIZE] = {};
    char backup_[EDIT_TEXT_SIZE] = {};
    int32_t length_ = 0;
    int32_t cursor_ = 0;
    int32_t maxLength_;
    MenuFont& font_;
    std::string filter_; // the refused characters
    bool hasFilter_ = false;
    bool digitsOnly_ = false;
    bool centred_ = false;
    bool enabled_ = true;
    bool focused_ = false;
};

// The field that holds the keyboard, or null.
MenuEditField* keyboardOwner();
