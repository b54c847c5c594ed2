#pragma once
// MenuListBox: a window of rows over a MenuStringList, with one selected row and a scroll bar. It tells
// its screen (id, 2) when the selection changed and (id, 7) when a row was activated (a double click on
// the selected row, or Enter on any row). Its window is cut to whole rows of the font.
#include "menu/widgets/menu_widget.h"

#include <cstdint>
#include <memory>

class MenuFont;
class MenuScrollBar;
class MenuStringList;

class MenuListBox : public MenuWidget {
  public:
    // The box owns the scroll bar and the list.
    MenuListBox(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                std::unique_ptr<MenuScrollBar> scrollBar, MenuFont& font,
                std::unique_ptr<MenuStringList> list);
    ~MenuListBox() override;

    int32_t kind() const override { return MENU_KIND_TEXT_LINES; }
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 1 when the selection changed.
    int32_t run() override;

    // After the list changed (only while active).
    void refresh();
    int32_t selected() const { return selected_; }
    void setSelected(int32_t row) { selected_ = row; }
    MenuStringList& list() { return *list_; }
    MenuScrollBar& scrollBar() { return *scrollBar_; }
    int32_t id() const { return id_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Rows of the window: its height in whole lines of the font (none for a font without height).
    int32_t visibleRows() const;

  private:
    // Selects a row next to the selection, scrolls it into the window and tells the screen.
    void moveSelection(int32_t row);

    int32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t w_;
    int32_t h_;
    std::unique_ptr<MenuScrollBar> scrollBar_;
    MenuFont& font_;
    std::unique_ptr<MenuStringList> list_;
    int32_t clickCount_ = 0;
    int32_t selected_ = -1;
    bool enabled_ = true;
};
