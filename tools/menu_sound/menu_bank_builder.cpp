/*
 * Appends effects to the sound set, one scheme record for each call.
 */
#include "tools/menu_sound/menu_bank_builder.h"

MenuBankBuilder& MenuBankBuilder::addEffect(const std::string& name, const std::vector<Pcm16>& variants) {
    SoundSchemeRecord record;
    record.name = name;
    for (const Pcm16& pcm : variants) {
        // Must precede the push: with 5 samples held, two variants get indices 5 and 6.
        record.samples.push_back(nextSample());
        set_.pack.samples.push_back(
            {.rate = SYNTH_RATE, .bits = SYNTH_BITS, .flags = 0, .pcm = pcm16Bytes(pcm)});
    }
    set_.table.schemes.push_back(std::move(record));
    return *this;
}
