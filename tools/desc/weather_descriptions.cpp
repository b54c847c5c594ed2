/*
 * Turns structs of wave and weather settings into lines of text, one statement to a line, and
 * hands them to a DescWriter. The line builders touch no file and keep no state, so their result
 * depends on the struct alone. The basic set is plain data that takes the same path: two functions
 * fill the structs, and the last one passes them to the two writers.
 */
#include "tools/desc/weather_descriptions.h"

#include "tools/desc/desc_writer.h"

#include <sstream>

namespace {

// The words are told apart by position, so all six are written even at their defaults; leaving one
// out would shift those after it.
std::string animationWords(const AnimationWords& words) {
    std::ostringstream line;
    line << quoteWord(words.animation) << ' ' << quoteWord(words.layer) << ' ' << words.dx << ' ' << words.dy
         << ' ' << words.dz << ' ' << words.standalone;
    return line.str();
}

// The kind is joined to the key without a space: the basic fog gives "fogvisibility 60" and
// "fogrgbc 200 200 200 0.3".
void addKind(std::vector<std::string>& lines, const char* kind, const WeatherKindWords& words) {
    if (words.visibility)
        lines.push_back(std::string(kind) + "visibility " + std::to_string(*words.visibility));
    if (words.colour) {
        // A stream prints 0.3f as 0.3, where std::to_string would give 0.300000.
        std::ostringstream line;
        line << kind << "rgbc " << words.colour->red << ' ' << words.colour->green << ' '
             << words.colour->blue << ' ' << words.colour->c;
        lines.push_back(line.str());
    }
}

} // namespace

std::vector<std::string> wavesDescriptionLines(const WavesDescription& description) {
    std::vector<std::string> lines = {"- waves"};
    for (const WaveLine& wave : description.waves)
        lines.push_back("wave " + quoteWord(wave.ground) + ' ' + std::to_string(wave.count) + ' ' +
                        animationWords(wave.animation));
    lines.insert(lines.end(), description.addedLines.begin(), description.addedLines.end());
    return lines;
}

std::vector<std::string> weatherDescriptionLines(const WeatherDescription& description) {
    std::vector<std::string> lines = {"- weather"};
    // Entries are not merged by kind: two rain entries give two "rainani" lines.
    for (const WeatherDropsLine& drops : description.drops)
        lines.push_back(std::string(drops.snow ? "snowani " : "rainani ") + std::to_string(drops.count) +
                        ' ' + animationWords(drops.animation));
    // Tests whether a value was given, not whether it is nonzero, so the basic weather's 0 still
    // yields "showalways 0".
    if (description.showAlways)
        lines.push_back("showalways " + std::to_string(*description.showAlways));
    addKind(lines, "fog", description.fog);
    addKind(lines, "rain", description.rain);
    addKind(lines, "snow", description.snow);
    lines.insert(lines.end(), description.addedLines.begin(), description.addedLines.end());
    return lines;
}

bool writeWavesDescription(const DescWriter& writer, const WavesDescription& description) {
    return writer.writeLines(WAVES_DESCRIPTION_FILE, wavesDescriptionLines(description));
}

bool writeWeatherDescription(const DescWriter& writer, const WeatherDescription& description) {
    return writer.writeLines(WEATHER_DESCRIPTION_FILE, weatherDescriptionLines(description));
}

// The ripple names no layer or offsets, so it takes the defaults: "fl_lay", 0 0 0 and standalone
// 1.
WavesDescription basicWaves() {
    // Rings on the open water (smoke puffs would stand on it as clouds), paler foam where it is shallow.
    return {.waves = {{.ground = "water", .count = 2, .animation = {.animation = "ripple"}},
                      {.ground = "shallows", .count = 1, .animation = {.animation = "foam", .dz = 2}}},
            .addedLines = {}};
}

WeatherDescription basicWeather() {
    // Drops fall above the units, on the smoke list; both kinds share one count, enough that a view
    // of the map always shows rain falling.
    const AnimationWords rain = {.animation = "raindrop", .layer = "fl_smoke", .dz = 16};
    const AnimationWords snow = {.animation = "smoke", .layer = "fl_smoke", .dz = 8};
    return {.drops = {{.snow = false, .count = 160, .animation = rain},
                      {.snow = true, .count = 160, .animation = snow}},
            .showAlways = 0,
            .fog = {.visibility = 60, .colour = WeatherColourWords{200, 200, 200, 0.3f}},
            .rain = {.visibility = 80, .colour = WeatherColourWords{60, 70, 90, 0.15f}},
            .snow = {.visibility = 70, .colour = WeatherColourWords{230, 230, 255, 0.25f}},
            .addedLines = {}};
}

bool writeBasicWavesAndWeather(const DescWriter& writer) {
    // Stops at the first failure: the weather file is not attempted when the waves fail, and a
    // waves file already written stays when the weather fails.
    return writeWavesDescription(writer, basicWaves()) && writeWeatherDescription(writer, basicWeather());
}
