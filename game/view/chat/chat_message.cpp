// A received chat line: written into the message log with the sender's name in the sender's colour,
// with the local nation's chat voice. Outside network games a few hidden texts act as commands: the
// chat line sends them in the command pack (chatCodeOf), and the pack's executor runs them here.
#include "engine/frame/module_frame.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/units/session_values.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <cstring>

namespace {

// Host strings holding the hidden commands, each character shifted by its position's amount; in the
// order of the codes (CHAT_CODE_*), which is also the order they are tried in.
constexpr uint32_t CODE_STRINGS[CHAT_CODE_COUNT] = {150, 151, 152, 153, 169};
constexpr uint32_t CODE_BYTES = 64;
// Codes are words of the printed characters after the blank ('!' to '~'), rotated within them.
constexpr int32_t CODE_FIRST_CHARACTER = 33;
constexpr int32_t CODE_CHARACTERS = 94;
constexpr int32_t HARD_SKIN_SHIFT = 10;
constexpr int32_t FULL_PLANES = 100;
constexpr int FULL_PLANE_GROUPS = 2;
constexpr const char* FULL_PLANES_AIRCRAFT = "dropship";
constexpr uint16_t NO_CELL = 0xFFFF; // a chat line's -1 on the way

int32_t codeShift(size_t position) {
    return static_cast<int32_t>((17 + 29 * position) % CODE_CHARACTERS);
}

// True when the text is the hidden code stored in the host string.
bool matchesCode(const char* text, uint32_t stringId) {
    char stored[CODE_BYTES];
    if (LoadStringA(hostStringTable(), stringId, stored, sizeof stored) <= 0)
        return false;
    const size_t length = std::strlen(stored);
    if (std::strlen(text) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const int32_t typed = static_cast<unsigned char>(text[i]) - CODE_FIRST_CHARACTER;
        if (typed < 0 || typed >= CODE_CHARACTERS)
            return false;
        if (stored[i] != static_cast<char>(CODE_FIRST_CHARACTER + (typed + codeShift(i)) % CODE_CHARACTERS))
            return false;
    }
    return true;
}

void fillPlaneGroups(Player& player) {
    Desc* aircraft = nullptr;
    const bool found = aviaKind().find(FULL_PLANES_AIRCRAFT, &aircraft, DescNone::REFUSED, DescMiss::QUIET);
    for (int g = 0; g < FULL_PLANE_GROUPS; ++g) {
        PlayerPlaneGroup& group = player.planeGroups[g];
        const int32_t missing = FULL_PLANES - group.planeCount();
        if (missing > 0)
            (void)group.addPlanes(missing);
        const int32_t allowanceMissing = FULL_PLANES - group.allowance();
        if (allowanceMissing > 0)
            (void)group.addAllowance(allowanceMissing);
        if (found && aircraft != nullptr)
            group.type = aircraft;
    }
}

int32_t cellOf(uint16_t value) {
    return value == NO_CELL ? -1 : value;
}

} // namespace

int32_t chatCodeOf(const char* text) {
    if (text == nullptr)
        return -1;
    for (uint8_t code = 0; code < CHAT_CODE_COUNT; ++code)
        if (matchesCode(text, CODE_STRINGS[code]))
            return code;
    return -1;
}

void runChatCode(uint32_t player, uint8_t code) {
    if (player >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    switch (code) {
    case CHAT_CODE_FREEZE_FOG:
        g_visibilityDecayOff = !g_visibilityDecayOff;
        return;
    case CHAT_CODE_REVEAL_MAP:
        g_visibilityDecayOff = true;
        revealWholeMap();
        return;
    case CHAT_CODE_HARD_SKIN:
        players[player].outgoingShift = HARD_SKIN_SHIFT;
        players[player].incomingShift = HARD_SKIN_SHIFT;
        return;
    case CHAT_CODE_FULL_PLANES:
        fillPlaneGroups(players[player]);
        return;
    case CHAT_CODE_END_GAME:
        // The code is itself a command of the pack: it ends the game for its player as an
        // end-of-game entry does, rather than queueing one for a later turn.
        if (g_gameMode != nullptr)
            g_gameMode->endGameFor(player, GAME_END_VICTORY);
        return;
    default:
        return;
    }
}

void onChatMessage(uint32_t player, uint16_t a, uint16_t b, const char* text) {
    if (text == nullptr)
        text = "";
    messageLog.values[1] = Net::localPlayer;
    messageLog.values[2] = player;
    // The sender chose its name and its text: the line shows them as they stand, never as markup.
    messageLog.addChat(cellOf(a), cellOf(b), player, text);
    const uint32_t local = Net::localPlayer;
    const int32_t nation = local < static_cast<uint32_t>(PLAYER_COUNT) ? players[local].nation : 0;
    const SoundRef& voice = nationSound(interfaceSettings().sounds.chatMessage, nation);
    if (voice.scheme != nullptr)
        (void)SoundSystem::play(voice.scheme, voice.volume, voice.delay);
}
