#pragma once
// ResultsList: the rows of the loaded rating table and, for the row clicked last, the details of that
// result. The list owns the table while it is shown: activating it saves the previous table, and
// deactivating it writes the shown one back.
#include "menu/widgets/menu_widget.h"

#include <cstdint>

// The row regions' ids are this plus the row.
constexpr uint32_t RESULTS_FIRST_REGION = 181;
// The regions take left button presses only.
constexpr uint32_t RESULTS_REGION_MASK = 8;
constexpr int32_t RESULTS_ROW_X = 80;
constexpr int32_t RESULTS_ROW_WIDTH = 214;
constexpr int32_t RESULTS_ROW_TOP = 140;
constexpr int32_t RESULTS_ROW_STEP = 14;
constexpr int32_t RESULTS_ROW_HEIGHT = 15;
// The row outside the table stands apart from the table's last row.
constexpr int32_t RESULTS_OUTSIDE_GAP = 4;
// The vertical shift on the mission end screen.
constexpr int32_t RESULTS_MISSION_END_OFFSET = 35;

class ResultsList : public MenuWidget {
  public:
    explicit ResultsList(int32_t offset) : offset_(offset) {}
    ~ResultsList() override;

    void activate() override;
    void deactivate() override;
    // A click on a row that holds a result shows its details; never a command.
    int32_t run() override;
    void draw() override;

    // Loads the named table (saving the one shown) and shows no details.
    void setFile(const char* fileName);
    // The top of a row on the screen.
    int32_t rowTop(int32_t row) const;

    int32_t highlight() const { return highlight_; }
    void setHighlight(int32_t row) { highlight_ = row; }
    int32_t offset() const { return offset_; }

  private:
    void addRegions() const;
    void removeRegions() const;
    void drawDetails() const;
    void drawRows() const;

    int32_t highlight_ = -1;
    int32_t offset_;
};
