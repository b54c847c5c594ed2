// The waves: "misc\waves" and the waves placed on the visible water each frame.
#include "game/world/map/waves.h"

#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_script.h"
#include "game/world/map/effect_draws.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <cstring>

Waves waves;

namespace {
constexpr char WAVE_KEY[] = "wave";
constexpr char INVALID_LINE[] = "invalid waves line\n%s\n";
constexpr char FILE_NOT_FOUND[] = "File not found %s\n";

// Words of a wave line.
constexpr int GROUND_WORD = 1;
constexpr int COUNT_WORD = 2;
constexpr int ANIMATION_WORD = 3;

// What a wave reference that leaves them out takes: the lowest draw list, placed where the point is,
// and drawn by itself, since a wave has no owner that would draw it.
constexpr int32_t WAVE_LAYER = 0;
constexpr int32_t WAVE_STANDALONE = 1;

// The direction of a wave is bits 16..20 of its draw: one of 32.
constexpr uint32_t WAVE_DIRECTION_MASK = 0x1F;

// One wave line; false after its message (or the message of the lookup that refused it).
bool readWaveLine(const Tokenizer& words, const char* line) {
    if (std::strcmp(words.lowerText[0], WAVE_KEY) != 0) {
        showError(WAVES_TAG, INVALID_LINE, line);
        return false;
    }
    const int32_t ground = groundTypeByName(words.lowerText[GROUND_WORD]);
    if (ground < 0 || ground >= GROUND_TYPE_CAPACITY)
        return false;
    AnimRef ref{};
    ref.clear();
    if (ref.parse(ANIMATION_WORD, words, WAVE_LAYER, 0, 0, 0, WAVE_STANDALONE) < 0)
        return false;
    waves.grounds[ground] = {.animation = ref, .count = words.intValue[COUNT_WORD]};
    return true;
}

// A map pixel where a wave of ground kind g may appear: a playable cell of that ground, seen by the
// local side, water surface, with no pontoon and nobody on it.
bool waveFits(int32_t px, int32_t py, int32_t ground) {
    if (px < 0 || py < 0)
        return false;
    const int32_t x = px / MAP_CELL_PIXELS;
    const int32_t y = py / MAP_CELL_PIXELS;
    if (!isInsideMargin(x, y))
        return false;
    const int32_t cell = cellIndex(x, y);
    const uint32_t flags = mapGrid.cellFlags[cell];
    const auto kind = static_cast<int32_t>((flags & CELL_GROUND_KIND_MASK) >> CELL_GROUND_KIND_SHIFT);
    return kind == ground && (mapGrid.cellVisibility[cell] & localSideMask()) != 0 &&
           (flags & CELL_WAVES) != 0 && (flags & CELL_PONTON_BUILT) == 0 && mapGrid.cellOccupancy[cell] == 0;
}

// A random point of the view's rectangle, one 15-bit draw per axis.
int32_t viewPoint(int32_t origin, int32_t size) {
    return origin + static_cast<int32_t>((int64_t{effectRand15()} * size) >> EFFECT_DRAW_BITS);
}
} // namespace

bool loadWaves() {
    waves = Waves{};
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(WAVES_FILE, dataFiles)) {
        showError(WAVES_TAG, FILE_NOT_FOUND, WAVES_FILE);
        return false;
    }
    Tokenizer words;
    char line[DESC_LINE_SIZE] = {};
    while (script.readLine(words, line))
        if (!readWaveLine(words, line))
            return false;
    return true;
}

void Waves::spawn(int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight) const {
    for (int32_t ground = 0; ground < GROUND_TYPE_CAPACITY; ++ground) {
        const WaveKind& kind = grounds[ground];
        const AnimRef& ref = kind.animation;
        if (kind.count <= 0 || ref.animation == nullptr)
            continue;
        for (int32_t i = 0; i < kind.count; ++i) {
            // A point of the view's screen, turned into the map pixel drawn there.
            const int32_t x = viewPoint(viewX, viewWidth);
            const int32_t y = viewPoint(viewY, viewHeight);
            const int32_t px = y + x / 2;
            const int32_t py = y - x / 2;
            if (!waveFits(px, py, ground))
                continue;
            const auto direction =
                static_cast<int32_t>((effectDraw() >> EFFECT_DRAW_SHIFT) & WAVE_DIRECTION_MASK);
            const int32_t file = effectFileDraw(ref.animation->fileCount);
            ref.animation->spawn(px + ref.dx, py + ref.dy, ref.dz, file, direction, ref.layer,
                                 ref.standalone != 0);
        }
    }
}
