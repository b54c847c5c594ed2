#pragma once
// SingleMissionScreen: the list of single missions with their descriptions and previews. Choosing one
// copies its list text into the controller's selected name; the controller then has it unpacked.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>

class MapListWidget;
class MenuListBox;
class MenuTextLabel;

class SingleMissionScreen : public ScreenGroup {
  public:
    SingleMissionScreen();
    ~SingleMissionScreen() override;
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 32 when a mission is chosen (a double click too), 0 for the start without a selection, else the
    // panel's command.
    int32_t run() override;
    // Stores the chosen mission's name in the menu block and unpacks its container into the exchange
    // folder: false when it cannot.
    [[nodiscard]] bool prepareMission();

    MenuListBox& listBox() const { return *listBox_; }
    const MapListWidget& preview() const { return *preview_; }

  private:
    void fillList();
    void showSelected();

    MenuTextBlock texts_;
    MenuListBox* listBox_ = nullptr;
    MenuTextLabel* sizeLabel_ = nullptr;
    MapListWidget* preview_ = nullptr;
};
