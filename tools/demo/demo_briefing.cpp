/*
 * Draws the demo's two briefings from geometry and zone data and puts them together with their
 * texts and speech. Points start as map cells, pass through demoBriefingPoint to become pixels of
 * the briefing map, and are then rasterised by small functions that give a value for each pixel.
 * spriteInBox is the common path for the line, arrow, ring and dots, so those functions work in
 * map coordinates and never see the sprite's own origin. The overview picture takes another path:
 * one colour per cell, chosen from the map's flags, mini map and zones. Nothing is kept between
 * calls.
 */
#include "tools/demo/demo_briefing.h"

#include "tools/demo/demo_folder.h"
#include "tools/sprite/sprite_picture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// The briefing map spans the demo map's 64 cells twice in width: 6 pixels a cell along each axis
// horizontally, 3 vertically.
constexpr double PIXELS_PER_CELL_X = BRIEFING_MAP_WIDTH / (2.0 * 64);
constexpr double PIXELS_PER_CELL_Y = PIXELS_PER_CELL_X / 2;

// Colours of the ".off" records, 0xBBGGRR.
constexpr uint32_t ROUTE_COLOUR = 0x20D0FF;  // amber
constexpr uint32_t TARGET_COLOUR = 0x2020FF; // red
constexpr uint32_t BRIDGE_END_COLOUR = 0xFFFFFF;

// The overview's colours, 0xRRGGBB.
constexpr uint32_t BRIDGE_DECK = 0x8A6A40;
// The cell flag of a water surface.
constexpr uint32_t WATER_SURFACE = 1u << 15;
// Red is in the high byte here, the reverse of the sprite colours above, so a value moved from one
// group to the other swaps its red and blue.
constexpr uint32_t RIVER_LINE_MARK = 0xD83020;
constexpr uint32_t BRIDGE_END_MARK = 0xF0B020;

// The route of the attack in cells: from the assembly area east to the bridge's north end, over the
// bridge, then west into the enemy's river line.
constexpr BriefingPoint ATTACK_ROUTE[] = {
    {20.0, 25.0}, {35.0, 27.0}, {36.0, 29.0}, {36.0, 35.0}, {28.0, 34.0}};
// The arrow moves for 36 frames and rests for 10, 46 in all. The route is about 194 pixels long on
// the map, so the arrow advances about 5.4 pixels a frame.
constexpr int ROUTE_FRAMES = 36;
constexpr int ROUTE_HOLD_FRAMES = 10;
constexpr double ROUTE_HALF_WIDTH = 1.6;
// A multiple of the 8-frame blink in objectiveFrames, so the animation holds three whole blinks.
constexpr int RING_FRAMES = 24;
constexpr double RING_SMALLEST = 8.0;
constexpr double RING_LARGEST = 64.0;

using ShapeValue = std::function<uint8_t(double x, double y)>;

// A shape of the size whose pixel values the function gives at each pixel's centre.
BriefingShape drawShape(int32_t width, int32_t height, const ShapeValue& value) {
    BriefingShape shape{.width = width, .height = height, .values = {}};
    // Values are stored row by row from the top, so pixel (x, y) is at y * width + x.
    shape.values.reserve(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            shape.values.push_back(value(x + 0.5, y + 0.5));
    return shape;
}

// A sprite covering the box from (left, top) to (right, bottom) of the map, whose value the function
// gives at map points.
BriefingSprite spriteInBox(double left, double top, double right, double bottom, uint32_t colour,
                           uint8_t intensity, const ShapeValue& value) {
    // Rounding outwards plus one pixel keeps the whole box inside the sprite: left 10.4 and right
    // 20.2 give x = 10 and width = 21 - 10 + 1 = 12, pixels 10 to 21.
    const auto x = static_cast<int32_t>(std::floor(left));
    const auto y = static_cast<int32_t>(std::floor(top));
    const auto width = static_cast<int32_t>(std::ceil(right)) - x + 1;
    const auto height = static_cast<int32_t>(std::ceil(bottom)) - y + 1;
    // Adding x and y turns the sprite's own pixel centres back into map points, which is what the
    // value functions expect.
    return {.shape = drawShape(width, height, [&](double px, double py) { return value(px + x, py + y); }),
            .x = x,
            .y = y,
            .colour = colour,
            .intensity = intensity};
}

// Projects p onto the line through a and b and clamps the result to the segment. With a = (0, 0)
// and b = (10, 0), the point (3, 4) gives t = 0.3 and distance 4, while (13, 4) is clamped to t =
// 1 and gives 5, the distance to b. Clamping is what gives the route line its round ends.
double distanceToSegment(BriefingPoint p, BriefingPoint a, BriefingPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Two equal ends would divide by zero; t = 0 then measures the distance to that single point.
    const double t = length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The route's corners on the map, and its point after `travelled` pixels along it with the direction
// there.
std::vector<BriefingPoint> routeOnMap() {
    std::vector<BriefingPoint> points;
    for (const BriefingPoint cell : ATTACK_ROUTE)
        points.push_back(demoBriefingPoint(cell.x, cell.y));
    return points;
}

// Measured in map pixels, not cells, because a cell step covers different pixel lengths in
// different directions.
double routeLength(const std::vector<BriefingPoint>& route) {
    double length = 0;
    for (size_t i = 1; i < route.size(); ++i)
        length += std::hypot(route[i].x - route[i - 1].x, route[i].y - route[i - 1].y);
    return length;
}

// The route's first `travelled` pixels as corners, the last one where the arrow's head is.
std::vector<BriefingPoint> routeUpTo(const std::vector<BriefingPoint>& route, double travelled) {
    // The route must have at least one point. With two or more, the result has at least two as
    // well, which routeSprite needs to draw anything.
    std::vector<BriefingPoint> part{route.front()};
    for (size_t i = 1; i < route.size(); ++i) {
        const double step = std::hypot(route[i].x - route[i - 1].x, route[i].y - route[i - 1].y);
        // The step that holds the end is cut by interpolation; steps before it are used up whole.
        // With steps of 10 and 20 and travelled = 15, the first leaves 5, and the second ends at t
        // = 5 / 20 = 0.25.
        if (travelled <= step) {
            const double t = step == 0 ? 0 : travelled / step;
            part.push_back({route[i - 1].x + t * (route[i].x - route[i - 1].x),
                            route[i - 1].y + t * (route[i].y - route[i - 1].y)});
            return part;
        }
        travelled -= step;
        part.push_back(route[i]);
    }
    // Reached when travelled exceeds the route's length, even by a rounding error: the whole route
    // is returned.
    return part;
}

// The line drawn so far, a little dimmer than the head.
BriefingSprite routeSprite(const std::vector<BriefingPoint>& line) {
    double left = line[0].x, top = line[0].y, right = left, bottom = top;
    for (const BriefingPoint p : line) {
        left = std::min(left, p.x), top = std::min(top, p.y);
        right = std::max(right, p.x), bottom = std::max(bottom, p.y);
    }
    // One pixel more than the line's half width, so that its edge is not cut off by the box.
    const double margin = ROUTE_HALF_WIDTH + 1;
    return spriteInBox(left - margin, top - margin, right + margin, bottom + margin, ROUTE_COLOUR, 200,
                       [&](double x, double y) -> uint8_t {
                           // Larger than any distance on the map, so the first segment always
                           // replaces it.
                           double nearest = 1e9;
                           for (size_t i = 1; i < line.size(); ++i)
                               nearest = std::min(nearest, distanceToSegment({x, y}, line[i - 1], line[i]));
                           return nearest <= ROUTE_HALF_WIDTH ? 255 : 0;
                       });
}

// The arrow's head: a triangle pointing from `from` to `tip`'s direction, its point at `tip`.
BriefingSprite arrowSprite(BriefingPoint from, BriefingPoint tip) {
    double dx = tip.x - from.x, dy = tip.y - from.y;
    const double length = std::hypot(dx, dy);
    // A unit direction; when both points coincide the arrow points right instead of dividing by
    // zero.
    dx = length == 0 ? 1 : dx / length;
    dy = length == 0 ? 0 : dy / length;
    constexpr double LENGTH = 12, HALF_BASE = 7;
    // The point lies 3 pixels beyond the tip, so the head covers the line's round end. For a tip
    // at (100, 50) heading right, the corners are (103, 50), (88, 57) and (88, 43). The farthest
    // corner is under 14 pixels from the tip, so the 16-pixel box below holds the head in every
    // direction; a larger head needs a larger box.
    const BriefingPoint corners[3] = {
        {tip.x + dx * 3, tip.y + dy * 3},
        {tip.x - dx * LENGTH - dy * HALF_BASE, tip.y - dy * LENGTH + dx * HALF_BASE},
        {tip.x - dx * LENGTH + dy * HALF_BASE, tip.y - dy * LENGTH - dx * HALF_BASE}};
    // The cross product's sign tells on which side of the line from a to b the point p lies; zero
    // is on the line.
    const auto side = [](BriefingPoint a, BriefingPoint b, BriefingPoint p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    return spriteInBox(tip.x - 16, tip.y - 16, tip.x + 16, tip.y + 16, ROUTE_COLOUR, 255,
                       [&](double x, double y) -> uint8_t {
                           const BriefingPoint p{x, y};
                           const double a = side(corners[0], corners[1], p);
                           const double b = side(corners[1], corners[2], p);
                           const double c = side(corners[2], corners[0], p);
                           // Inside means on the same side of all three edges. Accepting both
                           // signs makes the order of the corners irrelevant.
                           const bool inside = (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
                           return inside ? 255 : 0;
                       });
}

// The first animation: the arrow advances along the route, the line behind it, then stays a moment at the
// end.
std::vector<BriefingFrame> attackRouteFrames() {
    const std::vector<BriefingPoint> route = routeOnMap();
    const double length = routeLength(route);
    std::vector<BriefingFrame> frames;
    for (int frame = 0; frame < ROUTE_FRAMES + ROUTE_HOLD_FRAMES; ++frame) {
        // Counting from frame + 1 shows a piece of the line at once and reaches the full length at
        // frame 35; the minimum keeps it there for the hold frames.
        const double travelled = length * std::min(frame + 1, ROUTE_FRAMES) / ROUTE_FRAMES;
        const std::vector<BriefingPoint> line = routeUpTo(route, travelled);
        const BriefingPoint tip = line.back();
        // The last corner passed, so the head turns with each leg of the route.
        const BriefingPoint from = line.size() >= 2 ? line[line.size() - 2] : route[0];
        frames.push_back({routeSprite(line), arrowSprite(from, tip)});
    }
    return frames;
}

// An isometric ring (half as high as wide) around the centre, `radius` wide, fading towards its edges.
BriefingSprite ringSprite(BriefingPoint centre, double radius, uint32_t colour, uint8_t intensity) {
    constexpr double THICKNESS = 3.0;
    return spriteInBox(centre.x - radius - THICKNESS, centre.y - radius / 2 - THICKNESS,
                       centre.x + radius + THICKNESS, centre.y + radius / 2 + THICKNESS, colour, intensity,
                       [&](double x, double y) -> uint8_t {
                           // Doubling the vertical distance turns the flattened ring into a circle
                           // for measuring: the point radius / 2 below the centre also gives r =
                           // radius.
                           const double r = std::hypot(x - centre.x, 2 * (y - centre.y));
                           const double off = std::abs(r - radius) / THICKNESS;
                           // Full value on the ring itself, falling to 0 at 3 units off: 1.5 off
                           // gives 127. The test for 1 keeps a negative number out of the cast.
                           return off >= 1 ? 0 : static_cast<uint8_t>(255 * (1 - off));
                       });
}

// A filled disc with a hard edge, round on the screen rather than flattened like the ring.
BriefingSprite dotSprite(BriefingPoint centre, double radius, uint32_t colour, uint8_t intensity) {
    return spriteInBox(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, colour,
                       intensity, [&](double x, double y) -> uint8_t {
                           return std::hypot(x - centre.x, y - centre.y) <= radius ? 255 : 0;
                       });
}

// The middle of the enemy's river line, in cells.
BriefingPoint riverLineCentre() {
    // Averages the centres of the zone's cells. The zone must have at least one cell, as the count
    // is the divisor.
    double sumX = 0, sumY = 0, cells = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            if (demoZoneAt(x, y) == DEMO_RIVER_LINE_ZONE) {
                sumX += x + 0.5, sumY += y + 0.5, ++cells;
            }
    return {sumX / cells, sumY / cells};
}

// The second animation: a ring grows and fades over the river line; the bridge's south end blinks.
std::vector<BriefingFrame> objectiveFrames() {
    const BriefingPoint cell = riverLineCentre();
    // The centre already includes the half cell that demoBriefingPoint adds, so it is taken off
    // first.
    const BriefingPoint target = demoBriefingPoint(cell.x - 0.5, cell.y - 0.5);
    const BriefingPoint bridgeEnd = demoBriefingPoint(DEMO_BRIDGE_POINT_X, DEMO_BRIDGE_POINT_Y);
    std::vector<BriefingFrame> frames;
    for (int frame = 0; frame < RING_FRAMES; ++frame) {
        // Dividing by one less than the frame count makes the last frame reach t = 1: radius 64
        // and intensity 255 - 190 = 65.
        const double t = static_cast<double>(frame) / (RING_FRAMES - 1);
        const double radius = RING_SMALLEST + t * (RING_LARGEST - RING_SMALLEST);
        const auto fade = static_cast<uint8_t>(255 - t * 190);
        // Four bright frames, then four dim ones.
        const auto blink = static_cast<uint8_t>(frame % 8 < 4 ? 255 : 90);
        frames.push_back({ringSprite(target, radius, TARGET_COLOUR, fade),
                          dotSprite(target, 4, TARGET_COLOUR, 255),
                          dotSprite(bridgeEnd, 5, BRIDGE_END_COLOUR, blink)});
    }
    return frames;
}

// Speech: voice-like syllables around a speaker's pitch.
Pcm16 speech(float pitch, int syllables) {
    std::vector<SynthNote> notes;
    for (int i = 0; i < syllables; ++i) {
        // Pitch cycles through three steps: for 170 Hz, 170, 200.6 and 156.4. Every fourth
        // syllable is followed by a longer pause, like the end of a phrase. Nine syllables make
        // notes and rests of 1590 ms together.
        const float rise = (i % 3 == 1) ? 1.18f : (i % 3 == 2 ? 0.92f : 1.0f);
        notes.push_back({.hz = pitch * rise, .milliseconds = 110u + 20u * static_cast<uint32_t>(i % 2)});
        notes.push_back({.hz = 0.0f, .milliseconds = i % 4 == 3 ? 120u : 40u});
    }
    return tonePattern(notes, 0.5f);
}

// Mixes two colours channel by channel, share being the quarters taken from over, 0 to 4. A share
// above 4 would wrap the unsigned subtraction. With share 2, channels 64 and 216 give (128 + 432)
// / 4 = 140. No channel exceeds 255, so none spills into its neighbour.
uint32_t blend(uint32_t under, uint32_t over, uint32_t share) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        out |= ((a * (4 - share) + b * share) / 4) << shift;
    }
    return out;
}
} // namespace

// Isometric projection: x grows to the lower right and y to the lower left. On the 768 by 384 map,
// cell (0, 0) lands at (384, 3), (63, 0) at (762, 192) and (0, 63) at (6, 192). The half cell
// moves from a cell's corner to its centre.
BriefingPoint demoBriefingPoint(double cellX, double cellY) {
    const double fx = cellX + 0.5, fy = cellY + 0.5;
    return {BRIEFING_MAP_WIDTH / 2.0 + (fx - fy) * PIXELS_PER_CELL_X, (fx + fy) * PIXELS_PER_CELL_Y};
}

MissionBriefing demoMissionBriefing(DemoBriefing which) {
    const bool first = which == DemoBriefing::RIVER_CROSSING;
    MissionBriefing briefing;
    briefing.description =
        first ? "Hold the bridge over the river, cross it and clear the enemy's river line west of the "
                "bridge within ten minutes. The farmhouse north of the river is yours. Keep your tanks and "
                "soldiers together, and do not lose your platoon."
              : "The enemy came back up the south road and holds its river line again. Cross the bridge "
                "once more and clear the river line within ten minutes. The veterans of the last battle "
                "join you in the assembly area.";
    // Each speech of the second mission is 20 Hz lower than its counterpart in the first; the
    // animations are the same for both.
    briefing.speech = speech(first ? 170.0f : 150.0f, 9);
    briefing.parts.push_back({.text = "The attack: from the assembly area east to the bridge, over it, then "
                                      "west along the south bank into the enemy's river line.",
                              .frames = attackRouteFrames(),
                              .speech = speech(first ? 180.0f : 160.0f, 7)});
    briefing.parts.push_back({.text = first ? "The objective: the enemy's river line. No manned enemy unit "
                                              "may be left there. Keep the bridge's south end: "
                                              "the enemy will try to mend or cut it."
                                            : "The objective: the river line again. Watch the south road: "
                                              "the enemy's armour returns that way.",
                              .frames = objectiveFrames(),
                              .speech = speech(first ? 175.0f : 155.0f, 7)});
    return briefing;
}

OverviewPictureFile demoBriefingOverview() {
    const MapFiles map = demoMissionMap();
    return drawOverviewPicture(map.width, map.height, [&](int32_t cx, int32_t cy) -> uint32_t {
        // Looks along the column of the current cell. The row check comes before the flag lookup
        // because the bridge test asks for the rows above and below, which lie off the map at its
        // edges.
        const auto water = [&](int32_t y) {
            return y >= 0 && y < map.height && (map.flags[map.cell(cx, y)] & WATER_SURFACE) != 0;
        };
        const uint32_t terrain = rgbFrom565(map.miniMap[map.cell(cx, cy)]);
        // The bridge's deck spans the river and rests on a cell of each bank.
        if (cx == DEMO_BRIDGE_POINT_X && (water(cy - 1) || water(cy) || water(cy + 1)))
            return BRIDGE_DECK;
        // Tested before the zones, so water cells keep their terrain colour even where a zone
        // covers them, and after the bridge, whose deck would otherwise vanish over the river.
        if (water(cy))
            return terrain;
        switch (demoZoneAt(cx, cy)) {
        case DEMO_RIVER_LINE_ZONE:
            // Half mark and half terrain; the bridge's end below takes three quarters of its mark
            // and stands out more.
            return blend(terrain, RIVER_LINE_MARK, 2);
        case DEMO_BRIDGE_END_ZONE:
            return blend(terrain, BRIDGE_END_MARK, 3);
        default:
            return terrain;
        }
    });
}

bool demoBriefingOverviewJpeg(std::vector<uint8_t>& jpeg, std::string& error) {
    // The encoder reports only success or failure, so the reason is worded here; error is left
    // untouched on success.
    if (!encodeBriefingOverview(demoBriefingOverview(), jpeg)) {
        error = "cannot compress the demo's overview picture";
        return false;
    }
    return true;
}

bool writeDemoBriefing(const std::string& folder, DemoBriefing which, std::string& error) {
    return writeMissionBriefing(folder, demoMissionBriefing(which), error);
}
