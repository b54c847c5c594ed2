#pragma once
// Private profile (ini) files as Windows reads and writes them: "[section]" lines, "key=value"
// lines, section and key names compared without regard to case, blanks around names and values
// ignored, lines starting with ';' are comments. A UTF-8 byte-order mark at the start of a file is
// skipped, and kept when the file is written.
#include "platform/win32/win32.h"

#include <string>

// Copies the value (or the default) into the buffer, cut to size - 1 characters; its length.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName);
// The value read as a signed decimal integer from its leading characters; the default when absent.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
// Writes the value into the section (made when missing); a null value deletes the key.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

// The value of the key as the file holds it, only the blanks around it removed (quotes stay), for a
// store that keeps its own escapes in the values; false when the file, section or key is missing.
[[nodiscard]] bool readProfileValueText(const char* section, const char* key, const char* fileName,
                                        std::string* value);
