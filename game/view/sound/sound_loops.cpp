// The loop manager: engine hums of visible units, the noise of flying planes and the mission's ambient
// sources are not started by their owners. Every world tick the manager gathers what should be heard
// and reconciles it with the looping channels: at most one channel plays a scheme as a loop, and it
// follows the loudest source that uses the scheme.
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "game/view/sound/sound_system.h"
#include "game/world/map/visibility.h"

#include <array>

namespace {
constexpr int32_t MOVING_SOURCE_LIMIT = 9999999; // distance limit of units and planes
constexpr float CANDIDATE_ATTENUATION_MIN = 0.5f;
constexpr uint32_t LOOP_BACK_OFF_START = 150; // summed free-or-looping channels before loops start
constexpr float DEALT_WITH = -1.0f;

// The sources of one run of the manager, one entry per scheme.
struct CandidateTable {
    std::array<LoopCandidate, SOUND_LOOP_CANDIDATES> entries{};
    int32_t count = 0;

    // Offers a source heard through the reference at map pixel (x, y). A scheme already in the table
    // keeps its delay and takes the stronger source's place; a full table gives its weakest slot away.
    void offer(const SoundRef& ref, uint32_t ownerKind, const void* owner, int32_t x, int32_t y,
               int32_t limit) {
        const SoundPlace place = SoundSystem::placeOf(x, y);
        if (place.distance > limit || place.attenuation < CANDIDATE_ATTENUATION_MIN)
            return;
        const float weight = place.attenuation * ref.volume;
        for (int32_t i = 0; i < count; ++i) {
            LoopCandidate& entry = entries[i];
            if (entry.scheme != ref.scheme)
                continue;
            if (weight > entry.weight) {
                entry.weight = weight;
                entry.attenuation = place.attenuation;
                entry.pan = place.pan;
                entry.ownerKind = ownerKind;
                entry.owner = owner;
            }
            return;
        }
        const LoopCandidate candidate{.scheme = ref.scheme,
                                      .ownerKind = ownerKind,
                                      .owner = owner,
                                      .delay = ref.delay,
                                      .attenuation = place.attenuation,
                                      .pan = place.pan,
                                      .weight = weight};
        if (count < SOUND_LOOP_CANDIDATES) {
            entries[count++] = candidate;
            return;
        }
        int32_t weakest = 0;
        for (int32_t i = 1; i < count; ++i)
            if (entries[i].weight < entries[weakest].weight)
                weakest = i;
        entries[weakest] = candidate;
    }

    // The first entry of the scheme; null when none.
    LoopCandidate* find(const SoundScheme* scheme) {
        for (int32_t i = 0; i < count; ++i)
            if (entries[i].scheme == scheme)
                return &entries[i];
        return nullptr;
    }

    // The entry of the highest weight above 0, the first on ties; null when none is left.
    LoopCandidate* strongest() {
        LoopCandidate* best = nullptr;
        for (int32_t i = 0; i < count; ++i)
            if (entries[i].weight > 0.0f && (best == nullptr || entries[i].weight > best->weight))
                best = &entries[i];
        return best;
    }
};

// Living units the local side sees, by the loop their state asks for.
void gatherUnits(CandidateTable& table) {
    const uint8_t localSide = localSideMask();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isAlive() || (unit->seenBy & localSide) == 0)
            continue;
        const SoundRef* ref = unit->loopSound();
        if (ref != nullptr && ref->scheme != nullptr)
            table.offer(*ref, SOUND_OWNER_UNIT, unit, unit->pixelX(), unit->pixelY(), MOVING_SOURCE_LIMIT);
    }
}

// Flying planes, heard where their picture lies on the map.
void gatherPlanes(CandidateTable& table) {
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
        const SoundRef* ref = planeLoopSound(*plane);
        int32_t x = 0;
        int32_t y = 0;
        if (ref != nullptr && ref->scheme != nullptr &&
            SoundSystem::ownerPosition(SOUND_OWNER_PLANE, plane, x, y))
            table.offer(*ref, SOUND_OWNER_PLANE, plane, x, y, MOVING_SOURCE_LIMIT);
    }
}

// Woofers within their radius. Each draws its next delay every tick, heard or not, so that a repeat
// waits a fresh minimum..maximum time after the start that the delay belongs to.
void gatherWoofers(CandidateTable& table) {
    SoundSystemState& sound = soundState();
    for (int32_t i = 0; i < sound.wooferCount; ++i) {
        Woofer& woofer = sound.woofers[i];
        const int32_t r = static_cast<int32_t>((soundRandom() >> 16) & 0x7FFF);
        woofer.ref.delay = static_cast<uint32_t>(woofer.minDelay + ((woofer.delayRange * r) >> 15));
        if (woofer.ref.scheme == nullptr)
            continue;
        const int32_t limit = int32_t{woofer.radius} * woofer.radius;
        table.offer(woofer.ref, SOUND_OWNER_WOOFER, &woofer, woofer.x, woofer.y, limit);
    }
}

// A loop that lost its last source stops, and its "_finish" sound plays once where it was.
void endLoop(int32_t index) {
    const SoundChannel& channel = soundState().channels[index];
    SoundScheme* finish = channel.scheme->finish;
    const int32_t x = channel.x;
    const int32_t y = channel.y;
    const float volume = channel.volume;
    SoundSystem::releaseChannel(index);
    if (finish != nullptr)
        (void)SoundSystem::playAt(finish, x, y, volume, 0);
}

// A playing loop follows the strongest source of its scheme.
void followSource(int32_t index, LoopCandidate& candidate) {
    SoundChannel& channel = soundState().channels[index];
    channel.ownerKind = candidate.ownerKind;
    channel.owner = candidate.owner;
    int32_t x = 0;
    int32_t y = 0;
    if (SoundSystem::ownerPosition(candidate.ownerKind, candidate.owner, x, y)) {
        channel.x = static_cast<int16_t>(x);
        channel.y = static_cast<int16_t>(y);
    }
    (void)SoundSystem::placeChannel(index,
                                    SoundPlace{.attenuation = candidate.attenuation, .pan = candidate.pan});
    candidate.weight = DEALT_WITH;
}

// Starts loops for the sources no channel plays, strongest first, while channels are to be had.
void startLoops(CandidateTable& table) {
    for (LoopCandidate* candidate = table.strongest(); candidate != nullptr; candidate = table.strongest()) {
        const int32_t channel = SoundSystem::chooseChannel(candidate->weight);
        if (channel < 0)
            return;
        SoundScheme& scheme = *candidate->scheme;
        const int32_t variant = SoundSystem::chooseVariant(scheme);
        const uint32_t clock = soundClock();
        // Plainly after, unlike the wrap-around test of the other starts.
        if (variant >= 0 && clock > scheme.nextAllowed && SoundSystem::holdVariant(scheme, variant)) {
            (void)SoundSystem::startLoop(channel, *candidate, variant);
            scheme.nextAllowed = clock + candidate->delay;
        }
        candidate->weight = DEALT_WITH;
    }
}
} // namespace

void SoundSystem::updateLoops(uint32_t worldTicked) {
    if (!soundDeviceReady())
        return;
    SoundSystemState& sound = soundState();
    if (worldStandsStill()) {
        for (int32_t i = 0; i < sound.channelCount; ++i)
            if (sound.channels[i].state == CHANNEL_LOOP)
                releaseChannel(i);
        return;
    }
    if (worldTicked == 0)
        return;

    // While at most one channel is free or looping, loops wait until the channels have been free long
    // enough, so that they do not take the last channels from one-shot sounds.
    uint32_t available = 0;
    for (int32_t i = 0; i < sound.channelCount; ++i)
        if (sound.channels[i].state == CHANNEL_FREE || sound.channels[i].state == CHANNEL_LOOP)
            ++available;
    if (available < 2)
        sound.loopBackOff = 0;
    else
        sound.loopBackOff += available;

    CandidateTable table;
    gatherUnits(table);
    gatherPlanes(table);
    gatherWoofers(table);

    for (int32_t i = 0; i < sound.channelCount; ++i) {
        const SoundChannel& channel = sound.channels[i];
        if (channel.state != CHANNEL_LOOP)
            continue;
        if (LoopCandidate* candidate = table.find(channel.scheme); candidate != nullptr)
            followSource(i, *candidate);
        else
            endLoop(i);
    }

    if (sound.loopBackOff >= LOOP_BACK_OFF_START)
        startLoops(table);
}
