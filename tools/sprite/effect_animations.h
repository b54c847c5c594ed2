#pragma once
// The effect animations of the basic description set, drawn from simple shapes so that every game
// folder the tools write can load and show them: a muzzle flash, smoke, a shell burst, a rocket
// body, the dust and ripples a walking soldier leaves, an explosion of fire that turns into smoke, a
// falling rain drop and the foam of waves on shallow water. Each is an ".ani" file of the plain
// palette format with its ".col" palette.
#include <cstdint>
#include <string>
#include <vector>

// How a frame is drawn: a plain disc; a ball of fire with a white-hot core that swells, breaks into
// tongues and rises as dark smoke; a ragged puff of smoke, shaded from above, with frayed edges; a
// slanting streak of rain that falls the animation's reach and ends in a splash; flat rings of foam
// that spread and break up.
enum class EffectShape : uint8_t { DISC, EXPLOSION, SMOKE, DROP, FOAM };

struct EffectAnimation {
    std::string name;         // file base name
    int32_t variants;         // directions
    int32_t framesPerVariant; // the frames of one play
    uint32_t rgbFrom;         // colour of the first frame
    uint32_t rgbTo;           // colour of the last frame
    int32_t radiusFrom;       // pixels, first frame
    int32_t radiusTo;         // pixels, last frame
    int32_t reach;            // pixels the shape is pushed along its variant's direction (a drop: falls)
    EffectShape shape = EffectShape::DISC;
};

// The nine animations: "flash", "smoke", "burst", "rocketbody", "dust", "ripple", "explosion",
// "raindrop" and "foam".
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
