#pragma once
// MapListWidget: what the list screens show of one mission or map file before it is played: its size,
// the players it allows, its description (revealed by a typewriter) and its mini picture drawn as a
// small isometric diamond. It reads only the container's list header; the screen that owns it hands it
// a file name whenever the choice changes.
#include "menu/net/mission_list_entry.h"
#include "menu/widgets/menu_typewriter.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class MenuTextLabel;

// The grey of the description text.
constexpr uint8_t MAP_DESCRIPTION_GREY = 200;

// How many map cells one pixel of the stored mini picture stands for along each side.
int32_t miniMapScale(uint32_t mapWidth, uint32_t mapHeight);

class MapListWidget : public MenuWidget {
  public:
    // The picture's top corner at (x, y); the description box at its rectangle. The labels belong to
    // the screen and may be null.
    MapListWidget(int32_t x, int32_t y, int32_t boxX, int32_t boxY, int32_t boxW, int32_t boxH,
                  MenuTextLabel* sizeLabel, MenuTextLabel* playersLabel);

    // Loads the list header of a ".kmm" map pack or a ".ksm" single mission and shows it; a null or
    // unreadable name clears what is shown.
    void setEntry(const char* name);
    const MapListEntry& entry() const { return entry_; }
    const MenuTypewriter& descriptionBox() const { return description_; }

    // Nothing is drawn before the first setEntry.
    void activate() override;
    void deactivate() override;
    void draw() override;
    int32_t run() override;

  private:
    void showEntry();
    void clear();
    void drawPicture() const;

    MapListEntry entry_;
    int32_t x_;
    int32_t y_;
    MenuTypewriter description_;
    MenuTextLabel* sizeLabel_;
    MenuTextLabel* playersLabel_;
};
