/*
 * Checks the synthesized sounds by measurable properties: length, loudness, quiet ends, loop joins
 * and dependence on the seed. A shared list of generators with their expected lengths feeds the
 * tests that apply to many sounds, and two helpers reduce a sound to its peak or to its largest
 * jump between neighbouring samples. The loop tests hold the join from the last sample to the
 * first against that jump.
 */
#include "tools/audio/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {
// Works in 32 bits, so a sample of -32768 counts as 32768, which 16 bits cannot hold.
int32_t peak(const Pcm16& pcm) {
    int32_t most = 0;
    for (int16_t sample : pcm)
        most = std::max(most, std::abs(static_cast<int32_t>(sample)));
    return most;
}

int32_t largestStep(const Pcm16& pcm) {
    int32_t most = 0;
    for (size_t i = 1; i < pcm.size(); ++i)
        most = std::max(most, std::abs(pcm[i] - pcm[i - 1]));
    return most;
}

struct Generated {
    const char* name;
    // A function and not a finished sound, so that a test can render it twice and compare the
    // results.
    std::function<Pcm16()> make;
    uint32_t milliseconds; // the length it should have, within a millisecond
};

// The burst's length is spelled out as a sum: four shots have three gaps of 70 ms between their
// starts, and 140 ms follow the last start, 350 ms in all.
const std::vector<Generated>& everySound() {
    static const std::vector<Generated> sounds = {
        {"engine hum", [] { return engineHum(40, 0.5f); }, 1000},
        {"run-down", [] { return engineRunDown(40, 0.5f, 700); }, 700},
        {"gun shot", [] { return gunShot(55.0f, 600, 1); }, 600},
        {"machine-gun burst", [] { return machineGunBurst(4, 70, 3); }, 3 * 70 + 140},
        {"explosion", [] { return explosion(1200, 6); }, 1200},
        {"click", [] { return interfaceClick(); }, 25},
        {"pattern",
         [] {
             return tonePattern({{440.0f, 110}, {0.0f, 30}, {660.0f, 150}}, 0.5f);
         },
         290},
        {"glide", [] { return toneGlide(900.0f, 450.0f, 260, 0.5f); }, 260},
        {"water", [] { return waterMurmur(2500, 9); }, 2500},
        {"work loop", [] { return workLoop({.strokes = 4, .ringHz = 1400.0f}, 12); }, 1000},
        {"melody",
         [] {
             // The note lengths count as thousandths of 300 ms: 300 + 600 = 900 ms.
             return melody({{262.0f, 1000}, {330.0f, 2000}}, 300, 0.4f);
         },
         900},
    };
    return sounds;
}

TEST(SoundSynth, EverySoundHasItsLengthIsAudibleAndTheSameEachTime) {
    for (const Generated& sound : everySound()) {
        SCOPED_TRACE(sound.name);
        const Pcm16 first = sound.make();
        // At 22.05 samples a millisecond the 25 ms click should have about 551 samples, give or
        // take 22.
        EXPECT_NEAR(static_cast<double>(first.size()), sound.milliseconds * 22.05, 22.05);
        EXPECT_GT(peak(first), 32767 / 20);
        EXPECT_EQ(sound.make(), first);
    }
}

TEST(SoundSynth, OneShotsStartAndEndNearSilence) {
    for (const Generated& sound : everySound()) {
        // The hum is a continuous loop, so it need not begin or end quietly.
        if (std::string(sound.name) == "engine hum")
            continue;
        SCOPED_TRACE(sound.name);
        const Pcm16 pcm = sound.make();
        EXPECT_LT(std::abs(pcm.front()), 32767 / 50);
        EXPECT_LT(std::abs(pcm.back()), 32767 / 50);
    }
}

TEST(SoundSynth, TheEngineHumLoopsWithoutASeam) {
    for (uint32_t base : {40u, 60u}) {
        const Pcm16 hum = engineHum(base, 0.6f);
        // Played end to start the join is no larger a step than any inside the second.
        EXPECT_LE(std::abs(hum.front() - hum.back()), largestStep(hum)) << base;
    }
}

TEST(SoundSynth, AWorkLoopStrikesItsStrokesEvenlyAndLoopsWithoutASeam) {
    for (int32_t strokes : {1, 2, 3, 4}) {
        SCOPED_TRACE(strokes);
        const Pcm16 work =
            workLoop({.strokes = strokes, .ringHz = 900.0f, .smoothing = 0.4f, .level = 0.7f}, 5);
        EXPECT_LE(std::abs(work.front() - work.back()), largestStep(work));
        // Each blow is as loud as the others and silent before the next one comes.
        const size_t interval = work.size() / static_cast<size_t>(strokes);
        // The interval is rounded down: 22050 samples and 4 strokes would give 5512, with the 2
        // samples left over at the end in no part.
        for (int32_t blow = 0; blow < strokes; ++blow) {
            const auto at = work.begin() + static_cast<std::ptrdiff_t>(interval * static_cast<size_t>(blow));
            const Pcm16 part(at, at + static_cast<std::ptrdiff_t>(interval));
            const Pcm16 head(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(interval / 4));
            const Pcm16 tail(part.end() - static_cast<std::ptrdiff_t>(interval / 3), part.end());
            EXPECT_GT(peak(head), 32767 / 10) << blow;
            // Multiplied instead of divided, so no remainder is lost: the last third must peak
            // below a twentieth of the first quarter's peak.
            EXPECT_LT(peak(tail) * 20, peak(head)) << blow;
        }
    }
    EXPECT_NE(workLoop({.strokes = 2}, 1), workLoop({.strokes = 2}, 2));
}

TEST(SoundSynth, TheRunDownFadesOut) {
    const Pcm16 down = engineRunDown(60, 0.6f, 700);
    const Pcm16 start(down.begin(), down.begin() + down.size() / 4);
    const Pcm16 end(down.end() - down.size() / 4, down.end());
    EXPECT_LT(peak(end) * 4, peak(start));
}

TEST(SoundSynth, NoiseFollowsItsSeed) {
    EXPECT_NE(gunShot(55.0f, 600, 1), gunShot(55.0f, 600, 2));
    EXPECT_NE(explosion(1000, 6), explosion(1000, 7));
}

TEST(SoundSynth, SamplesAreLittleEndianBytes) {
    // In two's complement -2 is 0xFFFE, so its low byte 0xFE comes first.
    EXPECT_EQ(pcm16Bytes({-2, 0x1234, 0}), (std::vector<uint8_t>{0xFE, 0xFF, 0x34, 0x12, 0, 0}));
}
} // namespace
