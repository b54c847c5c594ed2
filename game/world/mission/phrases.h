#pragma once
// Phrases: the spoken and written messages that a mission's scripts play to the player, read from
// "XCHNG\TOGAME\mis_phrases2" with the mission's map, kept for the session and carried in savegames.
#include "game/view/sound_ref.h"

#include <cstdint>

class SaveIn;
class SaveOut;

// The log tag of every phrase loading failure.
constexpr const char* MIS_PHRASE_TAG = "MIS_PHRASE";
// The longest text a savegame's phrase may bring, terminator included.
constexpr uint32_t SAVED_PHRASE_TEXT_MAX = 1u << 20;

struct Phrase {
    char* text; // owned (tagged heap), zero-terminated; null: none
    SoundRef sound;

    // Plays the sound as a voice and adds the text to the message log, one message per line (lines
    // end at CR, LF or CR LF): the first placed at map cell (x, y), the others nowhere.
    void say(int32_t x, int32_t y) const;
    // The phrase as the in-game message window (nothing while a replay plays back): voice, pause
    // unless in a network game, the text in the mission description, the window, and the minimap
    // blinking at cell (x, y) unless a coordinate is -1.
    void showWindow(int32_t x, int32_t y) const;
    // The savegame form: the sound reference (its load-now flag 0), then u32 length (the text's
    // length plus its terminator, 0 without a text) and that many bytes.
    void save(SaveOut& out) const;
    // Frees the text and reads the savegame form; the text gets a terminator whatever the bytes hold.
    // False, the load refused and the phrase left empty, when the savegame ends early or the length
    // is above SAVED_PHRASE_TEXT_MAX or what is left of the savegame.
    [[nodiscard]] bool load(SaveIn& in);
    // Frees the text.
    void freeText();
};

// The phrases of the mission.
struct PhraseTable {
    uint32_t count;
    Phrase* phrases; // tagged heap, count phrases
};

extern PhraseTable g_phrases;

// The phrase of a number; null outside the table.
Phrase* missionPhrase(uint32_t index);
// Reads "XCHNG\TOGAME\mis_phrases2" into a new table; false, reported under MIS_PHRASE_TAG, when the
// file is missing or damaged, and then no phrase is left.
[[nodiscard]] bool loadPhrases();
// Destroys the table with every text and, for count > 0, makes count empty phrases; false when they
// cannot be allocated (then no phrase is left).
[[nodiscard]] bool resizePhrases(uint32_t count);
// The table in a savegame: u32 count, then each phrase's savegame form.
void savePhraseTable(SaveOut& out);
// Reads the savegame form into a new table; false, the load refused and no phrase left, on a count
// that the rest of the savegame cannot hold or a damaged phrase.
[[nodiscard]] bool loadPhraseTable(SaveIn& in);
