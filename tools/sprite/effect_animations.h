#pragma once
// The effect animations of the basic description set, drawn from simple shapes so that every game
// folder the tools write can load and show them: a muzzle flash, smoke, a shell burst, a rocket
// body, and the dust and ripples a walking soldier leaves. Each is an ".ani" file of the plain palette format with its ".col" palette.
#include <cstdint>
#include <string>
#include <vector>

struct EffectAnimation {
    std::string name;         // file base name
    int32_t variants;         // directions
    int32_t framesPerVariant; // the frames of one play
    uint32_t rgbFrom;         // colour of the first frame
    uint32_t rgbTo;           // colour of the last frame
    int32_t radiusFrom;       // pixels, first frame
    int32_t radiusTo;         // pixels, last frame
    int32_t reach;            // pixels the shape is pushed along its variant's direction
};

// The six animations: "flash", "smoke", "burst", "rocketbody", "dust" and "ripple".
const std::vector<EffectAnimation>& effectAnimations();

// The frames of an animation, variant by variant, encoded for the plain palette format, and the
// palette they use.
struct EncodedAnimation {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> col;
};
EncodedAnimation encodeEffectAnimation(const EffectAnimation& animation);

// Writes "<name>.ani" and "<name>.col" of every effect animation into the folder; false when a file
// cannot be written.
bool writeEffectAnimations(const std::string& folder);
