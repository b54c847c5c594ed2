/*
 * Turns one line of a key map at a time into an entry of keyBindings. The first word is a prefix
 * joined to a function name, the second gives the key code and the third the label. The name's
 * position in KEY_FUNCTION_NAMES is the index of its binding, which ties the two arrays together.
 * A later line for the same function replaces what an earlier one set.
 */
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "platform/win32/byte_order_mark.h"

#include <cstring>

// Entry i belongs to KEY_FUNCTION_NAMES[i] and starts with key code 0 and an empty label.
KeyBinding keyBindings[KEY_BINDING_COUNT] = {};

// The order carries meaning: inserting or moving a name shifts the bindings after it, so code that
// indexes keyBindings must change along with it. Too few names would compile and leave null
// pointers for functionIndex to hand to strcmp; too many would not compile.
const char* const KEY_FUNCTION_NAMES[KEY_BINDING_COUNT] = {"00",
                                                           "01",
                                                           "02",
                                                           "03",
                                                           "10",
                                                           "11",
                                                           "12",
                                                           "13",
                                                           "20",
                                                           "21",
                                                           "22",
                                                           "23",
                                                           "hm",
                                                           "hf",
                                                           "ss",
                                                           "give",
                                                           "bchat",
                                                           "cchat",
                                                           "schat",
                                                           "achat",
                                                           "la",
                                                           "nu",
                                                           "pause",
                                                           "info",
                                                           "g0",
                                                           "g1",
                                                           "g2",
                                                           "g3",
                                                           "g4",
                                                           "g5",
                                                           "g6",
                                                           "g7",
                                                           "g8",
                                                           "g9",
                                                           "l0",
                                                           "l1",
                                                           "l2",
                                                           "l3",
                                                           "l4",
                                                           "l5",
                                                           "l6",
                                                           "l7",
                                                           "menu",
                                                           "brief",
                                                           "quit",
                                                           "save",
                                                           "load",
                                                           "mn_save",
                                                           "mn_load",
                                                           "mn_sound",
                                                           "mn_graphics",
                                                           "mn_speed",
                                                           "mn_objectives",
                                                           "mn_quit",
                                                           "mn_cancel",
                                                           "mn_ok",
                                                           "mn_restart",
                                                           "mn_exit_to_os",
                                                           "mn_exit_to_menu",
                                                           "mn_delete",
                                                           "tmap"};

namespace {
constexpr char KEY_PREFIX[] = "key_";

// Compares whole names and respects case, which is why the caller passes the tokenizer's
// lowerText. Gives -1 for an unknown name.
int functionIndex(const char* name) {
    for (int i = 0; i < KEY_BINDING_COUNT; ++i)
        if (std::strcmp(KEY_FUNCTION_NAMES[i], name) == 0)
            return i;
    return -1;
}

// A hexadecimal number from the word's digits and letters a to f; it stops at anything else.
uint32_t hexWord(const char* word) {
    // For example, "1b" gives 1 * 16 + 11 = 27. A word that starts with no hexadecimal digit gives
    // 0, and beyond eight digits the leading ones are lost as the value wraps.
    uint32_t value = 0;
    for (; *word != '\0'; ++word) {
        int digit = hexDigit(*word);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}
} // namespace

// Returns 1 on every path, so the result does not tell a stored binding from a skipped line.
uint32_t parseKeyMapLine(const char* line) {
    Tokenizer words;
    // Done for each line, as the function does not know which one is the file's first.
    words.split(skipByteOrderMark(line));
    // The count is tested first, so the first word is looked at only when there is one. Lines
    // without the prefix are skipped.
    if (words.count == 0 || std::strncmp(words.lowerText[0], KEY_PREFIX, sizeof KEY_PREFIX - 1) != 0)
        return 1;
    // The size of KEY_PREFIX includes its terminator; less 1 it is the four characters to step
    // over, so "key_pause" is looked up as "pause".
    int index = functionIndex(words.lowerText[0] + sizeof KEY_PREFIX - 1);
    if (index < 0)
        return 1;
    KeyBinding& binding = keyBindings[index];
    // Code and label are reset before the optional words are read, so a line with the name alone
    // clears the binding.
    binding.keyCode = 0;
    // A word that starts with a quote stands for the character after it: 'A gives 65, the same as
    // the hexadecimal 41. The cast to uint8_t keeps characters above 127 from turning into huge
    // codes where char is signed.
    if (words.count > 1)
        binding.keyCode =
            words.text[1][0] == '\'' ? static_cast<uint8_t>(words.text[1][1]) : hexWord(words.text[1]);
    // Clearing the whole label removes the rest of a longer old one and supplies the terminator,
    // as the copy below leaves at least the last byte untouched.
    std::memset(binding.label, 0, sizeof binding.label);
    if (words.count > 2)
        std::memcpy(binding.label, words.text[2], strnlen(words.text[2], sizeof binding.label - 1));
    return 1;
}
