#pragma once
// A fresh back-end record over a headless window for each test; everything DirectDraw made is
// released again afterwards.
#include "draw/draw.h"
#include "draw/draw_local.h"
#include "platform/ddraw/ddraw_testing.h"

#include <gtest/gtest.h>

class DrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ddrawTestReset();
        desc = KZDraw_Init();
        ASSERT_NE(desc, nullptr);
    }

    void TearDown() override {
        desc->draw.closeDirectDraw();
        EXPECT_EQ(desc->directDraw, nullptr);
        EXPECT_EQ(desc->primarySurface, nullptr);
        EXPECT_EQ(ddrawTestCounts().liveObjects, 0);
        EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
        ddrawTestReset();
    }

    // Opens DirectDraw on the window and sets a video mode; the window's masks give the display format.
    void openScreen(int32_t width, int32_t height, int32_t fullscreen = 0) {
        ASSERT_EQ(desc->draw.openDirectDraw(&window, fullscreen), 1);
        ASSERT_EQ(desc->draw.setVideoMode(width, height), 1);
        ASSERT_NE(desc->primarySurface, nullptr);
    }

    // Pixel (x, y) of the primary surface as it stands, locked or not.
    uint16_t surfacePixel(int32_t x, int32_t y) {
        int32_t pitch = 0;
        const uint16_t* pixels = ddrawTestPixels(desc->primarySurface, &pitch);
        return pixels[static_cast<size_t>(y) * (pitch / 2) + x];
    }

    Win32Window window;
    ScreenDesc* desc = nullptr;
};
