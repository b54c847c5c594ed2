#pragma once
// Mission scripts for tests and the demo: a small assembler from readable text to script words and
// back, and the writer of "mis_scripts" into an exchange folder, whole, cut short, or damaged in the
// ways a careless or hostile map may be.
//
// The text is a sequence of tokens separated by blanks and line ends; ';' starts a comment that runs to
// the end of its line. A token is
// - a mnemonic (scriptMnemonic), which becomes its opcode's word;
// - a decimal number 0..2147483647, a literal: the word with bit 31 set;
// - `var N` (N 0..255), the reference to variable N pushed as a literal (0x7FFFFF00 + N);
// - `word W` (decimal or 0x hexadecimal, 0..0xFFFFFFFF), the raw word W as it stands.
// The end word is added after the last token.
#include "tools/mission/exchange_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The mnemonic of an opcode 1..94; null for any other word.
const char* scriptMnemonic(uint32_t opcode);
// The opcode of a mnemonic; 0 when none has it.
uint32_t scriptOpcodeOf(const std::string& mnemonic);

// The words of a script's text, its end word last. False, with "line N: ..." in error and no words,
// for an unknown mnemonic, a number out of range or a `var`/`word` without its number.
[[nodiscard]] bool assembleScript(const std::string& text, std::vector<uint32_t>& words, std::string& error);
// The text of script words, one token a line: mnemonics, literals, `var N` for literals that name a
// variable, `word W` for words that are no opcode; a last end word is left out, as the assembler adds
// it. Assembling the text gives the words back when they end with the end word.
std::string disassembleScript(const std::vector<uint32_t>& words);

// The words as the file holds them: little-endian, four bytes each.
std::vector<uint8_t> scriptBytes(const std::vector<uint32_t>& words);

// One slot of the file: the script's words (its end word last, as assembled; none for an empty slot)
// and the damage to write.
struct MissionScriptSlot {
    std::vector<uint32_t> words{};
    bool withoutEndWord = false;              // a last end word is left out
    uint32_t strayBytes = 0;                  // bytes added after the words: L no multiple of 4
    std::optional<uint32_t> lengthOverride{}; // written in place of L; the bytes follow as they are
};

// The scripts of a mission; countOverride is written in place of the number of slots.
struct MissionScriptFile {
    std::vector<MissionScriptSlot> slots{};
    std::optional<uint32_t> countOverride{};
};

// The bytes of "mis_scripts": u32 N, then per slot u32 L and L bytes.
std::vector<uint8_t> encodeMisScripts(const MissionScriptFile& file);
// Writes "mis_scripts" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on failure.
[[nodiscard]] bool writeMisScripts(const std::string& gameFolder, const MissionScriptFile& file,
                                   ExchangeCut cut, std::string& error);
