#pragma once
// PlayerSelectScreen: the player profiles: the name field, the list of profiles, and buttons to create,
// rename and delete one, then to open the campaign choice, the single missions or the savegames of the
// chosen player.
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <cstdint>
#include <string>

class MenuEditField;
class MenuListBox;

class PlayerSelectScreen : public ScreenGroup {
  public:
    PlayerSelectScreen();
    ~PlayerSelectScreen() override;
    void activate() override;
    void deactivate() override;
    void draw() override;
    int32_t run() override;

  private:
    void refillList();
    // Row 0 (the profile just made current) is selected and the list tells it.
    void selectFirst();
    // Makes the name's profile current; false, with the box asking for a name, when it is empty or
    // cannot be a folder name.
    bool chooseName(const std::string& name);
    void finishDelete();
    int32_t handleEvent(uint32_t id, int32_t action, int32_t result);

    MenuTextBlock texts_;
    MenuEditField* nameField_ = nullptr;
    MenuListBox* listBox_ = nullptr;
    bool confirmDelete_ = false;
};
