#pragma once
// Drawing aeroplanes for the isometric view. A plane is given as a plan seen from above (fuselage,
// wings, tailplane, fin, engines with their propellers, cockpit), measured in map pixels along its
// heading (forward positive) and across it (to the right positive). The plan is turned to any heading
// and shown as the map shows a map offset (x - y, (x + y) / 2), raised by its parts' heights.
//
// A plane's pack holds PLANE_FRAME_COUNT frames:
//   0..63                 the flying body, heading d64 x pi / 32 (propellers spinning, gear up)
//   64..127               the flying body's shadow, the silhouette as it lies on the ground
//   128..159              the ground form's base: wheels and struts, direction d x pi / 16
//   160 + 64 s + d        the ground form's body raised on its gear, s 0 rolling (propellers
//                         spinning), 1 standing (propellers still), 2 wrecked (burnt, lying flat)
//   192 + 64 s + d        the ground form's shadow of the same set, fallen to the lower right
// The point blocks of its ".hot" come from the same plan: a smoke point behind every engine (64
// headings, screen offsets on the ground), a gun point at every wing gun (64 headings, screen offsets
// of the flying body) and an exit point at each side door (32 directions, map offsets from the
// plane's position).
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <vector>

constexpr int32_t PLANE_FRAME_COUNT = 352;
constexpr int32_t PLANE_FLYING_DIRECTIONS = 64;
constexpr int32_t PLANE_GROUND_DIRECTIONS = 32;
constexpr int32_t PLANE_FLYING_SHADOW_FRAME = 64;
constexpr int32_t PLANE_BASE_FRAME = 128;
constexpr int32_t PLANE_GROUND_BODY_FRAME = 160;
constexpr int32_t PLANE_GROUND_SHADOW_FRAME = 192;
constexpr int32_t PLANE_GROUND_SET_STRIDE = 64;
constexpr int32_t PLANE_GROUND_SETS = 3; // rolling, standing, wrecked

// The plan of one aeroplane, in map pixels.
struct PlaneShape {
    double noseAlong = 12.0;    // the nose's tip
    double tailAlong = -12.0;   // the tail's end
    double bodyHalfWidth = 2.0; // the fuselage at its widest
    double wingAlong = 3.0;     // the wing root's leading edge
    double wingRootChord = 6.0; // the wing's depth at the fuselage
    double wingTipChord = 3.0;  // and at its tip
    double wingHalfSpan = 14.0; // from the fuselage's axis to a tip
    double wingSweep = 1.0;     // how far the tip's leading edge lies behind the root's
    double tailHalfSpan = 5.0;  // the tailplane
    double tailChord = 3.0;
    double finHeight = 5.0;      // the fin above the fuselage, in screen pixels
    std::vector<double> engines; // across positions of the engines; 0 is an engine in the nose
    double gunAcross = 0.0;      // across position of the wing guns (a pair); 0: no guns
    double doorAcross = 0.0;     // side doors this far from the axis, behind the wing; 0: no door
    uint32_t bodyRgb = 0x707870;
    uint32_t wingRgb = 0x606860;
};

// The frame's picture, or for the shadow frames the mask of the shadow.
ShadedFrame drawPlaneFrame(const PlaneShape& shape, int32_t frame);
// The colours of the shape's living paint: its body and wings with their lighter and darker tones
// (wrecks, glass, propellers, gear and markings have colours of their own).
std::vector<uint32_t> planePaintColours(const PlaneShape& shape);
// The picture point that every frame of the shape puts on the plane's position.
IsoHot planeFrameHot(const PlaneShape& shape);

// The point blocks of the shape's ".hot", one block per point.
std::vector<std::vector<UnitPoint>> planeSmokeBlocks(const PlaneShape& shape);
std::vector<std::vector<UnitPoint>> planeGunBlocks(const PlaneShape& shape);
std::vector<std::vector<UnitPoint>> planeExitBlocks(const PlaneShape& shape);
