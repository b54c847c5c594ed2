/*
 * Turns the raw mission description into the rows of a read-only list. The constructor takes the
 * text, pending or from the file, and filters it at once; wrapping waits for onAttach, because the
 * row width comes from the owner's layout. The filter runs before the wrap, so dropped characters
 * never count towards a row's width. A pending text reaches a control only if
 * setMissionDescriptionText ran before that control was constructed.
 */
#include "game/view/menu/mission_description.h"

#include "engine/file/file.h"
#include "engine/file/stream_copy.h"
#include "engine/font/font.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/screen/window.h"

#include <optional>

namespace {

// Set by a mission phrase; the next description control takes it over.
std::optional<std::string> g_pendingText;

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || isBreak(c);
}

// The position after one CR, LF or CR LF at `at` (at itself when there is none).
size_t afterBreak(const std::string& text, size_t at) {
    if (at < text.size() && text[at] == '\r')
        ++at;
    // A second test rather than an else makes CR LF one break, while LF CR counts as two.
    if (at < text.size() && text[at] == '\n')
        ++at;
    return at;
}

std::string readDescriptionFile() {
    FileStream file;
    if (file.open(MISSION_DESCRIPTION_FILE, OPEN_READ) == 0)
        return {};
    std::vector<uint8_t> bytes;
    const bool read = readStreamToEnd(file, bytes);
    // Closed before the result is tested, so a failed read closes it too; a partly read text is
    // dropped whole.
    file.close();
    if (!read)
        return {};
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::string filterMissionDescription(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // A NUL ends the text as it ends a C string.
        if (c == '#' || c == '\0')
            break;
        if (c != '~')
            shown.push_back(c);
    }
    // Tested after the '~' are gone, so "~$" also starts a title line. "$Title", CR LF, CR LF,
    // "Go~ on#x" gives "Go on": the blank line goes with the title.
    if (!shown.empty() && shown[0] == '$') {
        size_t at = 0;
        while (at < shown.size() && !isBreak(shown[at]))
            ++at;
        while (at < shown.size() && isBreak(shown[at]))
            ++at;
        shown.erase(0, at);
    }
    return shown;
}

std::vector<std::string> wrapMissionDescription(const std::string& text, int32_t lineWidth,
                                                const std::function<int32_t(const std::string&)>& widthOf) {
    std::vector<std::string> lines;
    size_t lineStart = 0;
    size_t breakAt = std::string::npos; // the first blank of the last blank run; npos for none
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isBreak(c)) {
            lines.push_back(text.substr(lineStart, at - lineStart));
            at = afterBreak(text, at);
            lineStart = at;
            breakAt = std::string::npos;
            continue;
        }
        if (c == ' ' || c == '\t') {
            // Only the first blank of a run is kept, so a row ends without trailing blanks. The
            // lineStart test covers blanks that open a row, where the character before belongs to
            // the previous one.
            if (at == lineStart || !isBlank(text[at - 1]))
                breakAt = at;
            ++at;
            continue;
        }
        const size_t length = std::min<size_t>(
            static_cast<size_t>(utf8SequenceLength(static_cast<uint8_t>(c))), text.size() - at);
        // The whole row so far is measured, and must stay strictly below lineWidth. With
        // characters 1 wide and lineWidth 6, "aa bb cc" gives "aa bb" (5) and "cc".
        if (widthOf(text.substr(lineStart, at + length - lineStart)) < lineWidth) {
            at += length;
            continue;
        }
        if (breakAt != std::string::npos) {
            lines.push_back(text.substr(lineStart, breakAt - lineStart));
            // The blanks at the break belong to neither row; what follows them is measured again
            // from the new row's start.
            size_t next = breakAt;
            while (next < text.size() && (text[next] == ' ' || text[next] == '\t'))
                ++next;
            at = afterBreak(text, next);
        } else if (at > lineStart) {
            lines.push_back(text.substr(lineStart, at - lineStart));
        } else {
            // One character wider than a row: it gets the row, or the walk would not move on.
            at += length;
            lines.push_back(text.substr(lineStart, at - lineStart));
        }
        lineStart = at;
        breakAt = std::string::npos;
    }
    // A text that ends with a break gets no empty last row, but a blank line in the middle does.
    if (lineStart < text.size())
        lines.push_back(text.substr(lineStart));
    return lines;
}

void setMissionDescriptionText(const char* text) {
    // Null becomes an empty text that still counts as pending, so the file is not read then.
    g_pendingText = std::string(text != nullptr ? text : "");
}

std::string takeMissionDescriptionText() {
    if (g_pendingText.has_value()) {
        std::string text = std::move(*g_pendingText);
        // Moving the string out leaves the optional engaged; without the reset the next control
        // would find a pending text.
        g_pendingText.reset();
        return text;
    }
    return readDescriptionFile();
}

MN_BRIEFING::MN_BRIEFING(uint8_t controlId, int32_t rows, uint8_t scrollerId, int32_t hint)
    : MN_LISTBOX(controlId, rows, scrollerId, hint),
      text(filterMissionDescription(takeMissionDescriptionText())) {}

void MN_BRIEFING::onAttach(int32_t argument) {
    const Font* font = menuBlock().font(MENU_ENTRY_LIST_FONT);
    const PixelRect* firstRow = owner != nullptr ? owner->layoutRect(rectIndex + 1) : nullptr;
    strings.clear();
    if (font != nullptr && firstRow != nullptr) {
        // Rectangle edges are inclusive: 10 to 109 is 100 pixels.
        const int32_t width = firstRow->right - firstRow->left + 1;
        const auto widthOf = [font](const std::string& fragment) {
            return textWidth(fragment.c_str(), *font, MN_TEXT_SPACING);
        };
        for (const std::string& line : wrapMissionDescription(text, width, widthOf))
            (void)strings.add(line.c_str());
    }
    // The text serves one attach and is released even when no rows could be built.
    text.clear();
    text.shrink_to_fit();
    MN_LISTBOX::onAttach(argument);
}

int32_t MN_BRIEFING::onEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) {
    if (owner == nullptr || windowId != owner->id())
        return 0;
    if (code == scrollerId)
        return MN_LISTBOX::onEvent(windowId, code, argument, value);
    // Row events are numbered from id + 1: with id 20 and 7 rows, codes 21 to 27 are answered with
    // 1 and 28 with 0.
    const int32_t row = code - id - 1;
    return row >= 0 && row < rowCount ? 1 : 0;
}
