#pragma once
// The screenshot writer: what the display shows, as an uncompressed 24-bit TGA image.
struct ScreenDesc;
class Stream;

// Writes the 18-byte header and the display's pixel rows (bottom row first, blue-green-red) into
// out, reading the primary surface through the screen descriptor and locking it when it is not
// locked already. False when the surface cannot be locked or a write falls short.
bool saveScreenshotTga(ScreenDesc& screen, Stream& out);
