#pragma once
// Writes one file of an exchange folder ("XCHNG\TOGAME\name" under a game folder), whole or cut short,
// so that tests can hand the loaders missing, short and damaged files.
#include "engine/bytes/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The folder of the files the game reads at session start, and the one it writes at session end,
// relative to the game folder.
constexpr const char* TOGAME_FOLDER = "XCHNG/TOGAME";
constexpr const char* FROMGAME_FOLDER = "XCHNG/FROMGAME";

// How much of a file is written: all of it, only its first bytes, or nothing at all.
struct ExchangeCut {
    enum class Kind : uint8_t { WHOLE, FIRST_BYTES, MISSING };
    Kind kind = Kind::WHOLE;
    size_t bytes = 0; // FIRST_BYTES only

    static ExchangeCut whole() { return {}; }
    static ExchangeCut firstBytes(size_t count) { return {Kind::FIRST_BYTES, count}; }
    static ExchangeCut missing() { return {Kind::MISSING, 0}; }
};

// Writes bytes (or the part the cut keeps) to gameFolder/TOGAME_FOLDER/name, making the folders; a
// MISSING cut removes the file. False, with a reason, when the file cannot be written.
[[nodiscard]] bool writeExchangeFile(const std::string& gameFolder, const std::string& name,
                                     const std::vector<uint8_t>& bytes, ExchangeCut cut, std::string& error);

// The bytes of gameFolder/folder/name; empty when the file cannot be read.
std::vector<uint8_t> readExchangeFile(const std::string& gameFolder, const char* folder,
                                      const std::string& name);

// A text in a fixed field: its first `width` bytes, zero-padded. A text of the whole width is written
// without a terminator, as a damaged or careless file may hold it.
void writeFixedText(ByteWriter& out, const std::string& text, size_t width);
// 32-bit words as the exchange files hold them, little-endian one after the other.
std::vector<uint8_t> encodeWords(const std::vector<uint32_t>& values);
