#pragma once
// LoadGameScreen: the current player's savegames, single-player or multiplayer ones, newest first. A
// single-player save is unpacked for the game at once; a multiplayer save is checked and unpacked for
// the room that the controller then hosts.
#include "menu/net/md5.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/screen_group.h"

#include <array>
#include <cstdint>
#include <string>

class MenuListBox;

// The multiplayer save being resumed, as the room offers it to the players who join: its file name,
// size, digest and identity (the 16-byte identity and the player mask).
struct MultiplayerSaveChoice {
    std::string fileName;
    uint32_t size = 0;
    Md5Bytes digest{};
    std::array<uint8_t, 20> identity{};
};
extern MultiplayerSaveChoice g_multiplayerSave;

class LoadGameScreen : public ScreenGroup {
  public:
    LoadGameScreen();
    ~LoadGameScreen() override;
    void activate() override;
    void draw() override;
    // 34 once the chosen save is unpacked, 35 back, the panel's other commands, or 0.
    int32_t run() override;

    // Which saves the screen lists: multiplayer ones when set.
    void setMultiplayer(bool multiplayer) { multiplayer_ = multiplayer; }
    bool multiplayer() const { return multiplayer_; }

  private:
    bool loadSelected();
    bool loadMultiplayer(const std::string& name);

    MenuTextBlock texts_;
    MenuListBox* listBox_ = nullptr;
    bool multiplayer_ = false;
};
