#pragma once
// Writes the waves file "misc\waves" and the weather file "misc\weather" of a game folder. Each
// statement the description gives becomes one line, in the order given; the lines a caller adds go at
// the end as written, so that damaged files (unknown keys, short statements) can be made too.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DescWriter;

constexpr char WAVES_DESCRIPTION_FILE[] = "misc\\waves";
constexpr char WEATHER_DESCRIPTION_FILE[] = "misc\\weather";

// The words of an animation reference: the animation, its draw list and where the effect lies from
// the point where it is placed.
struct AnimationWords {
    std::string animation; // an "animat" description, or "none"
    std::string layer = "fl_lay";
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dz = 0; // the height
    int32_t standalone = 1;
};

// "wave" <ground type> <count> <animation reference>.
struct WaveLine {
    std::string ground; // a name of "groundtypes"
    int32_t count = 0;  // tries per frame
    AnimationWords animation;
};

struct WavesDescription {
    std::vector<WaveLine> waves;
    std::vector<std::string> addedLines;
};

// "rainani" or "snowani": the drops per frame and the kind's animation.
struct WeatherDropsLine {
    bool snow = false;
    int32_t count = 0;
    AnimationWords animation;
};

// "fogrgbc", "rainrgbc" or "snowrgbc".
struct WeatherColourWords {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    float c = 0.0f;
};

// A weather kind's values; a value not given is left out of the file.
struct WeatherKindWords {
    std::optional<int32_t> visibility;
    std::optional<WeatherColourWords> colour;
};

struct WeatherDescription {
    std::vector<WeatherDropsLine> drops;
    std::optional<int32_t> showAlways;
    WeatherKindWords fog;
    WeatherKindWords rain;
    WeatherKindWords snow;
    std::vector<std::string> addedLines;
};

// The file's lines, with a comment line first.
std::vector<std::string> wavesDescriptionLines(const WavesDescription& description);
std::vector<std::string> weatherDescriptionLines(const WeatherDescription& description);
// Write the files; false when one cannot be written.
bool writeWavesDescription(const DescWriter& writer, const WavesDescription& description);
bool writeWeatherDescription(const DescWriter& writer, const WeatherDescription& description);

// The waves and weather of the basic description set: waves on "water" and "shallows", drops of rain
// and snow, and a visibility and colour for every kind, from the basic set's animations.
WavesDescription basicWaves();
WeatherDescription basicWeather();
// Writes both files of the basic set; false when one cannot be written.
bool writeBasicWavesAndWeather(const DescWriter& writer);
