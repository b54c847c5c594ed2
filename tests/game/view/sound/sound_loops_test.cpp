// The loop manager and the woofers: engine loops of visible units that share one channel and follow
// the loudest source, the "_finish" sound where a loop lost its last source, the candidate threshold,
// the back-off, pause; woofers that repeat between their delays and "mis_woofers" read whole, missing
// and damaged, as the mission writer of tools/ writes it.
#include "engine/bytes/byte_reader.h"
#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/sound/sound_system.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/view/sound/sound_system_fixture.h"
#include "tools/mission/woofer_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using sound_test::g_now;
using sound_test::levelSample;

constexpr uint32_t LOOPS = 1;
// One tick() lasts 40 ms of mixer output and clock time alike, so a time check can only be as
// exact as this step.
constexpr uint32_t TICK_MS = 40;
constexpr uint32_t TICK_FRAMES = sound_test::MIX_RATE * TICK_MS / 1000;
// Far above the 150 that a new loop needs, so the loops of most tests may start on their first
// tick. The back-off test brings the value down to 0 by occupying channels.
constexpr uint32_t BACK_OFF_START = 0x00FFFFFF;
constexpr uint32_t BACK_OFF_NEEDED = 150;
const std::string WOOFERS_TAG = "SOUND_WOOFERS";
// The device has 8 channels, which the back-off test asserts. The count matters there because the
// back-off grows by the number of free channels on each tick.
constexpr int TONES = 7; // all channels of the fixture's device but one
// Offsets from the view centre (screen pixels, the vertical one doubled) whose squared distance past
// the view's circle is 4,500,000 (attenuation 0.5) and 4,590,000 (attenuation 0.49) in a view 204
// pixels wide.
constexpr int32_t HALF_DX = 720, HALF_DY = 1998;
// With half the view width of 102: 720² + 1998² - 102² = 518,400 + 3,992,004 - 10,404 = 4,500,000,
// and with 780 in place of 720 the result is 4,590,000. A different view width or height offset
// breaks both sums.
constexpr int32_t BELOW_HALF_DX = 780, BELOW_HALF_DY = 1998;

// A unit whose loop is whatever the test says.
class LoopUnit final : public Unit {
  public:
    // A null scheme makes the unit report no loop at all, so a test can silence a living, visible
    // unit by clearing the field.
    const SoundRef* loopSound() override { return sound.scheme != nullptr ? &sound : nullptr; }
    SoundRef sound{};
};

// The records of "mis_woofers" in memory, as loaded.
struct LoadedWoofer {
    // Held by name rather than by pointer, so that the expected records can be written as literals
    // and compared with the defaulted operator==.
    std::string scheme;
    int16_t x, y, radius;
    float volume;
    // The delay the source waits next. Straight after a load it equals the minimum delay, as no
    // random delay has been drawn yet.
    uint32_t delay;
    // The file holds a minimum and a maximum, memory holds a minimum and a range: 2000 and 6000
    // become 2000 and 4000.
    int16_t minDelay, delayRange;
    bool operator==(const LoadedWoofer&) const = default;
};

// Passes the values on unchecked, so that tests can write negative or reversed delays and names
// that fill their field.
WooferRecord wooferRecord(const std::string& scheme, int16_t x, int16_t y, int16_t radius, float volume,
                          int16_t minDelay, int16_t maxDelay) {
    return WooferRecord{.scheme = scheme,
                        .x = x,
                        .y = y,
                        .radius = radius,
                        .volume = volume,
                        .minDelay = minDelay,
                        .maxDelay = maxDelay};
}

// A file of these sources; count, when given, is written in place of their number.
WooferFile sources(std::vector<WooferRecord> records, std::optional<uint32_t> count = std::nullopt) {
    WooferFile file;
    file.woofers = std::move(records);
    file.countOverride = count;
    return file;
}

class SoundLoopsTest : public sound_test::SoundSystemTest {
  protected:
    // The sound files have to be on disk before SoundSystem::init() runs, and the view, player and
    // pause state have to be set before the first tick. All of these except the files live in
    // globals that outlast a test.
    void SetUp() override {
        SoundSystemTest::SetUp();
        // A narrow view, so that the distances of the threshold cases fall on whole map pixels.
        view_ = SoundView{.left = 0, .top = 0, .width = 204, .height = 480};
        soundSetView(&view_);
        Net::localPlayer = 0;
        // Player 0 owns bit 1, which is the bit addUnit() puts into seenBy. Without the match no
        // test unit would count as visible.
        playerSideBit[0] = 1;
        session.pauseFlags = 0;
        soundState().loopBackOff = BACK_OFF_START;
        unitList = nullptr;
        SoundPackFile pack;
        // The schemes below refer to these samples by index, so the order is fixed. A length of
        // 22050 frames is one second, which makes hum_finish last 100 ms.
        pack.samples = {levelSample(22050, SOUND_SAMPLE_LOOPS), // 0 hum
                        levelSample(2205),                      // 1 hum_finish
                        levelSample(11025),                     // 2 bird: half a second
                        levelSample(22050 * 7)};                // 3 chant: seven seconds
        SoundTableFile table;
        // The "_finish" suffix is what ties hum_finish to hum. The finish test asserts that hum's
        // finish pointer leads to it.
        table.schemes = {{.name = "hum", .samples = {0}},
                         {.name = "hum_finish", .samples = {1}},
                         {.name = "bird", .samples = {2}},
                         {.name = "chant", .samples = {3}}};
        // Looping one-shot sounds, each on a sample of its own, to fill all channels but one.
        for (int i = 0; i < TONES; i++) {
            // The index is taken before the sample is appended, so it names the sample pushed just
            // below: tone0 gets 4, tone1 gets 5.
            table.schemes.push_back({.name = "tone" + std::to_string(i),
                                     .samples = {static_cast<uint32_t>(pack.samples.size())}});
            pack.samples.push_back(levelSample(22050, SOUND_SAMPLE_LOOPS));
        }
        writeData(pack, table);
        ASSERT_TRUE(SoundSystem::init());
        hum_ = scheme("hum");
        ASSERT_NE(hum_, nullptr);
    }

    void TearDown() override {
        // Done before the base fixture's TearDown, because freeing woofers also clears the owner
        // of channels that still loop for them.
        freeWoofers();
        SoundSystemTest::TearDown();
        // The list holds bare pointers into units_, so it is emptied before the units are
        // destroyed.
        unitList = nullptr;
        units_.clear();
        session.pauseFlags = 0;
        playerSideBit[0] = 0;
    }

    // A visible living unit at map pixel (x, y) whose loop is the scheme at that volume.
    LoopUnit& addUnit(std::pair<int32_t, int32_t> at, SoundScheme* loop, float volume) {
        // The unit lives on the heap and units_ owns it, so the returned reference and the list's
        // pointers stay valid when the vector grows.
        auto unit = std::make_unique<LoopUnit>();
        moveUnit(*unit, at);
        unit->seenBy = 1;
        unit->sound.scheme = loop;
        unit->sound.volume = volume;
        // Units are put in front, so a walk through the list meets the newest unit first. The
        // full-table test depends on this order.
        unit->nextUnit = unitList;
        unitList = unit.get();
        units_.push_back(std::move(unit));
        return *units_.back();
    }
    static void moveUnit(Unit& unit, std::pair<int32_t, int32_t> at) {
        // Splits a map pixel into a whole cell and the rest within it, the rest shifted up to
        // sub-pixel units. Cell times CELL_PIXELS plus the unshifted rest gives the pixel back,
        // which lets tests compare channel positions exactly.
        unit.cellX = static_cast<int16_t>(at.first / CELL_PIXELS);
        unit.subX = static_cast<int16_t>((at.first % CELL_PIXELS) << SUB_PIXEL_SHIFT);
        unit.cellY = static_cast<int16_t>(at.second / CELL_PIXELS);
        unit.subY = static_cast<int16_t>((at.second % CELL_PIXELS) << SUB_PIXEL_SHIFT);
    }

    // One frame with a world tick: the mixer plays the frame's sound, the clock moves on, the sound
    // system updates.
    void tick(uint32_t worldTicked = 1) {
        // The clock moves before the update, so a voice started by this update carries the current
        // g_now as its start tick. The woofer test recognises new starts by that. A worldTicked of
        // 0 stands for a frame in which the world stood still.
        playOut(TICK_FRAMES, TICK_MS);
        SoundSystem::update(worldTicked);
    }

    // The channels that loop the scheme.
    std::vector<int32_t> loopsOf(const SoundScheme* looped) const {
        // Results are channel indices in rising order. They also index voices_, since channel i
        // plays on voice i of the fixture's device.
        std::vector<int32_t> found;
        const SoundSystemState& state = soundState();
        for (int32_t i = 0; i < state.channelCount; i++)
            if (state.channels[i].state == CHANNEL_LOOP && state.channels[i].scheme == looped)
                found.push_back(i);
        return found;
    }
    int32_t loopCount() const {
        int32_t count = 0;
        const SoundSystemState& state = soundState();
        for (int32_t i = 0; i < state.channelCount; i++)
            count += state.channels[i].state == CHANNEL_LOOP ? 1 : 0;
        return count;
    }
    static const SoundChannel& channel(int32_t index) { return soundState().channels[index]; }

    void writeWoofers(const WooferFile& file, ExchangeCut cut = ExchangeCut::whole()) {
        std::string error;
        ASSERT_TRUE(writeMisWoofers(folder_.path(), file, cut, error)) << error;
    }
    static std::vector<LoadedWoofer> loadedWoofers() {
        // Walks wooferCount records, so after a failed or empty load, with a count of 0, the null
        // array is not touched.
        std::vector<LoadedWoofer> loaded;
        const SoundSystemState& state = soundState();
        for (int32_t i = 0; i < state.wooferCount; i++) {
            const Woofer& woofer = state.woofers[i];
            loaded.push_back({SoundSystem::schemeName(woofer.ref.scheme), woofer.x, woofer.y, woofer.radius,
                              woofer.ref.volume, woofer.ref.delay, woofer.minDelay, woofer.delayRange});
        }
        return loaded;
    }
    std::vector<std::string> errors(const std::string& tag) const {
        std::vector<std::string> found;
        for (const std::string& line : log_.linesStartingWith(tag + ": "))
            found.push_back(line.substr(tag.size() + 2));
        return found;
    }

    MemoryLog log_;
    SoundScheme* hum_ = nullptr;
    std::vector<std::unique_ptr<LoopUnit>> units_;
};

TEST_F(SoundLoopsTest, ThreeTanksShareOneChannelThatFollowsTheLoudest) {
    const auto quiet = pointAt(0, 0);
    const auto loud = pointAt(20, 40);
    const auto middle = pointAt(-30, 20);
    // The unit order is quiet, loud, middle, so the loudest is neither first nor last in the list
    // and cannot win by position alone.
    addUnit(quiet, hum_, 0.3f);
    LoopUnit& loudest = addUnit(loud, hum_, 0.9f);
    LoopUnit& second = addUnit(middle, hum_, 0.6f);

    tick();
    std::vector<int32_t> loops = loopsOf(hum_);
    ASSERT_EQ(loops.size(), 1u) << "one channel for the scheme, started at once";
    EXPECT_EQ(channel(loops[0]).owner, &loudest);
    EXPECT_EQ(channel(loops[0]).x, loud.first);
    EXPECT_EQ(channel(loops[0]).y, loud.second);
    // The weight is volume times attenuation. This point is inside the view, where the attenuation
    // is 1, so 0.9 comes through unchanged.
    EXPECT_FLOAT_EQ(channel(loops[0]).weight, 0.9f);
    EXPECT_NE(voices_[loops[0]].sample, nullptr);

    // The loudest drives away to where it is heard at half strength: 0.45 is now below 0.6.
    moveUnit(loudest, pointAt(HALF_DX, HALF_DY));
    tick();
    loops = loopsOf(hum_);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(channel(loops[0]).owner, &second);
    EXPECT_EQ(channel(loops[0]).x, middle.first);
    EXPECT_EQ(channel(loops[0]).y, middle.second);
    // The loop was handed to the other tank on the channel count of one: no second channel was
    // opened for the new owner.
    EXPECT_EQ(loopCount(), 1);
}

TEST_F(SoundLoopsTest, LoopStopsTheTickAfterItsLastSourceWentAndFinishPlaysWhereItWas) {
    SoundScheme* finish = scheme("hum_finish");
    ASSERT_NE(finish, nullptr);
    // Guards the set-up: without this link the stop would be silent and the count of finishes
    // below would fail for the wrong reason.
    ASSERT_EQ(hum_->finish, finish);
    const struct {
        const char* how;
        void (*end)(LoopUnit&);
    } cases[] = {
        {"dies", [](LoopUnit& unit) { unit.state |= UNIT_DEAD; }},
        {"leaves sight", [](LoopUnit& unit) { unit.seenBy = 0; }},
        {"falls silent", [](LoopUnit& unit) { unit.sound.scheme = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const auto first = pointAt(10, 0);
        const auto last = pointAt(-40, 60);
        // The louder tank owns the channel first and is ended first. The channel then moves to the
        // quieter one, so the finish must sound at the second place and not where the loop began.
        LoopUnit& a = addUnit(first, hum_, 0.9f);
        LoopUnit& b = addUnit(last, hum_, 0.5f);
        tick();
        ASSERT_EQ(loopsOf(hum_).size(), 1u);

        c.end(a);
        tick();
        std::vector<int32_t> loops = loopsOf(hum_);
        ASSERT_EQ(loops.size(), 1u) << "the other tank still runs";
        EXPECT_EQ(channel(loops[0]).owner, &b);

        c.end(b);
        tick();
        EXPECT_TRUE(loopsOf(hum_).empty());
        int32_t finishes = 0;
        const SoundSystemState& state = soundState();
        for (int32_t i = 0; i < state.channelCount; i++) {
            if (state.channels[i].scheme != finish)
                continue;
            // The finish is an ordinary positional one-shot on some channel, not a loop, which is
            // why it is searched by scheme over all channels.
            finishes++;
            EXPECT_EQ(state.channels[i].state, CHANNEL_POSITIONAL);
            EXPECT_EQ(state.channels[i].x, last.first);
            EXPECT_EQ(state.channels[i].y, last.second);
            EXPECT_NE(voices_[i].sample, nullptr);
        }
        EXPECT_EQ(finishes, 1);

        // Let the finish play out; the next case starts from free channels.
        unitList = nullptr;
        // Ten ticks are 400 ms, well past the 100 ms of the finish sample.
        for (int i = 0; i < 10; i++)
            tick();
        ASSERT_EQ(loopCount(), 0);
        // Clears the repeat locks that this case left on both schemes, which could otherwise hold
        // back the sounds of the next case.
        finish->nextAllowed = 0;
        hum_->nextAllowed = 0;
    }
}

TEST_F(SoundLoopsTest, SourceHeardAtHalfStrengthIsACandidateAndBelowItIsNot) {
    const struct {
        int32_t dx, dy;
        bool starts;
    } cases[] = {{HALF_DX, HALF_DY, true}, {BELOW_HALF_DX, BELOW_HALF_DY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        const auto at = pointAt(c.dx, c.dy);
        const float attenuation = SoundSystem::placeOf(at.first, at.second).attenuation;
        // Checks the geometry first, so that a shift in the distance formula shows up here and not
        // as a puzzling loop count.
        ASSERT_EQ(attenuation >= 0.5f, c.starts) << attenuation;
        ASSERT_GT(attenuation, 0.48f);
        // Dropping the old unit takes the first case's loop away from its source. In the second
        // case the expected count of 0 therefore also requires that the old loop has ended.
        unitList = nullptr;
        addUnit(at, hum_, 1.0f);
        tick();
        EXPECT_EQ(loopsOf(hum_).size(), c.starts ? 1u : 0u);
    }
}

TEST_F(SoundLoopsTest, NoNewLoopStartsUntilTheBackOffReaches150) {
    const int32_t channels = soundState().channelCount;
    ASSERT_EQ(channels, TONES + 1);
    // One-shot sounds on all channels but one: the back-off starts again from 0.
    std::vector<int32_t> tones;
    for (int i = 0; i < TONES; i++) {
        const std::string name = "tone" + std::to_string(i);
        // The tones use looping samples, so they never run out on their own and hold their
        // channels until they are released below.
        tones.push_back(SoundSystem::playAt(scheme(name.c_str()), centre().first, centre().second, 1.0f, 0));
        ASSERT_GE(tones.back(), 0);
    }
    addUnit(centre(), hum_, 1.0f);
    tick();
    EXPECT_EQ(soundState().loopBackOff, 0u);
    EXPECT_EQ(loopCount(), 0) << "the last free channel is kept for one-shot sounds";

    for (int32_t tone : tones)
        SoundSystem::releaseChannel(tone);
    // Every channel is free on every tick from now on.
    const uint32_t ticks = (BACK_OFF_NEEDED + channels - 1) / channels;
    // With 8 channels ticks is (150 + 7) / 8 = 19. This loop runs 18 times and brings the back-off
    // to 18 * 8 = 144, still too low; the tick after it reaches 152 and the loop starts.
    for (uint32_t i = 1; i < ticks; i++)
        tick();
    EXPECT_EQ(soundState().loopBackOff, (ticks - 1) * channels);
    EXPECT_LT(soundState().loopBackOff, BACK_OFF_NEEDED);
    EXPECT_EQ(loopCount(), 0);
    tick();
    EXPECT_GE(soundState().loopBackOff, BACK_OFF_NEEDED);
    EXPECT_EQ(loopsOf(hum_).size(), 1u);
}

TEST_F(SoundLoopsTest, FullCandidateTableGivesItsWeakestSlotToANewScheme) {
    // 256 schemes of weak sources fill the table before the one strong source is gathered.
    constexpr int WEAK = 256;
    // The set-up's sound data has too few schemes, so the system is shut down and started again on
    // a larger set. Pointers from before, hum_ among them, must not be used in this test.
    SoundSystem::shutdown();
    SoundPackFile pack;
    SoundTableFile table;
    for (int i = 0; i <= WEAK; i++) {
        const std::string name = i < WEAK ? "weak" + std::to_string(i) : "strong";
        table.schemes.push_back({.name = name, .samples = {static_cast<uint32_t>(i)}});
        pack.samples.push_back(levelSample(2205, SOUND_SAMPLE_LOOPS));
    }
    writeData(pack, table);
    ASSERT_TRUE(SoundSystem::init());
    // The unit list is gathered newest first: the strong unit, made first, comes last.
    SoundScheme* strong = scheme("strong");
    addUnit(centre(), strong, 1.0f);
    for (int i = 0; i < WEAK; i++) {
        const std::string name = "weak" + std::to_string(i);
        // Volumes rise from 0.1 for weak0 to 0.355 for weak255, so weak0 is the single weakest
        // candidate and the one to give up its slot.
        addUnit(centre(), scheme(name.c_str()), 0.1f + 0.001f * static_cast<float>(i));
    }

    tick();
    const std::vector<int32_t> loops = loopsOf(strong);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], 0) << "the strongest loop starts first";
    // The free channels go to weak sources, though their weights are below 0.5. The half-strength
    // threshold applies to the attenuation by distance, not to volume times attenuation.
    EXPECT_EQ(loopCount(), soundState().channelCount);
    EXPECT_TRUE(loopsOf(scheme("weak0")).empty());
}

TEST_F(SoundLoopsTest, PauseStopsEveryLoopAndTheyReturnOnTheNextTick) {
    SoundScheme* chant = scheme("chant");
    addUnit(centre(), hum_, 1.0f);
    tick();
    const std::vector<int32_t> loops = loopsOf(hum_);
    ASSERT_EQ(loops.size(), 1u);
    // The chant lasts seven seconds, so it cannot have ended by itself within the few ticks of
    // this test.
    const int32_t oneShot = SoundSystem::playAt(chant, centre().first, centre().second, 1.0f, 0);
    ASSERT_GE(oneShot, 0);

    session.pauseFlags = PAUSE_MENU;
    tick(0);
    EXPECT_EQ(loopCount(), 0);
    EXPECT_EQ(voices_[loops[0]].sample, nullptr);
    EXPECT_EQ(channel(oneShot).state, CHANNEL_POSITIONAL) << "one-shot sounds play out";
    EXPECT_NE(voices_[oneShot].sample, nullptr);
    tick(0);
    EXPECT_EQ(loopCount(), 0);

    session.pauseFlags = 0;
    // The pause is lifted but no world tick has passed, and that alone must not bring the loops
    // back.
    tick(0);
    EXPECT_EQ(loopCount(), 0) << "loops come back with the world";
    tick(1);
    EXPECT_EQ(loopsOf(hum_).size(), 1u);
}

TEST_F(SoundLoopsTest, WooferRepeatsBetweenItsDelaysAfterItsSoundEnded) {
    const struct {
        const char* scheme;
        int16_t minDelay, maxDelay;
        uint32_t sampleMs; // how long one sound plays
    } cases[] = {
        {"bird", 2000, 6000, 500},
        {"chant", 2000, 6000, 7000},
        {"bird", 3000, 1000, 500}, // a maximum below the minimum: always the minimum
    };
    // When the sound is shorter than the delay, the delay decides the next start; the chant lasts
    // longer than its longest delay of 5999 ms, so there the end of the sound decides.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + std::to_string(c.minDelay) + ".." +
                     std::to_string(c.maxDelay));
        const auto at = centre();
        writeWoofers(
            sources({wooferRecord(c.scheme, static_cast<int16_t>(at.first), static_cast<int16_t>(at.second),
                                  500, 1.0f, c.minDelay, c.maxDelay)}));
        ASSERT_TRUE(loadWoofers());
        SoundScheme* sound = scheme(c.scheme);
        const uint32_t lowest = static_cast<uint32_t>(c.minDelay);
        // Mirrors the loader's rule for reversed limits: 3000 and 1000 give 3000 for both ends, so
        // each delay has to be exactly 3000.
        const uint32_t highest = static_cast<uint32_t>(std::max(c.minDelay, c.maxDelay));
        constexpr size_t STARTS = 20;
        std::vector<uint32_t> delays;
        uint32_t previousStart = 0;
        uint32_t previousDelay = 0;
        // The limit of 8000 ticks is 320 seconds. Twenty starts of the chant, about 7 seconds
        // apart, need less than half of that, so the limit only ends a test that is stuck.
        for (int step = 0; step < 8000 && delays.size() < STARTS; step++) {
            tick();
            const std::vector<int32_t> loops = loopsOf(sound);
            ASSERT_LE(loops.size(), 1u);
            // A start in this frame: its voice started now (a restart may follow its end in the
            // same frame, so the channel need not have been free in between).
            if (!loops.empty() && voices_[loops[0]].startTick == g_now) {
                // At a start the scheme is locked until now plus the drawn delay, so the
                // difference gives the random delay back.
                const uint32_t delay = sound->nextAllowed - g_now;
                // The first start has no predecessor to measure from.
                if (!delays.empty()) {
                    // The first tick after both the delay drawn at the previous start passed and
                    // the previous sound ended.
                    const uint32_t due = std::max(previousStart + previousDelay, previousStart + c.sampleMs);
                    EXPECT_GT(g_now, previousStart + previousDelay);
                    EXPECT_GE(g_now, previousStart + c.sampleMs);
                    // Two ticks of slack, 80 ms, cover the rounding of the due time up to a whole
                    // frame and the strict comparison with the delay.
                    EXPECT_LE(g_now, due + 2 * TICK_MS);
                }
                delays.push_back(delay);
                previousStart = g_now;
                previousDelay = delay;
            }
        }
        ASSERT_EQ(delays.size(), STARTS);
        for (uint32_t delay : delays) {
            EXPECT_GE(delay, lowest);
            // The upper end is exclusive when there is a range: 2000 to 6000 draws from 2000 to
            // 5999.
            EXPECT_LE(delay, highest == lowest ? lowest : highest - 1);
        }
        if (highest > lowest) {
            const auto [shortest, longest] = std::minmax_element(delays.begin(), delays.end());
            EXPECT_GT(*longest - *shortest, (highest - lowest) / 2) << "the delays spread over the range";
        }
        freeWoofers();
        // At most 200 ticks, or 8 seconds, which is longer than the longest sample, so the next
        // case starts without a leftover loop.
        for (int i = 0; i < 200 && loopCount() > 0; i++)
            tick();
        sound->nextAllowed = 0;
    }
}

TEST_F(SoundLoopsTest, WooferIsHeardOnlyWithinItsRadius) {
    // The point lies 4,500,000 past the view's circle: a radius of 2121 falls short, 2122 reaches it.
    const auto at = pointAt(HALF_DX, HALF_DY);
    const struct {
        int16_t radius;
        bool heard;
    } cases[] = {{2121, false}, {2122, true}};
    // 2121² = 4,498,641 is just under the distance of 4,500,000 and 2122² = 4,502,884 just over
    // it. The silent case comes first, so no chant is left playing when the second one begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        writeWoofers(sources({wooferRecord("chant", static_cast<int16_t>(at.first),
                                           static_cast<int16_t>(at.second), c.radius, 1.0f, 0, 0)}));
        ASSERT_TRUE(loadWoofers());
        tick();
        EXPECT_EQ(loopsOf(scheme("chant")).size(), c.heard ? 1u : 0u);
        freeWoofers();
    }
}

TEST_F(SoundLoopsTest, FreedWoofersLeaveTheirLoopsToEndOnTheNextTick) {
    writeWoofers(sources({wooferRecord("hum", static_cast<int16_t>(centre().first),
                                       static_cast<int16_t>(centre().second), 500, 1.0f, 0, 0)}));
    ASSERT_TRUE(loadWoofers());
    tick();
    const std::vector<int32_t> loops = loopsOf(hum_);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(channel(loops[0]).ownerKind, SOUND_OWNER_WOOFER);

    freeWoofers();
    // The channel still loops at this moment and has only lost its owner pointer. The next tick
    // finds no source for it and stops it.
    EXPECT_EQ(channel(loops[0]).owner, nullptr) << "no loop keeps a freed woofer";
    tick();
    EXPECT_TRUE(loopsOf(hum_).empty());
}

TEST_F(SoundLoopsTest, WooferFileIsReadAsTheWriterWroteIt) {
    const WooferFile file = sources(
        {wooferRecord("bird", 100, -20, 300, 0.75f, 2000, 6000), wooferRecord("unknown", 1, 2, 3, 1.0f, 0, 0),
         wooferRecord("chant", 7, 8, 9, 0.5f, 3000, 1000), wooferRecord("hum", 5, 6, 400, 1.0f, -500, 700),
         wooferRecord(std::string(64, 'b'), 1, 1, 1, 1.0f, 0, 0)});
    const std::vector<uint8_t> bytes = encodeMisWoofers(file);
    // A record is 64 bytes of name, three 16-bit values, a 32-bit float and two 16-bit delays: 64
    // + 6 + 4 + 4 = 78, after a 4-byte count.
    ASSERT_EQ(bytes.size(), 4u + 5u * 78u);
    // The first record, field by field at its offsets.
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.readU32(), 5u);
    char name[64];
    ASSERT_TRUE(in.readBytes(name, sizeof name));
    EXPECT_STREQ(name, "bird");
    EXPECT_EQ(static_cast<int16_t>(in.readU16()), 100);
    EXPECT_EQ(static_cast<int16_t>(in.readU16()), -20);
    EXPECT_EQ(static_cast<int16_t>(in.readU16()), 300);
    // Compared exactly, which holds because 0.75 has an exact binary form.
    EXPECT_EQ(std::bit_cast<float>(in.readU32()), 0.75f);
    EXPECT_EQ(static_cast<int16_t>(in.readU16()), 2000);
    EXPECT_EQ(static_cast<int16_t>(in.readU16()), 6000);
    EXPECT_EQ(in.position(), 4u + 78u);

    writeWoofers(file);
    ASSERT_TRUE(loadWoofers());
    // Unknown schemes and a name without a terminator are left out; a maximum below the minimum gives
    // a range of 0, a negative minimum counts as 0.
    const std::vector<LoadedWoofer> expected = {{"bird", 100, -20, 300, 0.75f, 2000, 2000, 4000},
                                                {"chant", 7, 8, 9, 0.5f, 3000, 3000, 0},
                                                {"hum", 5, 6, 400, 1.0f, 0, 0, 700}};
    EXPECT_EQ(loadedWoofers(), expected);
    // Records that are left out do not count as damage, so nothing is logged for them.
    EXPECT_TRUE(errors(WOOFERS_TAG).empty());
}

TEST_F(SoundLoopsTest, DamagedOrMissingWooferFileFailsTheLoadAndKeepsNoWoofers) {
    const WooferFile two =
        sources({wooferRecord("bird", 1, 2, 3, 1.0f, 0, 0), wooferRecord("hum", 4, 5, 6, 1.0f, 0, 0)});
    WooferFile overCounted = two;
    overCounted.countOverride = 3;
    WooferFile huge = two;
    // As a signed 32-bit number this count is -1, which a signed size check would let through. The
    // message has to show it unsigned.
    huge.countOverride = 0xFFFFFFFFu;
    const struct {
        const char* what;
        WooferFile file;
        ExchangeCut cut;
        std::string error;
    } cases[] = {
        {"missing", two, ExchangeCut::missing(), "no woofers"},
        {"count past the records", overCounted, ExchangeCut::whole(),
         "damaged woofers: 3 sources in 160 bytes"},
        {"huge count", huge, ExchangeCut::whole(), "damaged woofers: 4294967295 sources in 160 bytes"},
        {"cut in a record", two, ExchangeCut::firstBytes(4 + 78 + 10),
         "damaged woofers: 2 sources in 92 bytes"},
        {"no count", two, ExchangeCut::firstBytes(3), "damaged woofers: 0 sources in 3 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good file is loaded first, so that the failing load has two woofers to drop. A count
        // of 0 afterwards then proves that the old ones are gone.
        writeWoofers(two);
        ASSERT_TRUE(loadWoofers());
        ASSERT_EQ(soundState().wooferCount, 2);
        // Each case expects exactly one error line, so those of earlier cases must not remain.
        log_.clear();

        writeWoofers(c.file, c.cut);
        EXPECT_FALSE(loadWoofers());
        EXPECT_EQ(errors(WOOFERS_TAG), std::vector<std::string>{c.error});
        EXPECT_EQ(soundState().wooferCount, 0);
        EXPECT_EQ(soundState().woofers, nullptr);
    }
}

TEST_F(SoundLoopsTest, EmptyAndUnderCountedWooferFilesLoad) {
    const struct {
        const char* what;
        WooferFile file;
        int32_t count;
    } cases[] = {
        {"no sources", WooferFile{}, 0},
        {"count below the records",
         sources({wooferRecord("bird", 1, 2, 3, 1.0f, 0, 0), wooferRecord("hum", 4, 5, 6, 1.0f, 0, 0)}, 1),
         1},
        {"only unknown schemes", sources({wooferRecord("nothing", 1, 2, 3, 1.0f, 0, 0)}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWoofers(c.file);
        // Loading nothing is a success here, in contrast to a missing file. The array is null
        // whenever no source was kept, and bytes past the counted records are ignored.
        EXPECT_TRUE(loadWoofers());
        EXPECT_EQ(soundState().wooferCount, c.count);
        EXPECT_EQ(soundState().woofers == nullptr, c.count == 0);
        EXPECT_TRUE(errors(WOOFERS_TAG).empty());
    }
}

} // namespace

namespace {

// Woofers of a session without a sound device.
class SilentWoofersTest : public FileTest {
  protected:
    SilentWoofersTest() {
        makeFolder("game");
        // loadWoofers() takes no path, so the test works from inside its own folder, into which
        // the woofer file is written later.
        working_ = std::make_unique<WorkingFolder>(path("game"));
        setSoundDevice(nullptr);
    }
    ~SilentWoofersTest() override {
        freeWoofers();
        working_.reset();
    }

  private:
    std::unique_ptr<WorkingFolder> working_;
};

TEST_F(SilentWoofersTest, FileIsStillNeededAndItsSourcesNeverDrawADelay) {
    // No file has been written yet, so even without a device the load has to fail and log the
    // error once.
    EXPECT_FALSE(loadWoofers());
    EXPECT_EQ(log_.linesStartingWith("SOUND_WOOFERS: no woofers").size(), 1u);

    std::string error;
    ASSERT_TRUE(writeMisWoofers(path("game"),
                                sources({wooferRecord("bird", 1, 2, 300, 1.0f, 2000, 6000),
                                         wooferRecord("hum", 3, 4, 300, 1.0f, 0, 100)}),
                                ExchangeCut::whole(), error))
        << error;
    ASSERT_TRUE(loadWoofers());
    ASSERT_EQ(soundState().wooferCount, 2);
    // Without a device no scheme can be found, yet both records are kept with a null scheme. With
    // a device, a record whose scheme is unknown is dropped.
    EXPECT_EQ(soundState().woofers[0].ref.scheme, nullptr);
    EXPECT_EQ(soundState().woofers[1].ref.scheme, nullptr);

    // The shared random state must stay the same over the update. A draw would change it, and
    // would most likely move the first delay off its minimum of 2000.
    const uint32_t random = localRandom;
    SoundSystem::updateLoops(LOOPS);
    EXPECT_EQ(localRandom, random);
    EXPECT_EQ(soundState().woofers[0].ref.delay, 2000u);
}

} // namespace
