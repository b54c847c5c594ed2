/*
 * Passes each call on to the children in list order and reduces their run() results to one command
 * for the owner.
 */
#include "menu/widgets/screen_group.h"

#include "menu/widgets/menu_choice.h"

void ScreenGroup::activate() {
    MenuWidget::activate();
    for (const std::unique_ptr<MenuWidget>& widget : children_)
        widget->activate();
}

void ScreenGroup::deactivate() {
    MenuWidget::deactivate();
    for (const std::unique_ptr<MenuWidget>& widget : children_)
        widget->deactivate();
}

void ScreenGroup::draw() {
    for (const std::unique_ptr<MenuWidget>& widget : children_)
        widget->draw();
}

int32_t ScreenGroup::run() {
    int32_t command = 0;
    for (const std::unique_ptr<MenuWidget>& widget : children_) {
        const int32_t result = widget->run();
        if (result == 0)
            continue;
        // A choice's non-zero result only signals a click; its command() gives the number. The
        // loop does not stop at the first report, so if two choices report, the later one wins.
        if (widget->kind() == MENU_KIND_CHOICE)
            command = static_cast<int32_t>(static_cast<const MenuChoice&>(*widget).command());
        else if (widget->kind() == MENU_KIND_SCREEN_GROUP)
            command = result;
    }
    return command;
}

MenuWidget* ScreenGroup::add(std::unique_ptr<MenuWidget> widget) {
    children_.push_back(std::move(widget));
    return children_.back().get();
}

MenuWidget* ScreenGroup::child(int32_t index) const {
    // Widened to 64 bits so that adding 1 to the largest index cannot overflow; -2 becomes -1 and
    // gives null.
    const int64_t at = int64_t{index} + 1;
    if (at < 0 || at >= static_cast<int64_t>(children_.size()))
        return nullptr;
    return children_[static_cast<size_t>(at)].get();
}
