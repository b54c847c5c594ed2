#pragma once
// MenuSound: the front end's one sound manager for a menu phase. It plays short effects named by a word
// ("push", "pull", "choose", ...) from a sound bank of two files, chosen at random among the word's
// variants; one looped background music from a raw PCM file; and one speech sample decoded from an
// ".apm" file. Everything plays on the host's sound device.
#include "menu/sound/menu_sound_bank.h"

#include <cstdint>
#include <vector>

struct SoundDevice;
class SoundBuffer;

constexpr int MENU_SOUND_GROUP_COUNT = 50;
// The path setting (host string id) naming the bank's folder: a prefix of "hdr" and "rus".
constexpr uint32_t STR_SETTING_MENU_SOUND_BANK = 51;
// The music: raw 16-bit stereo PCM at 22050 Hz, looped.
constexpr uint32_t MENU_MUSIC_RATE = 22050;
constexpr uint32_t MENU_MUSIC_CHANNELS = 2;
constexpr uint32_t MENU_MUSIC_BITS = 16;
// playSpeech's answers.
constexpr int32_t MENU_SPEECH_PLAYS = 0;
constexpr int32_t MENU_SPEECH_MISSING = 1;

class MenuSound {
  public:
    // Keeps the device (and hands it to the buffer layer, through which voices play), reads the bank
    // header whole and opens the bank data; clears paused, music and speech.
    void init(SoundDevice* device);
    // Plays one variant of a named effect; nothing for a null name, while paused, or for a name the bank
    // lacks (that name is not looked up again). Past the 50th distinct name a new name plays nothing.
    void playSound(const char* name);
    // Frees the current music (a voice playing it stops) and loads the named file, found through the
    // data search paths, as the new music, not started; a missing file leaves no music.
    void loadMusic(const char* name);
    // Starts the music (when loaded, asked and not already playing), then clears paused.
    void resume(bool startMusic);
    // Sets paused; with stopVoices every voice of the device stops (music and speech included).
    void pause(bool stopVoices);
    // Decodes and starts a speech file (a disk file): MENU_SPEECH_PLAYS when it plays, MENU_SPEECH_MISSING
    // when it cannot be opened, is empty or is damaged.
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
    Group& loadGroup(const char* name, uint32_t hash);
    // Whether a voice plays the sample.
    bool playing(const SoundBuffer* sample) const;
    void startMusic();
    // Stops the voices playing the sample, releases and deletes it, and clears the pointer.
    void freeSample(SoundBuffer*& sample);

    SoundDevice* device_ = nullptr;
    int32_t groupCount_ = 0;
    bool paused_ = true;
    Group groups_[MENU_SOUND_GROUP_COUNT];
    SoundBuffer* music_ = nullptr;
    SoundBuffer* speech_ = nullptr;
    MenuSoundBank bank_;
};

// The phase's sound manager.
extern MenuSound menuSound;

// The hash the groups are found by: from 0x12345678, for each byte (as a signed 8-bit value) rotate left
// by 4 and add it.
uint32_t menuSoundNameHash(const char* name);
