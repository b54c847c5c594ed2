#pragma once
// MenuScrollBar: the vertical scroll bar of a list or of text lines: two arrow buttons and a draggable
// thumb that move the first visible row of its owner's window over the owner's rows. The owner sets
// the total and visible rows and may move the first row itself (to the end of a log, say); run reports
// whether the first row changed. The bar acts only while there are more rows than the window shows.
#include "menu/widgets/menu_scroll_button.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

// The buttons' ids after the bar's own, and their frames of "scrollbar_bt.pck".
constexpr uint32_t SCROLL_UP_ID_OFFSET = 2;
constexpr uint32_t SCROLL_DOWN_ID_OFFSET = 3;
constexpr uint32_t SCROLL_THUMB_ID_OFFSET = 4;
constexpr int32_t SCROLL_UP_FRAME = 0;
constexpr int32_t SCROLL_DOWN_FRAME = 2;
constexpr int32_t SCROLL_THUMB_FRAME = 4;
// The down arrow sits this far above the bar's bottom; the thumb travels the height less this.
constexpr int32_t SCROLL_DOWN_ARROW_RISE = 51;
constexpr int32_t SCROLL_THUMB_TRAVEL_LESS = 50;

class MenuScrollBar : public MenuWidget {
  public:
    MenuScrollBar(int32_t id, int32_t x, int32_t y, int32_t height);
    ~MenuScrollBar() override;

    int32_t kind() const override { return MENU_KIND_SCROLL_BAR; }
    // The buttons go up with auto-repeat, the thumb at the top of its travel.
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
    int32_t id() const { return id_; }

    const MenuScrollButton& upArrow() const { return up_; }
    const MenuScrollButton& downArrow() const { return down_; }
    const MenuScrollButton& thumb() const { return thumb_; }

  private:
    int32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t height_;
    int32_t totalRows_ = 0;
    int32_t visibleRows_ = 0;
    int32_t firstRow_ = 0;
    MenuScrollButton up_;
    MenuScrollButton down_;
    MenuScrollButton thumb_;
};
