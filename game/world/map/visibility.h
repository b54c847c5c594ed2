#pragma once
// The fog of war: each of the four sides sees only the cells its units reveal. A cell's visibility byte
// (mapGrid.cellVisibility) holds in bit s that side s sees it now and in bit s + 4 that side s revealed
// it during the current period; every 64 ticks what was revealed becomes what is seen. Units reveal
// along rays that sight blockers stop, aircraft reveal whole discs. Line of sight between two pixels
// tests the same blocking bit.
#include <cstdint>

constexpr int32_t VIS_CIRCLE_RADII = 64; // radii 0..63; radius 0 has no points
constexpr const char* VIS_CIRCLE_FILE = "circ64.dat";
constexpr int32_t VISIBILITY_PERIOD = 64;

// A point of a circle around its centre: the cell offset and its direction (256 per turn).
struct VisPoint {
    int8_t dx;
    int8_t dy;
    uint8_t direction;
};

struct VisCircle {
    uint16_t count;
    VisPoint* points; // a tagged block "viscirc %i"; null without points
    int32_t extent;   // the largest |dx| or |dy| of its points
};

// Tells the building and the land objects of a cell that its visibility byte changed to newByte.
void notifyCellVisibility(int32_t x, int32_t y, uint8_t newByte);

// The circle of a radius; radii outside 0..63 answer the empty circle.
const VisCircle& visCircle(int32_t radius);

// The side masks, recomputed by computeSideMasks from the players table: the sides that take part
// (human, computer and human players who left) and the human sides.
extern uint8_t g_participatingSides;
extern uint8_t g_humanSides;
// While set, the periodic decay does nothing (the whole map revealed, or switched by a chat command).
extern bool g_visibilityDecayOff;

// The bit of the local player's side; 0 when the local player has no side.
uint8_t localSideMask();

// 1 when no cell between the two pixels (neither end tested) blocks sight (cellFlags bit 11).
int32_t lineOfSight(int32_t px0, int32_t py0, int32_t px1, int32_t py1);
// Marks the ray from cell (x, y) toward (x + dx, y + dy) with the bits, stopping at sight blockers.
void revealRay(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t bits);
// One ray per point of circle r for the side; nothing for side 4 and above.
void revealCircle(int32_t x, int32_t y, int32_t r, int32_t side);
// revealCircle limited to the points within width / 2 of the direction (both in 1/256 turns).
void revealSector(int32_t x, int32_t y, int32_t r, int32_t direction, int32_t width, int32_t side);
// The direction of the point of circle r nearest the line toward (x1, y1); -1 when none.
int32_t circleDirectionTowards(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r);
// Marks the filled disc of radius r for the side, without sight blocking.
void revealDisc(int32_t x, int32_t y, int32_t r, int32_t side);
// Every cell of the map: the local side's bits in both nibbles.
void revealWholeMap();
// The circle of radius r for the side of an owner (a player index); nothing for owners without one.
void revealCircleForOwner(int32_t x, int32_t y, int32_t r, uint32_t owner);
