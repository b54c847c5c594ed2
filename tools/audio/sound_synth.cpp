/*
 * Synthesises sounds as 16-bit PCM from sine waves and seeded noise. The generators build a float
 * signal, nominally -1..1, shape it with decays and edge fades, and hand it to toPcm, which clips
 * and rounds it. Each noisy generator owns its Noise, so the same arguments and seed give the same
 * samples. The order of draws from it is part of the result: swapping two bursts changes the
 * sound.
 */
#include "tools/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
// Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and -32768 does not occur.
constexpr float FULL_SCALE = 32767.0f;

// The synthesiser's own noise: a linear congruential generator from a fixed seed.
class Noise {
  public:
    // The multiplication spreads neighbouring seeds far apart; overflow wraps, as unsigned
    // arithmetic allows.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    // -1..1
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Uses the upper 24 bits, since the low bits of such a generator repeat soonest. Their
        // range 0..16777215 is shifted by 2^23 and scaled, so 1 itself is not reached.
        return static_cast<float>(static_cast<int32_t>(state_ >> 8) - (1 << 23)) /
               static_cast<float>(1 << 23);
    }

  private:
    uint32_t state_;
};

uint32_t samplesOf(uint32_t milliseconds) {
    // Widened to 64 bits so that the product cannot overflow; a fraction of a sample is dropped.
    return static_cast<uint32_t>(static_cast<uint64_t>(SYNTH_RATE) * milliseconds / 1000u);
}

float seconds(size_t sample) {
    return static_cast<float>(sample) / static_cast<float>(SYNTH_RATE);
}

int16_t clip(float value) {
    // Clamped before the cast, or a loud mix would wrap to the opposite sign.
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * FULL_SCALE));
}

// Mixes `source` into `target` from sample `at` on, growing the target as needed.
void mixInto(std::vector<float>& target, const std::vector<float>& source, size_t at) {
    // A target that is too short is filled with silence up to the new end, so passing its own size
    // as `at` appends the source.
    if (target.size() < at + source.size())
        target.resize(at + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i)
        target[at + i] += source[i];
}

Pcm16 toPcm(const std::vector<float>& signal) {
    Pcm16 out(signal.size());
    std::transform(signal.begin(), signal.end(), out.begin(), clip);
    return out;
}

// A soft start and end of `edge` samples, so that no sound begins or ends with a jump.
void fadeEdges(std::vector<float>& signal, size_t edge) {
    // At most half the signal, so the two ramps do not overlap. An edge of 4 gives gains 0, 0.25,
    // 0.5 and 0.75, making the first and last samples silent.
    edge = std::min(edge, signal.size() / 2);
    for (size_t i = 0; i < edge; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(edge);
        signal[i] *= gain;
        signal[signal.size() - 1 - i] *= gain;
    }
}

// A crack of noise through a one-pole low-pass (smoothing 0..1) with an exponential decay.
std::vector<float> noiseBurst(Noise& noise, uint32_t milliseconds, float decaySeconds, float smoothing) {
    // The generator comes by reference, so successive bursts continue its sequence and differ from
    // each other.
    std::vector<float> out(samplesOf(milliseconds));
    float filtered = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // Smoothing 1 passes the noise unchanged; a value near 0 follows it slowly and leaves a
        // quiet, dull rumble.
        filtered += (noise.next() - filtered) * smoothing;
        out[i] = filtered * std::exp(-seconds(i) / decaySeconds);
    }
    return out;
}

// A voice-like tone: the base with its second and third harmonics.
float voiced(float phase) {
    // The weights add up to 1, so a caller's level is also a bound on the peak.
    return 0.7f * std::sin(phase) + 0.2f * std::sin(2.0f * phase) + 0.1f * std::sin(3.0f * phase);
}
} // namespace

std::vector<uint8_t> pcm16Bytes(const Pcm16& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (int16_t sample : samples) {
        // The unsigned cast keeps the two's complement bits; the low byte goes first, so -2
        // becomes FE FF.
        const auto value = static_cast<uint16_t>(sample);
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    return bytes;
}

Pcm16 engineHum(uint32_t baseHz, float level) {
    // Every component repeats a whole number of times in the second, so the end meets the start.
    constexpr float THROB_HZ = 6.0f;
    // Exactly one second, which is why baseHz is a whole number: a fraction would leave a partial
    // cycle at the join.
    std::vector<float> out(SYNTH_RATE);
    const auto base = static_cast<float>(baseHz);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = seconds(i);
        const float throb = 0.8f + 0.2f * std::sin(TWO_PI * THROB_HZ * t);
        const float tone = 0.55f * std::sin(TWO_PI * base * t) + 0.3f * std::sin(TWO_PI * 2.0f * base * t) +
                           0.15f * std::sin(TWO_PI * 3.0f * base * t);
        out[i] = level * throb * tone;
    }
    return toPcm(out);
}

Pcm16 engineRunDown(uint32_t baseHz, float level, uint32_t milliseconds) {
    std::vector<float> out(samplesOf(milliseconds));
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(out.size());
        // Falls in a straight line to a third of the base, from 60 Hz towards 20 Hz.
        const float hz = static_cast<float>(baseHz) * (1.0f - progress * 2.0f / 3.0f);
        // The phase is summed step by step because the pitch changes; multiplying the current
        // pitch by the elapsed time would bend it wrongly.
        phase += TWO_PI * hz / static_cast<float>(SYNTH_RATE);
        // Squared, so the level is down to a quarter halfway through and close to zero at the end,
        // without an edge fade.
        const float fade = (1.0f - progress) * (1.0f - progress);
        out[i] = level * fade * (0.6f * std::sin(phase) + 0.4f * std::sin(2.0f * phase));
    }
    return toPcm(out);
}

Pcm16 gunShot(float thumpHz, uint32_t tailMs, uint32_t seed) {
    Noise noise(seed);
    // Both decays scale with the tail: for 600 ms the crack has a time constant of 0.1 s and the
    // thump 0.2 s, so the thump outlasts it.
    std::vector<float> out = noiseBurst(noise, tailMs, static_cast<float>(tailMs) / 6000.0f, 0.6f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = seconds(i);
        const float thump =
            std::sin(TWO_PI * thumpHz * t) * std::exp(-t / (static_cast<float>(tailMs) / 3000.0f));
        out[i] = 0.7f * out[i] + 0.5f * thump;
    }
    // The thump still has about 5% of its strength at the end (three time constants), which would
    // click if cut off.
    fadeEdges(out, samplesOf(1));
    return toPcm(out);
}

Pcm16 machineGunBurst(int32_t rounds, uint32_t intervalMs, uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out;
    for (int32_t round = 0; round < rounds; ++round) {
        // Each crack lasts two intervals and overlaps the next round, so 4 rounds at 70 ms make
        // 350 ms. No rounds give an empty sound.
        std::vector<float> crack = noiseBurst(noise, intervalMs * 2, 0.012f, 0.7f);
        fadeEdges(crack, samplesOf(1));
        mixInto(out, crack, samplesOf(intervalMs) * static_cast<size_t>(round));
    }
    for (float& sample : out)
        sample *= 0.8f;
    return toPcm(out);
}

Pcm16 explosion(uint32_t milliseconds, uint32_t seed) {
    Noise noise(seed);
    std::vector<float> rumble =
        noiseBurst(noise, milliseconds, static_cast<float>(milliseconds) / 3500.0f, 0.05f);
    // A quarter of the rumble's length, so mixing it in at 0 does not lengthen the sound.
    std::vector<float> blast = noiseBurst(noise, milliseconds / 4, 0.03f, 0.5f);
    std::vector<float> out(rumble.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = seconds(i);
        // The heavy smoothing takes most of the rumble's strength away; the factor 4 brings it
        // back, and toPcm clips what goes over.
        out[i] = 4.0f * rumble[i] + 0.4f * std::sin(TWO_PI * 32.0f * t) * std::exp(-t / 0.35f);
    }
    mixInto(out, blast, 0);
    fadeEdges(out, samplesOf(2));
    return toPcm(out);
}

Pcm16 workLoop(const WorkStroke& stroke, uint32_t seed) {
    Noise noise(seed);
    constexpr uint32_t LOOP_MS = 1000;
    std::vector<float> out(samplesOf(LOOP_MS), 0.0f);
    // At least one stroke, as the interval is divided by this number.
    const int32_t strokes = std::max(stroke.strokes, 1);
    const uint32_t interval = LOOP_MS / static_cast<uint32_t>(strokes);
    // Each blow dies away within a third of its interval, so the loop's last sample is silent as its
    // first and the join shows no step.
    const float decay = static_cast<float>(interval) / 1000.0f / 12.0f;
    for (int32_t blow = 0; blow < strokes; ++blow) {
        std::vector<float> knock = noiseBurst(noise, interval / 2, decay, stroke.smoothing);
        for (size_t i = 0; i < knock.size(); ++i) {
            const float t = seconds(i);
            // A ringHz of 0 makes the sine zero and leaves the bare noise knock.
            knock[i] = stroke.level *
                       (knock[i] + 0.6f * std::sin(TWO_PI * stroke.ringHz * t) * std::exp(-t / decay));
        }
        fadeEdges(knock, samplesOf(1));
        // Placed as a fraction of the whole loop, so the rounding of the interval does not add up:
        // three strokes have an interval of 333 ms but start at the exact thirds.
        mixInto(out, knock, out.size() * static_cast<size_t>(blow) / static_cast<size_t>(strokes));
    }
    // Holds the loop at one second even if a mix had grown it.
    out.resize(samplesOf(LOOP_MS));
    return toPcm(out);
}

Pcm16 interfaceClick() {
    std::vector<float> out(samplesOf(25));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = seconds(i);
        // Five time constants fit into the 25 ms, so the click has died to under 1% before the
        // fade.
        out[i] = 0.6f * std::sin(TWO_PI * 1800.0f * t) * std::exp(-t / 0.005f);
    }
    fadeEdges(out, 8);
    return toPcm(out);
}

Pcm16 tonePattern(const std::vector<SynthNote>& notes, float level) {
    std::vector<float> out;
    for (const SynthNote& note : notes) {
        std::vector<float> part(samplesOf(note.milliseconds), 0.0f);
        // A note of 0 Hz is a rest: the loop is skipped and the part stays silent for its full
        // length.
        for (size_t i = 0; note.hz > 0.0f && i < part.size(); ++i)
            part[i] = level * voiced(TWO_PI * note.hz * seconds(i));
        // The phase restarts with each note, so both sides of a join are faded to zero to avoid a
        // click.
        fadeEdges(part, samplesOf(10));
        mixInto(out, part, out.size());
    }
    return toPcm(out);
}

Pcm16 toneGlide(float fromHz, float toHz, uint32_t milliseconds, float level) {
    std::vector<float> out(samplesOf(milliseconds));
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(out.size());
        // Summed step by step, as in engineRunDown, so the pitch moves evenly in either direction.
        phase += TWO_PI * (fromHz + (toHz - fromHz) * progress) / static_cast<float>(SYNTH_RATE);
        out[i] = level * voiced(phase);
    }
    fadeEdges(out, samplesOf(15));
    return toPcm(out);
}

Pcm16 waterMurmur(uint32_t milliseconds, uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(samplesOf(milliseconds));
    float filtered = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        filtered += (noise.next() - filtered) * 0.08f;
        const float progress = static_cast<float>(i) / static_cast<float>(out.size());
        // Half a sine over the whole length: zero at the start and almost zero at the end, so no
        // edge fade is needed.
        const float swell = std::sin(std::numbers::pi_v<float> * progress);
        out[i] = 1.5f * filtered * swell * (0.7f + 0.3f * std::sin(TWO_PI * 3.0f * seconds(i)));
    }
    return toPcm(out);
}

Pcm16 melody(const std::vector<SynthNote>& notes, uint32_t beatMs, float level) {
    std::vector<float> out;
    for (const SynthNote& note : notes) {
        // Here a note's milliseconds field counts thousandths of a beat: 2000 with a beat of 300
        // ms lasts 600 ms.
        const uint32_t length = note.milliseconds * beatMs / 1000u;
        std::vector<float> part(samplesOf(length), 0.0f);
        for (size_t i = 0; note.hz > 0.0f && i < part.size(); ++i) {
            const float t = seconds(i);
            // Restarts with each note, so it sounds struck and dies away; a long note fades
            // further than a short one.
            const float decay = std::exp(-t / 0.6f);
            // The second part sounds an octave below the note, and the two weights add up to 1.
            part[i] = level * decay *
                      (0.6f * voiced(TWO_PI * note.hz * t) + 0.4f * std::sin(TWO_PI * note.hz * 0.5f * t));
        }
        fadeEdges(part, samplesOf(8));
        mixInto(out, part, out.size());
    }
    return toPcm(out);
}
