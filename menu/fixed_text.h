#pragma once
// Texts held in fixed-width fields of the menu's records: zero-terminated inside the field, the rest of
// the field zero.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstddef>
#include <string>

// Writes `width` bytes: the text cut to width - 1 characters, then zeros.
void writeFieldText(ByteWriter& out, const std::string& text, size_t width);
// Reads `width` bytes; false (and nothing kept) when the reader runs short or no zero ends the text
// inside the field.
[[nodiscard]] bool readFieldText(ByteReader& in, size_t width, std::string& text);
