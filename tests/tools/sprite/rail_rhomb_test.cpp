// The railway's terrain tiles: the track runs through the middle of the cell along the map axis it is
// drawn for, its two rails unbroken from one edge of the cell to the other, over a ballast bed with
// sleepers across it; the ground tile shows beside it, and a crossing shows both lines' rails.
#include "tools/sprite/rhombs_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr uint8_t GROUND = 1;
constexpr RailColours TRACK{.ballast = 4, .sleeper = 5, .rail = 6};
constexpr double MIDDLE = 16.0;

// The map point of a tile byte's pixel, from the cell's top corner.
struct MapAt {
    double u, v;
};
MapAt mapOf(size_t byte) {
    const RhombPixel at = rhombPixelOf(byte);
    const double sx = at.dx + 0.5;
    const double sy = at.dy + 0.5;
    return {sy + sx / 2, sy - sx / 2};
}

// What the tile shows at the pixels whose distance across the track from its middle lies within
// [from, to]: whether all of them, and whether any of them, carry the colour.
struct Seen {
    bool all = true;
    bool any = false;
    int32_t count = 0;
};
Seen seen(const RhombTile& tile, bool alongX, double from, double to, uint8_t colour) {
    Seen s;
    for (size_t byte = 0; byte < tile.size(); ++byte) {
        const MapAt at = mapOf(byte);
        const double across = std::abs((alongX ? at.v : at.u) - MIDDLE);
        if (across < from || across > to)
            continue;
        ++s.count;
        s.all = s.all && tile[byte] == colour;
        s.any = s.any || tile[byte] == colour;
    }
    return s;
}

TEST(RailRhombTest, TheTrackRunsAlongItsAxisWithUnbrokenRailsOverSleepersAndBallast) {
    const RhombTile ground = flatRhomb(GROUND);
    for (bool alongX : {true, false}) {
        SCOPED_TRACE(alongX);
        const RhombTile tile = railRhomb(ground, TRACK, alongX ? RailAxis::X : RailAxis::Y);
        // The rails: a line of pixels on each side of the middle, the whole length of the cell.
        const Seen rails = seen(tile, alongX, 5.25, 5.75, TRACK.rail);
        EXPECT_TRUE(rails.all);
        EXPECT_GT(rails.count, 40);
        // Between them sleepers cross the ballast bed.
        EXPECT_TRUE(seen(tile, alongX, 0.0, 4.0, TRACK.sleeper).any);
        EXPECT_TRUE(seen(tile, alongX, 0.0, 4.0, TRACK.ballast).any);
        // Beside the bed, the ground.
        EXPECT_TRUE(seen(tile, alongX, 10.5, 64.0, GROUND).all);
    }
}

TEST(RailRhombTest, ACrossingShowsTheRailsOfBothLines) {
    const RhombTile tile = railRhomb(flatRhomb(GROUND), TRACK, RailAxis::CROSSING);
    for (bool alongX : {true, false}) {
        SCOPED_TRACE(alongX);
        EXPECT_TRUE(seen(tile, alongX, 5.25, 5.75, TRACK.rail).all);
    }
    // Only the corners away from both lines keep the ground.
    for (size_t byte = 0; byte < tile.size(); ++byte) {
        const MapAt at = mapOf(byte);
        if (std::abs(at.u - MIDDLE) > 10.5 && std::abs(at.v - MIDDLE) > 10.5) {
            EXPECT_EQ(tile[byte], GROUND) << byte;
        }
    }
}
} // namespace
