#pragma once
// The battle's sound mixer above the engine's voices: the sample pack and the scheme table read at
// session start, the channels that play one voice each, positional loudness and pan from the map
// view, the loops of engines, planes and ambient sources, the queue of spoken phrases, the sample
// cache and the music playlist. Sound never touches the battle: every random draw here comes from the
// effects generator.
//
// The records are plain structs in memory; the files are read through the byte reader and every
// count, offset and index is checked before use.
#include "engine/file/file_stream.h"
#include "game/view/sound_ref.h"
#include "game/view/view.h"

#include <cstdint>

class SoundBuffer;
class Unit;
class Avia;

constexpr int32_t SOUND_CHANNELS_MAX = 32;
constexpr int32_t SOUND_VARIANTS_MAX = 16;
constexpr int32_t SOUND_NAME_BYTES = 64;
constexpr int32_t SOUND_VOICE_QUEUE = 16;
constexpr int32_t SOUND_PREFIX_BYTES = 128; // 127 characters and the terminator
constexpr int32_t SOUND_LOOP_CANDIDATES = 256;
// The loop manager's back-off counter at session start: high enough that loops start at once.
constexpr uint32_t SOUND_LOOP_BACK_OFF_START = 0x00FFFFFF;
constexpr float SOUND_CUTOFF = 0.2f;              // at or below it a voice does not play
constexpr uint32_t SOUND_SAMPLE_KEEP_MS = 5000;   // an unused sample is released after this
constexpr uint32_t SOUND_DISPLACE_AFTER_MS = 700; // an equal weight displaces an older sound
constexpr uint32_t SOUND_VARIANT_BUSY_MS = 1000;  // a sample started this recently stays busy
constexpr int32_t SOUND_SAMPLE_HEADER_BYTES = 12; // rate, bits, flags before the PCM data
constexpr char SOUND_PACK_NAME[] = "rus";         // after the path prefix
constexpr char SOUND_TABLE_NAME[] = "hdr";
constexpr char SOUND_FINISH_SUFFIX[] = "_finish";
constexpr char SOUND_ERROR_TAG[] = "SOUND";

enum SoundChannelState : uint32_t {
    CHANNEL_FREE = 0,
    CHANNEL_PLAIN = 1,      // a non-positional sound
    CHANNEL_POSITIONAL = 2, // a sound at a map point
    CHANNEL_LOOP = 3,       // a loop that follows its owner
};

enum SoundOwnerKind : uint32_t {
    SOUND_OWNER_UNIT = 0,
    SOUND_OWNER_PLANE = 1,
    SOUND_OWNER_WOOFER = 2,
};

// A sample of the pack; loaded on its first use, released 5 s after its last.
struct SoundSample {
    uint32_t uses = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;
    uint32_t flags = 0; // bit 0: the sample loops
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t releasedAt = 0; // clock when uses last dropped to 0
    SoundBuffer* buffer = nullptr;
};

struct SoundVariant {
    uint32_t playing = 0; // channels now playing it
    int32_t sample = -1;  // index into the samples; -1 none
};

struct SoundScheme {
    char name[SOUND_NAME_BYTES] = {};
    uint32_t permanent = 0; // every variant's sample holds a use for the rest of the session
    int32_t variantCount = 0;
    SoundVariant variants[SOUND_VARIANTS_MAX] = {};
    SoundScheme* finish = nullptr; // "<name>_finish", played once where a loop of this scheme stops
    uint32_t nextAllowed = 0;      // clock before which the scheme does not start again
};

// What plays on voice i of the device.
struct SoundChannel {
    uint32_t state = CHANNEL_FREE;
    SoundScheme* scheme = nullptr;
    int32_t variant = -1;
    uint32_t startedAt = 0;
    float volume = 0.0f; // the caller's weight value
    float weight = 0.0f; // volume x attenuation (non-positional: volume)
    int16_t x = 0, y = 0;
    uint32_t ownerKind = SOUND_OWNER_UNIT;
    const void* owner = nullptr; // the unit, flying plane or woofer of a loop; null once detached
};

struct QueuedVoice {
    SoundScheme* scheme = nullptr; // null: an empty entry
    float volume = 0.0f;
    uint32_t minDelay = 0;
};

// An ambient source of the mission.
struct Woofer {
    SoundRef ref{}; // its delay is redrawn every world tick
    int16_t x = 0, y = 0;
    int16_t radius = 0;
    int16_t minDelay = 0;
    int16_t delayRange = 0; // maximum - minimum, 0 when the maximum lies below the minimum
};

// One source the loop manager found this tick.
struct LoopCandidate {
    SoundScheme* scheme = nullptr;
    uint32_t ownerKind = SOUND_OWNER_UNIT;
    const void* owner = nullptr;
    uint32_t delay = 0;
    float attenuation = 0.0f;
    float pan = 0.0f;
    float weight = -1.0f; // -1 once dealt with
};

// Loudness and pan of a map point against the map view.
struct SoundPlace {
    float attenuation = 0.0f; // 1 inside the view's circle, 0 at and beyond distance 9,000,000
    float pan = 0.0f;         // -1 left .. 1 right
    int32_t distance = 0;     // d, compared with the loops' limits
};

// The one sound system of the module.
struct SoundSystemState {
    int32_t channelCount = 0;
    SoundChannel* channels = nullptr; // heap "sndcnls"
    int32_t schemeCount = 0;
    SoundScheme* schemes = nullptr; // heap "sndscms"
    int32_t sampleCount = 0;
    SoundSample* samples = nullptr; // heap "sndsmps"
    FileStream pack;                // the sample pack, open for the session
    int32_t voiceChannel = -1;
    QueuedVoice voiceQueue[SOUND_VOICE_QUEUE] = {};
    float effectsVolume = 0.8f;
    float interfaceVolume = 1.0f;
    float musicVolume = 0.7f;
    Woofer* woofers = nullptr; // heap "woofers"
    int32_t wooferCount = 0;
    uint32_t loopBackOff = SOUND_LOOP_BACK_OFF_START; // loops start at once
    char prefix[SOUND_PREFIX_BYTES] = {};
};
SoundSystemState& soundState();

// The device's voices are there (a DirectSound object exists).
bool soundDeviceReady();
// The visible rectangle of the map view in screen pixels, which positions are measured against.
struct SoundView {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
// Puts a fixed view in place of the map view's (tests); null returns to the map view.
void soundSetView(const SoundView* view);
// The millisecond clock every sound time is measured on.
uint32_t soundClock();
// One step of the effects generator; the new state.
uint32_t soundRandom();

// The core's operations the loop manager and the tests use.
namespace SoundSystem {
// Attenuation, pan and distance of a map pixel point against the map view.
SoundPlace placeOf(int32_t x, int32_t y);
// The channel a new sound of that weight takes (the first free one, or the weakest it may displace);
// -1 when none.
int32_t chooseChannel(float weight);
// A variant of the scheme whose sample is not busy; -1 when none.
int32_t chooseVariant(const SoundScheme& scheme);
// Gives the variant a playing channel and its sample a use, loading the sample when needed; false
// (and nothing held) when the sample has no buffer.
bool holdVariant(SoundScheme& scheme, int32_t variant);
// Starts a loop of the candidate on the channel with the variant held: state 3, owner, position from
// the owner, volume = weight / attenuation; false when the voice stayed silent (the channel is then
// free and the hold given back).
bool startLoop(int32_t channel, const LoopCandidate& candidate, int32_t variant);
// Recomputes a positional or looping channel's weight and loudness from a place; false when that
// silenced it (the channel is then released).
bool placeChannel(int32_t channel, const SoundPlace& place);
// The map pixel position of a loop's owner; false for a detached owner.
bool ownerPosition(uint32_t ownerKind, const void* owner, int32_t& x, int32_t& y);
// Stops the channel's voice, gives its variant back and frees it.
void releaseChannel(int32_t channel);
// The loop manager, once a frame after the channel ticks.
void updateLoops(uint32_t worldTicked);
// A flying plane that goes away leaves its loops where it was.
void detachPlane(const Avia* plane);
} // namespace SoundSystem

// The loop a flying plane is heard by: its description's "idlesound" while it has health left, its
// "fallsound" once shot down; null when it has none.
const SoundRef* planeLoopSound(const Avia& plane);
