/*
 * Fills a text in two passes. The first scans the conversions and compares their number and kinds
 * with the arguments; a mismatch returns the text before any output is built. The second copies
 * the literal stretches and puts in the arguments, numbers through snprintf and texts by plain
 * appending.
 */
#include "menu/extras/checked_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One conversion of the text: where it starts and ends, and whether it takes a text.
struct Conversion {
    size_t start;
    size_t end; // one past the conversion letter
    bool takesText;
};

bool isNumberConversion(char letter) {
    return letter == 'd' || letter == 'i' || letter == 'u' || letter == 'x';
}

// The conversions of the text, or false when one is not of the accepted forms.
bool scanConversions(const char* text, std::vector<Conversion>& out) {
    const size_t length = std::strlen(text);
    for (size_t at = 0; at < length; ++at) {
        if (text[at] != '%')
            continue;
        const size_t start = at++;
        if (at < length && text[at] == '%')
            continue;
        while (at < length && std::strchr("-+ 0#", text[at]) != nullptr)
            ++at;
        while (at < length && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        if (at < length && text[at] == '.') {
            ++at;
            while (at < length && std::isdigit(static_cast<unsigned char>(text[at])))
                ++at;
        }
        if (at >= length)
            return false;
        const char letter = text[at];
        // A text conversion must be the bare "%s": its argument is appended whole and never
        // reaches snprintf, so "%5s" is refused rather than losing its width.
        if (letter == 's' && at == start + 1)
            out.push_back({start, at + 1, true});
        else if (isNumberConversion(letter))
            out.push_back({start, at + 1, false});
        else
            return false;
    }
    return true;
}

std::string formatOne(const std::string& conversionText, const MenuFormatArg& arg) {
    // The buffer bounds the result: "%100d" comes out as its first 63 characters.
    char buffer[64];
    const char letter = conversionText.back();
    // The cast gives snprintf the unsigned type these letters expect; -1 under "%x" prints
    // ffffffff.
    if (letter == 'u' || letter == 'x')
        std::snprintf(buffer, sizeof buffer, conversionText.c_str(), static_cast<unsigned>(arg.number));
    else
        std::snprintf(buffer, sizeof buffer, conversionText.c_str(), arg.number);
    return buffer;
}

} // namespace

std::string formatMenuText(const char* format, std::initializer_list<MenuFormatArg> args) {
    if (format == nullptr)
        return {};
    std::vector<Conversion> conversions;
    // The counts must agree before the loop below, which steps through args without looking for
    // their end. On refusal a "%%" stays doubled.
    if (!scanConversions(format, conversions) || conversions.size() != args.size())
        return format;
    const MenuFormatArg* arg = args.begin();
    for (const Conversion& conversion : conversions) {
        if (conversion.takesText != arg->isText)
            return format;
        ++arg;
    }
    std::string result;
    size_t copied = 0;
    arg = args.begin();
    for (const Conversion& conversion : conversions) {
        // Copies one percent sign and skips its twin: "50%% of %d" with 7 gives "50% of 7".
        for (size_t at = copied; at < conversion.start; ++at) {
            result += format[at];
            if (format[at] == '%' && at + 1 < conversion.start && format[at + 1] == '%')
                ++at;
        }
        const std::string conversionText(format + conversion.start, conversion.end - conversion.start);
        result += arg->isText ? std::string(arg->text) : formatOne(conversionText, *arg);
        copied = conversion.end;
        ++arg;
    }
    // Looking one character ahead stays in range because the terminator ends the text.
    for (size_t at = copied; format[at] != '\0'; ++at) {
        result += format[at];
        if (format[at] == '%' && format[at + 1] == '%')
            ++at;
    }
    return result;
}
