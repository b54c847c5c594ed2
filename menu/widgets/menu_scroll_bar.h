#pragma once
// MenuScrollBar: the vertical scroll bar of a list or of text lines: two arrow buttons and a draggable
// thumb that move the first visible row of its owner's window over the owner's rows. The owner sets
// the total and visible rows and may move the first row itself (to the end of a log, say); run reports
// whether the first row changed.
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class MenuScrollBar : public MenuWidget {
  public:
    MenuScrollBar(int32_t id, int32_t x, int32_t y, int32_t height);
    ~MenuScrollBar() override;

    int32_t kind() const override { return MENU_KIND_SCROLL_BAR; }
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 1 when the first visible row changed.
    int32_t run() override;

    void setTotalRows(int32_t rows);
    void setVisibleRows(int32_t rows);
    void setFirstRow(int32_t row);
    int32_t totalRows() const;
    int32_t visibleRows() const;
    int32_t firstRow() const;

  private:
    int32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t height_;
    int32_t totalRows_ = 0;
    int32_t visibleRows_ = 0;
    int32_t firstRow_ = 0;
};
