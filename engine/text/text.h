#pragma once
// Language texts and the key map: every text the game module shows comes from language files, so a
// translation replaces files and nothing else.
#include <cstdint>
#include <string>
#include <vector>

class Stream;

constexpr uint32_t TEXT_BUFFER_SIZE = 65536;
constexpr uint32_t TEXT_SLOTS_AT_START = 4096;
// Text numbers above this are taken for damaged "#define" lines and ignored.
constexpr int32_t TEXT_NUMBER_LIMIT = 65536;

// Named texts of "game.lng", found by the Adler-32 hash of the name (started from 0).
class TextTable {
  public:
    TextTable();
    // Adds the entries of a file opened on a new stream of the prototype's kind; 0 when it cannot
    // be opened. The first entry of a name wins.
    uint32_t load(const char* fileName, const Stream& prototype);
    // The text of a name, or null.
    const char* find(const char* name) const;
    // Expands the escapes of the line (after its leading blanks and tabs) into the buffer and
    // terminates it; 1 when the line ended with a continuing backslash. An empty rest writes a line
    // break first when `continuation` is set.
    uint32_t appendText(const char* line, uint32_t continuation);
    uint32_t count() const { return count_; }
    uint32_t slotCount() const { return static_cast<uint32_t>(slots_.size()); }
    // Forgets every text.
    void clear();

  private:
    struct Slot {
        uint32_t hash = 0xFFFFFFFF;
        uint32_t text = 0xFFFFFFFF; // offset in the buffer; 0xFFFFFFFF marks an empty slot
        std::string name;
    };
    bool add(const char* name, uint32_t hash, uint32_t textOffset);
    void grow();
    bool put(char c);

    std::vector<char> buffer_;
    uint32_t used_ = 0;
    bool full_ = false; // the buffer ran out during this load
    std::vector<Slot> slots_;
    uint32_t count_ = 0;
};

// The module's text table.
extern TextTable textTable;

// Text pointers by text number ("game_texts.h" with "game.lng", or "game_texts.dat"); null
// entries for numbers without a text, among them the records of "game_texts.dat" that are empty or
// do not end in a terminator.
extern const char** gameTexts;
extern uint32_t gameTextCount;

// Key functions of the interface, in table order.
constexpr int KEY_BINDING_COUNT = 61;
struct KeyBinding {
    uint32_t keyCode;
    char label[16];
};
extern KeyBinding keyBindings[KEY_BINDING_COUNT];
// The function names after "key_", in table order.
extern const char* const KEY_FUNCTION_NAMES[KEY_BINDING_COUNT];

// The Adler-32 of the name started from 0 instead of 1.
uint32_t textNameHash(const char* name);
// Reads "#define NAME n" lines; the highest number seen plus 1. With an array, fills its entries
// below `capacity` with the texts of NAME, NAME[1], NAME[2]...
uint32_t loadTextIds(const char* fileName, const Stream& prototype, uint32_t capacity, const char** texts);
// Binds one key function from a "key_..." line of "key.map"; 1.
uint32_t parseKeyMapLine(const char* line);
// "game.lng", the text numbers and "key.map"; false when the texts by number or the key map are missing.
[[nodiscard]] bool loadLanguageTexts();
void freeLanguageTexts();
