#include "tools/menu_sound/demo_menu_sounds.h"

#include "tools/audio/sound_data_files.h"
#include "tools/audio/sound_synth.h"
#include "tools/menu_sound/menu_bank_builder.h"

#include <filesystem>

namespace {
// Note frequencies of the patterns and melodies.
constexpr float G3 = 196.0f, A3 = 220.0f, C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.0f,
                A4 = 440.0f, B4 = 493.88f, C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f;
constexpr float REST = 0.0f;
constexpr uint32_t BEAT = 1000; // one beat in a melody's note lengths
constexpr float EFFECT_LEVEL = 0.3f;
constexpr float MUSIC_LEVEL = 0.35f;

struct MusicPiece {
    const char* name;
    uint32_t beatMs;
    std::vector<SynthNote> notes;
};

// Each piece ends on a rest, so that its loop starts again from silence.
std::vector<MusicPiece> musicPieces() {
    return {
        // The menus: an easy walk up and down C major.
        {"backwav",
         220,
         {{C4, BEAT},
          {E4, BEAT},
          {G4, BEAT},
          {E4, BEAT},
          {F4, BEAT},
          {A4, BEAT},
          {G4, 2 * BEAT},
          {REST, BEAT}}},
        // The briefing: a quiet figure in A minor.
        {"briefing", 300, {{A3, 2 * BEAT}, {C4, BEAT}, {E4, BEAT}, {D4, 2 * BEAT}, {C4, BEAT}, {REST, BEAT}}},
        // A victory: a rising fanfare.
        {"winwav",
         180,
         {{C4, BEAT}, {E4, BEAT}, {G4, BEAT}, {C5, 2 * BEAT}, {G4, BEAT}, {C5, 3 * BEAT}, {REST, BEAT}}},
        // A defeat: a slow fall in minor.
        {"loosewav",
         340,
         {{E4, 2 * BEAT}, {D4, BEAT}, {C4, BEAT}, {B4 / 2, 2 * BEAT}, {A3, BEAT}, {REST, BEAT}}},
    };
}

// Mono samples as interleaved stereo bytes: the same sound on both sides.
std::vector<uint8_t> stereoBytes(const Pcm16& mono) {
    Pcm16 stereo;
    stereo.reserve(2 * mono.size());
    for (int16_t sample : mono) {
        stereo.push_back(sample);
        stereo.push_back(sample);
    }
    return pcm16Bytes(stereo);
}

// The seven effects, each a short tone figure; a widget heard often gets variants so that it does not
// repeat itself exactly.
void addEffects(MenuBankBuilder& bank) {
    bank.addEffect("push", {tonePattern({{G4, 45}}, EFFECT_LEVEL), tonePattern({{A4, 45}}, EFFECT_LEVEL)})
        .addEffect("pull", {toneGlide(C5, G4, 70, EFFECT_LEVEL)})
        .addEffect("choose", {tonePattern({{C5, 30}, {E5, 30}}, EFFECT_LEVEL),
                              tonePattern({{D5, 30}, {G5, 30}}, EFFECT_LEVEL),
                              tonePattern({{E5, 30}, {G5, 30}}, EFFECT_LEVEL)})
        .addEffect("checkbox_open", {toneGlide(G4, D5, 60, EFFECT_LEVEL)})
        .addEffect("checkbox_close", {toneGlide(D5, G4, 60, EFFECT_LEVEL)})
        .addEffect("mouse_click", {interfaceClick(), tonePattern({{1600.0f, 15}}, 0.25f),
                                   tonePattern({{1900.0f, 12}}, 0.25f)})
        .addEffect("accept", {tonePattern({{C5, 60}, {G5, 120}}, EFFECT_LEVEL)});
}
} // namespace

SoundSet demoMenuEffects() {
    MenuBankBuilder bank;
    addEffects(bank);
    return bank.take();
}

SoundSet demoMenuSoundBank() {
    MenuBankBuilder bank(demoSoundSet());
    addEffects(bank);
    return bank.take();
}

std::vector<uint8_t> demoMenuMusic(const std::string& name) {
    for (const MusicPiece& piece : musicPieces())
        if (name == piece.name)
            return stereoBytes(melody(piece.notes, piece.beatMs, MUSIC_LEVEL));
    return {};
}

bool writeDemoMenuSounds(const std::string& gameFolder, const std::string& dataFolder, std::string& error) {
    const SoundSet bank = demoMenuSoundBank();
    if (!writeSoundData(gameFolder, DEMO_MENU_SOUND_BANK, bank.pack, bank.table, error))
        return false;
    for (const char* name : DEMO_MENU_MUSIC) {
        const std::string path = (std::filesystem::path(dataFolder) / name).string();
        if (!writeSoundFile(path, demoMenuMusic(name), ExchangeCut::whole(), error))
            return false;
    }
    return true;
}
