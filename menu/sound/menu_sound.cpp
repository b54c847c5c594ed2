/*
 * Plays the menu's effects, music and speech through one sound device. An effect's name is hashed
 * and looked up in a table that fills on first use from the sound bank; later calls pick a random
 * variant from memory. Music and speech each have one sample slot, and replacing or dropping a
 * sample first stops the voices that use it. The paused flag silences new effects only. Calls
 * belong between init and release, which frees the samples while the device is still known.
 */
#include "menu/sound/menu_sound.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/memory_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "engine/sound/sound.h"
#include "menu/extras/free_voice.h"
#include "menu/sound/apm_speech.h"

#include <bit>
#include <cstdlib>
#include <limits>

MenuSound menuSound;

namespace {
constexpr uint32_t NAME_HASH_START = 0x12345678u;
constexpr int NAME_HASH_ROTATION = 4;
constexpr float FULL_VOLUME = 1.0f;
constexpr float CENTRE = 0.0f;
constexpr uint32_t SPEECH_CHANNELS = 1;
constexpr uint32_t SPEECH_BITS = 16;
constexpr uint32_t SPEECH_BYTES_PER_DATA_BYTE = 4; // two 16-bit samples

constexpr char SPEECH_SHORT[] = "MENUSOUND: speech %s of %u bytes has no header\n";
constexpr char SPEECH_COUNT[] = "MENUSOUND: speech %s counts %u bytes, the file holds %u\n";
} // namespace

// The hash of "a": 0x12345678 rotated by 4 is 0x23456781, and adding 0x61 gives 0x234567E2. A byte
// of 0x80 or more counts as negative, so 0xFF subtracts 1.
uint32_t menuSoundNameHash(const char* name) {
    uint32_t hash = NAME_HASH_START;
    for (const char* c = name; *c != '\0'; c++)
        hash = std::rotl(hash, NAME_HASH_ROTATION) + static_cast<uint32_t>(static_cast<int8_t>(*c));
    return hash;
}

// Samples of an earlier phase must already have been freed by release: the music and speech
// pointers are overwritten here, not freed.
void MenuSound::init(SoundDevice* device) {
    device_ = device;
    setSoundDevice(device);
    groupCount_ = 0;
    Str folder = readPathSetting(Str::fromResource(STR_SETTING_MENU_SOUND_BANK), Str::format("%s", ""));
    bank_.open(folder.c_str());
    paused_ = false;
    music_ = nullptr;
    speech_ = nullptr;
}

MenuSound::Group* MenuSound::findGroup(uint32_t hash) {
    for (int32_t i = 0; i < groupCount_; i++)
        if (groups_[i].nameHash == hash)
            return &groups_[i];
    return nullptr;
}

// The caller must have checked that the table has room. The group is entered even when no samples
// come back, so an unknown name takes a place and is not searched for in the bank again.
MenuSound::Group& MenuSound::loadGroup(const char* name, uint32_t hash) {
    Group& group = groups_[groupCount_++];
    group.nameHash = hash;
    group.samples.clear();
    if (device_ != nullptr)
        group.samples = bank_.loadSamples(name, *device_);
    return group;
}

void MenuSound::playSound(const char* name) {
    if (name == nullptr)
        return;
    const uint32_t hash = menuSoundNameHash(name);
    Group* group = findGroup(hash);
    if (group == nullptr) {
        // The table is full: a name not heard before stays silent and takes nothing.
        if (groupCount_ >= MENU_SOUND_GROUP_COUNT)
            return;
        group = &loadGroup(name, hash);
    }
    // Tested after the lookup, so a name first heard while paused is still loaded and is ready
    // after resume. The empty test also keeps the remainder below from dividing by zero.
    if (group->samples.empty() || paused_ || device_ == nullptr)
        return;
    // The C run-time generator, which the menu seeds at its start.
    const size_t variant = static_cast<size_t>(std::rand()) % group->samples.size();
    (void)playOnFreeVoice(*device_, group->samples[variant], FULL_VOLUME, CENTRE);
}

bool MenuSound::playing(const SoundBuffer* sample) const {
    if (sample == nullptr || device_ == nullptr || device_->voices == nullptr)
        return false;
    for (int32_t i = 0; i < device_->voiceCount; i++)
        if (device_->voices[i].sample == sample)
            return true;
    return false;
}

void MenuSound::startMusic() {
    if (music_ != nullptr && device_ != nullptr)
        (void)playOnFreeVoice(*device_, music_, FULL_VOLUME, CENTRE);
}

// Takes the pointer by reference so that the owner's slot becomes null; freeing the same slot
// twice is then harmless.
void MenuSound::freeSample(SoundBuffer*& sample) {
    if (sample == nullptr)
        return;
    // No voice may go on naming a sample that is gone.
    if (device_ != nullptr && device_->voices != nullptr)
        for (int32_t i = 0; i < device_->voiceCount; i++)
            if (device_->voices[i].sample == sample)
                device_->voices[i].stop();
    sample->release();
    delete sample;
    sample = nullptr;
}

void MenuSound::loadMusic(const char* name) {
    freeSample(music_);
    if (device_ == nullptr || name == nullptr)
        return;
    ResourceStream file;
    if (!file.open(name, OPEN_READ))
        return;
    const int32_t size = file.size();
    // The file has no header: its whole length is sample data, 88200 bytes for a second (22050 x 2
    // channels x 2 bytes).
    if (size > 0)
        music_ = device_->createSample(file, static_cast<uint32_t>(size), MENU_MUSIC_CHANNELS,
                                       MENU_MUSIC_BITS, MENU_MUSIC_RATE, SAMPLE_LOOPING);
    file.close();
}

void MenuSound::resume(bool startMusic) {
    // A second start while the music plays would layer it over itself.
    if (startMusic && !playing(music_))
        this->startMusic();
    paused_ = false;
}

// Without stopVoices, sounds already started play on, and only new effects are held back by the
// flag.
void MenuSound::pause(bool stopVoices) {
    paused_ = true;
    if (stopVoices && device_ != nullptr)
        device_->stopAll();
}

int32_t MenuSound::playSpeech(const char* name) {
    FileStream file;
    if (name == nullptr || !file.open(name, OPEN_READ))
        return MENU_SPEECH_MISSING;
    const int32_t size = file.size();
    if (size <= 0)
        return MENU_SPEECH_MISSING;
    uint8_t header[APM_HEADER_BYTES];
    if (size < static_cast<int32_t>(APM_HEADER_BYTES) ||
        file.readUpTo(header, sizeof header) != sizeof header) {
        logf(SPEECH_SHORT, name, static_cast<uint32_t>(size));
        return MENU_SPEECH_MISSING;
    }
    ByteReader fields(header, sizeof header);
    (void)fields.readU16();
    const uint32_t count = fields.readU32();
    // Cannot wrap, since the size was found to be at least 6 above.
    const uint32_t held = static_cast<uint32_t>(size) - APM_HEADER_BYTES;
    // Bytes beyond the count are ignored. The second test keeps the PCM size within 32 bits:
    // 1073741823 data bytes still pass, one more does not.
    if (count > held ||
        static_cast<uint64_t>(count) * SPEECH_BYTES_PER_DATA_BYTE > std::numeric_limits<uint32_t>::max()) {
        logf(SPEECH_COUNT, name, count, held);
        return MENU_SPEECH_MISSING;
    }
    if (count == 0)
        return MENU_SPEECH_MISSING;
    std::vector<uint8_t> data(count);
    if (file.readUpTo(data.data(), count) != count)
        return MENU_SPEECH_MISSING;
    file.close();

    const std::vector<int16_t> samples = decodeApm(data.data(), data.size());
    std::vector<uint8_t> pcm;
    pcm.reserve(samples.size() * 2);
    for (int16_t sample : samples) {
        // Low byte first: the sample -2 is 0xFFFE and is stored as FE, FF.
        const auto bits = static_cast<uint16_t>(sample);
        pcm.push_back(static_cast<uint8_t>(bits & 0xFF));
        pcm.push_back(static_cast<uint8_t>(bits >> 8));
    }
    // The old speech goes only now, so a file that fails above leaves it in place.
    freeSample(speech_);
    if (device_ == nullptr)
        return MENU_SPEECH_PLAYS;
    MemoryStream source(std::move(pcm));
    speech_ = device_->createSample(source, count * SPEECH_BYTES_PER_DATA_BYTE, SPEECH_CHANNELS, SPEECH_BITS,
                                    APM_RATE, 0);
    if (speech_ != nullptr)
        (void)playOnFreeVoice(*device_, speech_, FULL_VOLUME, CENTRE);
    return MENU_SPEECH_PLAYS;
}

void MenuSound::stopSpeech() {
    if (speech_ == nullptr)
        return;
    // This silences the music too, which is why it is started again at the end.
    if (device_ != nullptr)
        device_->stopAll();
    freeSample(speech_);
    startMusic();
}

void MenuSound::update() {
    if (device_ != nullptr)
        device_->reapVoices();
}

void MenuSound::release() {
    paused_ = true;
    // Voices stop before their samples are freed, and device_ is cleared last because freeSample
    // still needs it.
    if (device_ != nullptr)
        device_->stopAll();
    for (int32_t i = 0; i < groupCount_; i++) {
        for (SoundBuffer*& sample : groups_[i].samples)
            freeSample(sample);
        groups_[i].samples.clear();
    }
    groupCount_ = 0;
    bank_.close();
    freeSample(music_);
    freeSample(speech_);
    // Another device may have been set since init; that one is left in place.
    if (soundDevice() == device_)
        setSoundDevice(nullptr);
    device_ = nullptr;
}
