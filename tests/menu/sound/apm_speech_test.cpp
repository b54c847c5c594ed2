// The ".apm" speech: m data bytes decode to 2 m samples by the OKI-step ADPCM rule (high nibble first,
// no step / 8 term, the predictor on 32 bits), each sample held inside 16 bits rather than wrapped;
// playSpeech plays them at 22050 Hz and refuses files that are missing, empty or count more bytes than
// they hold. The menu's own encoder makes files whose samples come back near what it was given.
#include "menu/sound/apm_speech.h"
#include "tests/menu/sound/menu_sound_fixture.h"
#include "tools/menu_sound/apm_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The decoder as the rule reads, written apart from the product's.
std::vector<int16_t> modelDecode(const std::vector<uint8_t>& data,
                                 std::vector<int64_t>* predictors = nullptr) {
    // One step for each index from 0 to 48, growing by roughly a tenth each time; k is held inside
    // this range below.
    static const int STEPS[49] = {16,  17,  19,  21,  23,  25,   28,   31,   34,   37,  41,  45,  50,
                                  55,  60,  66,  73,  80,  88,   97,   107,  118,  130, 143, 157, 173,
                                  190, 209, 230, 253, 279, 307,  337,  371,  408,  449, 494, 544, 598,
                                  658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
    // Kept in 64 bits and never clamped, so the model follows the course far outside the 16-bit
    // range.
    int64_t p = 0;
    int k = 0;
    std::vector<int16_t> out;
    for (uint8_t byte : data) {
        // The high half comes first: 0x7F gives 7 and then 15.
        for (int nibble : {byte >> 4, byte & 15}) {
            const int step = STEPS[k];
            // Each fraction is rounded down by itself. With step 17 nibble 7 gives 17 + 8 + 4 =
            // 29; nibble 0 gives no change at all, since there is no step / 8 term.
            int d = ((nibble & 4) ? step : 0) + ((nibble & 2) ? step / 2 : 0) + ((nibble & 1) ? step / 4 : 0);
            p += nibble >= 8 ? -d : d;
            const int low = nibble & 7;
            // Low values 4 to 7 raise the index by 2, 4, 6 and 8, while 0 to 3 lower it by one.
            // The sign bit plays no part.
            k = low >= 4 ? std::min(k + 2 * (low - 3), 48) : std::max(k - 1, 0);
            // Only the output is clamped; p keeps its overshoot for the next nibble.
            out.push_back(static_cast<int16_t>(std::clamp<int64_t>(p, -32768, 32767)));
            if (predictors != nullptr)
                predictors->push_back(p);
        }
    }
    return out;
}

TEST(ApmSpeechDecoder, MBytesGiveTwoMSamplesByTheRule) {
    const Bytes data = patternBytes(777, 5);
    const std::vector<int16_t> samples = decodeApm(data.data(), data.size());
    EXPECT_EQ(samples.size(), 2 * data.size());
    EXPECT_EQ(samples, modelDecode(data));
}

TEST(ApmSpeechDecoder, APredictorPastTheRangeIsHeldAtItsEdgesAndKeepsItsCourse) {
    // Nibble 7 climbs by 1.75 steps and raises the step; 15 falls the same way.
    Bytes data(60, 0x77);
    // 120 climbing nibbles, then 240 falling ones. Six of them bring the index to 48, after which
    // each moves the predictor by 1552 + 776 + 388 = 2716, so it peaks at 311968 and ends at
    // -339872.
    data.insert(data.end(), 120, 0xFF);
    std::vector<int64_t> predictors;
    const std::vector<int16_t> expected = modelDecode(data, &predictors);
    // Makes sure the input really leaves the range on both sides; otherwise the clamp would not be
    // tested.
    ASSERT_GT(*std::max_element(predictors.begin(), predictors.end()), 32767 + 10000);
    ASSERT_LT(*std::min_element(predictors.begin(), predictors.end()), -32768 - 10000);
    const std::vector<int16_t> samples = decodeApm(data.data(), data.size());
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(samples[119], 32767) << "held at the top, not wrapped";
    // The predictor is still at 309252 here. A decoder that had clamped the predictor itself would
    // give 32767 - 2716 = 30051.
    EXPECT_EQ(samples[120], 32767) << "the first fall starts far above the range";
    EXPECT_EQ(samples.back(), -32768);
}

TEST(ApmSpeechEncoder, EncodedSpeechDecodesNearTheSamples) {
    Pcm16 tone(1001);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = static_cast<int16_t>(std::lround(
            8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 22050.0)));
    const std::vector<uint8_t> data = encodeApmData(tone);
    ASSERT_EQ(data.size(), 501u) << "an odd count is padded to whole bytes";
    const std::vector<int16_t> decoded = decodeApm(data.data(), data.size());
    int32_t worst = 0;
    // The steps start small: the first few samples catch up with the tone.
    for (size_t i = 50; i < tone.size(); i++)
        worst = std::max(worst, std::abs(decoded[i] - tone[i]));
    // A tenth of the tone's peak of 8000: the coding loses detail, so only closeness can be asked
    // for.
    EXPECT_LT(worst, 800);
}

TEST(ApmSpeechEncoder, TheFileHoldsAZeroWordTheCountAndTheData) {
    const std::vector<uint8_t> bytes = apmFileBytes({.data = {0x12, 0x34, 0x56}});
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 3, 0, 0, 0, 0x12, 0x34, 0x56}));
    // The override changes the count alone and not the data, which is how the refusal cases below
    // get files that claim too much.
    const std::vector<uint8_t> lying = apmFileBytes({.data = {0x12}, .countOverride = 9});
    EXPECT_EQ(lying, (std::vector<uint8_t>{0, 0, 9, 0, 0, 0, 0x12}));
}

// Both constants name one file: this spelling goes to the player, the other to the fixture's file
// helpers.
constexpr const char* SPEECH = "XCHNG\\TOGAME\\briefing.apm";
constexpr const char* SPEECH_FILE = "XCHNG/TOGAME/briefing.apm";

class MenuSpeechTest : public MenuSoundTest {};

TEST_F(MenuSpeechTest, SpeechPlaysItsDecodedSamplesOnceAt22050Hz) {
    const Bytes data = patternBytes(300, 9);
    writeFile(SPEECH_FILE, apmFileBytes({.data = data}));
    sound_.init(&device_);
    ASSERT_EQ(sound_.playSpeech(SPEECH), MENU_SPEECH_PLAYS);
    EXPECT_TRUE(sound_.hasSpeech());
    // 300 bytes make 600 samples, so the last 100 frames must be silent; a speech that looped
    // would be heard there.
    const std::vector<int16_t> heard = render(700);
    const std::vector<int16_t> expected = modelDecode(data);
    for (size_t i = 0; i < heard.size(); i++)
        ASSERT_NEAR(heard[i], i < expected.size() ? expected[i] : 0, 1) << "frame " << i;
}

// One file that playSpeech() must refuse, with the log line it should leave.
struct RefusedSpeech {
    const char* label;
    std::optional<Bytes> file; // none: no file
    const char* logged;        // null: nothing logged
};

TEST_F(MenuSpeechTest, MissingEmptyOrOvercountedSpeechIsRefused) {
    // The header takes six bytes, so three are too few. The last count is -16 as a signed number
    // and overflows 32 bits when doubled into samples, so the bounds check has to hold for such
    // values as well.
    const RefusedSpeech cases[] = {
        {"no file", std::nullopt, nullptr},
        {"empty file", Bytes{}, nullptr},
        {"cut inside the header", Bytes{0, 0, 4},
         "MENUSOUND: speech XCHNG\\TOGAME\\briefing.apm of 3 bytes has no header\n"},
        {"no data", apmFileBytes({}), nullptr},
        {"count one past the file", apmFileBytes({.data = Bytes(10, 0x11), .countOverride = 11}),
         "MENUSOUND: speech XCHNG\\TOGAME\\briefing.apm counts 11 bytes, the file holds 10\n"},
        {"count far past the file", apmFileBytes({.data = Bytes(10, 0x11), .countOverride = 0xFFFFFFF0u}),
         "MENUSOUND: speech XCHNG\\TOGAME\\briefing.apm counts 4294967280 bytes, the file holds 10\n"},
    };
    sound_.init(&device_);
    for (const RefusedSpeech& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the case before left, so that the case without a file really has none;
        // removing an absent file is no error.
        std::filesystem::remove(path(SPEECH_FILE));
        if (c.file)
            writeFile(SPEECH_FILE, *c.file);
        log_.clear();
        EXPECT_EQ(sound_.playSpeech(SPEECH), MENU_SPEECH_MISSING);
        EXPECT_FALSE(sound_.hasSpeech());
        EXPECT_EQ(busyVoices(), 0);
        // Exactly one line is expected here, so a second message would fail too.
        if (c.logged != nullptr)
            EXPECT_EQ(log_.lines(), std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(log_.lines().empty());
    }
}

} // namespace
