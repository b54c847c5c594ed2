/*
 * Builds and owns one linked list of descriptions per kind, filled from a list file and from one
 * file per entry. loadList creates each entry, links it in and has it read its own statements
 * through load and the virtual parseLine. Once the lists exist, find resolves names in them,
 * linkAll and loadGraphicsAll finish the entries, and freeAll destroys them. The loading passes
 * stop at the first failure and leave earlier entries in the list.
 */
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_script.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char DESC_TAG[] = "KZ_DESC";
constexpr char DESC_FILE_FORMAT[] = "%s\\%s";
constexpr char LINE_ERROR[] = "Error in %s \"%s\" desc line: %s\n";
constexpr char UNKNOWN_DESC[] = "Unknown %s desc %s";
constexpr char NONE_NAME[] = "none";
// Two names, the backslash and the terminator: 34 bytes for 16-byte names.
constexpr int FILE_NAME_SIZE = 2 * DESC_NAME_SIZE + 2;
} // namespace

Desc::Desc(const char* descName) {
    // strncpy leaves the last byte alone, so this clearing is what terminates a name that fills
    // the field. The savegame writes the whole field.
    std::memset(name, 0, sizeof name);
    std::strncpy(name, descName, sizeof name - 1);
}

// The base refuses every statement, so a type without its own parser fails on its first one.
bool Desc::parseLine(Tokenizer&) {
    return false;
}

bool Desc::load() {
    char fileName[FILE_NAME_SIZE];
    std::snprintf(fileName, sizeof fileName, DESC_FILE_FORMAT, kind->name, name);
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(fileName, dataFiles))
        return false;
    Tokenizer words;
    char raw[DESC_LINE_SIZE];
    while (script.readLine(words, raw)) {
        if (raw[0] == '*')
            continue;
        if (!parseLine(words)) {
            // Ends the script's error box limit first, so this fatal error is not held back by
            // earlier ones. The line survives in the local buffer.
            script.reset();
            showError(DESC_TAG, LINE_ERROR, kind->name, name, raw);
            return false;
        }
    }
    return true;
}

DescKind::DescKind(const char* kindName) {
    std::memset(name, 0, sizeof name);
    std::strncpy(name, kindName, sizeof name - 1);
}

bool DescKind::loadList() {
    char fileName[FILE_NAME_SIZE];
    std::snprintf(fileName, sizeof fileName, DESC_FILE_FORMAT, name, name);
    ResourceStream list;
    if (!KZ_file_open(fileName, list, 0))
        return false;
    char line[DESC_LINE_SIZE];
    Tokenizer words;
    while (list.readLine(line, sizeof line) >= 0) {
        if (line[0] == '-')
            continue;
        words.split(line);
        if (words.count == 0)
            continue;
        // A name the name field cannot hold is refused rather than cut: a cut name could match
        // another description.
        if (std::strlen(words.lowerText[1]) >= DESC_NAME_SIZE) {
            showError(DESC_TAG, LINE_ERROR, name, words.text[1], line);
            return false;
        }
        Desc* desc = create(words.lowerText[0], words.lowerText[1]);
        if (desc == nullptr)
            return false;
        // Linked in before loading, so freeAll also reaches an entry whose load fails. Prepending
        // reverses the file's order, and of two equal names find returns the later one. The kind
        // must be set before load, which builds the file name from it.
        desc->next = head;
        head = desc;
        desc->kind = this;
        if (!desc->load())
            return false;
    }
    return true;
}

bool DescKind::find(const char* descName, Desc** result, DescNone none, DescMiss miss) const {
    *result = nullptr;
    // Success with a null result, so callers that allow "none" must test the pointer too.
    if (none == DescNone::ALLOWED && std::strcmp(descName, NONE_NAME) == 0)
        return true;
    for (Desc* desc = head; desc != nullptr; desc = desc->next) {
        // The comparison is case-sensitive and loadList stores lower-case names, so callers pass
        // lower case.
        if (std::strcmp(desc->name, descName) == 0) {
            *result = desc;
            return true;
        }
    }
    if (miss == DescMiss::REPORTED)
        showError(DESC_TAG, UNKNOWN_DESC, name, descName);
    return false;
}

bool findAnimat(const char* descName, Desc** result, DescNone none) {
    if (!animatKind().find(descName, result, none))
        return false;
    // An allowed "none" has no frames to load and counts as success.
    return *result == nullptr || loadAnimatFrames(**result);
}

// Runs after the lists that entries refer to are loaded: an explosion, for instance, looks up its
// shot by name here.
bool DescKind::linkAll() {
    for (Desc* desc = head; desc != nullptr; desc = desc->next)
        if (!desc->link())
            return false;
    return true;
}

bool DescKind::loadGraphicsAll() {
    for (Desc* desc = head; desc != nullptr; desc = desc->next) {
        if (!desc->loadInfo())
            return false;
        LoadScreen::pump();
    }
    return true;
}

void DescKind::freeGraphicsAll() {
    for (Desc* desc = head; desc != nullptr; desc = desc->next)
        desc->freeGraphics();
}

void DescKind::freeAll() {
    while (head != nullptr) {
        Desc* desc = head;
        // The head moves on before the block is freed. KZ_mem_free runs no destructor, hence the
        // explicit call.
        head = desc->next;
        desc->next = nullptr;
        desc->release();
        desc->~Desc();
        KZ_mem_free(desc);
    }
}
