#pragma once
// The demo's sounds and music, all made by the project's own synthesiser: the sample pack and the
// scheme table behind the names of demo_sound_names.h, and two music tracks for the CD player.
#include "tools/audio/sound_data_files.h"

#include <string>
#include <vector>

// A sample pack with the scheme table that names its samples.
struct SoundSet {
    SoundPackFile pack;
    SoundTableFile table;
};

// Every demo scheme, each with one or more variants; the engine loops' samples loop, each with a
// "_finish" scheme beside it.
SoundSet demoSoundSet();

// The music tracks the demo's "music" folder holds (a track N is the file "N.wav").
constexpr int32_t DEMO_MUSIC_TRACKS[] = {2, 3};
// A track's WAV bytes: a few seconds of a simple melody, 16-bit mono; empty for a track the demo
// lacks.
std::vector<uint8_t> demoMusicTrack(int32_t track);
// Writes the tracks into gameFolder's "music" folder; false, with a reason, on failure.
[[nodiscard]] bool writeDemoMusic(const std::string& gameFolder, std::string& error);
