#pragma once
// MenuNumberField: a minutes:seconds time field made of two digit fields, minutes (id + 1) on the left
// and seconds (id + 2) on the right. Enter in either part writes both parts back as two digits (a part
// outside 0 .. 59 reads as 0) and tells the screen WIDGET_CHANGED under the field's id; Enter in the
// minutes moves the keyboard on to the seconds.
#include "menu/widgets/menu_edit_field.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class MenuFont;

// The host string that holds the digits filter ("0-9").
constexpr uint32_t STR_DIGITS_FILTER = 90;

class MenuNumberField : public MenuWidget {
  public:
    MenuNumberField(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, MenuFont& font);

    // Both parts go up with the digits filter and show "00".
    void activate() override;
    void deactivate() override;
    void draw() override;
    // Runs both parts, then takes an Enter one of them told; always 0.
    int32_t run() override;

    // Shows (n / 60) mod 60 minutes and n mod 60 seconds.
    void setSeconds(int32_t n);
    // Minutes x 60 + seconds, each part 0 when outside 0 .. 59.
    int32_t seconds() const;
    void setEnabled(bool enabled);

    int32_t id() const { return id_; }
    MenuEditField& minutesField() { return minutes_; }
    MenuEditField& secondsField() { return seconds_; }

  private:
    // Writes both parts back as two digits.
    void normalise();

    int32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t w_;
    int32_t h_;
    MenuFont& font_;
    MenuEditField minutes_;
    MenuEditField seconds_;
};
