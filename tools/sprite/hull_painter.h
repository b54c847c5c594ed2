#pragma once
// Paints long bodies built of boxes (the trains' and ships' hulls) for the isometric view, with a
// depth buffer, so that any arrangement of boxes hides what lies behind it. Each pixel keeps the height
// of the surface it shows: a picture may take only the surfaces of a band of heights, so that a body
// splits into a lower and an upper picture that together show it whole. Faces turned from the light are
// darker than roofs; a damaged look is dulled and its windows broken, a wreck's is burnt grey and has
// lost what stood fragile on top.
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <vector>

struct HullSpan {
    double from;
    double to;
};

struct HullHeights {
    int32_t bottom;
    int32_t top;
};

// What becomes of a part as the body is damaged and destroyed.
enum class HullRole : uint8_t {
    BODY,    // stays, burnt in the wreck
    FRAGILE, // chimneys, roofs and fittings: gone from the wreck
    GLASS,   // windows: broken when damaged, gone from the wreck
    MARK,    // the band of the kind's own colour: burnt in the wreck
};

enum class HullLook : uint8_t { INTACT, DAMAGED, WRECK };

// A box of the body: along its front (map pixels from the middle), across it (toward the right of the
// front) and up (screen pixels above the ground); its sides' and its roof's colours.
struct HullPart {
    HullSpan along;
    HullSpan across;
    HullHeights heights;
    uint32_t side;
    uint32_t roof;
    HullRole role;
};
HullPart hullBox(HullSpan along, HullSpan across, HullHeights heights, uint32_t side, uint32_t roof,
                 HullRole role = HullRole::BODY);

// A picture that takes the surfaces whose height lies in [heights.from, heights.to).
struct HullLayer {
    SpritePicture* picture;
    HullSpan heights;
};
// Paints the parts of a body whose front points along map direction d (0, 8, 16 or 24) around the hot
// point, each surface the viewer sees into the layer of its height. The layers share one size.
void paintHull(const std::vector<HullLayer>& layers, IsoHot hot, int32_t d, const std::vector<HullPart>& parts,
               HullLook look);

// A burnt patch on the body: its middle (along, across, up as for a part) and its radius in pixels.
struct HullScorch {
    double along;
    double across;
    double up;
    double radius;
};
// Darkens the picture's drawn pixels under the patches.
void scorchHull(SpritePicture& picture, IsoHot hot, int32_t d, const std::vector<HullScorch>& scorches);

// The colours the looks use besides the parts' own.
constexpr uint32_t HULL_BROKEN_GLASS_RGB = 0x202428;
constexpr uint32_t HULL_SCORCH_RGB = 0x181410;
constexpr uint32_t HULL_SOOT_RGB = 0x3A3430;
