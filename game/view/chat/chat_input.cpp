/*
 * Opens, feeds and closes the single chat line of the battle screen. One global area holds the
 * line pointer, and that pointer being null is what closed means throughout. Opening creates the
 * line and puts the area on screen as a window; key events then reach the line through the area
 * until the send or cancel key closes both.
 */
#include "game/view/chat/chat_input.h"

#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/view/interface/interface_state.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"

namespace {

ChatInputArea g_chatInput;

// Another player who plays (human, or left and watching) on the local player's side.
bool localPlayerHasAlly() {
    const uint32_t local = Net::localPlayer;
    // The local number indexes the player table below, so an out-of-range one is answered before
    // any lookup.
    if (local >= static_cast<uint32_t>(PLAYER_COUNT))
        return false;
    for (uint32_t p = 0; p < static_cast<uint32_t>(PLAYER_COUNT); ++p) {
        if (p == local)
            continue;
        const Player& player = players[p];
        if ((player.kind == PLAYER_HUMAN || player.kind == PLAYER_LEFT) && player.side == players[local].side)
            return true;
    }
    return false;
}

} // namespace

ChatInputArea& chatInput() {
    return g_chatInput;
}

// Opening while a line exists changes nothing, so typed text survives. Shift wins when Ctrl is
// held too, and without an ally the modifiers are not read and the line goes to all.
void ChatInputArea::open(int32_t toAll) {
    if (line != nullptr)
        return;
    int32_t addressees = Net::CHAT_ALL;
    if (toAll != 0) {
        // The character that the same key press types is not part of the line.
        skipNextKey = 1;
    } else if (localPlayerHasAlly()) {
        const uint8_t modifiers = InterfaceState::readModifierKeys();
        if ((modifiers & MODIFIER_SHIFT) != 0)
            addressees = Net::CHAT_ALL;
        else if ((modifiers & MODIFIER_CTRL) != 0)
            addressees = Net::CHAT_ENEMIES;
        else
            addressees = Net::CHAT_ALLIES;
    }
    line = new ChatLine(Screen::width(), Screen::height(), addressees);
    Screen::addElement(*line, CHAT_LINE_LAYER);
    left = -1;
    top = -1;
    right = -1;
    bottom = -1;
    region.id = CHAT_REGION_ID;
    (void)HotRegions::add(0, 0, 1, 1, CHAT_REGION_FLAGS, CHAT_REGION_ID, 0);
    hintId = 1;
    heldButtons = 0;
    modal = 0;
    Screen::addWindow(*this, CHAT_INPUT_LAYER);
}

void ChatInputArea::close(bool send) {
    Screen::removeWindow(*this);
    (void)HotRegions::remove(CHAT_REGION_ID);
    // The pointer is cleared before the line closes because the line deletes itself; from here on
    // isOpen answers false and no key can reach the dying line.
    ChatLine* closing = line;
    line = nullptr;
    skipNextKey = 0;
    if (closing != nullptr)
        closing->close(send);
}

int32_t ChatInputArea::onKey(const InputEvent& event) {
    if (line == nullptr)
        return 0;
    // Exactly one event is swallowed, and it is reported as handled so that the game does not act
    // on it either.
    if (skipNextKey != 0) {
        skipNextKey = 0;
        return 1;
    }
    const uint32_t value = event.code;
    if (value == keyBindings[CHAT_KEY_SEND].keyCode + UTF_KEY_DOWN) {
        close(true);
        return 1;
    }
    if (value == keyBindings[CHAT_KEY_CANCEL].keyCode) {
        close(false);
        return 1;
    }
    if (value >= UTF_KEY_DOWN)
        return 1; // other keys going down or up are held back from the game
    line->typeCharacter(value);
    return 1;
}

bool ChatInputArea::attachPoint(int32_t cellX, int32_t cellY) {
    if (line == nullptr)
        return false;
    line->attachPoint(cellX, cellY);
    return true;
}

void ChatInput::open(int32_t toAll) {
    g_chatInput.open(toAll);
}

bool ChatInput::isOpen() {
    return g_chatInput.line != nullptr;
}

void closeChatInput() {
    if (g_chatInput.line != nullptr)
        g_chatInput.close(false);
}

bool chatInputMapPoint(int32_t cx, int32_t cy) {
    return g_chatInput.attachPoint(cx, cy);
}
