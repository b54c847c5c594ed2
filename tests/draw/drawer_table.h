/*
 * Gives drawers with different parameter lists one common call, so a test can loop over
 * RING_DRAWERS without knowing any of them. A test picks a frame that matches runs, looks at the
 * ring named by target, and passes one DrawArgs from which each entry takes the values its drawer
 * needs. The other choices are plain data for working out what to expect; the calls themselves do
 * not read them, so they have to be kept in step with the drawers by hand.
 */
#pragma once
// The sprite drawers of the rings (the first group and the effect drawers) in one table for every test
// that runs them all: the run layout each reads, its target, depth rule, pixel operation and colours,
// and how to call it through the draw table.
#include "draw/draw.h"
#include "tests/draw/sprite_reference.h"

#include <cstdint>

// Names the ring whose pixels change; a test reads its result there.
enum class Target { WORK, BACKGROUND };
// STAMP, SET, TEST and SEE_THROUGH entries pass the depth argument on; NONE and SHADOW entries
// take none.
enum class DepthRule { NONE, STAMP, SET, TEST, SEE_THROUGH, SHADOW };
// WEIGHTED and SHADE are the two operations whose calls use the factor.
enum class Operation { COPY, WEIGHTED, ALPHA, SHADE, LIGHT, ADD };
// ARGUMENT entries use the caller's palette and ALPHA entries the 32-bit one. The rest are given
// no palette: for the FIXED ones, a test has to fill the record's own palettes instead.
enum class Colours { ARGUMENT, FIXED0, FIXED1, FIXED2, ALPHA, DIRECT, NONE };

// What a draw call is given besides its position.
struct DrawArgs {
    // Ignored by entries whose rule is NONE or SHADOW, so one value can serve the whole loop.
    int32_t depth;
    int32_t factor; // also the flags of the shadow drawers
    // The three pointers are borrowed, so what they point to has to outlive every call made with
    // these arguments.
    const uint16_t* palette;
    const uint32_t* alphaPalette;
    // Has to be encoded in the layout named by the entry's runs; the call does not check it.
    const SpriteFrame* frame;
};

// One drawer: its five choices and how to call it.
struct RingDrawer {
    const char* name;
    Runs runs;
    Target target;
    DepthRule depth;
    Operation operation;
    Colours colours;
    // A plain function pointer, so the lambdas below cannot capture. The draw table comes in as an
    // argument, which keeps the entries free of any one record.
    void (*call)(const DrawTable&, int32_t x, int32_t y, const DrawArgs&);
};

// Inline, so that every test including this header shares one array. Loops run over all entries,
// so a drawer added here is picked up by them without further changes.
inline const RingDrawer RING_DRAWERS[] = {
    {"drawSpriteRle6", Runs::RLE6, Target::BACKGROUND, DepthRule::NONE, Operation::COPY, Colours::FIXED1,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) { t.drawSpriteRle6(x, y, a.frame); }},
    {"drawSpriteRle6B", Runs::RLE6, Target::BACKGROUND, DepthRule::NONE, Operation::COPY, Colours::FIXED2,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) { t.drawSpriteRle6B(x, y, a.frame); }},
    {"drawSpriteRle6StampShaded", Runs::RLE6, Target::BACKGROUND, DepthRule::STAMP, Operation::COPY,
     Colours::FIXED0,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         // Takes a depth but no palette, as its colours come from a fixed one; the 7-bit entry
         // that follows takes both.
         t.drawSpriteRle6StampShaded(x, y, a.depth, a.frame);
     }},
    {"drawSpriteRle7StampShaded", Runs::RLE7, Target::BACKGROUND, DepthRule::STAMP, Operation::COPY,
     Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle7StampShaded(x, y, a.depth, a.palette, a.frame);
     }},
    {"drawSpriteRle6Stamp", Runs::RLE6, Target::BACKGROUND, DepthRule::SET, Operation::COPY,
     Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle6Stamp(x, y, a.depth, a.palette, a.frame);
     }},
    {"drawSpriteRle6C", Runs::RLE6, Target::BACKGROUND, DepthRule::NONE, Operation::COPY, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle6C(x, y, a.palette, a.frame);
     }},
    {"drawSpriteRle7", Runs::RLE7, Target::WORK, DepthRule::NONE, Operation::COPY, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle7(x, y, a.palette, a.frame);
     }},
    {"drawSpriteRle7Direct", Runs::DIRECT, Target::WORK, DepthRule::NONE, Operation::COPY, Colours::DIRECT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         // Needs no palette because the runs hold 16-bit colours themselves: 0x84, 0x44, 0x44 is
         // four pixels of 0x4444.
         t.drawSpriteRle7Direct(x, y, a.frame);
     }},
    {"drawSpriteRle6D", Runs::RLE6, Target::WORK, DepthRule::NONE, Operation::COPY, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle6D(x, y, a.palette, a.frame);
     }},
    {"drawSpriteRle7Sorted", Runs::RLE7, Target::WORK, DepthRule::TEST, Operation::COPY, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle7Sorted(x, y, a.depth, a.palette, a.frame);
     }},
    {"drawSpriteRle6Sorted", Runs::RLE6, Target::WORK, DepthRule::TEST, Operation::COPY, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle6Sorted(x, y, a.depth, a.palette, a.frame);
     }},
    {"drawSpriteRle6SortedSeeThrough", Runs::RLE6, Target::WORK, DepthRule::SEE_THROUGH, Operation::COPY,
     Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle6SortedSeeThrough(x, y, a.depth, a.palette, a.frame);
     }},
    {"drawSpriteRle7SortedAlpha", Runs::RLE7, Target::WORK, DepthRule::TEST, Operation::ALPHA, Colours::ALPHA,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         // The one entry that reads alphaPalette; passing the 16-bit palette here would not
         // compile.
         t.drawSpriteRle7SortedAlpha(x, y, a.depth, a.alphaPalette, a.frame);
     }},
    {"drawSpriteRle7Blend", Runs::RLE7, Target::WORK, DepthRule::NONE, Operation::WEIGHTED, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         // Here the factor is the blend weight, while the two shadow entries below pass the same
         // field as flags.
         t.drawSpriteRle7Blend(x, y, a.factor, a.palette, a.frame);
     }},
    {"drawSpriteShadow", Runs::SHADOW, Target::WORK, DepthRule::SHADOW, Operation::SHADE, Colours::NONE,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteShadow(x, y, a.factor, a.frame);
     }},
    {"drawSpriteShadowBackground", Runs::SHADOW, Target::BACKGROUND, DepthRule::SHADOW, Operation::SHADE,
     Colours::NONE,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteShadowBackground(x, y, a.factor, a.frame);
     }},
    {"drawSpriteRle7Light", Runs::RLE7, Target::WORK, DepthRule::TEST, Operation::LIGHT, Colours::NONE,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         // Has a depth but no palette, as it scales the pixel already in the ring; over a ground
         // of 0 it therefore leaves no visible mark.
         t.drawSpriteRle7Light(x, y, a.depth, a.frame);
     }},
    {"drawSpriteRle7Additive", Runs::RLE7, Target::WORK, DepthRule::TEST, Operation::ADD, Colours::ARGUMENT,
     [](const DrawTable& t, int32_t x, int32_t y, const DrawArgs& a) {
         t.drawSpriteRle7Additive(x, y, a.depth, a.palette, a.frame);
     }},
};
