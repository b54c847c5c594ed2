// Frames whose rows, run counts or widths disagree with their headers are harmless to every drawer:
// nothing outside the clip rectangle changes and nothing past a row's bytes is read (the frames sit
// in allocations of exactly their size, where the address sanitizer sees every stray read).
#include "tests/draw/broken_frames.h"
#include "tests/draw/drawer_table.h"
#include "tests/draw/ring_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using DrawCall = std::function<void(ScreenDesc*, int32_t x, int32_t y, const SpriteFrame*)>;

struct AnyDrawer {
    const char* name;
    Runs runs;
    DrawCall call;
};

class BrokenFrames : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        for (int i = 0; i < 256; ++i) {
            palette[i] = static_cast<uint16_t>(i * 257);
            alpha[i] = (static_cast<uint32_t>(i % 32) << 19) | static_cast<uint32_t>(i * 129);
        }
    }

    // The drawers with arguments under which they draw: stamps at depth 5, depth tests that pass far
    // in front (900) or, for the see-through drawer, behind (-50), weight 9, the game's shadow flag 4.
    std::vector<AnyDrawer> drawers() {
        std::vector<AnyDrawer> all;
        for (const RingDrawer& drawer : RING_DRAWERS) {
            DrawArgs args{0, 0, palette.data(), alpha.data(), nullptr};
            switch (drawer.depth) {
            case DepthRule::STAMP:
            case DepthRule::SET:
                args.depth = 5;
                break;
            case DepthRule::TEST:
                args.depth = 900;
                break;
            case DepthRule::SEE_THROUGH:
                args.depth = -50;
                break;
            default:
                break;
            }
            if (drawer.operation == Operation::WEIGHTED)
                args.factor = 9;
            if (drawer.operation == Operation::SHADE && drawer.target == Target::WORK)
                args.factor = 4;
            all.push_back(
                {drawer.name, drawer.runs,
                 [call = drawer.call, args](ScreenDesc* d, int32_t x, int32_t y, const SpriteFrame* f) {
                     DrawArgs withFrame = args;
                     withFrame.frame = f;
                     call(d->draw, x, y, withFrame);
                 }});
        }
        return all;
    }

    // The rings as they stand become what every later draw is compared with.
    void sync() { expected = snapshot(); }

    // Draws the frame from an allocation of exactly its size and checks that only the clip changed.
    void drawHarmlessly(const AnyDrawer& drawer, const std::vector<uint8_t>& bytes, int32_t x, int32_t y) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        drawer.call(desc, x, y, reinterpret_cast<const SpriteFrame*>(exact.get()));
        for (int32_t row = std::max(desc->clipTop, 0); row <= std::min(desc->clipBottom, SCREEN_HEIGHT - 1);
             ++row) {
            for (int32_t column = std::max(desc->clipLeft, 0);
                 column <= std::min(desc->clipRight, SCREEN_WIDTH - 1); ++column) {
                const int32_t i = screenIndex(column, row);
                expected.work[i] = ring(WORK_RING)[i];
                expected.background[i] = ring(BACKGROUND_RING)[i];
                expected.depth[i] = ring(DEPTH_RING)[i];
            }
        }
        const size_t bytesPerRing = sizeof(uint16_t) * RING_BUFFER_WORDS;
        if (std::memcmp(ring(WORK_RING), expected.work.data(), bytesPerRing) != 0 ||
            std::memcmp(ring(BACKGROUND_RING), expected.background.data(), bytesPerRing) != 0 ||
            std::memcmp(ring(DEPTH_RING), expected.depth.data(), bytesPerRing) != 0) {
            EXPECT_TRUE(sameRings(snapshot(), expected));
            sync();
        }
    }

    RingSnapshot expected;
    std::array<uint16_t, 256> palette{};
    std::array<uint32_t, 256> alpha{};
};

TEST_F(BrokenFrames, NoDrawerWritesOutsideTheClipOrReadsPastTheFrame) {
    fillRingsRandomly(31);
    setOrigin(2 * (280 * SCREEN_WIDTH + 500)); // rows cross wrapRow and run into the spare row
    const int32_t wrapRow = desc->wrapRow;
    setClip(200, wrapRow - 10, 260, wrapRow + 10);
    sync();
    const struct {
        int32_t x, y;
    } places[] = {{197, wrapRow - 12}, {258, wrapRow - 1}, {230, wrapRow + 9}, {150, wrapRow}};
    for (const BrokenFrame& frame : brokenFrames()) {
        if (!frame.rowsInside)
            continue;
        for (const AnyDrawer& drawer : drawers()) {
            if (drawer.runs != frame.runs)
                continue;
            for (const auto& place : places) {
                SCOPED_TRACE(testing::Message()
                             << frame.name << " / " << drawer.name << " at " << place.x << "," << place.y);
                drawHarmlessly(drawer, frame.bytes, place.x, place.y);
            }
        }
    }
}

TEST_F(BrokenFrames, RowsFarWiderThanTheirWidthStopAtTheScreensLastColumn) {
    fillRingsRandomly(32);
    const std::vector<BrokenFrame> frames = brokenFrames();
    for (const BrokenFrame& frame : frames) {
        if (!frame.rowsInside || std::string(frame.name).find("wider") == std::string::npos)
            continue;
        for (const AnyDrawer& drawer : drawers()) {
            if (drawer.runs != frame.runs)
                continue;
            SCOPED_TRACE(testing::Message() << frame.name << " / " << drawer.name);
            // The whole screen is the clip: the rows must not run on into the next screen row.
            desc->draw.resetScreenDescriptor();
            desc->clipBottom = SCREEN_HEIGHT - 3;
            sync();
            drawHarmlessly(drawer, frame.bytes, SCREEN_WIDTH - 5, SCREEN_HEIGHT - 4);
        }
    }
}

// Random damage to well-formed frames, kept to frames whose rows lie inside their bytes (what a
// loader's check lets through at most is stricter still).
TEST_F(BrokenFrames, RandomlyDamagedFramesAreHarmless) {
    std::mt19937 random(33);
    fillRingsRandomly(34);
    setClip(300, 200, 340, 230);
    sync();
    const std::vector<AnyDrawer> all = drawers();
    int drawn = 0;
    for (Runs runs : {Runs::RLE7, Runs::RLE6, Runs::DIRECT, Runs::SHADOW}) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            std::vector<uint8_t> frame = randomFrame(random, runs, 50, 12, -10, -4);
            const int damage = 1 + static_cast<int>(random() % 4);
            for (int d = 0; d < damage; ++d)
                frame[SPRITE_HEADER_BYTES + random() % (frame.size() - SPRITE_HEADER_BYTES)] ^=
                    static_cast<uint8_t>(1u << (random() % 8));
            if (random() % 3 == 0)
                frame[4] = static_cast<uint8_t>(random() % 4); // a width that no longer covers the rows
            if (claimedFrameSize(frame) == 0)
                continue;
            for (const AnyDrawer& drawer : all) {
                if (drawer.runs != runs)
                    continue;
                SCOPED_TRACE(testing::Message() << drawer.name << " damaged frame " << attempt);
                drawHarmlessly(drawer, frame, 290 + static_cast<int32_t>(random() % 60),
                               195 + static_cast<int32_t>(random() % 30));
                ++drawn;
            }
        }
    }
    EXPECT_GT(drawn, 200);
}

} // namespace
