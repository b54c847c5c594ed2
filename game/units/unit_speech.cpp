// What a unit says and how it presents itself to the local player: its acknowledgements and speech
// events, the status panel's record and the cursor's relation words.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/unit.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"
#include "game/view/view.h"
#include "game/world/desc/sound_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
// Skilled units speak with the second voice.
constexpr int32_t SKILLED_VOICE_SKILL = 16384;
// Events from here on only raise the local player's under-attack alert.
constexpr int32_t SPEECH_ALERT_EVENT = 128;
// A speech event that is not due yet comes up to this many ticks sooner.
constexpr uint32_t SPEECH_JITTER_MASK = 3;

constexpr int32_t SKILL_FULL = 32768;
constexpr int32_t SKILL_INFLUENCED_FLOOR = 3277;
constexpr int32_t MORALE_RANGE_OFFSET = 32767; // morale -32767..32767 counted from 0

// Cursor relation words.
constexpr uint32_t RELATION_KIND_UNIT = 2;
constexpr uint32_t RELATION_OWN = 1;
constexpr uint32_t RELATION_OTHER = 2;
constexpr uint32_t RELATION_HOSTILE = 3;

uint32_t voiceVariant(int32_t skill) {
    return skill >= SKILLED_VOICE_SKILL ? 1 : 0;
}

bool hasBit(uint16_t mask, uint32_t bit) {
    return bit < 16 && ((mask >> bit) & 1u) != 0;
}

uint16_t localFriendMask() {
    return Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) ? playerFriendMask[Net::localPlayer] : 0;
}

uint16_t localEnemyMask() {
    return Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) ? playerEnemyMask[Net::localPlayer] : 0;
}

// Thousandths of the morale range; the morale scale of the status panel.
int32_t moraleThousandths(int32_t morale) {
    return (morale + MORALE_RANGE_OFFSET) * 10 / 655;
}

// value x 100 / full as a byte; 0 when there is no full scale.
uint8_t percentOf(int32_t value, int32_t full) {
    if (full == 0)
        return 0;
    return static_cast<uint8_t>(int64_t{value} * 100 / full);
}

// The stock of one weapon and its percentage, unless the weapon has none.
void fillAmmo(int32_t stock, int32_t full, int32_t& value, uint8_t& percent) {
    if (full == 0)
        return;
    value = stock;
    percent = percentOf(stock, full);
}
} // namespace

const SoundRef* Unit::selectSound(int32_t skill) {
    const int32_t nation = speechNation();
    if (nation == UNIT_SPEECH_NATION_NONE)
        return nullptr;
    return ::selectSound(desc->soundType, static_cast<uint32_t>(nation), voiceVariant(skill));
}

const SoundRef* Unit::orderAckSound(int32_t skill, UnitOrder ackOrder) {
    const int32_t nation = speechNation();
    if (nation == UNIT_SPEECH_NATION_NONE)
        return nullptr;
    return ackSound(desc->soundType, static_cast<uint32_t>(nation), ackOrder % SOUND_ORDER_COUNT,
                    voiceVariant(skill));
}

void Unit::sayEvent(int32_t event, int32_t nation) {
    if (event >= SPEECH_ALERT_EVENT) {
        if (owner == Net::localPlayer)
            alertUnderAttack(event, cellX, cellY);
        return;
    }
    if (event < 0 || event >= UNIT_SPEECH_EVENT_COUNT)
        return;
    uint32_t& timer = speechTimers[event];
    if (timer >= g_unitTick) {
        // Not due yet: it comes a little sooner, but never wraps below tick 0.
        const uint32_t sooner = (nextRandom(syncRandom) >> 16) & SPEECH_JITTER_MASK;
        timer -= std::min(sooner, timer);
        return;
    }
    const ScreamSound* entry = screamSound(desc->soundType, static_cast<uint32_t>(nation),
                                           static_cast<uint32_t>(event), voiceVariant(effectiveSkill()));
    if (entry != nullptr && entry->sound.scheme != nullptr) {
        const int32_t x = pixelX();
        const int32_t y = pixelY();
        const bool heard = entry->sound.forced != 0 ||
                           (x >= 0 && y >= 0 && (x >> 5) < MAP_SIZE && (y >> 5) < MAP_SIZE &&
                            (mapGrid.cellVisibility[cellIndex(x >> 5, y >> 5)] & localSideMask()) != 0);
        if (heard)
            SoundSystem::playAt(entry->sound.scheme, x, y, entry->sound.volume, entry->sound.delay);
    }
    const uint32_t delay = entry != nullptr ? static_cast<uint32_t>(entry->value) : 0;
    delaySpeechAround(*this, event, delay);
}

bool Unit::statusInfo(UnitStatusInfo& info) {
    info = UnitStatusInfo{};
    info.kind = STATUS_KIND_UNIT;
    info.name = desc->displayName;
    info.health = health;
    if (desc->health != 0) {
        const int64_t percent = int64_t{static_cast<int16_t>(health)} * 100 / desc->health;
        info.healthPercent = static_cast<uint8_t>(std::clamp<int64_t>(percent, 1, 255));
    }
    if (hasBit(localFriendMask(), owner)) {
        fillAmmo(ammo1, desc->ammo1, info.ammo1, info.ammo1Percent);
        fillAmmo(ammo2, desc->ammo2, info.ammo2, info.ammo2Percent);
    }
    const bool unmanned = isUnmanned();
    if (unmanned)
        return true;
    const int32_t panelSkill =
        officerInfluence() == 0
            ? int32_t{experience}
            : std::min(std::max<int32_t>(experience, SKILL_INFLUENCED_FLOOR) + experience / 2, SKILL_FULL);
    info.skill = panelSkill * 125 / 4096;
    info.skillPercent = static_cast<uint8_t>(info.skill / 10);
    info.experience = experience * 1000 / SKILL_FULL;
    info.experiencePercent = static_cast<uint8_t>(info.experience / 10);
    info.morale = moraleThousandths(morale);
    info.moralePercent = percentOf(info.morale, moraleThousandths(desc->moraleMax));
    return false;
}

void Unit::relationToLocalPlayer(uint32_t (&words)[3]) {
    words[0] = RELATION_KIND_UNIT;
    words[2] = 0;
    if (hasBit(localFriendMask(), owner))
        words[1] = owner == Net::localPlayer ? RELATION_OWN : RELATION_OTHER;
    else
        words[1] = hasBit(localEnemyMask(), owner) ? RELATION_HOSTILE : RELATION_OTHER;
}
