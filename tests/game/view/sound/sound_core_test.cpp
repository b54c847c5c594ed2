// The sound system's core: the data files and their damage, places of sounds, the choice of channel
// and variant, the voice queue, references, the sample cache, the silent session and the mix.
#include "engine/text/tokenizer.h"
#include "game/kinds/avia.h"
#include "game/units/unit.h"
#include "game/view/sound_ref.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/view/sound/sound_system_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace sound_test;

// Lengths are in frames, while data lengths and playOut count bytes. At two bytes a frame, the
// short sample's 441 frames are 882 bytes.
constexpr uint32_t SHORT_FRAMES = 441; // 20 ms
constexpr uint32_t LONG_FRAMES = 4410;

// Schemes named after their samples: one sample each (looping, so they play until stopped), a
// scheme of three variants, a short one-shot, a loop with its "_finish" partner.
SoundSchemeRecord schemeRecord(const std::string& name, std::vector<uint32_t> samples) {
    SoundSchemeRecord record;
    record.name = name;
    record.samples = std::move(samples);
    return record;
}

// Both files are kept as editable records, so a test can damage or extend them before writeData
// puts them on disk.
struct Data {
    SoundPackFile pack;
    SoundTableFile table;
};
// The order of the samples and schemes matters: tests name samples by index (6 is the click, 8
// belongs to "extra") and expect 9 samples and 12 schemes in total. Add new entries at the end and
// adjust those totals.
Data standardData() {
    Data data;
    for (int i = 0; i < 6; i++)
        data.pack.samples.push_back(levelSample(LONG_FRAMES, SOUND_SAMPLE_LOOPS)); // 0..5
    data.pack.samples.push_back(levelSample(SHORT_FRAMES));                        // 6 short
    data.pack.samples.push_back(levelSample(LONG_FRAMES));                         // 7 long one-shot
    data.pack.samples.push_back(levelSample(LONG_FRAMES, SOUND_SAMPLE_LOOPS));     // 8
    for (uint32_t i = 0; i < 6; i++)
        data.table.schemes.push_back(schemeRecord("s" + std::to_string(i), {i}));
    // These are the samples of s0, s1 and s2, so playing one of those schemes makes the matching
    // variant of "three" busy.
    data.table.schemes.push_back(schemeRecord("three", {0, 1, 2}));
    data.table.schemes.push_back(schemeRecord("click", {6}));
    data.table.schemes.push_back(schemeRecord("hum", {3}));
    data.table.schemes.push_back(schemeRecord("hum_finish", {6}));
    data.table.schemes.push_back(schemeRecord("shot", {7}));
    // No other scheme uses sample 8. "extra" therefore has a free variant even when fillChannels
    // has taken samples 0 to 7, and a refusal can come only from the choice of channel.
    data.table.schemes.push_back(schemeRecord("extra", {8}));
    return data;
}

class SoundCore : public SoundSystemTest {
  protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        // The data has to be on disk before init, which reads both files. SoundStart leaves this
        // step out so that its tests can write their own data or none.
        Data data = standardData();
        writeData(data.pack, data.table);
        ASSERT_TRUE(SoundSystem::init());
    }
    // The index is not checked, so a -1 from a refused play must be ruled out before it is used
    // here.
    SoundChannel& channel(int i) { return soundState().channels[i]; }
    // Counts up to the current channelCount, which is 0 after a shutdown or in a session without a
    // device, so the result is then 0.
    int busyChannels() {
        int busy = 0;
        for (int i = 0; i < soundState().channelCount; i++)
            busy += channel(i).state != CHANNEL_FREE ? 1 : 0;
        return busy;
    }
};

TEST_F(SoundCore, StartReadsTheFilesWithTheDefaultVolumes) {
    const SoundSystemState& state = soundState();
    EXPECT_EQ(state.channelCount, VOICES);
    EXPECT_EQ(state.sampleCount, 9);
    EXPECT_EQ(state.schemeCount, 12);
    EXPECT_FLOAT_EQ(state.effectsVolume, 0.8f);
    EXPECT_FLOAT_EQ(state.interfaceVolume, 1.0f);
    EXPECT_FLOAT_EQ(state.musicVolume, 0.7f);
    EXPECT_EQ(state.samples[6].dataLength, SHORT_FRAMES * 2);
    EXPECT_EQ(state.samples[6].rate, MIX_RATE);
    EXPECT_EQ(state.samples[0].flags & 1u, 1u);
    // The partner is linked by name: "hum" gets the scheme called "hum_finish", while s0 has no
    // such partner and keeps a null pointer.
    EXPECT_EQ(scheme("hum")->finish, scheme("hum_finish"));
    EXPECT_EQ(scheme("s0")->finish, nullptr);
    EXPECT_EQ(scheme("three")->variantCount, 3);
    EXPECT_STREQ(SoundSystem::schemeName(scheme("three")), "three");
    EXPECT_STREQ(SoundSystem::schemeName(nullptr), "none");
    EXPECT_TRUE(CdPlaylist::state().running);
    for (int i = 0; i < state.sampleCount; i++)
        EXPECT_EQ(state.samples[i].buffer, nullptr) << "samples load on their first use";
}

// ---- places ----

TEST_F(SoundCore, AttenuationFallsWithTheSquaredDistanceFromTheViewCircle) {
    // Attenuation falls in a straight line with d, from 1 at d = 0 to 0 at d = 9,000,000. For
    // (2100, 500), d is 4,410,000 + 250,000 - 160,000 = 4,500,000, which is half. Pan is dx / 4096
    // held between -1 and 1, and dy has no part in it.
    struct Case {
        int32_t dx, dy;
        float attenuation;
        float pan;
    };
    // View 800 x 600: the circle's radius is 400, so d = dx^2 + dy^2 - 160000.
    const Case cases[] = {
        {0, 0, 1.0f, 0.0f},
        {300, 200, 1.0f, 300.0f / 4096.0f},   // inside the circle
        {0, 400, 1.0f, 0.0f},                 // on it
        {2100, 500, 0.5f, 2100.0f / 4096.0f}, // d = 4,500,000
        {3000, 400, 0.0f, 0.7324219f},        // d = 9,000,000
        {3001, 400, 0.0f, 0.7326660f},        // beyond
        {2048, 0, 1.0f - (2048 * 2048 - 160000) * 1.1111111e-7f, 0.5f},
        {-2048, 0, 1.0f - (2048 * 2048 - 160000) * 1.1111111e-7f, -0.5f},
        {-5000, 0, 0.0f, -1.0f},
        {60000, 60000, 0.0f, 1.0f}, // far enough to overflow 32 bits: still silent
    };
    for (const Case& c : cases) {
        auto [x, y] = pointAt(c.dx, c.dy);
        SoundPlace place = SoundSystem::placeOf(x, y);
        EXPECT_NEAR(place.attenuation, c.attenuation, 1e-6) << c.dx << "," << c.dy;
        EXPECT_NEAR(place.pan, c.pan, 1e-6) << c.dx << "," << c.dy;
    }
    auto [x, y] = pointAt(2100, 500);
    // The distance field holds d itself, the squared distance less the squared radius, with no
    // root taken.
    EXPECT_EQ(SoundSystem::placeOf(x, y).distance, 4500000);
}

TEST_F(SoundCore, PanSwitchMirrorsThePanOfAPlayingSound) {
    auto [x, y] = pointAt(2048, 0);
    int right = SoundSystem::playAt(scheme("s0"), x, y, 1.0f, 0);
    ASSERT_GE(right, 0);
    // The mixer's pan runs to 10000 on a side, so 2048 / 4096 = 0.5 becomes 5000.
    EXPECT_EQ(voices_[right].pan, 5000);
    device_.panSwap = 1;
    // A different scheme is needed here: the clock has not moved, and a second play of s0 would be
    // refused while its one sample is newly busy.
    int mirrored = SoundSystem::playAt(scheme("s1"), x, y, 1.0f, 0);
    ASSERT_GE(mirrored, 0);
    EXPECT_EQ(voices_[mirrored].pan, -5000);
}

TEST_F(SoundCore, ASoundAtTheCutOffDoesNotStartAndHoldsNothing) {
    // Attenuation 0.25 with effects volume 0.8: 0.2, the cut-off. d = 6,749,444 is close to it.
    auto [x, y] = pointAt(2610, 312);
    // d is 6,812,100 + 97,344 - 160,000 = 6,749,444, so the attenuation is about 0.25 and the
    // effects volume of 0.8 brings it down to about 0.2.
    SoundPlace place = SoundSystem::placeOf(x, y);
    ASSERT_NEAR(place.attenuation, 0.25f, 2e-3f);
    SoundScheme* s0 = scheme("s0");
    int silent = SoundSystem::playAt(s0, x, y, 1.0f, 0);
    EXPECT_GE(silent, 0) << "a channel and a variant were chosen";
    // The index returned by playAt does not prove that anything sounds. The voice's sample, the
    // channel's state and the two use counts show that the silent start left nothing behind.
    EXPECT_EQ(voices_[silent].sample, nullptr);
    EXPECT_EQ(channel(silent).state, CHANNEL_FREE);
    EXPECT_EQ(s0->variants[0].playing, 0u);
    EXPECT_EQ(soundState().samples[0].uses, 0u);
    // A little nearer it plays.
    auto [nx, ny] = pointAt(2400, 0);
    // At dx 2400, d is 5,600,000 and the attenuation about 0.38, or 0.30 after the effects volume.
    // The same scheme can start at the same clock time because the silent attempt did not keep its
    // sample.
    int heard = SoundSystem::playAt(s0, nx, ny, 1.0f, 0);
    ASSERT_GE(heard, 0);
    EXPECT_NE(voices_[heard].sample, nullptr);
    EXPECT_EQ(channel(heard).state, CHANNEL_POSITIONAL);
    EXPECT_EQ(s0->variants[0].playing, 1u);
    EXPECT_EQ(soundState().samples[0].uses, 1u);
}

TEST_F(SoundCore, ASoundDriftingBelowTheCutOffFreesItsChannel) {
    auto [x, y] = centre();
    SoundScheme* s0 = scheme("s0");
    int playing = SoundSystem::playAt(s0, x, y, 0.6f, 0);
    ASSERT_GE(playing, 0);
    // This first update is the control: with the view unmoved the sound must survive it, so the
    // later release can be put down to the scrolling.
    SoundSystem::update(0);
    EXPECT_EQ(channel(playing).state, CHANNEL_POSITIONAL) << "it still plays";
    EXPECT_FLOAT_EQ(channel(playing).weight, 0.6f);
    // The view scrolls away: the sound lies at d = 7,336,644 (attenuation 0.18).
    view_.left -= 2738;
    // Moving the view 2738 pixels left puts the sound at dx 2738. Its weight falls to 0.6 * 0.18,
    // about 0.11, and the effects volume lowers it further, well under the 0.2 cut-off.
    soundSetView(&view_);
    SoundSystem::update(0);
    EXPECT_EQ(channel(playing).state, CHANNEL_FREE);
    EXPECT_EQ(voices_[playing].sample, nullptr);
    EXPECT_EQ(s0->variants[0].playing, 0u);
    EXPECT_EQ(soundState().samples[0].uses, 0u);
}

// ---- channels and variants ----

// Fills every channel with non-positional sounds of that weight, one scheme per channel.
void fillChannels(SoundSystemTest&, float weight) {
    // The eight schemes have eight different samples, so none is refused as busy. They take the
    // channels in this order, which puts s0 in channel 0, where the displacement test looks for
    // it.
    const char* names[] = {"s0", "s1", "s2", "s3", "s4", "s5", "click", "shot"};
    for (const char* name : names) {
        SoundScheme* found = nullptr;
        // A failed ASSERT in a helper leaves only the helper, not the test that called it. The
        // caller therefore checks busyChannels afterwards.
        ASSERT_EQ(SoundSystem::findScheme(name, &found, 0, 1), 1);
        ASSERT_GE(SoundSystem::play(found, weight, 0), 0) << name;
    }
}

TEST_F(SoundCore, AStrongerSoundDisplacesTheWeakestAndAnEqualOneOnlyAfter700Ms) {
    struct Case {
        float weight;
        DWORD after;
        bool plays;
    };
    // The channels are filled at weight 0.3. A heavier sound wins at once, a lighter one is
    // refused even after 5000 ms, and an equal one is refused at 699 ms and accepted at 700 ms.
    const Case cases[] = {
        {0.5f, 0, true},    {0.2f, 5000, false}, {0.3f, 500, false},
        {0.3f, 699, false}, {0.3f, 700, true},   {0.3f, 800, true},
    };
    for (const Case& c : cases) {
        // The restart empties the channels and the use counts, so the clock can go back to 1000
        // without any sound holding a later start time.
        SoundSystem::shutdown();
        g_now = 1000;
        ASSERT_TRUE(SoundSystem::init());
        fillChannels(*this, 0.3f);
        ASSERT_EQ(busyChannels(), VOICES);
        g_now += c.after;
        SoundScheme* extra = scheme("extra");
        int taken = SoundSystem::play(extra, c.weight, 0);
        if (!c.plays) {
            EXPECT_EQ(taken, -1) << c.weight << " after " << c.after;
            continue;
        }
        // The eight sounds have the same weight and start time, so the tie goes to the lowest
        // channel index.
        ASSERT_EQ(taken, 0) << "the first of the weakest; " << c.weight << " after " << c.after;
        EXPECT_EQ(channel(0).scheme, extra);
        EXPECT_EQ(scheme("s0")->variants[0].playing, 0u) << "the displaced variant is given back";
        EXPECT_EQ(soundState().samples[0].uses, 0u);
    }
}

TEST_F(SoundCore, ASchemeDelayBlocksARepeatUntilItHasPassed) {
    SoundScheme* click = scheme("click");
    EXPECT_GE(SoundSystem::play(click, 1.0f, 1000), 0);
    g_now += 100;
    EXPECT_EQ(SoundSystem::play(click, 1.0f, 1000), -1);
    // Exactly 1000 ms after the first play the repeat is allowed. The refused attempt at 100 ms
    // did not restart the delay, or this play would come 100 ms too early. A click still holding
    // its sample would not block it either, since a sample busy for a second may be shared.
    g_now += 900;
    EXPECT_GE(SoundSystem::play(click, 1.0f, 1000), 0);
}

TEST_F(SoundCore, AVariantWhoseSampleIsBusyIsNotChosen) {
    SoundScheme* three = scheme("three");
    // s1 plays sample 1, which is three's variant 1.
    ASSERT_GE(SoundSystem::play(scheme("s1"), 1.0f, 0), 0);
    // Several seeds are tried because a single draw could miss variant 1 by chance.
    for (uint32_t seed : {1u, 2u, 77u, 1000u, 123456u, 99999999u}) {
        localRandom = seed;
        // Choosing a variant does not hold it, so the loop can ask again and again without making
        // variants 0 and 2 busy.
        int variant = SoundSystem::chooseVariant(*three);
        EXPECT_TRUE(variant == 0 || variant == 2) << "seed " << seed << " gave " << variant;
    }
    // The variant picked follows the effects generator's bits 16..23.
    localRandom = 7;
    uint32_t next = 7u * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    // With two variants free, the byte b from the draw picks entry b * 2 / 256 of the free list
    // {0, 2}: bytes 0 to 127 give variant 0 and 128 to 255 give variant 2. The busy variant is
    // left out before the draw is scaled, so the two have equal shares.
    int expected = ((((next >> 16) & 0xFF) * 2) >> 8) == 0 ? 0 : 2;
    EXPECT_EQ(SoundSystem::chooseVariant(*three), expected);
}

TEST_F(SoundCore, AllVariantsBusyForUnderASecondPlaysNothing) {
    // Together these three hold samples 0, 1 and 2, the whole choice that "three" has.
    for (const char* name : {"s0", "s1", "s2"})
        ASSERT_GE(SoundSystem::play(scheme(name), 1.0f, 0), 0);
    SoundScheme* three = scheme("three");
    g_now += 999;
    EXPECT_EQ(SoundSystem::play(three, 1.0f, 0), -1);
    // The limit includes its end: at 999 ms the play is refused, at 1000 ms it is accepted.
    g_now += 1;
    int shared = SoundSystem::play(three, 1.0f, 0);
    ASSERT_GE(shared, 0) << "after a second a busy sample may be shared";
    EXPECT_NE(voices_[shared].sample, nullptr);
}

TEST_F(SoundCore, ASampleSharedByTwoChannelsIsUsedOnceAndFreedWithTheLast) {
    SoundScheme* s0 = scheme("s0");
    ASSERT_GE(SoundSystem::play(s0, 1.0f, 0), 0);
    // Without this second of waiting, the next play of s0 would be refused because its only sample
    // is busy.
    g_now += 1000;
    ASSERT_GE(SoundSystem::play(s0, 1.0f, 0), 0);
    EXPECT_EQ(s0->variants[0].playing, 2u);
    // The two counters differ in meaning: playing goes up with each channel on the variant, while
    // uses stays at 1 however many channels share it. A release must therefore lower uses only
    // when playing reaches 0.
    EXPECT_EQ(soundState().samples[0].uses, 1u);
    SoundSystem::releaseChannel(0);
    EXPECT_EQ(soundState().samples[0].uses, 1u);
    SoundSystem::releaseChannel(1);
    EXPECT_EQ(soundState().samples[0].uses, 0u);
    // The time is stamped when the last use ends. The sample cache measures its keeping time from
    // here.
    EXPECT_EQ(soundState().samples[0].releasedAt, g_now);
}

// ---- loops and their owners ----

// A unit that is only somewhere on the map.
class StillUnit final : public Unit {};

// A flying plane that only has a place.
class StillPlane final : public Avia {
  public:
    void clearOrders() override {}
    void queueReturn() override {}
    void pushOrder(uint32_t, int32_t, int32_t, Unit*) override {}
    void dropLastOrder() override {}
    int32_t canDoAction(int32_t, int32_t, int32_t, ActionTarget, bool) override { return 0; }
    int32_t defaultAction(int32_t, int32_t, Unit*, uint32_t) override { return 0; }
};

// Splits a map pixel into a cell and the rest within it, the rest scaled up by SUB_PIXEL_SHIFT.
// The position must not be negative, because division and remainder round towards zero and would
// give a negative rest.
void moveUnit(Unit& unit, std::pair<int32_t, int32_t> at) {
    unit.cellX = static_cast<int16_t>(at.first / CELL_PIXELS);
    unit.subX = static_cast<int16_t>((at.first % CELL_PIXELS) << SUB_PIXEL_SHIFT);
    unit.cellY = static_cast<int16_t>(at.second / CELL_PIXELS);
    unit.subY = static_cast<int16_t>((at.second % CELL_PIXELS) << SUB_PIXEL_SHIFT);
}

// Starts a loop of the scheme for the owner, as the loop manager does.
int startLoopFor(SoundScheme* loop, uint32_t ownerKind, const void* owner, float attenuation, float weight) {
    LoopCandidate candidate;
    candidate.scheme = loop;
    candidate.ownerKind = ownerKind;
    candidate.owner = owner;
    candidate.attenuation = attenuation;
    candidate.weight = weight;
    int channel = SoundSystem::chooseChannel(weight);
    int variant = SoundSystem::chooseVariant(*loop);
    // The hold comes last in the test, so a variant is taken only once both a channel and a
    // variant are known. A refusal by either choice leaves no count to undo.
    if (channel < 0 || variant < 0 || !SoundSystem::holdVariant(*loop, variant))
        return -1;
    // The hold is not given back here when the start fails. ASilentLoopStartHoldsNothing expects
    // the counts at 0 after such a failure, so startLoop has to release the variant itself.
    return SoundSystem::startLoop(channel, candidate, variant) ? channel : -1;
}

TEST_F(SoundCore, ALoopFollowsItsUnitUntilTheUnitIsDetached) {
    StillUnit unit;
    unit.id = 1025;
    auto [cx, cy] = centre();
    moveUnit(unit, {cx, cy});
    // The loop's own volume is recovered from the two figures, 0.3 / 0.5 = 0.6, so that later
    // updates can multiply it by a new attenuation.
    int loop = startLoopFor(scheme("s0"), SOUND_OWNER_UNIT, &unit, 0.5f, 0.3f);
    ASSERT_GE(loop, 0);
    EXPECT_EQ(channel(loop).state, CHANNEL_LOOP);
    EXPECT_FLOAT_EQ(channel(loop).volume, 0.6f) << "the weight over the attenuation";
    EXPECT_EQ(channel(loop).x, unit.pixelX());
    EXPECT_EQ(channel(loop).y, unit.pixelY());

    auto [rx, ry] = pointAt(2048, 0);
    moveUnit(unit, {rx, ry});
    SoundSystem::update(0);
    EXPECT_EQ(channel(loop).x, rx);
    EXPECT_EQ(channel(loop).y, ry);
    // At dx 2048 the attenuation is about 0.55, giving a weight of about 0.33. With the effects
    // volume that is 0.26, still above the cut-off, so the loop moves without being freed.
    EXPECT_NEAR(channel(loop).weight, 0.6f * SoundSystem::placeOf(rx, ry).attenuation, 1e-6);
    EXPECT_EQ(voices_[loop].pan, 5000);

    // Units are matched by id and not by address, so a neighbouring id must leave the loop's owner
    // alone.
    SoundSystem::detachUnit(1024); // another unit
    EXPECT_EQ(channel(loop).owner, &unit);
    // The channel keeps a plain pointer to the owner, so a unit has to be detached before it is
    // destroyed. The last position is kept in the channel and used from then on.
    SoundSystem::detachUnit(1025);
    EXPECT_EQ(channel(loop).owner, nullptr);
    moveUnit(unit, {cx, cy});
    SoundSystem::update(0);
    EXPECT_EQ(channel(loop).x, rx) << "a detached loop stays where its owner was";
    EXPECT_EQ(channel(loop).state, CHANNEL_LOOP);
}

TEST_F(SoundCore, ALoopOfAPlaneIsHeardAtThePlaneUntilThePlaneIsDetached) {
    StillPlane plane;
    auto [cx, cy] = centre();
    plane.x = static_cast<float>(cx);
    plane.y = static_cast<float>(cy);
    int loop = startLoopFor(scheme("s1"), SOUND_OWNER_PLANE, &plane, 1.0f, 0.9f);
    ASSERT_GE(loop, 0);
    EXPECT_EQ(channel(loop).x, cx);
    // A plane is matched by its address, where a unit is matched by its id. The 500-pixel move
    // below would show up in the channel's x if the plane were still followed.
    SoundSystem::detachPlane(&plane);
    EXPECT_EQ(channel(loop).owner, nullptr);
    plane.x += 500.0f;
    SoundSystem::update(0);
    EXPECT_EQ(channel(loop).x, cx);
}

TEST_F(SoundCore, ASilentLoopStartHoldsNothing) {
    Woofer far{};
    auto [x, y] = pointAt(4000, 0);
    far.x = static_cast<int16_t>(x);
    far.y = static_cast<int16_t>(y);
    SoundScheme* s2 = scheme("s2");
    // The candidate's figures give a volume of 0.1 / 0.1 = 1, but at dx 4000 the place is far
    // beyond the range where anything is heard, so the start fails after the variant was held.
    EXPECT_EQ(startLoopFor(s2, SOUND_OWNER_WOOFER, &far, 0.1f, 0.1f), -1);
    EXPECT_EQ(s2->variants[0].playing, 0u);
    EXPECT_EQ(soundState().samples[2].uses, 0u);
    EXPECT_EQ(busyChannels(), 0);
}

TEST_F(SoundCore, ShutdownForgetsQueuedPhrasesAndEveryChannel) {
    // s0 loops, so it keeps the voice channel busy and the phrase below has to stay in the queue
    // until the shutdown.
    ASSERT_GE(SoundSystem::play(scheme("s0"), 1.0f, 0), 0);
    SoundSystem::playVoice(scheme("shot"), 1.0f, 0);
    ASSERT_NE(soundState().voiceQueue[0].scheme, nullptr);
    SoundSystem::shutdown();
    EXPECT_EQ(soundState().voiceQueue[0].scheme, nullptr) << "its scheme table is gone";
    EXPECT_EQ(soundState().voiceChannel, -1);
    EXPECT_EQ(soundState().channelCount, 0);
    EXPECT_EQ(soundState().schemeCount, 0);
    EXPECT_EQ(voices_[0].sample, nullptr);
    EXPECT_FALSE(CdPlaylist::state().running);
    // An update after shutdown must be harmless, because the channel count is 0 and the scheme
    // pointers are gone.
    SoundSystem::update(1); // nothing left to touch
}

// ---- voices ----

TEST_F(SoundCore, APhraseWaitsForTheAcknowledgementToEnd) {
    int ack = SoundSystem::play(scheme("click"), 1.0f, 0);
    ASSERT_GE(ack, 0);
    // A plain play also claims the voice channel, which is why an acknowledgement holds back the
    // phrases queued after it.
    EXPECT_EQ(soundState().voiceChannel, ack);
    SoundScheme* phrase = scheme("shot");
    SoundSystem::playVoice(phrase, 0.7f, 0);
    EXPECT_EQ(soundState().voiceQueue[0].scheme, phrase);
    SoundSystem::update(0);
    EXPECT_EQ(soundState().voiceQueue[0].scheme, phrase) << "the acknowledgement still plays";
    // The click ends in the mixer; after the reap age its voice is found ended.
    playOut(SHORT_FRAMES * 2, VOICE_REAP_AGE_MS);
    // One update does both steps: it frees the ended click and then starts the waiting phrase, so
    // there is no extra frame of silence between them.
    SoundSystem::update(0);
    EXPECT_EQ(soundState().voiceQueue[0].scheme, nullptr);
    ASSERT_GE(soundState().voiceChannel, 0);
    const SoundChannel& spoken = channel(soundState().voiceChannel);
    EXPECT_EQ(spoken.scheme, phrase);
    EXPECT_EQ(spoken.state, CHANNEL_PLAIN);
    EXPECT_FLOAT_EQ(spoken.volume, 0.7f);
    EXPECT_EQ(scheme("click")->variants[0].playing, 0u);
}

TEST_F(SoundCore, ThePhraseAfterSixteenPendingIsDropped) {
    // A looping sound keeps the voice channel for the whole test, so no phrase leaves the queue
    // while it is being filled.
    ASSERT_GE(SoundSystem::play(scheme("s0"), 1.0f, 0), 0);
    SoundScheme* kept = scheme("shot");
    // A scheme different from the queued ones makes it visible if the extra phrase overwrote an
    // entry.
    SoundScheme* lost = scheme("click");
    for (int i = 0; i < SOUND_VOICE_QUEUE; i++)
        SoundSystem::playVoice(kept, 1.0f, 0);
    SoundSystem::playVoice(lost, 1.0f, 0);
    for (const QueuedVoice& queued : soundState().voiceQueue)
        EXPECT_EQ(queued.scheme, kept);
}

TEST_F(SoundCore, APhraseWithNoVoicePlayingStartsAtOnce) {
    SoundScheme* phrase = scheme("shot");
    SoundSystem::playVoice(phrase, 1.0f, 0);
    EXPECT_EQ(soundState().voiceQueue[0].scheme, nullptr);
    ASSERT_GE(soundState().voiceChannel, 0);
    EXPECT_EQ(channel(soundState().voiceChannel).scheme, phrase);
}

// ---- references ----

struct Parsed {
    // Index of the first word after the reference, or -1 when the line is in error.
    int next;
    SoundRef ref;
};
Parsed parseLine(const std::string& line) {
    Tokenizer words;
    words.split(line.c_str());
    Parsed parsed{};
    parsed.ref.clear();
    // Parsing starts at word 1, after the key. The 0.5 and 250 are the volume and the delay in
    // milliseconds that remain when the line does not give its own.
    parsed.next = parsed.ref.parse(1, words, 0.5f, 0, 0, 250);
    return parsed;
}

TEST_F(SoundCore, ReferencesFindTheirSchemes) {
    MemoryLog log;
    struct Case {
        const char* line;
        int next;
        const char* scheme; // null: no sound
        float volume;
        uint32_t delay;
        int forced;
        bool permanent;
    };
    const Case cases[] = {
        {"key s0 0.4 load 2.5 1", 6, "s0", 0.4f, 2500, 1, false},
        {"key s1 ; 0.9 perm", 3, "s1", 0.5f, 250, 0, false},
        {"key s2 0.8 perm", 4, "s2", 0.8f, 250, 0, true},
        {"key none 0.8", 3, nullptr, 0.8f, 250, 0, false},
    };
    for (const Case& c : cases) {
        Parsed p = parseLine(c.line);
        EXPECT_EQ(p.next, c.next) << c.line;
        EXPECT_EQ(p.ref.scheme, c.scheme != nullptr ? scheme(c.scheme) : nullptr) << c.line;
        EXPECT_FLOAT_EQ(p.ref.volume, c.volume) << c.line;
        EXPECT_EQ(p.ref.delay, c.delay) << c.line;
        EXPECT_EQ(p.ref.forced, c.forced) << c.line;
        if (c.scheme == nullptr)
            continue;
        int32_t sample = p.ref.scheme->variants[0].sample;
        EXPECT_EQ(p.ref.scheme->permanent != 0, c.permanent) << c.line;
        // "perm" loads the sample during the parse, while "load" leaves the buffer null until the
        // first play. The lines use different schemes, so one line's permanence cannot affect the
        // next.
        EXPECT_EQ(soundState().samples[sample].buffer != nullptr, c.permanent) << "loaded now: " << c.line;
    }
    EXPECT_TRUE(log.linesStartingWith("SOUND").empty()) << "none of these is an error";

    Parsed unknown = parseLine("key thunder 0.4");
    EXPECT_EQ(unknown.next, -1);
    EXPECT_EQ(unknown.ref.scheme, nullptr);
    Parsed wrongWord = parseLine("key s0 0.4 forever");
    // A bad word after a valid scheme still fails the whole reference.
    EXPECT_EQ(wrongWord.next, -1);
    const std::vector<std::string> errors = log.linesStartingWith("SOUND: ");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "SOUND: Unknown sound scheme thunder");
    EXPECT_EQ(errors[1], "SOUND: unknown permanent name \nforever\n");
}

TEST_F(SoundCore, FindingAFinishPartnerOrAWooferSchemeQuietlyReportsNothing) {
    MemoryLog log;
    // Starting from a non-null pointer shows that a failed search really writes null. It is
    // compared but never followed.
    SoundScheme* found = reinterpret_cast<SoundScheme*>(&log);
    EXPECT_EQ(SoundSystem::findScheme("thunder", &found, 0, 1), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(log.lines().empty());
}

// ---- the sample cache ----

TEST_F(SoundCore, ASampleUnusedForMoreThanFiveSecondsIsReleased) {
    SoundScheme* click = scheme("click");
    ASSERT_GE(SoundSystem::play(click, 1.0f, 0), 0);
    ASSERT_NE(soundState().samples[6].buffer, nullptr);
    playOut(SHORT_FRAMES * 2, VOICE_REAP_AGE_MS);
    SoundSystem::update(0); // the click ended: its sample has no use from now on
    const DWORD released = g_now;
    EXPECT_EQ(soundState().samples[6].uses, 0u);
    EXPECT_EQ(soundState().samples[6].releasedAt, released);
    // Exactly 5000 ms is still within the keeping time; the release needs one millisecond more.
    g_now = released + SOUND_SAMPLE_KEEP_MS;
    SoundSystem::update(0);
    EXPECT_NE(soundState().samples[6].buffer, nullptr) << "5000 ms: kept";
    g_now = released + SOUND_SAMPLE_KEEP_MS + 1;
    SoundSystem::update(0);
    EXPECT_EQ(soundState().samples[6].buffer, nullptr) << "5001 ms: released";
    // The next play loads it again.
    ASSERT_GE(SoundSystem::play(click, 1.0f, 0), 0);
    EXPECT_NE(soundState().samples[6].buffer, nullptr);
}

TEST_F(SoundCore, APermanentSchemeKeepsItsSamplesLoaded) {
    SoundScheme* click = nullptr;
    // The third argument makes the scheme permanent, which adds a use of its own to the sample.
    // That use is the 1 still counted after the click has ended, and it keeps the cache from
    // releasing the buffer.
    ASSERT_EQ(SoundSystem::findScheme("click", &click, 1, 0), 1);
    ASSERT_GE(SoundSystem::play(click, 1.0f, 0), 0);
    playOut(SHORT_FRAMES * 2, VOICE_REAP_AGE_MS);
    SoundSystem::update(0);
    g_now += 60000;
    SoundSystem::update(0);
    EXPECT_NE(soundState().samples[6].buffer, nullptr);
    EXPECT_EQ(soundState().samples[6].uses, 1u);
}

// ---- the silent session and the data files ----

class SoundStart : public SoundSystemTest {};

TEST_F(SoundStart, WithoutADeviceNothingIsReadOrPlayed) {
    MemoryLog log;
    device_.directSound = nullptr; // and no data files in the folder
    // A missing device counts as a successful start with no channels, so the game runs on in
    // silence and does not even need the data files.
    ASSERT_TRUE(SoundSystem::init());
    EXPECT_EQ(soundState().channelCount, 0);
    EXPECT_EQ(soundState().schemeCount, 0);
    SoundScheme* untouched = reinterpret_cast<SoundScheme*>(&log);
    // In a silent session the search reports success but leaves the pointer as it was. A caller
    // must therefore give the pointer a value first and not take success to mean that a scheme was
    // found.
    EXPECT_EQ(SoundSystem::findScheme("s0", &untouched, 1, 0), 1);
    EXPECT_EQ(untouched, reinterpret_cast<SoundScheme*>(&log));
    // The scheme looks playable, with one variant of sample 0, so the refusals below come from the
    // session having no channels.
    SoundScheme fake{};
    fake.variantCount = 1;
    fake.variants[0].sample = 0;
    EXPECT_EQ(SoundSystem::play(&fake, 1.0f, 0), -1);
    EXPECT_EQ(SoundSystem::playAt(&fake, 0, 0, 1.0f, 0), -1);
    SoundSystem::update(1);
    EXPECT_FALSE(CdPlaylist::state().running) << "no music";
    EXPECT_TRUE(log.linesStartingWith("SOUND").empty());
}

TEST_F(SoundStart, MissingFilesFailTheStart) {
    Data data = standardData();
    writeData(data.pack, data.table);
    struct Case {
        const char* removed;
        const char* line;
    };
    const Case cases[] = {
        {"rus", "SOUND: No sound datafile\nrus."},
        {"hdr", "SOUND: No sound headfile\nhdr."},
    };
    for (const Case& c : cases) {
        // Both files are written again on each pass because the previous pass deleted one of them.
        writeData(data.pack, data.table);
        std::remove(folder_.file(c.removed).c_str());
        MemoryLog log;
        EXPECT_FALSE(SoundSystem::init()) << c.removed;
        EXPECT_EQ(log.linesStartingWith("SOUND: "), std::vector<std::string>{c.line});
        EXPECT_EQ(soundState().channelCount, 0);
        EXPECT_EQ(soundState().sampleCount, 0);
        // Shutdown is called after a failed init too, so the next case starts from a clean state.
        SoundSystem::shutdown();
    }
}

TEST_F(SoundStart, ADamagedPackOrTableFailsWithTheSoundError) {
    struct Case {
        const char* name;
        void (*damage)(Data&);
        const char* line;
    };
    // The first six cases damage the pack and the other four the table, and the expected line
    // names the file at fault. The two huge counts aim at 32-bit arithmetic: 0xFFFFFFFF + 1 wraps
    // to 0 and 0x40000001 * 4 wraps to 4, so a size worked out that way would seem to fit.
    const Case cases[] = {
        {"sample count past the file", [](Data& d) { d.pack.countOverride = 1000000; },
         "SOUND: Bad sound datafile\nrus."},
        {"count that wraps the table", [](Data& d) { d.pack.countOverride = 0xFFFFFFFFu; },
         "SOUND: Bad sound datafile\nrus."},
        {"offsets out of order", [](Data& d) { d.pack.offsetOverrides[2] = soundBlockOffset(d.pack, 1) - 4; },
         "SOUND: Bad sound datafile\nrus."},
        {"block shorter than its header",
         [](Data& d) { d.pack.offsetOverrides[2] = soundBlockOffset(d.pack, 1) + 8; },
         "SOUND: Bad sound datafile\nrus."},
        {"last block past the end",
         [](Data& d) { d.pack.offsetOverrides[static_cast<uint32_t>(d.pack.samples.size())] = 0x7FFFFFF0u; },
         "SOUND: Bad sound datafile\nrus."},
        {"first block inside the table", [](Data& d) { d.pack.offsetOverrides[0] = 8; },
         "SOUND: Bad sound datafile\nrus."},
        {"scheme count past the file", [](Data& d) { d.table.countOverride = 50; },
         "SOUND: Bad sound headfile\nhdr."},
        {"variant count past the file", [](Data& d) { d.table.schemes.back().variantCountOverride = 40; },
         "SOUND: Bad sound headfile\nhdr."},
        {"huge variant count", [](Data& d) { d.table.schemes[0].variantCountOverride = 0x40000001u; },
         "SOUND: Bad sound headfile\nhdr."},
        {"name without a terminator", [](Data& d) { d.table.schemes[3].name = std::string(64, 'n'); },
         "SOUND: Bad sound headfile\nhdr."},
    };
    for (const Case& c : cases) {
        // Each case damages fresh data, so that one kind of damage cannot hide another.
        Data data = standardData();
        c.damage(data);
        writeData(data.pack, data.table);
        MemoryLog log;
        EXPECT_FALSE(SoundSystem::init()) << c.name;
        // Comparing the whole list also proves that the error is reported once and that no second
        // message follows it.
        EXPECT_EQ(log.linesStartingWith("SOUND: "), std::vector<std::string>{c.line}) << c.name;
        EXPECT_EQ(soundState().schemeCount, 0) << c.name;
        EXPECT_EQ(soundState().sampleCount, 0) << c.name;
        SoundSystem::shutdown();
    }
}

TEST_F(SoundStart, MoreThanSixteenVariantsKeepTheFirstSixteenAndTheRestOfTheTable) {
    Data data = standardData();
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 20; i++)
        many.push_back(i % 6);
    // The long scheme goes in front so that the others come after it in the table. If the four
    // surplus entries were not stepped over, those schemes would be read from the wrong place.
    data.table.schemes.insert(data.table.schemes.begin(), schemeRecord("crowd", many));
    writeData(data.pack, data.table);
    MemoryLog log;
    ASSERT_TRUE(SoundSystem::init());
    SoundScheme* crowd = scheme("crowd");
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->variantCount, 16);
    // The list repeats the samples 0 to 5, so the last one kept is 15 % 6 = 3.
    EXPECT_EQ(crowd->variants[15].sample, 3);
    EXPECT_EQ(scheme("shot")->variants[0].sample, 7) << "the schemes after it are read in step";
    EXPECT_EQ(log.linesStartingWith("SOUND: scheme crowd lists 20 variants").size(), 1u);
}

TEST_F(SoundStart, AVariantOfASampleOutsideThePackIsDropped) {
    Data data = standardData();
    // The pack holds samples 0 to 8, so 9 is the first index outside it. 4000000000 does not fit a
    // signed 32-bit number and would turn negative if it were converted before the check.
    data.table.schemes.push_back(schemeRecord("odd", {1, 9, 2, 4000000000u}));
    data.table.schemes.push_back(schemeRecord("gone", {9}));
    writeData(data.pack, data.table);
    MemoryLog log;
    ASSERT_TRUE(SoundSystem::init());
    SoundScheme* odd = scheme("odd");
    ASSERT_EQ(odd->variantCount, 2);
    EXPECT_EQ(odd->variants[0].sample, 1);
    // The kept variants close up: sample 2 was third in the list and becomes variant 1.
    EXPECT_EQ(odd->variants[1].sample, 2);
    SoundScheme* gone = scheme("gone");
    // A scheme that loses all its variants stays in the table and can be found, but playing it is
    // refused.
    EXPECT_EQ(gone->variantCount, 0);
    EXPECT_EQ(SoundSystem::play(gone, 1.0f, 0), -1);
    EXPECT_EQ(log.linesStartingWith("SOUND: scheme odd names sample").size(), 2u);
}

TEST_F(SoundStart, ASampleWhoseBufferCannotBeMadeStartsNothingAndHoldsNothing) {
    Data data = standardData();
    data.pack.samples[6].bits = 12; // no buffer of that format can be made
    writeData(data.pack, data.table);
    // The start succeeds because buffers are made on first use. The bad format comes to light in
    // play, which then has to undo the hold on the variant and the sample.
    ASSERT_TRUE(SoundSystem::init());
    SoundScheme* click = scheme("click");
    EXPECT_EQ(SoundSystem::play(click, 1.0f, 0), -1);
    EXPECT_EQ(click->variants[0].playing, 0u);
    EXPECT_EQ(soundState().samples[6].uses, 0u);
    EXPECT_EQ(soundState().samples[6].buffer, nullptr);
}

// ---- the mix ----

TEST_F(SoundCore, AShotAtTheViewCentreIsHeardAndOneFarAwayIsSilent) {
    struct Case {
        int32_t dx;
        bool heard;
    };
    const Case cases[] = {{0, true}, {4000, false}};
    for (const Case& c : cases) {
        SoundSystem::shutdown();
        // The restart makes a new scheme table, so the reference is parsed after it and never
        // carried over from the previous pass.
        ASSERT_TRUE(SoundSystem::init());
        // The tank's fire sound as its description names it, heard wherever it fires.
        Parsed fire = parseLine("firesound shot 1.0 load 0 1");
        ASSERT_EQ(fire.next, 6);
        auto [x, y] = pointAt(c.dx, 0);
        // The line's final 1 sets forced, so the far shot is not skipped for being out of view and
        // its silence comes from the distance alone.
        fire.ref.playIfVisible(x, y);
        std::vector<int16_t> block = render(1024);
        int peak = 0;
        for (int16_t value : block)
            peak = std::max(peak, std::abs(static_cast<int>(value)));
        // The near shot needs only a quarter of the sample's level, which leaves room for the
        // volume settings. The far one has d = 15,840,000, past the 9,000,000 limit, so nothing is
        // mixed and the peak is exactly 0.
        if (c.heard)
            EXPECT_GT(peak, PCM_LEVEL / 4) << "dx " << c.dx;
        else
            EXPECT_EQ(peak, 0) << "dx " << c.dx;
    }
}

} // namespace
