#pragma once
// The demo's menu sounds, made by the project's own synthesiser: the seven effects the menu's widgets
// and controller name, and the four raw music files of its screens.
#include "tools/audio/demo_sounds.h"

#include <cstdint>
#include <string>
#include <vector>

// The effects, as the menu names them.
inline constexpr const char* DEMO_MENU_EFFECTS[] = {
    "push", "pull", "choose", "checkbox_open", "checkbox_close", "mouse_click", "accept"};
// The music files, found by these bare names through the data search paths.
inline constexpr const char* DEMO_MENU_MUSIC[] = {"backwav", "briefing", "winwav", "loosewav"};
// The bank's folder below the game folder, as the path setting 51 names it: the demo's ini names none,
// so the bank lies in the game folder itself. The game reads its sound data through the same setting,
// so the bank holds the game's schemes as well.
constexpr const char* DEMO_MENU_SOUND_BANK = "";

// The seven effects alone, some with two or three variants.
SoundSet demoMenuEffects();
// The demo's whole bank: the game's sound set followed by the menu's effects.
SoundSet demoMenuSoundBank();
// A music file's bytes: a few seconds of a melody as raw 16-bit stereo PCM at 22050 Hz that loops
// without a click; empty for a name the demo lacks.
std::vector<uint8_t> demoMenuMusic(const std::string& name);

// Writes the bank into gameFolder's DEMO_MENU_SOUND_BANK folder and the four music files into
// dataFolder; false, with a reason, on failure.
[[nodiscard]] bool writeDemoMenuSounds(const std::string& gameFolder, const std::string& dataFolder,
                                       std::string& error);
