// Built once against each screen build: the record, its rings and the video mode bounds.
#include "tests/draw/draw_fixture.h"

#include <climits>
#include <cstring>
#include <vector>

// Two steps are needed because ## pastes its arguments unexpanded. The outer macro first replaces
// ZQ_SCREEN_WIDTH by its number, so a width of 640 gives ScreenDesc640 and each build gets a suite
// name of its own.
#define ZQ_BUILD_SUITE_(name, width) name##width
#define ZQ_BUILD_SUITE(name, width) ZQ_BUILD_SUITE_(name, width)
#define SCREEN_DESC_SUITE ZQ_BUILD_SUITE(ScreenDesc, ZQ_SCREEN_WIDTH)

namespace {

struct BuildScreen {
    int32_t width;
    int32_t height;
    int32_t pitch;
    size_t bufferBytes; // one screen, the spare row and 36 bytes
};

// The sizes are written out, so they check the rings independently of the program's constants. For
// 640 by 480: 614400 bytes of pixels, 1280 for the spare row and 36 more make 615716.
constexpr BuildScreen BUILDS[] = {
    {640, 480, 1280, 615716},
    {800, 600, 1600, 961636},
    {1024, 768, 2048, 1574948},
};

const BuildScreen& thisBuild() {
    for (const BuildScreen& build : BUILDS) {
        if (build.width == ZQ_SCREEN_WIDTH)
            return build;
    }
    // The failure is recorded without ending the test, so a valid entry still has to be returned.
    ADD_FAILURE() << "no expectations for width " << ZQ_SCREEN_WIDTH;
    return BUILDS[0];
}

// Right and bottom are the last pixels inside the clip, so callers pass width - 1 and height - 1.
void expectClip(const ScreenDesc* desc, int32_t right, int32_t bottom) {
    EXPECT_EQ(desc->clipLeft, 0);
    EXPECT_EQ(desc->clipTop, 0);
    EXPECT_EQ(desc->clipRight, right);
    EXPECT_EQ(desc->clipBottom, bottom);
}

void expectBuildScreen(const ScreenDesc* desc) {
    const BuildScreen& build = thisBuild();
    EXPECT_EQ(desc->width, build.width);
    EXPECT_EQ(desc->height, build.height);
    EXPECT_EQ(desc->pitch, build.pitch);
}

class SCREEN_DESC_SUITE : public DrawTest {};

TEST_F(SCREEN_DESC_SUITE, InitGivesTheBuildsScreenWithWholeClipAndUnscrolledRings) {
    const BuildScreen& build = thisBuild();
    expectBuildScreen(desc);
    expectClip(desc, build.width - 1, build.height - 1);
    EXPECT_EQ(desc->ringOrigin, 0);
    // A wrapRow equal to the height means that no screen row wraps.
    EXPECT_EQ(desc->wrapRow, build.height);
    EXPECT_EQ(desc->directDraw, nullptr);
    EXPECT_EQ(desc->primarySurface, nullptr);
    EXPECT_EQ(desc->surfacePixels, nullptr);
}

TEST_F(SCREEN_DESC_SUITE, RingsFollowTheRecordInOrderAndStartZeroed) {
    const size_t bytes = thisBuild().bufferBytes;
    const auto* record = reinterpret_cast<const uint8_t*>(desc);
    const auto* work = reinterpret_cast<const uint8_t*>(desc->workBuffer);
    const auto* background = reinterpret_cast<const uint8_t*>(desc->backgroundBuffer);
    const auto* depth = reinterpret_cast<const uint8_t*>(desc->depthBuffer);
    // The buffers must lie directly behind the record and each other, without gaps, which is why
    // the comparison is made on byte addresses.
    EXPECT_EQ(work, record + sizeof(ScreenDesc));
    EXPECT_EQ(background, work + bytes);
    EXPECT_EQ(depth, background + bytes);
    // Covers the whole buffer, with the spare row and the 36 bytes after it.
    const std::vector<uint8_t> zero(bytes, 0);
    EXPECT_EQ(std::memcmp(work, zero.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(background, zero.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(depth, zero.data(), bytes), 0);
}

TEST_F(SCREEN_DESC_SUITE, EverySlotIsFilledAndSlotFiftyIsSlotTwentyEight) {
    uintptr_t slots[DRAW_SLOT_COUNT];
    // Reads the table as plain integers, which relies on the slots being pointer-sized and lying
    // first in draw without gaps. The message counts them from 1.
    std::memcpy(slots, &desc->draw, sizeof(slots));
    for (int slot = 0; slot < DRAW_SLOT_COUNT; ++slot)
        EXPECT_NE(slots[slot], 0u) << "slot " << slot + 1;
    EXPECT_EQ(desc->draw.applyLightMapAgain, desc->draw.applyLightMap);
}

TEST_F(SCREEN_DESC_SUITE, SecondInitRepeatsTheResetAndTheStores) {
    // Each field gets a value that init must replace; the cleared slot and ring pointer show that
    // the stores are repeated as well as the screen reset.
    desc->clipLeft = 5;
    desc->clipRight = 7;
    desc->ringOrigin = 64;
    desc->wrapRow = 3;
    desc->draw.presentRect = nullptr;
    desc->workBuffer = nullptr;
    // The same record has to come back, as the fixture goes on using its pointer.
    EXPECT_EQ(KZDraw_Init(), desc);
    const BuildScreen& build = thisBuild();
    expectClip(desc, build.width - 1, build.height - 1);
    EXPECT_EQ(desc->ringOrigin, 0);
    EXPECT_EQ(desc->wrapRow, build.height);
    EXPECT_NE(desc->draw.presentRect, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(desc->workBuffer),
              reinterpret_cast<uint8_t*>(desc) + sizeof(ScreenDesc));
}

TEST_F(SCREEN_DESC_SUITE, ResetSlotRestoresTheScreenAndLeavesThePixels) {
    desc->width = 1;
    desc->height = 2;
    desc->pitch = 3;
    desc->clipTop = 9;
    desc->clipBottom = 10;
    desc->ringOrigin = 800;
    desc->wrapRow = 17;
    // Marks in two rings, since a reset that cleared the pixels would otherwise go unseen.
    desc->workBuffer[5] = 0x1234;
    desc->depthBuffer[7] = 0x4321;
    desc->draw.resetScreenDescriptor();
    const BuildScreen& build = thisBuild();
    expectBuildScreen(desc);
    expectClip(desc, build.width - 1, build.height - 1);
    EXPECT_EQ(desc->ringOrigin, 0);
    EXPECT_EQ(desc->wrapRow, build.height);
    EXPECT_EQ(desc->workBuffer[5], 0x1234);
    EXPECT_EQ(desc->depthBuffer[7], 0x4321);
    // The reset keeps pixels, so the test clears its own marks.
    desc->workBuffer[5] = 0;
    desc->depthBuffer[7] = 0;
}

TEST_F(SCREEN_DESC_SUITE, VideoModeUpToTheBuildClipsToTheModeAndKeepsTheBuildsScreen) {
    const BuildScreen& build = thisBuild();
    const struct {
        int32_t width;
        int32_t height;
    } modes[] = {{build.width, build.height}, {640, 480}, {320, 200}, {1, 1}};
    // The modes below are set on this opened DirectDraw, so the test ends here if opening fails.
    ASSERT_EQ(desc->draw.openDirectDraw(&window, 0), 1);
    for (const auto& mode : modes) {
        SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height);
        // One row down, so that the return to 0 is seen for each mode.
        desc->ringOrigin = 2 * build.width;
        ASSERT_EQ(desc->draw.setVideoMode(mode.width, mode.height), 1);
        // Only the clip follows a smaller mode: 320 by 200 gives 319 and 199, while width, height
        // and pitch stay the build's.
        expectClip(desc, mode.width - 1, mode.height - 1);
        expectBuildScreen(desc);
        EXPECT_EQ(desc->ringOrigin, 0);
        EXPECT_EQ(window.width, mode.width);
        EXPECT_EQ(window.height, mode.height);
    }
}

TEST_F(SCREEN_DESC_SUITE, VideoModeOutsideTheBuildIsRefusedAndChangesNothing) {
    const BuildScreen& build = thisBuild();
    // Each bound is passed alone as well as together. Twice the width with a height of 1 covers
    // fewer pixels than the screen, so a check by area would let it through.
    const struct {
        int32_t width;
        int32_t height;
    } refused[] = {{build.width + 1, build.height},
                   {build.width, build.height + 1},
                   {build.width * 2, 1},
                   {0, 100},
                   {100, 0},
                   {-1, 100},
                   {100, -1},
                   {INT32_MAX, INT32_MAX},
                   {INT32_MIN, 10}};
    // A mode smaller than the build makes a wrongly reset clip visible, since 319 and 199 differ
    // from the build's own bounds.
    openScreen(320, 200);
    // Kept to show that a refused mode leaves the primary surface in place instead of making
    // another.
    IDirectDrawSurface* surface = desc->primarySurface;
    for (const auto& mode : refused) {
        SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height);
        EXPECT_EQ(desc->draw.setVideoMode(mode.width, mode.height), 0);
        expectClip(desc, 319, 199);
        EXPECT_EQ(desc->primarySurface, surface);
        EXPECT_EQ(window.width, 320);
        EXPECT_EQ(window.height, 200);
    }
}

} // namespace
