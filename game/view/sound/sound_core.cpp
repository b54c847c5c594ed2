// The sound system's session and frame: start and end, the per-frame pass over the channels, the
// sample cache, the scheme lookup and the two one-shot starts (with and without a place).
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/settings/settings.h"
#include "engine/sound/sound.h"
#include "game/view/sound/cd_playlist.h"
#include "game/view/sound/sound_core_local.h"

#include <cstring>
#include <new>

namespace {
// Host strings naming the settings: the sound path prefix (paths section) and the three volumes.
constexpr uint32_t STR_SETTING_SOUND_PREFIX = 51;
constexpr uint32_t STR_SETTING_EFFECTS_VOLUME = 77;
constexpr uint32_t STR_SETTING_INTERFACE_VOLUME = 78;
constexpr uint32_t STR_SETTING_MUSIC_VOLUME = 79;
constexpr int32_t DEFAULT_EFFECTS_VOLUME = 80; // percent
constexpr int32_t DEFAULT_INTERFACE_VOLUME = 100;
constexpr int32_t DEFAULT_MUSIC_VOLUME = 70;
constexpr float PERCENT = 100.0f;
constexpr float MASTER_VOLUME = 1.0f;
constexpr char NO_SCHEME[] = "none";
constexpr char UNKNOWN_SCHEME[] = "Unknown sound scheme %s";
// A clock this far past nextAllowed lies before it: the difference wrapped round.
constexpr uint32_t CLOCK_BEFORE = 0x7FFFFFFFu;

void readPrefix(SoundSystemState& state) {
    Str prefix = readPathSetting(Str::fromResource(STR_SETTING_SOUND_PREFIX), Str::format("%s", ""));
    std::strncpy(state.prefix, prefix.c_str(), SOUND_PREFIX_BYTES - 1);
    state.prefix[SOUND_PREFIX_BYTES - 1] = '\0';
}

float readVolume(uint32_t id, int32_t percent) {
    return static_cast<float>(readSettingInt(Str::fromResource(id), percent)) / PERCENT;
}

// Frees the channels and everything the files gave; the state is empty afterwards.
void freeAll(SoundSystemState& state) {
    if (soundDeviceReady())
        for (int32_t i = 0; i < state.channelCount; i++)
            SoundSystem::releaseChannel(i);
    KZ_mem_free(state.channels);
    state.channels = nullptr;
    state.channelCount = 0;
    SoundFiles::free();
    // Queued phrases name schemes of this session's table, which is gone now.
    for (QueuedVoice& queued : state.voiceQueue)
        queued = QueuedVoice{};
    state.voiceChannel = -1;
}

// The channel tick: frees channels whose voice ended and moves positional and looping sounds.
void tickChannel(int32_t index) {
    SoundSystemState& state = soundState();
    SoundChannel& channel = state.channels[index];
    SoundVoice& voice = SoundCore::voiceOf(index);
    if (voice.sample == nullptr) {
        if (channel.state != CHANNEL_FREE) {
            SoundCore::releaseVariant(channel);
            SoundCore::resetChannel(channel);
        }
        return;
    }
    switch (channel.state) {
    case CHANNEL_FREE:
        voice.stop();
        return;
    case CHANNEL_PLAIN:
        return; // plays at its start loudness until it ends
    case CHANNEL_LOOP: {
        int32_t x = 0;
        int32_t y = 0;
        if (SoundSystem::ownerPosition(channel.ownerKind, channel.owner, x, y)) {
            channel.x = static_cast<int16_t>(x);
            channel.y = static_cast<int16_t>(y);
        }
        break;
    }
    default:
        break;
    }
    (void)SoundSystem::placeChannel(index, SoundSystem::placeOf(channel.x, channel.y));
}

// Releases the buffers of samples nobody used for more than the keep time.
void dropIdleSamples(SoundSystemState& state) {
    const uint32_t now = soundClock();
    for (int32_t i = 0; i < state.sampleCount; i++) {
        const SoundSample& sample = state.samples[i];
        if (sample.buffer != nullptr && sample.uses == 0 && now - sample.releasedAt > SOUND_SAMPLE_KEEP_MS)
            SoundCore::unloadSample(i);
    }
}

// Chooses a channel and a variant for a start and holds the variant; -1 (nothing held) when the
// scheme may not start yet, no channel or variant is free or the sample cannot be loaded.
int32_t prepareStart(SoundScheme* scheme, float weight, int32_t& variant) {
    if (scheme == nullptr || !soundDeviceReady() || soundClock() - scheme->nextAllowed > CLOCK_BEFORE)
        return -1;
    int32_t channel = SoundSystem::chooseChannel(weight);
    if (channel < 0)
        return -1;
    variant = SoundSystem::chooseVariant(*scheme);
    if (variant < 0 || !SoundSystem::holdVariant(*scheme, variant))
        return -1;
    return channel;
}
} // namespace

bool SoundSystem::init() {
    SoundSystemState& state = soundState();
    readPrefix(state);
    freeAll(state);
    state.voiceChannel = -1;
    // Every session starts its loops at once, whatever the last one left in the counter.
    state.loopBackOff = SOUND_LOOP_BACK_OFF_START;
    if (!soundDeviceReady())
        return true; // a silent session: no channels, no files, no music
    SoundDevice* device = soundDevice();
    device->setCutoffVolume(SOUND_CUTOFF);
    device->setMasterVolume(MASTER_VOLUME);
    int32_t count = device->voiceCount < SOUND_CHANNELS_MAX ? device->voiceCount : SOUND_CHANNELS_MAX;
    if (count < 0 || device->voices == nullptr)
        count = 0;
    if (count > 0) {
        state.channels = static_cast<SoundChannel*>(KZ_mem_alloc(count * sizeof(SoundChannel), "sndcnls"));
        if (state.channels == nullptr)
            count = 0;
    }
    state.channelCount = count;
    for (int32_t i = 0; i < count; i++) {
        new (&state.channels[i]) SoundChannel();
        SoundCore::resetChannel(state.channels[i]);
        device->voices[i].setCutoff(SOUND_CUTOFF);
    }
    if (!SoundFiles::read()) {
        freeAll(state);
        return false;
    }
    state.effectsVolume = readVolume(STR_SETTING_EFFECTS_VOLUME, DEFAULT_EFFECTS_VOLUME);
    state.interfaceVolume = readVolume(STR_SETTING_INTERFACE_VOLUME, DEFAULT_INTERFACE_VOLUME);
    state.musicVolume = readVolume(STR_SETTING_MUSIC_VOLUME, DEFAULT_MUSIC_VOLUME);
    CdPlaylist::start();
    state.voiceChannel = -1;
    return true;
}

void SoundSystem::shutdown() {
    CdPlaylist::stop();
    freeAll(soundState());
}

void SoundSystem::update(uint32_t worldAdvanced) {
    CdPlaylist::poll();
    if (!soundDeviceReady())
        return;
    SoundSystemState& state = soundState();
    soundDevice()->reapVoices();
    for (int32_t i = 0; i < state.channelCount; i++)
        tickChannel(i);
    updateLoops(worldAdvanced);
    dropIdleSamples(state);
    SoundVoices::serve();
}

int SoundSystem::findScheme(const char* name, SoundScheme** scheme, int loadNow, int quiet) {
    if (!soundDeviceReady())
        return 1;
    if (std::strcmp(name, NO_SCHEME) == 0) {
        *scheme = nullptr;
        return 1;
    }
    SoundSystemState& state = soundState();
    for (int32_t i = 0; i < state.schemeCount; i++) {
        SoundScheme& found = state.schemes[i];
        if (std::strcmp(found.name, name) != 0)
            continue;
        if (loadNow && found.permanent == 0) {
            found.permanent = 1;
            for (int32_t v = 0; v < found.variantCount; v++)
                SoundCore::addSampleUse(found.variants[v].sample);
        }
        *scheme = &found;
        return 1;
    }
    if (!quiet)
        showError(SOUND_ERROR_TAG, UNKNOWN_SCHEME, name);
    *scheme = nullptr;
    return 0;
}

const char* SoundSystem::schemeName(const SoundScheme* scheme) {
    return scheme != nullptr ? scheme->name : NO_SCHEME;
}

int SoundSystem::play(SoundScheme* scheme, float volume, uint32_t minDelay) {
    int32_t variant = -1;
    int32_t channel = prepareStart(scheme, volume, variant);
    if (channel < 0)
        return -1;
    SoundSystemState& state = soundState();
    if (SoundCore::startVoice(channel, *scheme, variant, state.interfaceVolume, 0.0f)) {
        SoundChannel& started = state.channels[channel];
        started.state = CHANNEL_PLAIN;
        started.volume = volume;
        started.weight = volume;
        state.voiceChannel = channel;
    }
    scheme->nextAllowed = soundClock() + minDelay;
    return channel;
}

int SoundSystem::playAt(SoundScheme* scheme, int32_t x, int32_t y, float volume, uint32_t minDelay) {
    if (scheme == nullptr || !soundDeviceReady())
        return -1;
    const SoundPlace place = placeOf(x, y);
    const float weight = volume * place.attenuation;
    int32_t variant = -1;
    int32_t channel = prepareStart(scheme, weight, variant);
    if (channel < 0)
        return -1;
    SoundSystemState& state = soundState();
    if (SoundCore::startVoice(channel, *scheme, variant, state.effectsVolume * place.attenuation,
                              place.pan)) {
        SoundChannel& started = state.channels[channel];
        started.state = CHANNEL_POSITIONAL;
        started.volume = volume;
        started.weight = weight;
        started.x = static_cast<int16_t>(x);
        started.y = static_cast<int16_t>(y);
    }
    scheme->nextAllowed = soundClock() + minDelay;
    return channel;
}
