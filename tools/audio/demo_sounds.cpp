#include "tools/audio/demo_sounds.h"

#include "tools/audio/demo_sound_names.h"
#include "tools/audio/sound_synth.h"
#include "tools/audio/wave_writer.h"

#include <filesystem>

namespace {
// Fills a set: each sample goes into the pack once, each scheme lists the samples of its variants.
class SoundSetBuilder {
  public:
    uint32_t addSample(const Pcm16& pcm, uint32_t flags = 0) {
        set_.pack.samples.push_back(
            {.rate = SYNTH_RATE, .bits = SYNTH_BITS, .flags = flags, .pcm = pcm16Bytes(pcm)});
        return static_cast<uint32_t>(set_.pack.samples.size() - 1);
    }
    void addSchemeOf(const std::string& name, std::vector<uint32_t> samples) {
        SoundSchemeRecord scheme;
        scheme.name = name;
        scheme.samples = std::move(samples);
        set_.table.schemes.push_back(std::move(scheme));
    }
    // A scheme of one or more new samples.
    void addScheme(const std::string& name, const std::vector<Pcm16>& variants) {
        std::vector<uint32_t> samples;
        for (const Pcm16& pcm : variants)
            samples.push_back(addSample(pcm));
        addSchemeOf(name, samples);
    }
    // A looping engine of that base tone and its run-down.
    void addEngine(const std::string& name, uint32_t baseHz, float level) {
        addSchemeOf(name, {addSample(engineHum(baseHz, level), SOUND_SAMPLE_LOOPS)});
        addScheme(name + DEMO_SOUND_FINISH_SUFFIX, std::vector<Pcm16>{engineRunDown(baseHz, level, 700)});
    }
    SoundSet take() { return std::move(set_); }

  private:
    SoundSet set_;
};

// Note frequencies of the melodies and patterns.
constexpr float A3 = 220.0f, C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.0f, A4 = 440.0f,
                B4 = 493.88f, C5 = 523.25f, E5 = 659.25f;
constexpr uint32_t BEAT = 1000; // one beat in a melody's note lengths

std::vector<SynthNote> trackNotes(int32_t track) {
    if (track == 2) // a march in C major
        return {{C4, BEAT}, {E4, BEAT},     {G4, BEAT},     {C5, 2 * BEAT}, {G4, BEAT},
                {A4, BEAT}, {G4, BEAT},     {E4, 2 * BEAT}, {F4, BEAT},     {E4, BEAT},
                {D4, BEAT}, {C4, 3 * BEAT}, {0.0f, BEAT}};
    if (track == 3) // a slow air in A minor
        return {{A3, 2 * BEAT}, {C4, BEAT}, {E4, BEAT}, {A4, 2 * BEAT}, {G4, BEAT},  {E4, BEAT},
                {F4, 2 * BEAT}, {E4, BEAT}, {D4, BEAT}, {E4, 3 * BEAT}, {0.0f, BEAT}};
    return {};
}

constexpr uint32_t TRACK_BEAT_MS[] = {0, 0, 300, 420}; // by track number
} // namespace

SoundSet demoSoundSet() {
    SoundSetBuilder set;
    set.addEngine(DEMO_SOUND_ENGINE_IDLE, 40, 0.5f);
    set.addEngine(DEMO_SOUND_ENGINE_MOVE, 60, 0.6f);
    set.addScheme(DEMO_SOUND_GUN, std::vector<Pcm16>{gunShot(55.0f, 600, 1), gunShot(50.0f, 650, 2)});
    set.addScheme(DEMO_SOUND_MACHINE_GUN, std::vector<Pcm16>{machineGunBurst(4, 70, 3)});
    set.addScheme(DEMO_SOUND_RIFLE, std::vector<Pcm16>{gunShot(140.0f, 250, 4), gunShot(160.0f, 220, 5)});
    set.addScheme(DEMO_SOUND_EXPLOSION, std::vector<Pcm16>{explosion(1200, 6), explosion(1000, 7)});
    set.addScheme(DEMO_SOUND_BIG_EXPLOSION, std::vector<Pcm16>{explosion(1800, 8)});
    // The rack's hydraulics whine up as it rises and down as it folds; a rocket hisses off its rail.
    set.addScheme(DEMO_SOUND_RACK_UP, std::vector<Pcm16>{toneGlide(110.0f, 260.0f, 900, 0.35f)});
    set.addScheme(DEMO_SOUND_RACK_DOWN, std::vector<Pcm16>{toneGlide(260.0f, 110.0f, 900, 0.35f)});
    set.addScheme(DEMO_SOUND_ROCKET_LAUNCH, std::vector<Pcm16>{explosion(500, 10)});
    set.addScheme(DEMO_SOUND_TANK_DIE, std::vector<Pcm16>{toneGlide(300.0f, 70.0f, 800, 0.5f)});
    // The planes' drone loops without a run-down (the plane flies out of hearing or falls); the fall
    // whines down from a high note.
    set.addSchemeOf(DEMO_SOUND_PLANE_DRONE, {set.addSample(engineHum(85, 0.45f), SOUND_SAMPLE_LOOPS)});
    set.addScheme(DEMO_SOUND_PLANE_FALL, std::vector<Pcm16>{toneGlide(1100.0f, 180.0f, 2600, 0.45f)});
    set.addScheme(DEMO_SOUND_CLICK, std::vector<Pcm16>{interfaceClick()});
    set.addScheme(DEMO_SOUND_SOLDIER_SELECT, std::vector<Pcm16>{tonePattern({{A4, 110}, {E5, 150}}, 0.5f),
                                                                tonePattern({{G4, 110}, {C5, 150}}, 0.5f)});
    set.addScheme(DEMO_SOUND_SOLDIER_MOVE,
                  std::vector<Pcm16>{tonePattern({{C5, 90}, {C5, 90}, {E5, 160}}, 0.5f)});
    set.addScheme(DEMO_SOUND_SOLDIER_ATTACK,
                  std::vector<Pcm16>{tonePattern({{E5, 80}, {0.0f, 30}, {E5, 80}, {B4, 160}}, 0.5f)});
    set.addScheme(DEMO_SOUND_SOLDIER_HIT, std::vector<Pcm16>{toneGlide(900.0f, 450.0f, 260, 0.5f)});
    set.addScheme(DEMO_SOUND_TANKER_SELECT, std::vector<Pcm16>{tonePattern({{E4, 130}, {G4, 170}}, 0.5f)});
    set.addScheme(DEMO_SOUND_TANKER_MOVE,
                  std::vector<Pcm16>{tonePattern({{G4, 100}, {E4, 100}, {B4, 170}}, 0.5f)});
    set.addScheme(DEMO_SOUND_TANKER_ATTACK,
                  std::vector<Pcm16>{tonePattern({{D4, 90}, {D4, 90}, {A4, 180}}, 0.5f)});
    // The lorry's work loops without run-downs: the work simply stops.
    set.addSchemeOf(
        DEMO_SOUND_WORK_RELOAD,
        {set.addSample(workLoop({.strokes = 2, .ringHz = 0.0f, .smoothing = 0.15f, .level = 0.8f}, 10),
                       SOUND_SAMPLE_LOOPS)});
    set.addSchemeOf(
        DEMO_SOUND_WORK_OBSTACLE,
        {set.addSample(workLoop({.strokes = 3, .ringHz = 0.0f, .smoothing = 0.6f, .level = 0.6f}, 11),
                       SOUND_SAMPLE_LOOPS)});
    set.addSchemeOf(
        DEMO_SOUND_WORK_BRIDGE,
        {set.addSample(workLoop({.strokes = 4, .ringHz = 1400.0f, .smoothing = 0.5f, .level = 0.5f}, 12),
                       SOUND_SAMPLE_LOOPS)});
    set.addSchemeOf(
        DEMO_SOUND_WORK_PONTOON,
        {set.addSample(workLoop({.strokes = 2, .ringHz = 180.0f, .smoothing = 0.3f, .level = 0.7f}, 13),
                       SOUND_SAMPLE_LOOPS)});
    // The ambient sources do not loop: the loop manager starts them again after their delays.
    set.addScheme(DEMO_SOUND_RIVER, std::vector<Pcm16>{waterMurmur(2500, 9)});
    set.addScheme(DEMO_SOUND_WIND, std::vector<Pcm16>{toneGlide(180.0f, 240.0f, 1500, 0.15f)});
    // A falling bomb whistles down from a high note; two variants of slightly different pitch.
    set.addScheme(DEMO_SOUND_BOMB_WHISTLE, std::vector<Pcm16>{toneGlide(1800.0f, 700.0f, 1400, 0.3f),
                                                              toneGlide(1650.0f, 620.0f, 1500, 0.3f)});
    // The fighter's cannon: a short sharp round; a burst opens with a rising snarl of the guns and
    // closes with the rattle of the last rounds.
    set.addScheme(DEMO_SOUND_PLANE_GUN, std::vector<Pcm16>{gunShot(120.0f, 90, 14), gunShot(130.0f, 80, 15)});
    set.addScheme(DEMO_SOUND_PLANE_GUN_START, std::vector<Pcm16>{toneGlide(300.0f, 700.0f, 140, 0.35f)});
    set.addScheme(DEMO_SOUND_PLANE_GUN_END, std::vector<Pcm16>{machineGunBurst(3, 45, 16)});
    return set.take();
}

std::vector<uint8_t> demoMusicTrack(int32_t track) {
    const std::vector<SynthNote> notes = trackNotes(track);
    if (notes.empty())
        return {};
    WaveSpec wave;
    wave.bits = SYNTH_BITS;
    wave.rate = SYNTH_RATE;
    wave.samples = pcm16Bytes(melody(notes, TRACK_BEAT_MS[track], 0.4f));
    return waveBytes(wave);
}

bool writeDemoMusic(const std::string& gameFolder, std::string& error) {
    for (int32_t track : DEMO_MUSIC_TRACKS) {
        const std::string path =
            (std::filesystem::path(gameFolder) / "music" / (std::to_string(track) + ".wav")).string();
        if (!writeSoundFile(path, demoMusicTrack(track), ExchangeCut::whole(), error))
            return false;
    }
    return true;
}
