#pragma once
// The UTF-8 byte-order mark that some editors write at the start of a text file. It is no part of the
// file's first line: left there it would glue itself to the first name or keyword.
#include <cstring>

constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr size_t UTF8_BYTE_ORDER_MARK_SIZE = sizeof UTF8_BYTE_ORDER_MARK - 1;

// The line after its leading byte-order mark, or the line itself when it has none.
inline const char* skipByteOrderMark(const char* line) {
    return std::strncmp(line, UTF8_BYTE_ORDER_MARK, UTF8_BYTE_ORDER_MARK_SIZE) == 0
               ? line + UTF8_BYTE_ORDER_MARK_SIZE
               : line;
}
