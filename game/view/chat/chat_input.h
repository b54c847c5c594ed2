#pragma once
// ChatInput: the area that owns the open chat line. While a line is open it is the topmost window,
// so it sees every key first: characters go into the line, the send key sends it and the cancel key
// drops it. Opening and the open test are declared with the view (ChatInput::open, ChatInput::isOpen).
#include "game/view/chat/chat_line.h"
#include "game/view/screen/area.h"
#include "game/view/screen/window_ids.h"

#include <cstdint>

constexpr uint32_t CHAT_REGION_ID = fourCharId("CHAT");
constexpr uint32_t CHAT_REGION_FLAGS = 640;
constexpr int32_t CHAT_INPUT_LAYER = 601;
// Entries of the key table: the keys that open, send, cancel and open to all.
constexpr int CHAT_KEY_OPEN = 16;   // "bchat"
constexpr int CHAT_KEY_SEND = 17;   // "cchat"
constexpr int CHAT_KEY_CANCEL = 18; // "schat"
constexpr int CHAT_KEY_TO_ALL = 19; // "achat"

class ChatInputArea : public Area {
  public:
    void open(int32_t toAll);
    // Leaves the screen and closes the line, sending it when asked.
    void close(bool send);
    int32_t onKey(const InputEvent& event) override;
    // A map cell for the open line; false when no line is open.
    bool attachPoint(int32_t cellX, int32_t cellY);

    ChatLine* line = nullptr; // null while closed
    uint8_t skipNextKey = 0;
};

// The module's chat input.
ChatInputArea& chatInput();
// The battle interface closes: an open line is dropped without sending.
void closeChatInput();
