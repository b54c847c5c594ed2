// Channels, variants and the places of sounds: which channel a new sound takes, which variant of a
// scheme plays, how loud and where a map point is heard, and how a channel is given back.
#include "engine/random/random.h"
#include "engine/sound/sound.h"
#include "game/kinds/avia.h"
#include "game/units/unit.h"
#include "game/view/sound/sound_core_local.h"
#include "platform/win32/win32.h"

#include <cstdint>

namespace {
// Squared distance at and beyond which a point is silent, and the fall of attenuation per unit of it.
constexpr int64_t SILENT_DISTANCE = 9000000;
constexpr float ATTENUATION_PER_DISTANCE = 1.1111111e-7f;
constexpr float PAN_PER_PIXEL = 1.0f / 4096.0f;
// A channel scan starts above every weight a sound can have.
constexpr float WEIGHT_SCAN_START = 10000.0f;

bool g_viewFixed = false;
SoundView g_fixedView;

SoundView currentView() {
    if (g_viewFixed)
        return g_fixedView;
    return SoundView{.left = MapView::originX(),
                     .top = MapView::originY(),
                     .width = MapView::width(),
                     .height = MapView::height()};
}

// The sample a channel plays, or -1.
int32_t channelSample(const SoundChannel& channel) {
    if (channel.scheme == nullptr || channel.variant < 0 || channel.variant >= channel.scheme->variantCount)
        return -1;
    return channel.scheme->variants[channel.variant].sample;
}

// True when a channel plays the sample (and, with recentOnly, started less than a second ago).
bool sampleBusy(int32_t sample, bool recentOnly, uint32_t now) {
    const SoundSystemState& state = soundState();
    for (int32_t i = 0; i < state.channelCount; i++) {
        const SoundChannel& channel = state.channels[i];
        if (channelSample(channel) != sample)
            continue;
        if (!recentOnly || now - channel.startedAt < SOUND_VARIANT_BUSY_MS)
            return true;
    }
    return false;
}
} // namespace

SoundSystemState& soundState() {
    static SoundSystemState state;
    return state;
}

bool soundDeviceReady() {
    SoundDevice* device = soundDevice();
    return device != nullptr && device->directSound != nullptr;
}

uint32_t soundClock() {
    return timeGetTime();
}

uint32_t soundRandom() {
    return nextRandom(localRandom);
}

void soundSetView(const SoundView* view) {
    g_viewFixed = view != nullptr;
    if (view != nullptr)
        g_fixedView = *view;
}

SoundPlace SoundSystem::placeOf(int32_t x, int32_t y) {
    const SoundView view = currentView();
    // The point in the isometric screen picture; the vertical distance counts double, which undoes
    // the picture's halving, so the audible area is a circle on the map.
    const int32_t sx = x - y;
    const int32_t sy = (x + y) >> 1;
    const int64_t dx = static_cast<int64_t>(sx) - view.left - view.width / 2;
    const int64_t dy = 2 * (static_cast<int64_t>(sy) - view.top) - view.height;
    // Wide enough that a far point cannot wrap round to a near one.
    int64_t d = dx * dx + dy * dy - ((static_cast<int64_t>(view.width) * view.width) >> 2);
    if (d < 0)
        d = 0;
    SoundPlace place;
    place.distance = d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
    place.attenuation = d > SILENT_DISTANCE ? 0.0f : 1.0f - static_cast<float>(d) * ATTENUATION_PER_DISTANCE;
    float pan = static_cast<float>(dx) * PAN_PER_PIXEL;
    place.pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    return place;
}

int32_t SoundSystem::chooseChannel(float weight) {
    SoundSystemState& state = soundState();
    for (int32_t i = 0; i < state.channelCount; i++)
        if (state.channels[i].state == CHANNEL_FREE)
            return i;
    int32_t weakest = -1;
    float lowest = WEIGHT_SCAN_START;
    for (int32_t i = 0; i < state.channelCount; i++) {
        if (state.channels[i].weight < lowest) {
            lowest = state.channels[i].weight;
            weakest = i;
        }
    }
    if (weakest < 0 || lowest > weight)
        return -1;
    // An equal sound displaces another only once that one has been heard for a while.
    if (lowest == weight && soundClock() - state.channels[weakest].startedAt < SOUND_DISPLACE_AFTER_MS)
        return -1;
    return weakest;
}

int32_t SoundSystem::chooseVariant(const SoundScheme& scheme) {
    const uint32_t now = soundClock();
    int32_t chosen[SOUND_VARIANTS_MAX];
    int32_t count = 0;
    // Rather a sample nobody plays; else one whose last start is at least a second old.
    for (int pass = 0; pass < 2 && count == 0; pass++) {
        for (int32_t v = 0; v < scheme.variantCount && v < SOUND_VARIANTS_MAX; v++) {
            int32_t sample = scheme.variants[v].sample;
            if (sample < 0 || sample >= soundState().sampleCount)
                continue;
            if (!sampleBusy(sample, pass == 1, now))
                chosen[count++] = v;
        }
    }
    if (count == 0)
        return -1;
    uint32_t r = (soundRandom() >> 16) & 0xFF;
    return chosen[(r * static_cast<uint32_t>(count)) >> 8];
}

bool SoundSystem::holdVariant(SoundScheme& scheme, int32_t variant) {
    if (variant < 0 || variant >= scheme.variantCount)
        return false;
    SoundVariant& held = scheme.variants[variant];
    const int32_t sample = held.sample;
    if (sample < 0 || sample >= soundState().sampleCount)
        return false;
    // A sample is used once per variant that plays it, however many channels play that variant; a
    // permanent scheme's samples hold their use for the session already.
    const bool givesUse = held.playing == 0 && scheme.permanent == 0;
    held.playing++;
    if (givesUse)
        SoundCore::addSampleUse(sample);
    if (soundState().samples[sample].buffer == nullptr && !SoundCore::loadSample(sample)) {
        held.playing--;
        if (givesUse)
            SoundCore::dropSampleUse(sample);
        return false;
    }
    return true;
}

bool SoundSystem::startLoop(int32_t channel, const LoopCandidate& candidate, int32_t variant) {
    SoundSystemState& state = soundState();
    if (candidate.scheme == nullptr || channel < 0 || channel >= state.channelCount)
        return false;
    const float loudness = state.effectsVolume * candidate.attenuation;
    if (!SoundCore::startVoice(channel, *candidate.scheme, variant, loudness, candidate.pan))
        return false;
    SoundChannel& loop = state.channels[channel];
    loop.state = CHANNEL_LOOP;
    loop.ownerKind = candidate.ownerKind;
    loop.owner = candidate.owner;
    loop.volume = candidate.attenuation > 0.0f ? candidate.weight / candidate.attenuation : 0.0f;
    loop.weight = loop.volume * candidate.attenuation;
    int32_t x = 0;
    int32_t y = 0;
    if (ownerPosition(candidate.ownerKind, candidate.owner, x, y)) {
        loop.x = static_cast<int16_t>(x);
        loop.y = static_cast<int16_t>(y);
    }
    return true;
}

bool SoundSystem::placeChannel(int32_t channel, const SoundPlace& place) {
    SoundSystemState& state = soundState();
    if (channel < 0 || channel >= state.channelCount)
        return false;
    SoundChannel& playing = state.channels[channel];
    playing.weight = playing.volume * place.attenuation;
    SoundVoice& voice = SoundCore::voiceOf(channel);
    voice.setVolume(state.effectsVolume * place.attenuation);
    if (voice.sample == nullptr) {
        // The loudness fell below the cut-off and the voice stopped.
        releaseChannel(channel);
        return false;
    }
    voice.updatePan(place.pan);
    return true;
}

bool SoundSystem::ownerPosition(uint32_t ownerKind, const void* owner, int32_t& x, int32_t& y) {
    if (owner == nullptr)
        return false;
    switch (ownerKind) {
    case SOUND_OWNER_UNIT: {
        const Unit* unit = static_cast<const Unit*>(owner);
        x = unit->pixelX();
        y = unit->pixelY();
        return true;
    }
    case SOUND_OWNER_PLANE: {
        // Planes keep no height yet: their picture lies at their map point.
        const Avia* plane = static_cast<const Avia*>(owner);
        x = static_cast<int32_t>(plane->x);
        y = static_cast<int32_t>(plane->y);
        return true;
    }
    case SOUND_OWNER_WOOFER: {
        const Woofer* woofer = static_cast<const Woofer*>(owner);
        x = woofer->x;
        y = woofer->y;
        return true;
    }
    default:
        return false;
    }
}

void SoundSystem::releaseChannel(int32_t channel) {
    SoundSystemState& state = soundState();
    if (channel < 0 || channel >= state.channelCount)
        return;
    if (soundDeviceReady())
        SoundCore::voiceOf(channel).stop();
    SoundChannel& released = state.channels[channel];
    SoundCore::releaseVariant(released);
    SoundCore::resetChannel(released);
}

void SoundSystem::detachPlane(const Avia* plane) {
    SoundSystemState& state = soundState();
    for (int32_t i = 0; i < state.channelCount; i++) {
        SoundChannel& channel = state.channels[i];
        if (channel.state == CHANNEL_LOOP && channel.ownerKind == SOUND_OWNER_PLANE && channel.owner == plane)
            channel.owner = nullptr;
    }
}

void SoundSystem::detachUnit(uint16_t unitId) {
    SoundSystemState& state = soundState();
    for (int32_t i = 0; i < state.channelCount; i++) {
        SoundChannel& channel = state.channels[i];
        if (channel.state != CHANNEL_LOOP || channel.ownerKind != SOUND_OWNER_UNIT ||
            channel.owner == nullptr)
            continue;
        // Every unit that goes away is detached while it still exists, so a loop's owner is alive.
        if (static_cast<const Unit*>(channel.owner)->id == unitId)
            channel.owner = nullptr;
    }
}

// ---- the core's helpers ----

SoundVoice& SoundCore::voiceOf(int32_t channel) {
    return soundDevice()->voices[channel];
}

void SoundCore::addSampleUse(int32_t sample) {
    SoundSample& used = soundState().samples[sample];
    used.uses++;
    if (used.buffer == nullptr)
        (void)loadSample(sample); // a failed load is tried again at the next start
}

void SoundCore::dropSampleUse(int32_t sample) {
    SoundSample& used = soundState().samples[sample];
    if (used.uses == 0)
        return;
    if (--used.uses == 0)
        used.releasedAt = soundClock();
}

bool SoundCore::loadSample(int32_t sample) {
    SoundSystemState& state = soundState();
    SoundSample& loaded = state.samples[sample];
    if (loaded.buffer != nullptr)
        return true;
    SoundDevice* device = soundDevice();
    if (device == nullptr || device->directSound == nullptr || !state.pack.isOpen())
        return false;
    if (state.pack.seek(static_cast<int32_t>(loaded.dataOffset), STREAM_SEEK_START) < 0)
        return false;
    loaded.buffer = device->createSample(state.pack, loaded.dataLength, 1, loaded.bits, loaded.rate,
                                         loaded.flags & SAMPLE_LOOPING);
    return loaded.buffer != nullptr;
}

void SoundCore::unloadSample(int32_t sample) {
    SoundSample& loaded = soundState().samples[sample];
    if (loaded.buffer == nullptr)
        return;
    loaded.buffer->release();
    delete loaded.buffer;
    loaded.buffer = nullptr;
}

void SoundCore::releaseVariant(SoundChannel& channel) {
    SoundScheme* scheme = channel.scheme;
    if (scheme == nullptr || channel.variant < 0 || channel.variant >= scheme->variantCount)
        return;
    SoundVariant& variant = scheme->variants[channel.variant];
    if (variant.playing == 0)
        return;
    if (--variant.playing == 0 && scheme->permanent == 0 && variant.sample >= 0 &&
        variant.sample < soundState().sampleCount)
        dropSampleUse(variant.sample);
}

void SoundCore::resetChannel(SoundChannel& channel) {
    channel.state = CHANNEL_FREE;
    channel.scheme = nullptr;
    channel.variant = -1;
    channel.startedAt = soundClock() + ((soundRandom() >> 16) & 0xFF);
    channel.volume = 0.0f;
    channel.weight = 0.0f;
    channel.x = 0;
    channel.y = 0;
    channel.ownerKind = SOUND_OWNER_UNIT;
    channel.owner = nullptr;
}

bool SoundCore::startVoice(int32_t channel, SoundScheme& scheme, int32_t variant, float loudness, float pan) {
    SoundSystemState& state = soundState();
    SoundSystem::releaseChannel(channel); // what played there ends first
    SoundVoice& voice = voiceOf(channel);
    SoundBuffer* buffer = state.samples[scheme.variants[variant].sample].buffer;
    if (voice.play(buffer, loudness, pan) == 0) {
        // A silent start holds nothing: the variant and its sample are free again at once.
        SoundChannel silent;
        silent.scheme = &scheme;
        silent.variant = variant;
        releaseVariant(silent);
        return false;
    }
    voice.startTick = GetTickCount();
    SoundChannel& started = state.channels[channel];
    started.scheme = &scheme;
    started.variant = variant;
    started.startedAt = soundClock();
    return true;
}
