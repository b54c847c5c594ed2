// Fuzz target of the description readers: the statement reader with its includes and "$" texts,
// the misc name lists, "misc\misc", "misc\sounds", and every description kind's list and files.
// Loading must refuse bad statements or take them, never read out of bounds, overflow or hang.
//
// The input is a folder input (see fuzz_folder.h) whose default file is "misc\misc"; the starting inputs are
// description sets that the description writer makes.
#include "tests/fuzz/fuzz_folder.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_script.h"

#include <array>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
// The kinds in the order the session loads them.
std::array<DescKind*, 5> kindsInLoadOrder() {
    return {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()};
}

// Every statement of the file through the reader alone, whatever the tables say of them. One reader
// serves every file of an input: its "desc.lng" texts are loaded once.
void readAllStatements(DescScript& script, const std::string& name, const Stream& dataFiles) {
    script.reset();
    if (!script.open(name.c_str(), dataFiles))
        return;
    Tokenizer words;
    char raw[DESC_LINE_SIZE];
    while (script.readLine(words, raw)) {
        if (words.count < 0 || words.count > TOKENIZER_MAX_WORDS)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> names = writeFuzzFolder(data, size, "misc\\misc");
    unmountAll();
    if (mountDirectory((fuzzFolder() + "/").c_str(), "") == 0)
        std::abort();

    ResourceStream dataFiles;
    DescScript script;
    for (const std::string& name : names)
        readAllStatements(script, name, dataFiles);

    // The session's order: the tables first, then each kind's list, then the links. A step that
    // fails does not stop the others, so that each reader sees its file.
    (void)loadMiscDesc();
    const std::array<DescKind*, 5> kinds = kindsInLoadOrder();
    for (DescKind* kind : kinds)
        (void)kind->loadList();
    for (DescKind* kind : kinds)
        (void)kind->linkAll();
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
        (*kind)->freeGraphicsAll();
        (*kind)->freeAll();
    }
    unmountAll();
    return 0;
}
