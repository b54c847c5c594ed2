// Functions of widgets not built yet. Each does the harmless least: the scroll bar keeps the rows its
// owner gives it (so the owner's window shows the rows it chose), has no region, draws nothing and
// never moves the first row by itself.
#include "menu/widgets/menu_scroll_bar.h"

MenuScrollBar::MenuScrollBar(int32_t id, int32_t x, int32_t y, int32_t height)
    : id_(id), x_(x), y_(y), height_(height) {}

MenuScrollBar::~MenuScrollBar() = default;

void MenuScrollBar::activate() {
    MenuWidget::activate();
}

void MenuScrollBar::deactivate() {
    MenuWidget::deactivate();
}

void MenuScrollBar::draw() {}

int32_t MenuScrollBar::run() {
    return 0;
}

void MenuScrollBar::setTotalRows(int32_t rows) {
    totalRows_ = rows;
}

void MenuScrollBar::setVisibleRows(int32_t rows) {
    visibleRows_ = rows;
}

void MenuScrollBar::setFirstRow(int32_t row) {
    firstRow_ = row;
}

int32_t MenuScrollBar::totalRows() const {
    return totalRows_;
}

int32_t MenuScrollBar::visibleRows() const {
    return visibleRows_;
}

int32_t MenuScrollBar::firstRow() const {
    return firstRow_;
}
