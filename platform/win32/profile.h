#pragma once
// Private profile (ini) files as Windows reads and writes them: "[section]" lines, "key=value"
// lines, section and key names compared without regard to case, blanks around names and values
// ignored, lines starting with ';' are comments.
#include "platform/win32/win32.h"

// Copies the value (or the default) into the buffer, cut to size - 1 characters; its length.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName);
// The value read as a signed decimal integer from its leading characters; the default when absent.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
// Writes the value into the section (made when missing); a null value deletes the key.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);
