// "misc\interface": one statement a line, the first word the key. The sound keys are tables (the key,
// the reference it fills, its default weight); the nation and plane sounds read their nation word
// (an unknown one counts as german) and plane kind first. Reading stops at the first bad statement.
#include "engine/file/resource_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/view/interface/interface_resources.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_script.h"
#include "game/world/desc/misc_tables.h"

#include <cstring>

namespace {
constexpr char INTERFACE_ERROR_TAG[] = "I_GRAPH";
constexpr char INVALID_LINE[] = "Invalid interface desc line\n%s\n";

InterfaceSettings g_settings;

// What a statement did: taken, not a key of the file (reported by the reader), or refused by its
// own reading (which reports what it found wrong).
enum class InterfaceLine : uint8_t { ACCEPTED, UNKNOWN_KEY, REFUSED };

// Defaults of every reference: loaded when first played, no repeat delay; the game's check sound is
// heard wherever the local side looks.
constexpr int LOADED_WHEN_PLAYED = 0;
constexpr uint32_t NO_DELAY = 0;
constexpr uint8_t NOT_FORCED = 0;
constexpr uint8_t FORCED = 1;

struct SingleSoundKey {
    const char* word;
    SoundRef InterfaceSounds::*ref;
    float volume;
    uint8_t forced;
};
constexpr SingleSoundKey SINGLE_SOUNDS[] = {
    {"clicksound", &InterfaceSounds::click, INTERFACE_VOICE_VOLUME, NOT_FORCED},
    {"snd_checkgamesound", &InterfaceSounds::checkGame, INTERFACE_CHECK_VOLUME, FORCED},
    {"snd_checkinterfacesound", &InterfaceSounds::checkInterface, INTERFACE_CHECK_VOLUME, NOT_FORCED},
    {"snd_menuopen", &InterfaceSounds::menuOpen, INTERFACE_CHECK_VOLUME, NOT_FORCED},
    {"snd_menuclose", &InterfaceSounds::menuClose, INTERFACE_CHECK_VOLUME, NOT_FORCED},
};

struct NationSoundKey {
    const char* word;
    SoundRef (InterfaceSounds::*table)[INTERFACE_NATIONS];
};
constexpr NationSoundKey NATION_SOUNDS[] = {
    {"sayunderattack", &InterfaceSounds::underAttack},
    {"saychatmessage", &InterfaceSounds::chatMessage},
    {"sayaviation", &InterfaceSounds::aviation},
    {"sayspy_nextwp", &InterfaceSounds::spyNextWaypoint},
};

struct PlaneSoundKey {
    const char* word;
    SoundRef (InterfaceSounds::*table)[PLANE_SOUND_ENTRIES];
};
constexpr PlaneSoundKey PLANE_SOUNDS[] = {
    {"sayplanes_sel", &InterfaceSounds::planesSelected},
    {"sayplanes_go", &InterfaceSounds::planesSent},
};

// The reference from word `index`; false (the slot unchanged) when it cannot be read.
bool readSound(SoundRef& slot, int index, const Tokenizer& words, float volume, uint8_t forced) {
    SoundRef ref;
    ref.clear();
    if (ref.parse(index, words, volume, LOADED_WHEN_PLAYED, forced, NO_DELAY) < 0)
        return false;
    slot = ref;
    return true;
}

// Word 2's nation; german for a nation word the game does not know.
int32_t nationOf(const Tokenizer& words) {
    const int32_t nation = words.count > 1 ? nationByName(words.lowerText[1]) : MISC_TYPE_UNKNOWN;
    return nation >= 0 && nation < INTERFACE_NATIONS ? nation : 0;
}

// The named animation, looked up among the animation descriptions with its frames loaded.
bool readAnimation(AnimatDesc*& slot, const Tokenizer& words) {
    if (words.count < 2)
        return false;
    Desc* found = nullptr;
    if (!findAnimat(words.lowerText[1], &found, DescNone::REFUSED))
        return false;
    auto* animat = dynamic_cast<AnimatDesc*>(found);
    if (animat == nullptr)
        return false;
    slot = animat;
    return true;
}

// One layer keyword stands for all 16 marker variants.
bool readMarkerLayers(InterfaceSettings& settings, const Tokenizer& words) {
    if (words.count < 2)
        return false;
    const int32_t layer = layerFlagByName(words.lowerText[1]);
    if (layer < 0)
        return false;
    for (int32_t& entry : settings.markerLayers)
        entry = layer;
    return true;
}

InterfaceLine accepted(bool ok) {
    return ok ? InterfaceLine::ACCEPTED : InterfaceLine::REFUSED;
}

InterfaceLine parseStatement(const Tokenizer& words, InterfaceSettings& settings) {
    if (words.count < 1)
        return InterfaceLine::UNKNOWN_KEY;
    const char* key = words.lowerText[0];
    InterfaceSounds& sounds = settings.sounds;
    for (const SingleSoundKey& entry : SINGLE_SOUNDS)
        if (std::strcmp(key, entry.word) == 0)
            return accepted(readSound(sounds.*entry.ref, 1, words, entry.volume, entry.forced));
    for (const NationSoundKey& entry : NATION_SOUNDS)
        if (std::strcmp(key, entry.word) == 0)
            return accepted(readSound((sounds.*entry.table)[nationOf(words)], 2, words,
                                      INTERFACE_VOICE_VOLUME, NOT_FORCED));
    for (const PlaneSoundKey& entry : PLANE_SOUNDS) {
        if (std::strcmp(key, entry.word) != 0)
            continue;
        // The kind indexes the table: one outside 0..4 would land in another nation's entries.
        const int32_t kind = words.count > 2 ? words.intValue[2] : -1;
        if (kind < 0 || kind >= PLANE_SOUND_KINDS)
            return InterfaceLine::UNKNOWN_KEY;
        SoundRef& slot = (sounds.*entry.table)[kind + PLANE_SOUND_KINDS * nationOf(words)];
        return accepted(readSound(slot, 3, words, INTERFACE_VOICE_VOLUME, NOT_FORCED));
    }
    if (std::strcmp(key, "underattackinterval") == 0) {
        settings.underAttackInterval = words.count > 1 ? words.intValue[1] : 0;
        return InterfaceLine::ACCEPTED;
    }
    if (std::strcmp(key, "miniani") == 0)
        return accepted(readAnimation(settings.miniani, words));
    if (std::strcmp(key, "mapack") == 0)
        return accepted(readAnimation(settings.mapack, words));
    if (std::strcmp(key, "mapacklevel") == 0)
        return accepted(readMarkerLayers(settings, words));
    return InterfaceLine::UNKNOWN_KEY;
}
} // namespace

const InterfaceSettings& interfaceSettings() {
    return g_settings;
}

const SoundRef* interfaceClickSound() {
    return &g_settings.sounds.click;
}

void resetInterfaceSettings() {
    g_settings = InterfaceSettings{};
    // SoundRef has no constructor: every reference starts empty.
    InterfaceSounds& sounds = g_settings.sounds;
    for (SoundRef* ref :
         {&sounds.click, &sounds.checkGame, &sounds.checkInterface, &sounds.menuOpen, &sounds.menuClose})
        ref->clear();
    for (const NationSoundKey& entry : NATION_SOUNDS)
        for (SoundRef& ref : sounds.*entry.table)
            ref.clear();
    for (const PlaneSoundKey& entry : PLANE_SOUNDS)
        for (SoundRef& ref : sounds.*entry.table)
            ref.clear();
}

const SoundRef& nationSound(const SoundRef (&table)[INTERFACE_NATIONS], int32_t nation) {
    return table[nation >= 0 && nation < INTERFACE_NATIONS ? nation : 0];
}

const SoundRef* planeSound(const SoundRef (&table)[PLANE_SOUND_ENTRIES], int32_t nation, int32_t kind) {
    if (kind < 0 || kind >= PLANE_SOUND_KINDS)
        return nullptr;
    if (nation < 0 || nation >= INTERFACE_NATIONS)
        nation = 0;
    return &table[kind + PLANE_SOUND_KINDS * nation];
}

bool loadInterfaceScript() {
    resetInterfaceSettings();
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(INTERFACE_SCRIPT_FILE, dataFiles)) {
        logf("interface: %s cannot be opened", INTERFACE_SCRIPT_FILE);
        return false;
    }
    // Statements fill a copy: a file that fails half-way leaves the defaults.
    InterfaceSettings settings = g_settings;
    Tokenizer words;
    char line[DESC_LINE_SIZE] = {};
    while (script.readLine(words, line)) {
        switch (parseStatement(words, settings)) {
        case InterfaceLine::ACCEPTED:
            continue;
        case InterfaceLine::UNKNOWN_KEY:
            showError(INTERFACE_ERROR_TAG, INVALID_LINE, line);
            return false;
        case InterfaceLine::REFUSED:
            return false;
        }
    }
    g_settings = settings;
    return true;
}
