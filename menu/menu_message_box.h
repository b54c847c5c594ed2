#pragma once
// MenuMessageBox: the module's one message box, drawn over the current screen with the screen behind it
// darkened. A blocking box stops the controller until it is answered; a non-blocking one (a notice) lets
// it run.
#include "menu/widgets/menu_widget.h"

class MenuMessageBox : public MenuWidget {
  public:
    int32_t kind() const override { return MENU_KIND_MESSAGE_BOX; }
    bool isShown() const;
    bool isBlocking() const;
    // Takes the box's own input (its buttons and keys) from the input ring.
    void handleInput();
    void draw() override;
    // Copies the whole work screen into the background buffer before the box is drawn, and back after.
    void saveScreen();
    void restoreScreen();
};

extern MenuMessageBox menuMessageBox;
