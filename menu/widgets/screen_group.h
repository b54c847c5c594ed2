#pragma once
// ScreenGroup: a widget that owns a list of children and forwards every operation to them in list
// order. A page's first child is its background and the buttons follow, so child(-1) is the
// background and child(0) the first button.
#include "menu/widgets/menu_widget.h"

#include <memory>
#include <vector>

class ScreenGroup : public MenuWidget {
  public:
    int32_t kind() const override { return MENU_KIND_SCREEN_GROUP; }
    void activate() override;
    void deactivate() override;
    void draw() override;
    // Runs every child; the command of the last choice that reported a click on this pass, or the
    // non-zero result of a nested group; 0 when nothing happened. Other kinds' results are their own.
    int32_t run() override;

    // Appends a child, which the group owns from now on; returns it.
    MenuWidget* add(std::unique_ptr<MenuWidget> widget);
    // The child after index + 1 steps from the head (child(-1) is the first); null past the end.
    MenuWidget* child(int32_t index) const;
    int32_t childCount() const { return static_cast<int32_t>(children_.size()); }

  private:
    std::vector<std::unique_ptr<MenuWidget>> children_;
};
