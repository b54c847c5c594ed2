#pragma once
// The colour effects of the palette registry, on arrays of 5-6-5 colours. Each effect splits every
// colour into 8-bit channels, works on them in integers (products truncated toward zero, results
// clamped to the channel range) and packs it back, so each step sees the colours as they are stored.
#include "engine/palette/palette.h"

#include <cstddef>
#include <cstdint>

struct ColourChannels {
    int32_t red;
    int32_t green;
    int32_t blue;
};

ColourChannels splitColour(uint16_t colour);
uint16_t packColour(ColourChannels channels); // channels must lie in 0..255
// (R + G + B) / 3, truncated.
int32_t colourMean(ColourChannels channels);
// The largest difference between two channels.
int32_t colourSpread(ColourChannels channels);

// Every channel times the factor, clamped to 0..255.
void scaleColours(uint16_t* colours, size_t count, double factor);
// As scaleColours, but on map 1 a light grey (mean > 100, spread < mean / 4) is scaled by factor x 0.7.
void scaleColoursGreyRule(uint16_t* colours, size_t count, double factor, bool mapOne);
// Pulls every channel toward the tint by its weight.
void tintColours(uint16_t* colours, size_t count, const PaletteTint& tint);
// highlight[i] := the highlight colour of base[i], for `count` colours.
void makeHighlightColours(const uint16_t* base, uint16_t* highlight, size_t count);
// The first half of a soldier variant (PALETTE_COLOURS colours): coloured greys tinted by k, the rest
// copied; the plain colours when k[0] is -1.
void makeSoldierVariant(const uint16_t* base, const int32_t k[3], uint16_t* variant);
// The first half of a player variant (PALETTE_COLOURS colours): the base pulled toward the player colour.
void makePlayerVariant(const uint16_t* base, uint16_t playerColour, uint16_t* variant);
// The 5-6-5 colour in the low half of each entry, each channel times the factor and clamped to
// 0..(255 - the weight byte in bits 16-23); the upper half is kept.
void scaleAlphaColours(uint32_t* entries, size_t count, double factor);
