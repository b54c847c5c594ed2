#pragma once
// MenuSound: the front end's one sound manager for a menu phase. It plays short effects named by a word
// ("push", "pull", "choose", ...) from a sound bank of two files, chosen at random among the word's
// variants; one looped background music from a raw PCM file; and one speech sample decoded from an
// ".apm" file. Everything plays on the host's sound device.
#include <cstdint>
#include <vector>

struct SoundDevice;
class SoundBuffer;
class Stream;

constexpr int MENU_SOUND_GROUP_COUNT = 50;

class MenuSound {
  public:
    // Keeps the device, reads the bank header whole and opens the bank data; clears paused, music, speech.
    void init(SoundDevice* device);
    // Plays one variant of a named effect; nothing for a null name, while paused, or for a name the bank
    // lacks (that name is not looked up again).
    void playSound(const char* name);
    // Frees the current music and loads the named file (raw 16-bit stereo PCM at 22050 Hz) as the new
    // music, not started; a missing file leaves no music.
    void loadMusic(const char* name);
    // Starts the music (when loaded, asked and not already playing), then clears paused.
    void resume(bool startMusic);
    // Sets paused; with stopVoices every voice of the device stops (music and speech included).
    void pause(bool stopVoices);
    // Decodes and starts a speech file: 0 when it plays, 1 when it cannot be opened or is empty.
    int32_t playSpeech(const char* name);
    // With a speech sample: stops every voice, frees it and starts the music again.
    void stopSpeech();
    // Once a frame: releases the voices that have finished.
    void update();
    // At the end of the phase: stops and frees everything; no music restarts.
    void release();

    int32_t groupCount() const { return groupCount_; }
    bool paused() const { return paused_; }
    bool hasMusic() const { return music_ != nullptr; }
    bool hasSpeech() const { return speech_ != nullptr; }

  private:
    struct Group {
        uint32_t nameHash = 0;
        std::vector<SoundBuffer*> samples;
    };
    // The group of a name hash among those looked up, or null.
    Group* findGroup(uint32_t hash);
    Group* loadGroup(const char* name, uint32_t hash);
    void freeSample(SoundBuffer*& sample);

    SoundDevice* device_ = nullptr;
    int32_t groupCount_ = 0;
    bool paused_ = true;
    Group groups_[MENU_SOUND_GROUP_COUNT];
    SoundBuffer* music_ = nullptr;
    int32_t musicVoice_ = -1; // the voice the music was last started on, -1: none
    SoundBuffer* speech_ = nullptr;
    std::vector<uint8_t> bankHeader_;
    Stream* bankData_ = nullptr;
};

// The phase's sound manager.
extern MenuSound menuSound;

// The hash the groups are found by: from 0x12345678, for each byte (as a signed 8-bit value) rotate left
// by 4 and add it.
uint32_t menuSoundNameHash(const char* name);
