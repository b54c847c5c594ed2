/*
 * Supplies the menu's two credit texts, one as plain lines and one XORed byte by byte with the
 * constant from the credits screen's header, so that the same XOR gives the text back.
 */
#include "tools/menu_art/menu_credits.h"

#include "menu/screens/credits_secret.h"

namespace {
// A blank line between the groups; every line fits the screen's 63 bytes.
constexpr const char* CREDITS = "ZQ\n"
                                "\n"
                                "Design and programming\n"
                                "The ZQ team\n"
                                "\n"
                                "Pictures, sounds and music\n"
                                "Made by the game's own tools\n"
                                "\n"
                                "Thanks for playing\n";
constexpr const char* HIDDEN_CREDITS = "You found the hidden credits\n"
                                       "\n"
                                       "Every tank, tree and voice here\n"
                                       "was drawn and made by a program\n"
                                       "\n"
                                       "Good hunting, commander\n";
} // namespace

std::string menuCreditsFile() {
    return CREDITS;
}

std::vector<uint8_t> menuHiddenCreditsFile() {
    std::vector<uint8_t> bytes;
    // Line breaks stay unscrambled, so the lines can be found first. New text must avoid
    // characters whose XOR gives 10 or 13. The closing zero is not stored: the vector's size is
    // the length.
    for (const char* at = HIDDEN_CREDITS; *at != '\0'; ++at) {
        const uint8_t byte = static_cast<uint8_t>(*at);
        bytes.push_back(byte == '\n' || byte == '\r' ? byte
                                                     : static_cast<uint8_t>(byte ^ CREDITS_TEXT_SCRAMBLE));
    }
    return bytes;
}
