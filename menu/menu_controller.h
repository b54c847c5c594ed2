#pragma once
// MenuController: the front end's state machine. It owns the screens, activates the screen of its current
// state, draws and runs it once a frame and turns the screens' commands into the next state.
#include "menu/widgets/menu_widget.h"

class MenuController : public MenuWidget {
  public:
    MenuController();
    ~MenuController() override;
    int32_t kind() const override { return MENU_KIND_CONTROLLER; }
    // The controller's start: the first screen, or a game start from the command line.
    void activate() override;
    void deactivate() override;
    // Draws the current screen.
    void draw() override;
    // Runs the current screen once; 1 when the player quits, else 0.
    int32_t run() override;
};
