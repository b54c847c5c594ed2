// The under-attack alert: a voice of the local player's nation and a blinking minimap mark where the
// local player's units report that they are attacked, at most once per interval for each stretch of
// the map. Every alert stamps its block of 8 x 8 cells and the neighbouring blocks in the map grid's
// alert block timers, so a battle that goes on in one place stays quiet until it has paused for the
// interval.
#include "game/flow/net.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/sound/sound_system.h"
#include "game/view/sound_ref.h"
#include "game/view/view.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <algorithm>

namespace {

constexpr int64_t MS_PER_SECOND = 1000;

uint32_t& stamp(int32_t blockX, int32_t blockY) {
    return mapGrid.alertBlockTimers[blockY * ALERT_BLOCKS + blockX];
}

void playUnderAttackVoice() {
    if (Net::localPlayer >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    const SoundRef& voice =
        nationSound(interfaceSettings().sounds.underAttack, players[Net::localPlayer].nation);
    if (voice.scheme != nullptr)
        (void)SoundSystem::play(voice.scheme, voice.volume, voice.delay);
}

} // namespace

void alertUnderAttack(int32_t event, int32_t x, int32_t y) {
    if (event != UNDER_ATTACK_EVENT)
        return;
    // A cell outside the table has no block to stamp.
    if (x < 0 || y < 0)
        return;
    const int32_t bx = x / ALERT_BLOCK_CELLS;
    const int32_t by = y / ALERT_BLOCK_CELLS;
    if (bx >= ALERT_BLOCKS || by >= ALERT_BLOCKS)
        return;
    const uint32_t now = timeGetTime();
    const int64_t interval = int64_t{interfaceSettings().underAttackInterval} * MS_PER_SECOND;
    // The difference is taken as signed 32 bits, so the clock may wrap.
    if (static_cast<int32_t>(now - stamp(bx, by)) > interval) {
        playUnderAttackVoice();
        Minimap::blinkAtCell(x, y, ALERT_MARK_KIND);
    }
    const int32_t columnEnd = std::min({bx + 2, mapInfo.width / ALERT_BLOCK_CELLS, ALERT_BLOCKS});
    const int32_t rowEnd = std::min({by + 2, mapInfo.height / ALERT_BLOCK_CELLS, ALERT_BLOCKS});
    for (int32_t row = std::max(by - 1, 0); row < rowEnd; ++row)
        for (int32_t column = std::max(bx - 1, 0); column < columnEnd; ++column)
            stamp(column, row) = now;
}

uint32_t underAttackStamp(int32_t blockX, int32_t blockY) {
    if (blockX < 0 || blockY < 0 || blockX >= ALERT_BLOCKS || blockY >= ALERT_BLOCKS)
        return 0;
    return stamp(blockX, blockY);
}
