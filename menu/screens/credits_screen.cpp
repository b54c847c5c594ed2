/*
 * Scrolls lines of text upwards until they have passed the top edge or the player leaves.
 * Activation loads the lines and resets the scroll and the typed keys; each draw moves the text by
 * one pixel, so its speed follows the rate of drawing. run() hands typed characters to typeKey(),
 * which can swap the lines for those of another file. The end of the scroll is reported as a
 * widget event.
 */
#include "menu/screens/credits_screen.h"

#include "engine/data/data.h"
#include "engine/font/utf8.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/screens/credits_secret.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_page.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/widget_events.h"

#include <memory>

namespace {
constexpr const char* BACKGROUND = "mainbk";
constexpr uint32_t COMMAND_BACK = 118;
constexpr int32_t CENTRE_X = 400;
// The credits are over once their last line is this far above the screen.
constexpr int32_t GONE_Y = -10;

std::vector<std::string> readCredits(const char* name, uint8_t scramble) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name, bytes))
        return {};
    return creditLines(bytes, scramble);
}
} // namespace

std::vector<std::string> creditLines(const std::vector<uint8_t>& bytes, uint8_t scramble) {
    std::vector<std::string> lines;
    std::string line;
    const auto finish = [&] {
        if (line.size() > 0 && line.back() == '\r')
            line.pop_back();
        // Done after the CR is dropped, so the CR does not count towards the 63 bytes.
        line.resize(utf8CutLength(line.c_str(), line.size(), CREDITS_LINE_BYTES - 1));
        lines.push_back(line);
        line.clear();
    };
    for (uint8_t byte : bytes) {
        if (static_cast<int32_t>(lines.size()) == CREDITS_MAX_LINES)
            return lines;
        // Zero bytes and line ends are stored plain, so they must be left out of the XOR. A
        // scramble byte of 0 changes nothing, which is how the ordinary credits are read.
        if (byte != 0 && byte != '\r' && byte != '\n')
            byte ^= scramble;
        if (byte == '\n')
            finish();
        else if (byte != 0)
            line += static_cast<char>(byte);
    }
    // A last line without a line feed is kept too, as long as the limit leaves room.
    if (!line.empty() && static_cast<int32_t>(lines.size()) < CREDITS_MAX_LINES)
        finish();
    return lines;
}

CreditsScreen::CreditsScreen() {
    add(std::make_unique<MenuPage>(BACKGROUND, nullptr, static_cast<int32_t>(COMMAND_BACK)));
    auto leave = std::make_unique<MenuChoice>(nullptr, 0, COMMAND_BACK, MenuChoiceStyle::NORMAL);
    // The labels are empty: this choice ties Escape to the back command.
    leave->setLabel("", "", MENU_KEY_ESCAPE);
    add(std::move(leave));
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::activate() {
    ScreenGroup::activate();
    // Reading the file anew brings the ordinary credits back after the hidden ones were shown.
    lines_ = readCredits(CREDITS_FILE, 0);
    scroll_ = CREDITS_START_Y;
    typed_.clear();
}

void CreditsScreen::draw() {
    ScreenGroup::draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    const int32_t count = static_cast<int32_t>(lines_.size());
    for (int32_t i = 0; i < count; ++i)
        font.drawCentred(CENTRE_X, scroll_ + CREDITS_LINE_STEP * i, lines_[static_cast<size_t>(i)].c_str());
    --scroll_;
    // With 10 lines the text is over when scroll_ + 220 falls below -10, so at -231, which is 831
    // draws after the start at 600.
    if (scroll_ + CREDITS_LINE_STEP * count < GONE_Y)
        pushWidgetEvent(COMMAND_BACK, WIDGET_CLICKED);
}

void CreditsScreen::typeKey(uint32_t character) {
    if (character < 32 || static_cast<int32_t>(typed_.size()) >= CREDITS_TYPED_KEYS)
        return;
    // Scrambled like CREDITS_KEY, so the two compare byte for byte without the plain key being
    // needed.
    typed_ += static_cast<char>((character & 0xFF) ^ CREDITS_KEY_SCRAMBLE);
    // The comparison happens only at the moment the typed count equals the key's length, so the
    // sequence must be the first thing typed after an activation.
    if (typed_.size() == CREDITS_KEY.size() &&
        std::equal(CREDITS_KEY.begin(), CREDITS_KEY.end(), typed_.begin(),
                   [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })) {
        lines_ = readCredits(HIDDEN_CREDITS_FILE, CREDITS_TEXT_SCRAMBLE);
        scroll_ = CREDITS_START_Y;
    }
}

int32_t CreditsScreen::run() {
    if (ScreenGroup::run() == static_cast<int32_t>(COMMAND_BACK))
        return static_cast<int32_t>(COMMAND_BACK);
    // Takes typed characters and back events from the head of the ring; the first event of another
    // sort stays there and ends the loop with 0.
    for (;;) {
        const InputEvent* event = peekInput(false);
        if (event == nullptr)
            return 0;
        if (event->source == MENU_WIDGET_EVENT && event->code == COMMAND_BACK) {
            // Copied before peekInput(true) takes the event, since the pointer refers to the event
            // at the head.
            const bool click = event->x == WIDGET_CLICKED;
            peekInput(true);
            if (click)
                return static_cast<int32_t>(COMMAND_BACK);
            continue;
        }
        if (event->source != SOURCE_UNICODE || event->code >= UTF_KEY_DOWN)
            return 0;
        const uint32_t character = event->code;
        peekInput(true);
        typeKey(character);
    }
}
