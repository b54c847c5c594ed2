#pragma once
// The ANSI code page: the byte encoding of file names handed to the platform and of characters in
// WM_CHAR messages. Windows-1252 (Western European) unless a test installs another page.
#include <cstdint>

class AnsiCodePage {
  public:
    virtual ~AnsiCodePage() = default;
    virtual bool isLeadByte(uint8_t byte) const = 0;
    // The UTF-16 unit of a single byte (trail < 0) or of a lead byte with its trail byte; -1 when
    // the page has no such character.
    virtual int32_t toWide(uint8_t lead, int32_t trail) const = 0;
    // The bytes of a UTF-16 unit (1, or 2 for a lead and trail byte) written to out; 0 when the
    // page has no such character.
    virtual int32_t fromWide(uint16_t unit, uint8_t out[2]) const = 0;
};

const AnsiCodePage& ansiCodePage();
// Test hook: installs another code page; null restores Windows-1252.
void setAnsiCodePage(const AnsiCodePage* page);

constexpr uint16_t ANSI_DEFAULT_CHAR = '?';

// MultiByteToWideChar with precomposed characters: the UTF-16 units of count ANSI bytes; a byte
// the page lacks, and a lead byte without its trail byte, become "?". Writes at most outMax
// units (out may be null to count); answers the units the whole text gives.
int32_t ansiToWide(const uint8_t* bytes, int32_t count, uint16_t* out, int32_t outMax);
// WideCharToMultiByte with the default character "?" and non-spacing marks discarded: the ANSI
// bytes of count UTF-16 units. Writes at most outMax bytes (out may be null to count); answers
// the bytes the whole text gives.
int32_t wideToAnsi(const uint16_t* units, int32_t count, uint8_t* out, int32_t outMax);
