// The land type base: the default operations every type inherits and the reader of the "land\<name>"
// description files.
#include "game/world/land/land_type.h"

#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_script.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char LAND_DESC_FILE_FORMAT[] = "land\\%s";
// Room for the folder prefix, the type's name and the terminator; snprintf cuts a longer name
// instead of writing past the buffer. "ponton", the longest of the land type names, needs 12
// bytes.
constexpr int32_t LAND_DESC_FILE_SIZE = 64;
constexpr char INVALID_LINE[] = "invalid %s desc line\n%s";

// The second word of a line says where its values go.
constexpr char SELECT_DEFAULT[] = "default";
constexpr char SELECT_CLASS[] = "type";
constexpr char SELECT_SUB_TYPE[] = "obj";
// Where the values start: after "default"; after "type" and the class; after "obj" and the sub-type.
constexpr int32_t GLOBAL_VALUES = 1;
constexpr int32_t DEFAULT_VALUES = 2;
// In "hp obj 3 50" word 0 is the key, word 1 the selector, word 2 the sub-type (or the class after
// "type") and word 3 the first value.
constexpr int32_t SELECTOR_ARGUMENT = 2;
constexpr int32_t SELECTED_VALUES = 3;
} // namespace

LandType::LandType(const char* typeName, int32_t typeIndex) : name(typeName), index(typeIndex) {}

// With this default every sub-type is of class 0, so a "type 0" line reaches them all and a line
// for another class reaches none.
int32_t LandType::subTypeClass(int32_t) const {
    return 0;
}

int32_t LandType::shotImpact(int32_t, int32_t, LandObject&, const Shot&) {
    return -1;
}

void LandType::cellDestroyed(int32_t, int32_t, LandObject&, uint32_t) {}

void LandType::unitEnters(int32_t, int32_t, LandObject&, Unit&) {}

void LandType::visibilityChanged(int32_t, int32_t, LandObject&, uint8_t) {}

void LandType::onRemove(int32_t, int32_t, LandObject&) {}

int32_t LandType::reclaimPriority(int32_t, int32_t, const LandObject&) const {
    return LAND_RECLAIM_NEVER;
}

// A type that does not override this has no settings of its own: a line without a selector word
// then makes readDescription fail.
bool LandType::parseGlobalKey(const char*, const Tokenizer&, int32_t) {
    return false;
}

// Stops at the first refusal without undoing anything, so the sub-types before it keep the value
// they have just taken.
bool LandType::applyDefault(const char* key, const Tokenizer& words, int32_t first) {
    const int32_t count = subTypeCount();
    for (int32_t subType = 0; subType < count; ++subType) {
        if (!parseSubTypeKey(key, words, first, subType))
            return false;
    }
    return true;
}

// Sub-types of other classes are passed over. A class that no sub-type bears is no error: nothing
// is parsed and the line counts as applied.
bool LandType::applyToClass(const char* key, const Tokenizer& words, int32_t first,
                            int32_t subTypeClassValue) {
    const int32_t count = subTypeCount();
    for (int32_t subType = 0; subType < count; ++subType) {
        if (subTypeClass(subType) == subTypeClassValue && !parseSubTypeKey(key, words, first, subType))
            return false;
    }
    return true;
}

bool LandType::parseSubTypeKey(const char*, const Tokenizer&, int32_t, int32_t) {
    return false;
}

bool LandType::readDescription() {
    // Lines left by an earlier read that was never applied would otherwise be applied together
    // with the new ones.
    freeKeptLines();
    char fileName[LAND_DESC_FILE_SIZE];
    std::snprintf(fileName, sizeof fileName, LAND_DESC_FILE_FORMAT, name);
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(fileName, dataFiles))
        return false;
    Tokenizer words;
    char raw[DESC_LINE_SIZE] = {};
    while (script.readLine(words, raw)) {
        std::vector<KeptLine>* kept = nullptr;
        // Word 1 alone decides the path: "hp type 2 40" is kept in typeLines_, while "level 5"
        // matches no selector and goes to parseGlobalKey with its values from word 1 on.
        if (words.compareWord(1, SELECT_DEFAULT) == 0)
            kept = &defaultLines_;
        else if (words.compareWord(1, SELECT_CLASS) == 0)
            kept = &typeLines_;
        else if (words.compareWord(1, SELECT_SUB_TYPE) == 0)
            kept = &objLines_;
        if (kept == nullptr) {
            if (!parseGlobalKey(words.lowerText[0], words, GLOBAL_VALUES)) {
                script.reset();
                // The lines kept so far go too, so a later applyDescription cannot apply half of a
                // refused file.
                freeKeptLines();
                showError(LAND_BASE_TAG, INVALID_LINE, name, raw);
                return false;
            }
            continue;
        }
        // The line is split again when it is applied; what the text replacement made of its words
        // is kept beside it, since splitting the written line again cannot redo that.
        KeptLine line{.text = raw, .replacedWords = {}};
        Tokenizer written;
        written.split(raw);
        // Compares the reader's words with a plain split of the same line and keeps just those
        // that differ, with their index. The count test comes first because the reader's line may
        // have more words than the written one.
        for (int32_t word = 0; word < words.count; ++word) {
            if (word >= written.count || std::strcmp(written.text[word], words.text[word]) != 0)
                line.replacedWords.emplace_back(word, words.text[word]);
        }
        kept->push_back(std::move(line));
    }
    return true;
}

// Splits the written line anew and lays the replaced words over it before calling `apply`. The
// number values and the word count stay those of the written line.
template <class Apply> bool LandType::applyKeptLine(const KeptLine& line, Apply apply) {
    Tokenizer words;
    words.split(line.text.c_str());
    // As the reader replaced them: the text and its lower-case copy only.
    for (const auto& [word, text] : line.replacedWords) {
        // Both copies are zeroed first: the copy below writes at most TOKENIZER_WORD_SIZE - 1
        // characters and the lower-case loop writes no terminator, so the zero fill is what ends a
        // cut word and the lower-case text.
        std::memset(words.text[word], 0, TOKENIZER_WORD_SIZE);
        std::memset(words.lowerText[word], 0, TOKENIZER_WORD_SIZE);
        std::strncpy(words.text[word], text.c_str(), TOKENIZER_WORD_SIZE - 1);
        for (int32_t i = 0; words.text[word][i] != '\0'; ++i) {
            const char c = words.text[word][i];
            // Only A to Z change; any other byte is kept as it is, whatever the locale.
            words.lowerText[word][i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    if (apply(words))
        return true;
    showError(LAND_BASE_TAG, INVALID_LINE, name, line.text.c_str());
    return false;
}

// The groups run from general to particular, whatever their order in the file, so the narrower
// line wins. With "hp obj 5 30", "hp type 2 20" and "hp default 10", sub-type 5 ends with 30, the
// others of class 2 with 20 and the rest with 10. The graphics must be loaded before the call,
// since class values may come from them.
bool LandType::applyDescription() {
    bool applied = true;
    // `applied` is part of each loop's condition, so one refused line ends this loop and keeps the
    // later ones from starting.
    for (size_t i = 0; applied && i < defaultLines_.size(); ++i) {
        applied = applyKeptLine(defaultLines_[i], [this](const Tokenizer& words) {
            return applyDefault(words.lowerText[0], words, DEFAULT_VALUES);
        });
    }
    for (size_t i = 0; applied && i < typeLines_.size(); ++i) {
        applied = applyKeptLine(typeLines_[i], [this](const Tokenizer& words) {
            return applyToClass(words.lowerText[0], words, SELECTED_VALUES,
                                words.intValue[SELECTOR_ARGUMENT]);
        });
    }
    const int32_t count = subTypeCount();
    for (size_t i = 0; applied && i < objLines_.size(); ++i) {
        applied = applyKeptLine(objLines_[i], [this, count](const Tokenizer& words) {
            // Sub-types the type does not have take no values; the line is not an error.
            const int32_t subType = words.intValue[SELECTOR_ARGUMENT];
            if (subType < 0 || subType >= count)
                return true;
            return parseSubTypeKey(words.lowerText[0], words, SELECTED_VALUES, subType);
        });
    }
    // Done after a failure as well; calling again without a new readDescription applies nothing
    // and returns true.
    freeKeptLines();
    return applied;
}

// clear() alone keeps the vectors' capacity; shrink_to_fit asks for that memory to be given back
// too.
void LandType::freeKeptLines() {
    defaultLines_.clear();
    defaultLines_.shrink_to_fit();
    typeLines_.clear();
    typeLines_.shrink_to_fit();
    objLines_.clear();
    objLines_.shrink_to_fit();
}
