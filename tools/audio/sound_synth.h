#pragma once
// A small synthesiser for the demo's sounds and music: 16-bit mono PCM made from sine tones, filtered
// noise and envelopes. Everything is deterministic: the noise comes from a fixed-seed generator of
// its own, so the same call always gives the same samples.
#include <cstdint>
#include <vector>

constexpr uint32_t SYNTH_RATE = 22050; // samples per second of everything made here
constexpr uint32_t SYNTH_BITS = 16;

using Pcm16 = std::vector<int16_t>;

// The samples as little-endian bytes, as the sample pack and WAV files hold them.
std::vector<uint8_t> pcm16Bytes(const Pcm16& samples);

// An engine's hum of one second that loops without a seam: a base tone and its harmonics (whole
// numbers of cycles a second) with a slow throb. baseHz whole.
Pcm16 engineHum(uint32_t baseHz, float level);
// The engine running down after a hum of that base: the tone falls to a third and fades out.
Pcm16 engineRunDown(uint32_t baseHz, float level, uint32_t milliseconds);
// One gun shot: a crack of noise over a thump; heavier guns take a lower thump and a longer tail.
Pcm16 gunShot(float thumpHz, uint32_t tailMs, uint32_t seed);
// A machine-gun burst of `rounds` short cracks, `intervalMs` apart.
Pcm16 machineGunBurst(int32_t rounds, uint32_t intervalMs, uint32_t seed);
// An explosion: a sharp start, a rumble of low-passed noise that dies away over `milliseconds`.
Pcm16 explosion(uint32_t milliseconds, uint32_t seed);
// The interface's click: a few milliseconds of a high tone.
Pcm16 interfaceClick();

// One second of work that loops without a seam: `strokes` evenly spaced blows, each a knock of noise
// (smoothing 0..1: lower is duller) with a ring at `ringHz` that dies away before the next blow. A
// hammer rings high, a shovel scrapes dull, crates thud low.
struct WorkStroke {
    int32_t strokes = 2;
    float ringHz = 0.0f; // 0: no ring
    float smoothing = 0.5f;
    float level = 0.5f;
};
Pcm16 workLoop(const WorkStroke& stroke, uint32_t seed);

// A note of a tone pattern or melody: frequency (0 = rest) and length.
struct SynthNote {
    float hz = 0.0f;
    uint32_t milliseconds = 0;
};
// A voice-like pattern of notes (a tone with a few harmonics, soft starts and ends): the units'
// acknowledgements.
Pcm16 tonePattern(const std::vector<SynthNote>& notes, float level);
// A tone that glides from one frequency to another: cries and dying engines.
Pcm16 toneGlide(float fromHz, float toHz, uint32_t milliseconds, float level);
// Water: slowly swelling low-passed noise.
Pcm16 waterMurmur(uint32_t milliseconds, uint32_t seed);
// A melody over a bass line an octave below each note, `beatMs` a beat (a note's milliseconds count
// beats of a thousand here: 1000 = one beat).
Pcm16 melody(const std::vector<SynthNote>& notes, uint32_t beatMs, float level);
