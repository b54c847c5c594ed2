/*
 * Decides whether a name is plain, testing length and ".." on the whole name, then each byte.
 */
#include "engine/file/plain_file_name.h"

bool isPlainFileName(std::string_view name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the control
        // character test, so they are compared unsigned.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}
