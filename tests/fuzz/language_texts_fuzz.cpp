// Fuzz target of the language files: "game.lng", the text numbers of "game_texts.h" or the record
// pack "game_texts.dat", and "key.map". Every text the loader hands out must be a terminated text
// inside what it loaded, and every key binding label terminated.
//
// The input is a folder input (see fuzz_folder.h) whose default file is "game.lng".
#include "tests/fuzz/fuzz_folder.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/text/text.h"

#include <cstdlib>
#include <cstring>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
// Names the starting inputs use, and a few the game asks for.
constexpr const char* LOOKED_UP_NAMES[] = {"", "TEXT", "MENU_START", "key_up", "UNIT_TANK"};
// Keeps the lengths read, so that the reads are not optimised away.
volatile size_t g_lengthSink = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)writeFuzzFolder(data, size, "game.lng");
    unmountAll();
    if (mountDirectory((fuzzFolder() + "/").c_str(), "") == 0)
        std::abort();

    textTable.clear();
    (void)loadLanguageTexts();
    // strlen reads each text to its terminator: the sanitizer catches one that runs out of its block.
    size_t total = 0;
    for (uint32_t i = 0; i < gameTextCount; ++i) {
        if (gameTexts[i] != nullptr)
            total += std::strlen(gameTexts[i]);
    }
    for (const char* name : LOOKED_UP_NAMES) {
        if (const char* text = textTable.find(name))
            total += std::strlen(text);
    }
    for (const KeyBinding& binding : keyBindings) {
        if (std::memchr(binding.label, '\0', sizeof binding.label) == nullptr)
            std::abort();
    }
    freeLanguageTexts();
    textTable.clear();
    unmountAll();
    g_lengthSink = total;
    return 0;
}
