#pragma once
// Inside the phrases: how a phrase's text becomes messages, handed to any sink (the message log in
// the game, a recorder in tests).
#include <cstdint>
#include <functional>

// Receives one message: its place and one line of the text.
using PhraseLineSink = std::function<void(int32_t x, int32_t y, const char* line)>;

// Cuts the text at CR, LF or CR LF and hands each line to the sink, the first at (x, y) and the others
// at (-1, -1); nothing for a null or empty text.
void addPhraseLines(const char* text, int32_t x, int32_t y, const PhraseLineSink& addLine);
