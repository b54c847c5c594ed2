/*
 * Keeps a grid of names and check boxes in step with the network driver's peer masks, and runs the
 * local vote and its countdown beside it. The vote and the window are separate state: show()
 * starts the vote before it tries the window, so a failed open() costs only the picture. With a
 * window, tick() rebuilds the rows and then steps the vote; without one, voteMask() does the
 * stepping. A click travels through postControlEvent(), which packs row and column into the value,
 * to offerEvent(), which unpacks them and toggles the vote.
 */
#include "game/view/drop_dialog/drop_dialog.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/data/data.h"
#include "engine/log/debug_log.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/view/controls/check_button.h"
#include "game/view/menu/menu_window.h"
#include "game/view/message_box/message_box_window.h"
#include "game/view/screen/countdown_timer.h"
#include "game/view/screen/screen.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <iterator>

namespace {

constexpr int32_t CONTROL_LAYER = 3;
constexpr int32_t NO_HINT = 0;
constexpr uint32_t NO_HOT_KEY = 0;
// The names are centred in their rectangles, their baseline at seven tenths of the height.
constexpr int32_t NAME_TEXT_X = RELATIVE_OFFSET_BASE + 500;
constexpr int32_t NAME_TEXT_Y = RELATIVE_OFFSET_BASE + 700;
// The countdown's layer argument once the countdown is on the screen already.
constexpr int32_t COUNTDOWN_LAYER_KEPT = -1;
constexpr int32_t PALETTE_ENTRIES[] = {PDROP_PALETTE};

DropDialogWindow g_window;
DropVote g_vote;
// Where the countdown is shown while the dialog is open.
int32_t g_countdownX = COUNTDOWN_X;
int32_t g_countdownY = COUNTDOWN_Y;

// The peer must be 0 to 31, as a wider shift is undefined; humanPlayerOf() therefore tests the
// range before it calls this.
uint32_t bit(int32_t peer) {
    return 1u << static_cast<uint32_t>(peer);
}

// The player of a present peer when that player is human (kind 1, or 3 for one who left); -1 for a
// peer without a row or column.
int32_t humanPlayerOf(int32_t peer) {
    if (peer < 0 || peer >= NET_PEERS || (netDrv.peerMask() & bit(peer)) == 0)
        return -1;
    const int32_t player = Net::playerOfSlot[peer];
    if (player < 0 || player >= PLAYER_COUNT)
        return -1;
    const uint8_t kind = players[player].kind;
    return kind == PLAYER_HUMAN || kind == PLAYER_LEFT ? player : -1;
}

// Closes the in-game menu: the battle waits, and the dialog must not lie under a modal window.
void closeInGameMenu() {
    // The cast gives null both for no window and for a window of another type on that layer, and
    // then nothing is closed.
    if (auto* menu = dynamic_cast<MenuWindow*>(Screen::findWindowByLayer(MENU_LAYER_FIRST)))
        menu->close(0);
}

void showDialogCountdown(uint32_t now, int32_t layer) {
    countdownTimer.show(g_countdownX, g_countdownY, DROP_COUNTDOWN_OWNER, DROP_COUNTDOWN_COLOUR,
                        g_vote.remaining(now), layer);
}

} // namespace

// Everything in the pack is checked before the menu is closed or the window made, so a damaged
// file leaves the menu as it was. open_ is set only once create() has succeeded; close() does
// nothing before that, which is why each failure path frees the pack itself.
bool DropDialogWindow::open() {
    if (open_)
        return false;
    if (!block_.load(DROP_DIALOG_FILE))
        return false;
    const char* fault = nullptr;
    uint32_t size = 0;
    if (block_.entry(PDROP_RECTS, &size) == nullptr || size % RESOURCE_RECT_BYTES != 0)
        fault = "no whole rectangle table";
    else if (block_.picture(PDROP_BACKGROUND) == nullptr)
        fault = "no whole background picture";
    else if (block_.font(PDROP_FONT) == nullptr)
        fault = "no whole font";
    // The loop stops at the first fault, so the log names that one and the palette is registered
    // only when all pictures were found.
    for (int32_t i = 0; fault == nullptr && i < PDROP_CHECK_FRAMES; ++i) {
        boxFrames_[i] = block_.picture(PDROP_CHECK_FIRST + i);
        if (boxFrames_[i] == nullptr)
            fault = "no whole check-box picture";
    }
    if (fault == nullptr &&
        !block_.registerPalettes(PALETTE_ENTRIES, static_cast<int32_t>(std::size(PALETTE_ENTRIES))))
        fault = "no 256-colour table";
    if (fault != nullptr) {
        logf("wait dialog: %s has %s", DROP_DIALOG_FILE, fault);
        reportDamagedFile(DROP_DIALOG_FILE);
        freePack();
        return false;
    }
    closeInGameMenu();
    const SpriteFrameHeader frame = readSpriteFrameHeader(block_.picture(PDROP_BACKGROUND)->header);
    const PixelRect rect = MessageBoxWindow::placement(1, frame.offsetX, frame.offsetY, frame.width,
                                                       frame.height, Screen::width(), Screen::height());
    if (!create(WINDOW_ID_DROP, rect, LAYER_DROP_DIALOG, NO_HINT, 0)) {
        freePack();
        return false;
    }
    open_ = true;
    // The window is handed a raw pointer into table_, so the vector must not change while the
    // dialog is open; close() passes null before clearing it.
    table_ = block_.rects(PDROP_RECTS);
    setRectTable(table_.data(), static_cast<int32_t>(table_.size()));
    return true;
}

void DropDialogWindow::close() {
    if (!open_)
        return;
    // Cleared first, so that offerEvent() refuses any event arriving during the teardown. The
    // controls go before the pack, because labels and boxes were made with its font, pictures and
    // colours.
    open_ = false;
    deleteControlsUpTo(DROP_CONTROL_GROUP);
    destroy();
    setRectTable(nullptr, 0);
    table_.clear();
    freePack();
}

void DropDialogWindow::freePack() {
    for (const SpriteFrame*& frame : boxFrames_)
        frame = nullptr;
    block_.free();
}

// A missing control is no error: refreshRow() calls this every tick for boxes that may never have
// existed.
void DropDialogWindow::deleteControlById(uint8_t controlId) {
    if (Control* control = findControl(controlId))
        deleteControl(*control);
}

// Brings one row to the wanted state from whatever is there: it adds missing controls, deletes
// those that no longer apply and leaves the rest. A control that could not be made is tried again
// on the next tick. Row 2, for example, owns label 33 and boxes 35 to 46.
void DropDialogWindow::refreshRow(int32_t row, uint32_t silentMask) {
    const int32_t player = humanPlayerOf(row);
    if (player < 0) {
        deleteControlById(dropLabelId(row));
        for (int32_t column = 0; column < DROP_PEERS; ++column)
            deleteControlById(dropBoxId(row, column));
        return;
    }
    if (findControl(dropLabelId(row)) == nullptr)
        (void)addStaticInRect(dropLabelId(row), dropLabelId(row), NAME_TEXT_X, NAME_TEXT_Y, CONTROL_LAYER,
                              players[player].name, block_.font(PDROP_FONT),
                              userPalette(USER_PALETTE_PLAYER_FIRST + player), NO_HINT);
    // With human peers 0, 1 and 2 and a silent mask of 0b100, row 2 gets boxes in columns 0 and 1
    // and none in its own column, while rows 0 and 1 show only their names.
    const bool silent = (silentMask & bit(row)) != 0;
    for (int32_t column = 0; column < DROP_PEERS; ++column) {
        const uint8_t boxId = dropBoxId(row, column);
        const int32_t voter = humanPlayerOf(column);
        // Only the machines still heard from vote, each in its own column.
        if (!silent || voter < 0 || (silentMask & bit(column)) != 0) {
            deleteControlById(boxId);
            continue;
        }
        auto* box = dynamic_cast<CheckButton*>(findControl(boxId));
        if (box == nullptr)
            box = addCheckButton(boxId, boxId, CONTROL_LAYER, PDROP_CHECK_FRAMES, boxFrames_, boxFrames_[0],
                                 block_.colours(PDROP_PALETTE), NO_HOT_KEY, NO_HINT);
        if (box == nullptr)
            continue;
        int32_t frame = DROP_BOX_OTHER;
        // The local column is read from g_vote, so a tick shows without waiting for the network;
        // the others come from what each peer reported. If the local peer 0 ticked peer 2 and peer
        // 1 reports it silent, row 2 shows frame 3 and then frame 1.
        if (voter == static_cast<int32_t>(Net::localPlayer))
            frame = (g_vote.dropMask & bit(row)) != 0 ? DROP_BOX_LOCAL_TICKED : DROP_BOX_LOCAL;
        else if ((netDrv.reportedSilentMask(static_cast<uint32_t>(column)) & bit(row)) != 0)
            frame = DROP_BOX_OTHER_VOTED;
        box->setFrame(frame);
    }
}

void DropDialogWindow::tick(uint32_t tickRan, uint32_t modalAbove) {
    // Read once, so that all rows of this tick are judged by the same set of silent peers.
    const uint32_t silentMask = netDrv.silentPeerMask();
    for (int32_t row = 0; row < DROP_PEERS; ++row)
        refreshRow(row, silentMask);
    // Runs after the rows, so a vote filled in by the countdown's end appears in the boxes on the
    // next tick.
    DropDialog::stepVote(timeGetTime());
    Window::tick(tickRan, modalAbove);
}

void DropDialogWindow::drawBackground() {
    if (clipEmpty())
        return;
    ScreenDesc* screen = Screen::desc();
    const SpriteFrame* background = block_.picture(PDROP_BACKGROUND);
    if (screen != nullptr && background != nullptr && pixels != nullptr)
        screen->draw.drawSpriteToImage(0, 0, background, block_.colours(PDROP_PALETTE), &target);
}

void DropDialogWindow::postControlEvent(const Control& control, int32_t argument, int32_t value) {
    // Row 2, column 5 is id 40 and posts 37, or 0x25: column 5 in the low four bits, row 2 above
    // them. Other controls keep their value.
    if (dynamic_cast<const CheckButton*>(&control) != nullptr && control.id >= DROP_FIRST_BOX_ID)
        value = control.id - DROP_FIRST_BOX_ID; // 16r + c
    Window::postControlEvent(control, argument, value);
}

int32_t DropDialogWindow::offerEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) {
    if (windowId != id() || !open_)
        return 0;
    if (Window::offerEvent(windowId, code, argument, value) != 0)
        return 1;
    const int32_t column = value & DROP_EVENT_COLUMN_MASK;
    const int32_t row = (value >> DROP_EVENT_ROW_SHIFT) & DROP_EVENT_ROW_MASK;
    // Four bits can hold columns up to 15, hence the range test. Rebuilding the id from the value
    // rejects events that belong to other controls, and the lookup rejects a box that a refresh
    // has deleted since.
    if (column >= DROP_PEERS || row >= DROP_PEERS || code != dropBoxId(row, column) ||
        dynamic_cast<CheckButton*>(findControl(dropBoxId(row, column))) == nullptr)
        return 0;
    // Only the local player's own column is his to change; the other columns are swallowed.
    if (humanPlayerOf(column) == static_cast<int32_t>(Net::localPlayer))
        g_vote.toggle(static_cast<uint32_t>(row));
    return 1;
}

namespace DropDialog {

bool isOpen() {
    return g_vote.running;
}

DropDialogWindow* window() {
    return g_window.isOpen() ? &g_window : nullptr;
}

void stepVote(uint32_t now) {
    if (!g_vote.running)
        return;
    if (!g_vote.expired(now)) {
        showDialogCountdown(now, LAYER_DROP_COUNTDOWN);
        return;
    }
    // Repeated every frame after expiry, so the vote follows the masks: silent 0b0110 and present
    // 0b0011 give 0b0010, and a peer heard from again loses its bit.
    g_vote.update(now, netDrv.silentPeerMask(), netDrv.peerMask());
    showDialogCountdown(now, COUNTDOWN_LAYER_KEPT);
}

void show() {
    // Repeated calls during one wait must not restart the countdown.
    if (g_vote.running)
        return;
    const uint32_t now = timeGetTime();
    g_vote.start(now);
    // Without its pictures the dialog still votes and counts down, where the countdown usually is.
    g_countdownX = COUNTDOWN_X;
    // Reset on each show, since an earlier one may have moved the countdown to its window.
    g_countdownY = COUNTDOWN_Y;
    if (g_window.open()) {
        g_countdownX = g_window.right - DROP_COUNTDOWN_INSET_X;
        g_countdownY = g_window.top + DROP_COUNTDOWN_INSET_Y;
    }
    showDialogCountdown(now, LAYER_DROP_COUNTDOWN);
}

void hide() {
    if (!g_vote.running)
        return;
    countdownTimer.hide(DROP_COUNTDOWN_OWNER);
    // Does nothing when the window was never made. Stopping the vote afterwards empties the mask,
    // so voteMask() returns 0 until the next show().
    g_window.close();
    g_vote.stop();
}

uint32_t voteMask() {
    // Without a window no tick() runs, so the countdown would neither be redrawn nor expire unless
    // this call stepped it.
    if (g_vote.running && !g_window.isOpen())
        stepVote(timeGetTime());
    return g_vote.dropMask;
}

} // namespace DropDialog
