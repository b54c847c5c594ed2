/*
 * Implements the owning string, whose pointer is either null or a new[] block that the destructor
 * frees. Both formatting functions go through formatArgs, which prints into a stack buffer and
 * gives the result a heap copy through adopt. Copies are deep; a move leaves its source null.
 */
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
constexpr int FORMAT_BUFFER_SIZE = 1024;
constexpr int RESOURCE_FORMAT_SIZE = 64;

char* copyText(const char* text) {
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    auto* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

Str formatArgs(const char* format, va_list args) {
    char buffer[FORMAT_BUFFER_SIZE];
    // Longer results are cut to 1023 characters and still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Str result;
    Str::adopt(result, copyText(buffer));
    return result;
}
} // namespace

void Str::adopt(Str& target, char* text) {
    delete[] target.text_;
    target.text_ = text;
}

Str::Str(const Str& other) : text_(copyText(other.text_)) {}

Str::Str(Str&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}

// The argument is already a copy or a moved value, so self-assignment works, and the old text is
// freed with it.
Str& Str::operator=(Str other) noexcept {
    std::swap(text_, other.text_);
    return *this;
}

Str::~Str() {
    delete[] text_;
}

Str Str::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Str result = formatArgs(format, args);
    va_end(args);
    return result;
}

Str Str::fromResource(uint32_t id, ...) {
    char format[RESOURCE_FORMAT_SIZE];
    LoadStringA(hostStringTable(), id, format, sizeof format);
    va_list args;
    va_start(args, id);
    Str result = formatArgs(format, args);
    va_end(args);
    return result;
}
