#pragma once
// The battlefield's weather: the map's weather kind (mapInfo.weather) picks how far units see, how the
// palettes are tinted and, for rain and snow, the drops that fall on the map. The values of each kind
// come from "misc\weather" (loadWeather, map.h). Drops are effects for the local player alone: they
// draw from localRandom and change no game state, so peers may show different drops.
#include "game/world/desc/animat_desc.h"
#include "game/world/map/map.h"

#include <cstdint>

constexpr char WEATHER_FILE[] = "misc\\weather";
constexpr char WEATHER_TAG[] = "SCREEN_WEATHER";

// The weather kinds of MapInfo::weather.
enum WeatherKind : uint32_t { WEATHER_CLEAR = 0, WEATHER_FOG = 1, WEATHER_RAIN = 2, WEATHER_SNOW = 3 };

constexpr int32_t WEATHER_FULL_VISIBILITY = 100; // percent: units see as far as in clear weather
constexpr int32_t WEATHER_NO_VISIBILITY = 0;

// What one weather kind does to sight and colours.
struct WeatherLook {
    int32_t visibility = WEATHER_FULL_VISIBILITY; // percent of the clear-weather sight, 0..100
    uint8_t red = 0;                              // the colour the palettes are pulled toward
    uint8_t green = 0;
    uint8_t blue = 0;
    float c = 0.0f; // how strongly: 0 leaves the colours as they are
};

// The weather record, one for the module.
struct Weather {
    AnimRef rain{}; // the animation of a rain drop; no animation: no drops
    AnimRef snow{}; // of a snow flake
    int32_t dropsPerFrame = 0;
    int32_t showAlways = 1; // non-zero: drops also fall on cells the local side does not see
    WeatherLook kinds[WEATHER_KIND_COUNT];

    // The kind's visibility percentage; 100 for a kind outside 0..3.
    [[nodiscard]] int32_t visibility(uint32_t kind) const;
    // The kind's colour and weight; all zero for a kind outside 0..3.
    void colour(uint32_t kind, uint8_t& red, uint8_t& green, uint8_t& blue, float& c) const;
    // For a rain or snow map, dropsPerFrame random cells off the border (and, unless showAlways, seen
    // by the local side) get the kind's animation; once per frame.
    void spawnDrops() const;
};

extern Weather weather;
