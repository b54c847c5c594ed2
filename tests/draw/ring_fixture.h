#pragma once
// Tests on the rings: the 5-6-5 pixel format, rings filled with known content, and the rings read
// back by screen position through the ring addressing.
#include "draw/clip.h"
#include "tests/draw/draw_fixture.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// A copy of the three rings, word for word.
struct RingSnapshot {
    std::vector<uint16_t> work;
    std::vector<uint16_t> background;
    std::vector<uint16_t> depth;
    bool operator==(const RingSnapshot&) const = default;
};

class RingTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        desc->draw.setPixelFormatMasks(0xF800, 0x07E0, 0x001F);
        fillRings(0, 0, 0);
    }

    void TearDown() override {
        desc->draw.resetScreenDescriptor();
        fillRings(0, 0, 0);
        DrawTest::TearDown();
    }

    static uint16_t* ring(int32_t which) { return ringBuffer(which); }

    // Word index of screen pixel (x, y) in every ring, as the ring addressing defines it.
    int32_t screenIndex(int32_t x, int32_t y) const {
        const int32_t index = desc->ringOrigin / 2 + y * SCREEN_WIDTH + x;
        return y >= desc->wrapRow ? index - SCREEN_WIDTH * SCREEN_HEIGHT : index;
    }
    uint16_t& work(int32_t x, int32_t y) { return desc->workBuffer[screenIndex(x, y)]; }
    uint16_t& background(int32_t x, int32_t y) { return desc->backgroundBuffer[screenIndex(x, y)]; }
    uint16_t& depth(int32_t x, int32_t y) { return desc->depthBuffer[screenIndex(x, y)]; }

    // Puts the ring origin at a byte offset the way scrolling leaves it.
    void setOrigin(int32_t origin) {
        desc->ringOrigin = origin;
        desc->wrapRow = SCREEN_HEIGHT - (origin / 2) / SCREEN_WIDTH;
    }

    void setClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        desc->clipLeft = left;
        desc->clipTop = top;
        desc->clipRight = right;
        desc->clipBottom = bottom;
    }

    void fillRings(uint16_t work, uint16_t background, uint16_t depth) {
        std::fill(ring(WORK_RING), ring(WORK_RING) + RING_BUFFER_WORDS, work);
        std::fill(ring(BACKGROUND_RING), ring(BACKGROUND_RING) + RING_BUFFER_WORDS, background);
        std::fill(ring(DEPTH_RING), ring(DEPTH_RING) + RING_BUFFER_WORDS, depth);
    }

    // Every word of the three rings random (all of each buffer, spare row included).
    void fillRingsRandomly(uint32_t seed) {
        std::mt19937 random(seed);
        for (int32_t which : {WORK_RING, BACKGROUND_RING, DEPTH_RING}) {
            uint16_t* words = ring(which);
            for (int32_t i = 0; i < RING_BUFFER_WORDS; ++i)
                words[i] = static_cast<uint16_t>(random());
        }
    }

    // Puts the three rings back as a snapshot holds them.
    void restoreRings(const RingSnapshot& rings) {
        std::copy(rings.work.begin(), rings.work.end(), ring(WORK_RING));
        std::copy(rings.background.begin(), rings.background.end(), ring(BACKGROUND_RING));
        std::copy(rings.depth.begin(), rings.depth.end(), ring(DEPTH_RING));
    }

    RingSnapshot snapshot() const {
        auto copy = [](int32_t which) {
            return std::vector<uint16_t>(ring(which), ring(which) + RING_BUFFER_WORDS);
        };
        return {copy(WORK_RING), copy(BACKGROUND_RING), copy(DEPTH_RING)};
    }

    // The rings hold exactly these words (compared in place, without a copy).
    bool ringsHold(const RingSnapshot& rings) const {
        const size_t bytes = sizeof(uint16_t) * RING_BUFFER_WORDS;
        return std::memcmp(ring(WORK_RING), rings.work.data(), bytes) == 0 &&
               std::memcmp(ring(BACKGROUND_RING), rings.background.data(), bytes) == 0 &&
               std::memcmp(ring(DEPTH_RING), rings.depth.data(), bytes) == 0;
    }

    // The screen as the rings show it: every pixel of a ring by screen position.
    std::vector<uint16_t> screenView(const uint16_t* words) const {
        std::vector<uint16_t> view(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
                view[static_cast<size_t>(y) * SCREEN_WIDTH + x] = words[screenIndex(x, y)];
        }
        return view;
    }
};

// Reports the first words where two snapshots differ; true when they are the same.
::testing::AssertionResult sameRings(const RingSnapshot& actual, const RingSnapshot& expected);
