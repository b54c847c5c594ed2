/*
 * Reads a sound reference out of the words of a tokenized statement. The optional words are
 * gathered in locals that start from the caller's defaults, and the scheme is looked up last, so a
 * bad word or an unknown scheme leaves volume, delay and forced as they were.
 */
#include "game/view/sound_ref.h"

#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/view/view.h"

#include <cstring>

namespace {
constexpr char SOUND_TAG[] = "SOUND";

// Words of a reference after its scheme name, at these offsets from the name.
constexpr int OFFSET_VOLUME = 1;
constexpr int OFFSET_PERMANENT = 2;
constexpr int OFFSET_DELAY = 3;
constexpr int OFFSET_FORCED = 4;
} // namespace

void SoundRef::clear() {
    scheme = nullptr;
    volume = 0.0f;
    delay = 0;
    forced = 0;
}

int SoundRef::parse(int index, const Tokenizer& words, float defaultVolume, int defaultPermanent,
                    uint8_t defaultForced, uint32_t defaultDelay) {
    if (index < 0 || index >= words.count)
        return -1;
    float newVolume = defaultVolume;
    int permanent = defaultPermanent;
    uint32_t newDelay = defaultDelay;
    uint8_t newForced = defaultForced;
    int next = index + 1;
    // The words are positional: a delay can only be given after a volume and a "perm" or "load".
    // With the name at word 2 of a 5-word statement, words 3 and 4 are read and 5 is returned.
    for (int offset = OFFSET_VOLUME; offset <= OFFSET_FORCED && index + offset < words.count; ++offset) {
        int word = index + offset;
        next = word + 1;
        // The word with the semicolon is already counted in next, so the returned index lies past
        // it.
        if (words.text[word][0] == ';')
            break;
        switch (offset) {
        case OFFSET_VOLUME:
            newVolume = words.floatValue[word];
            break;
        case OFFSET_PERMANENT:
            if (std::strcmp(words.lowerText[word], "perm") == 0) {
                permanent = 1;
            } else if (std::strcmp(words.lowerText[word], "load") == 0) {
                permanent = 0;
            } else {
                showError(SOUND_TAG, "unknown permanent name \n%s\n", words.text[word]);
                return -1;
            }
            break;
        case OFFSET_DELAY: {
            // Seconds to milliseconds, cut toward zero; a negative delay means none.
            float ms = words.floatValue[word] * 1000.0f;
            // 2.5 s gives 2500. The cap is the largest float below 2^32, since converting a larger
            // one to uint32_t is undefined.
            newDelay = ms > 0.0f ? (ms < 4294967040.0f ? static_cast<uint32_t>(ms) : 4294967040u) : 0;
            break;
        }
        case OFFSET_FORCED:
            newForced = static_cast<uint8_t>(words.intValue[word]);
            break;
        }
    }
    if (!SoundSystem::findScheme(words.text[index], &scheme, permanent, 0))
        return -1;
    volume = newVolume;
    delay = newDelay;
    forced = newForced;
    return next;
}
