#include "menu/widgets/menu_value_bar.h"

#include "draw/sprite_frame.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/widgets/widget_events.h"

#include <algorithm>

namespace {

// The track ends this much before its frame does.
constexpr int32_t TRACK_MARGIN = 10;
// The region's margins around the track: left, above and below, and the extra width.
constexpr int32_t REGION_LEFT = 5;
constexpr int32_t REGION_ABOVE = 15;
constexpr int32_t REGION_EXTRA_WIDTH = 20;
constexpr int32_t REGION_EXTRA_HEIGHT = 30;
constexpr int32_t KNOB_PLAIN = 0;
constexpr int32_t KNOB_HELD = 1;

} // namespace

MenuValueBar::MenuValueBar(uint32_t id, int32_t x, int32_t y) : id_(id), x_(x), y_(y) {
    const SpriteFrame* track = menuPack(PACK_SPEEDBAR).frame(0);
    const SpriteFrame* knob = menuPack(PACK_SPEED_BT).frame(0);
    if (knob != nullptr) {
        knobWidth_ = spriteWidth(knob);
        knobHeight_ = spriteHeight(knob);
    }
    const int32_t trackWidth = track != nullptr ? spriteWidth(track) : 0;
    trackLength_ = trackWidth - TRACK_MARGIN - knobWidth_ / 2;
}

MenuValueBar::~MenuValueBar() {
    if (active_)
        HotRegions::remove(id_);
}

void MenuValueBar::activate() {
    MenuWidget::activate();
    HotRegions::add(x_ - REGION_LEFT, y_ - REGION_ABOVE, trackLength_ + REGION_EXTRA_WIDTH,
                    knobHeight_ + REGION_EXTRA_HEIGHT, MENU_BAR_REGION_MASK, id_, MENU_REGION_PRIORITY);
}

void MenuValueBar::deactivate() {
    MenuWidget::deactivate();
    HotRegions::remove(id_);
}

void MenuValueBar::setValue(int32_t value) {
    value_ = std::clamp(value, 0, MENU_BAR_STEPS);
}

int32_t MenuValueBar::run() {
    if (!enabled_)
        return 0;
    const InputEvent* event = peekInput(false);
    if (event == nullptr || event->source != id_)
        return 0;
    pressed_ = mouseInput.leftButton != 0 && (event->code & REGION_LEAVE) == 0;
    // A missing track has no length to divide the value over: the knob stays where it is.
    if ((event->code & REGION_ENTER) == 0 && pressed_ && trackLength_ > 0) {
        // Region events carry the mouse relative to the region's corner.
        const int32_t mouseX = x_ - REGION_LEFT + event->x;
        knobOffset_ = std::clamp(mouseX - knobWidth_ / 2 - x_, 0, trackLength_);
        value_ = knobOffset_ * MENU_BAR_STEPS / trackLength_;
    }
    peekInput(true);
    return 0;
}

void MenuValueBar::draw() {
    menuPack(PACK_SPEEDBAR).draw(0, x_, y_);
    menuPack(PACK_SPEED_BT)
        .draw(pressed_ ? KNOB_HELD : KNOB_PLAIN, x_ + value_ * trackLength_ / MENU_BAR_STEPS, y_);
}
