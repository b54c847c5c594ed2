// The interface's side of a pause command: the pause bit of the session, the blinking pause picture
// and the message naming the player who paused or resumed.
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/screen/pause_indicator.h"
#include "game/world/mission/players.h"

// Only human players pause: commands of spectators and computer players change nothing. A command for
// the state the game is already in changes nothing and posts nothing.
void setPause(uint32_t player, uint32_t state) {
    if (player >= static_cast<uint32_t>(PLAYER_COUNT) || players[player].kind != PAUSE_KIND_HUMAN)
        return;
    const bool on = state != 0;
    if (on == ((session.pauseFlags & PAUSE_COMMAND) != 0))
        return;
    session.pauseFlags = on ? session.pauseFlags | PAUSE_COMMAND : session.pauseFlags & ~PAUSE_COMMAND;
    if (on)
        showPauseIndicator();
    else
        hidePauseIndicator();
    // Value 1 names the player in the message; a missing text posts nothing.
    const uint32_t text = on ? TEXT_GAME_PAUSED : TEXT_GAME_RESUMED;
    if (gameTexts == nullptr || text >= gameTextCount || gameTexts[text] == nullptr)
        return;
    messageLog.values[1] = player;
    messageLog.addf(-1, -1, "%s", gameTexts[text]);
}
