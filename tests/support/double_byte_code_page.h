#pragma once
// A small double-byte ANSI code page for tests of the code that must handle lead and trail bytes,
// and a guard that installs it for as long as it lives.
#include "engine/font/code_page.h"

#include <cstdint>

// Lead bytes 0x81 and 0x82; lead L with trail T (T >= 0x40) is U+4E00 + (L - 0x81) * 256 + T;
// single bytes below 0x80 are themselves.
class TestDoubleBytePage final : public AnsiCodePage {
  public:
    bool isLeadByte(uint8_t byte) const override { return byte == 0x81 || byte == 0x82; }
    int32_t toWide(uint8_t lead, int32_t trail) const override {
        if (trail < 0)
            return lead < 0x80 ? lead : -1;
        if (trail < 0x40)
            return -1;
        return 0x4E00 + (lead - 0x81) * 256 + trail;
    }
    int32_t fromWide(uint16_t unit, uint8_t out[2]) const override {
        if (unit < 0x80) {
            out[0] = static_cast<uint8_t>(unit);
            return 1;
        }
        if (unit >= 0x4E40 && unit < 0x5000) {
            out[0] = static_cast<uint8_t>(0x81 + (unit - 0x4E00) / 256);
            out[1] = static_cast<uint8_t>((unit - 0x4E00) % 256);
            return 2;
        }
        return 0;
    }
};

// Installs the test page; the destructor gives back Windows-1252.
class DoubleByteCodePage {
  public:
    DoubleByteCodePage() { setAnsiCodePage(&page_); }
    ~DoubleByteCodePage() { setAnsiCodePage(nullptr); }
    DoubleByteCodePage(const DoubleByteCodePage&) = delete;
    DoubleByteCodePage& operator=(const DoubleByteCodePage&) = delete;

  private:
    TestDoubleBytePage page_;
};
