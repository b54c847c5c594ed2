// The mine settings: "misc\mines", one key and its value a line, read with the description reader.
#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/desc_script.h"
#include "game/world/map/map.h"
#include "game/world/map/mines.h"

MinesDesc minesDesc;

namespace {
constexpr char INVALID_LINE[] = "invalid minesdesc line\n%s";
constexpr char FILE_NOT_FOUND[] = "File not found %s\n";
constexpr char MISSING_KEY[] = "missing minesdesc key %s\n";

constexpr DescKey<MinesDesc> MINES_KEYS[] = {
    {.key = "vor", .form = KeyForm::INT, .member = &MinesDesc::vor},
    {.key = "shot", .form = KeyForm::DESC, .member = &MinesDesc::shot, .find = findShot},
    {.key = "shotauto", .form = KeyForm::DESC, .member = &MinesDesc::shotAuto, .find = findShot},
    {.key = "shotsold", .form = KeyForm::DESC, .member = &MinesDesc::shotSold, .find = findShot},
    {.key = "damage", .form = KeyForm::INT, .member = &MinesDesc::damage},
    {.key = "level", .form = KeyForm::INT, .member = &MinesDesc::level},
    {.key = "destroyobjs", .form = KeyForm::INT, .member = &MinesDesc::destroyObjs},
    {.key = "radius", .form = KeyForm::INT, .member = &MinesDesc::radius},
    {.key = "expldelay", .form = KeyForm::INT, .member = &MinesDesc::explDelay},
};
static_assert(keyTableIsValid(MINES_KEYS));

// No key of the table needs more words than it finds: a missing value reads as 0 or as an empty name.
bool haveWords(const Tokenizer& words, int needed) {
    return words.count >= needed;
}

// The explosion of each kind that has one: a mine of a kind whose key is missing would go off with no
// description, so the file must name all three.
struct ShotKey {
    const char* key;
    Desc* MinesDesc::*member;
};
constexpr ShotKey SHOT_KEYS[] = {
    {"shot", &MinesDesc::shot}, {"shotauto", &MinesDesc::shotAuto}, {"shotsold", &MinesDesc::shotSold}};
} // namespace

bool loadMinesDesc() {
    minesDesc = MinesDesc{};
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(MINES_DESC_FILE, dataFiles)) {
        showError(MINES_TAG, FILE_NOT_FOUND, MINES_DESC_FILE);
        return false;
    }
    Tokenizer words;
    char line[DESC_LINE_SIZE] = {};
    while (script.readLine(words, line)) {
        switch (dispatchKey(MINES_KEYS, minesDesc, words.lowerText[0], words, haveWords)) {
        case KeyAnswer::ACCEPTED:
            break;
        case KeyAnswer::REFUSED: // an unknown shot name, reported by the shots kind
            return false;
        case KeyAnswer::UNKNOWN_KEY:
            showError(MINES_TAG, INVALID_LINE, line);
            return false;
        }
    }
    for (const ShotKey& shot : SHOT_KEYS) {
        if (minesDesc.*shot.member == nullptr) {
            showError(MINES_TAG, MISSING_KEY, shot.key);
            return false;
        }
    }
    return true;
}
