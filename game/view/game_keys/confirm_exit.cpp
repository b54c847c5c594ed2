// The confirm-exit box at the end of the local player's game: one box at a time, with a second
// button that stays in the game only in network games. Its first button's answer leaves the game
// (the interface's event pump turns it into the leave command).
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/message_box/message_box.h"

namespace {
// No second button.
constexpr uint32_t NO_BUTTON = 0;
} // namespace

void showConfirmExit(uint32_t textId) {
    closeMessageBoxes(WINDOW_ID_CONFIRM_EXIT_BOX);
    // A text number without a text shows an empty question rather than none at all: the box is the
    // only way out of a finished game.
    const char* text = gameTexts != nullptr && textId < gameTextCount && gameTexts[textId] != nullptr
                           ? gameTexts[textId]
                           : "";
    const uint32_t second = session.networkGame != 0 ? TEXT_CONFIRM_EXIT_STAY : NO_BUTTON;
    (void)openMessageBox(CONFIRM_EXIT_TAG, WINDOW_ID_CONFIRM_EXIT_BOX, text, TEXT_CONFIRM_EXIT_LEAVE, second,
                         true);
}
