#pragma once
// Builds the menu's sound bank. Its files have the layout of the game's sound data ("hdr" and "rus",
// written by tools/audio), read one way more strictly: the menu plays a record's variants as the run
// of samples starting at its first index, so the builder puts each effect's variants side by side.
#include "tools/audio/demo_sounds.h"
#include "tools/audio/sound_synth.h"

#include <string>
#include <vector>

class MenuBankBuilder {
  public:
    // Starts from a set already made (the game's schemes share the bank with the menu's effects).
    MenuBankBuilder() = default;
    explicit MenuBankBuilder(SoundSet base) : set_(std::move(base)) {}

    // An effect of one or more variants, mono 16-bit at the synthesiser's rate, not looped: their
    // samples follow one another in the pack and the record lists them all.
    MenuBankBuilder& addEffect(const std::string& name, const std::vector<Pcm16>& variants);
    // The index the next sample gets.
    uint32_t nextSample() const { return static_cast<uint32_t>(set_.pack.samples.size()); }

    const SoundSet& set() const { return set_; }
    SoundSet take() { return std::move(set_); }

  private:
    SoundSet set_;
};
