#pragma once
// DropDialog: the wait-for-players dialog of a network game. While a turn waits for machines that went
// silent, it lists the human players in their colours; for every silent player it shows a row of check
// boxes, one per other live human player, in which each machine votes to drop the silent one. The
// local player ticks the boxes of his own column, the other columns show what the other machines
// report. A one-minute countdown runs; when it runs out, the local machine votes out every silent
// player. The dialog only holds the local vote: the turn driver sends it, decides the drop and hides
// the dialog when the battle goes on (game/flow/net.h declares show, hide and voteMask).
#include "game/flow/net.h"
#include "game/view/drop_dialog/drop_vote.h"
#include "game/view/menu_controls/resource_block.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"

#include <cstdint>
#include <vector>

constexpr const char* DROP_DIALOG_FILE = "pdrop.dat";
constexpr uint32_t WINDOW_ID_DROP = fourCharId("PDRP");
constexpr int32_t LAYER_DROP_DIALOG = 50;
// The dialog's countdown: its owner bit of the countdown timer, colour entry and layer.
constexpr uint32_t DROP_COUNTDOWN_OWNER = 4;
constexpr int32_t DROP_COUNTDOWN_COLOUR = 167;
constexpr int32_t LAYER_DROP_COUNTDOWN = 58;
// The countdown's text is centred this far left of the dialog's right edge and below its top.
constexpr int32_t DROP_COUNTDOWN_INSET_X = 40;
constexpr int32_t DROP_COUNTDOWN_INSET_Y = 18;

// Records of "pdrop.dat".
constexpr int32_t PDROP_PALETTE = 0;
constexpr int32_t PDROP_FONT = 1;
constexpr int32_t PDROP_RECTS = 2;
constexpr int32_t PDROP_BACKGROUND = 3;
constexpr int32_t PDROP_CHECK_FIRST = 4;
constexpr int32_t PDROP_CHECK_FRAMES = 4;
constexpr int32_t PDROP_RECORDS = PDROP_CHECK_FIRST + PDROP_CHECK_FRAMES;
// The check-box frames: another machine's column without and with its vote, and the local player's
// column unticked and ticked.
constexpr int32_t DROP_BOX_OTHER = 0;
constexpr int32_t DROP_BOX_OTHER_VOTED = 1;
constexpr int32_t DROP_BOX_LOCAL = 2;
constexpr int32_t DROP_BOX_LOCAL_TICKED = 3;

// Rows and columns: one per peer of the game, and a game has a peer for each of the 12 entries of the
// player map at most. A row's controls take 16 ids: its name 16r + 1, its boxes 16r + 3 + c; more
// columns would reach into the next row's ids. The ids are also the indexes of their rectangles in
// the table.
constexpr int32_t DROP_PEERS = 12;
constexpr int32_t DROP_ROW_IDS = 16;
constexpr int32_t DROP_LABEL_ID = 1;
constexpr int32_t DROP_FIRST_BOX_ID = 3;
constexpr uint8_t dropLabelId(int32_t row) {
    return static_cast<uint8_t>(DROP_ROW_IDS * row + DROP_LABEL_ID);
}
constexpr uint8_t dropBoxId(int32_t row, int32_t column) {
    return static_cast<uint8_t>(DROP_ROW_IDS * row + DROP_FIRST_BOX_ID + column);
}
// The rectangles the table must hold: up to the last box of the last row.
constexpr int32_t DROP_RECTS_USED = dropBoxId(DROP_PEERS - 1, DROP_PEERS - 1) + 1;
// A check box's event value: its column in bits 0-3, its row in bits 4-8.
constexpr int32_t DROP_EVENT_COLUMN_MASK = 0x0F;
constexpr int32_t DROP_EVENT_ROW_SHIFT = 4;
constexpr int32_t DROP_EVENT_ROW_MASK = 0x1F;
// Controls of groups up to this are the dialog's.
constexpr int32_t DROP_CONTROL_GROUP = 1000;

// The one dialog window; DropDialog::show opens it and DropDialog::hide closes it.
class DropDialogWindow : public Window {
  public:
    // Loads "pdrop.dat", closes the in-game menu and puts the window on the screen; false, and no
    // window, when the pack is missing or damaged or the window cannot be made.
    [[nodiscard]] bool open();
    // Takes the window and its controls off the screen and frees the pack.
    void close();
    bool isOpen() const { return open_; }

    // The per-frame update: rows, labels and boxes from the driver's values, then the vote's rule
    // and the countdown, then the controls.
    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void drawBackground() override;
    // A box's event: the local player's column toggles its row's vote, other columns do nothing.
    int32_t offerEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override;
    // A box posts its row and column in the event's value.
    void postControlEvent(const Control& control, int32_t argument, int32_t value) override;

  private:
    void refreshRow(int32_t row, uint32_t silentMask);
    void deleteControlById(uint8_t controlId);
    // Releases the palette's registration and frees the pack, whose pictures the boxes showed.
    void freePack();

    bool open_ = false;
    ResourceBlock block_;
    std::vector<PixelRect> table_;
    const SpriteFrame* boxFrames_[PDROP_CHECK_FRAMES] = {};
};

namespace DropDialog {
// Between show and hide, whether or not the window could be made.
bool isOpen();
// The window while it is on the screen; null otherwise.
DropDialogWindow* window();
// The vote's rule and the countdown of this frame (the window's update runs it; without a window the
// turn driver's reading of the vote does).
void stepVote(uint32_t now);
} // namespace DropDialog
