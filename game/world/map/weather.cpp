// The weather record: "misc\weather", the visibility and tint of the current kind, and the drops of
// rain and snow.
#include "game/world/map/weather.h"

#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/desc_script.h"
#include "game/world/map/effect_draws.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cstring>

Weather weather;

namespace {
constexpr char INVALID_LINE[] = "invalid weather line\n%s\n";
constexpr char FEW_PARAMS[] = "to few params (%i) for %s";
constexpr char FILE_NOT_FOUND[] = "File not found %s\n";

// Words of the statements that carry more than one value, the key counted.
constexpr int DROPS_WORDS = 8;  // key, count, animation, layer, dx, dy, dz, standalone
constexpr int COLOUR_WORDS = 5; // key, red, green, blue, c
// Where the animation reference of a drops statement starts.
constexpr int DROPS_ANIMATION_WORD = 2;

// A drops statement: the count of drops per frame (shared by rain and snow) and the kind's animation.
template <AnimRef Weather::*Animation> bool readDrops(Weather& w, const Tokenizer& words) {
    AnimRef ref{};
    ref.clear();
    if (ref.parse(DROPS_ANIMATION_WORD, words, 0, 0, 0, 0, 0) < 0)
        return false;
    w.dropsPerFrame = words.intValue[1];
    w.*Animation = ref;
    return true;
}

// A visibility statement: a percentage, never more than full sight and never below none.
template <uint32_t Kind> bool readVisibility(Weather& w, const Tokenizer& words) {
    w.kinds[Kind].visibility = std::clamp(words.intValue[1], WEATHER_NO_VISIBILITY, WEATHER_FULL_VISIBILITY);
    return true;
}

// A colour statement: the three channels as bytes and the weight as a real.
template <uint32_t Kind> bool readColour(Weather& w, const Tokenizer& words) {
    WeatherLook& look = w.kinds[Kind];
    look.red = static_cast<uint8_t>(words.intValue[1]);
    look.green = static_cast<uint8_t>(words.intValue[2]);
    look.blue = static_cast<uint8_t>(words.intValue[3]);
    look.c = words.floatValue[4];
    return true;
}

constexpr DescKey<Weather> WEATHER_KEYS[] = {
    {.key = "rainani", .form = KeyForm::SPECIAL, .needs = DROPS_WORDS, .special = readDrops<&Weather::rain>},
    {.key = "snowani", .form = KeyForm::SPECIAL, .needs = DROPS_WORDS, .special = readDrops<&Weather::snow>},
    {.key = "showalways", .form = KeyForm::FLAG, .member = &Weather::showAlways},
    {.key = "fogvisibility", .form = KeyForm::SPECIAL, .special = readVisibility<WEATHER_FOG>},
    {.key = "rainvisibility", .form = KeyForm::SPECIAL, .special = readVisibility<WEATHER_RAIN>},
    {.key = "snowvisibility", .form = KeyForm::SPECIAL, .special = readVisibility<WEATHER_SNOW>},
    {.key = "fogrgbc", .form = KeyForm::SPECIAL, .needs = COLOUR_WORDS, .special = readColour<WEATHER_FOG>},
    {.key = "rainrgbc", .form = KeyForm::SPECIAL, .needs = COLOUR_WORDS, .special = readColour<WEATHER_RAIN>},
    {.key = "snowrgbc", .form = KeyForm::SPECIAL, .needs = COLOUR_WORDS, .special = readColour<WEATHER_SNOW>},
};
static_assert(keyTableIsValid(WEATHER_KEYS));

// The words a key's statement needs (0: any); -1 for a key the table does not have.
int neededWords(const char* key) {
    for (const DescKey<Weather>& entry : WEATHER_KEYS)
        if (std::strcmp(entry.key, key) == 0)
            return entry.needs;
    return -1;
}

// The word counts are checked before the dispatch, where the raw line is at hand for the message.
bool wordsChecked(const Tokenizer&, int) {
    return true;
}

// One statement of the file; false after its message (or the message of the lookup that refused it).
bool readWeatherStatement(const Tokenizer& words, const char* line) {
    const int needed = neededWords(words.lowerText[0]);
    if (needed < 0) {
        showError(WEATHER_TAG, INVALID_LINE, line);
        return false;
    }
    if (words.count < needed) {
        showError(WEATHER_TAG, FEW_PARAMS, words.count, line);
        return false;
    }
    return dispatchKey(WEATHER_KEYS, weather, words.lowerText[0], words, wordsChecked) == KeyAnswer::ACCEPTED;
}

// The animation of a kind that has drops; null for clear and fog.
const AnimRef* dropAnimation(const Weather& w, uint32_t kind) {
    if (kind == WEATHER_RAIN)
        return &w.rain;
    if (kind == WEATHER_SNOW)
        return &w.snow;
    return nullptr;
}

bool seenLocally(int32_t x, int32_t y) {
    return (mapGrid.cellVisibility[cellIndex(x, y)] & localSideMask()) != 0;
}
} // namespace

bool loadWeather() {
    weather = Weather{};
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(WEATHER_FILE, dataFiles)) {
        showError(WEATHER_TAG, FILE_NOT_FOUND, WEATHER_FILE);
        return false;
    }
    Tokenizer words;
    char line[DESC_LINE_SIZE] = {};
    while (script.readLine(words, line))
        if (!readWeatherStatement(words, line))
            return false;
    return true;
}

int32_t Weather::visibility(uint32_t kind) const {
    return kind < WEATHER_KIND_COUNT ? kinds[kind].visibility : WEATHER_FULL_VISIBILITY;
}

void Weather::colour(uint32_t kind, uint8_t& red, uint8_t& green, uint8_t& blue, float& c) const {
    if (kind >= WEATHER_KIND_COUNT) {
        red = green = blue = 0;
        c = 0.0f;
        return;
    }
    red = kinds[kind].red;
    green = kinds[kind].green;
    blue = kinds[kind].blue;
    c = kinds[kind].c;
}

void Weather::spawnDrops() const {
    const AnimRef* ref = dropAnimation(*this, mapInfo.weather);
    // Without a loaded map there is no cell to draw.
    if (ref == nullptr || dropsPerFrame <= 0 || mapInfo.width <= 0 || mapInfo.height <= 0)
        return;
    for (int32_t i = 0; i < dropsPerFrame; ++i) {
        const int32_t x = effectRand15() % mapInfo.width;
        const int32_t y = effectRand15() % mapInfo.height;
        if (!isInsideMargin(x, y) || (showAlways == 0 && !seenLocally(x, y)) || ref->animation == nullptr)
            continue;
        const int32_t file = effectFileDraw(ref->animation->fileCount);
        ref->animation->spawn(x * MAP_CELL_PIXELS + ref->dx, y * MAP_CELL_PIXELS + ref->dy, ref->dz, file, 0,
                              ref->layer, ref->standalone != 0);
    }
}

int32_t weatherVisibilityPercent() {
    return weather.visibility(mapInfo.weather);
}

PaletteTint weatherColour() {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    float c = 0.0f;
    weather.colour(mapInfo.weather, red, green, blue, c);
    return {.red = red, .green = green, .blue = blue, .weight = c};
}
