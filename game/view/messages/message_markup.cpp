// The markup interpreter: a text read character by character, commands between tildes acting on the
// current font and colour, and inserted texts read like the text itself.
#include "game/view/messages/message_markup.h"

#include "engine/text/text.h"
#include "engine/text/tokenizer.h"
#include "game/flow/flow.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each value has its row in COMMANDS and its case in runOne, so a new command needs all three.
enum class Command : uint8_t {
    CLR,
    PCLR,
    DEFCLR,
    DEFFNT,
    PUSHCLR,
    PUSHFNT,
    POPCLR,
    POPFNT,
    PLRNAME,
    TEXT_VALUE,
    INT,
    INT2,
    INT3,
    PLRCNAME,
    PLRCNAME_COLON,
    TPLRCNAME,
    TPLRCNAME_COLON,
    TICKTIME,
    SND,
};

struct CommandWord {
    const char* word; // lower case
    Command command;
    // The word after the command is then its argument and is skipped as a command, even if it
    // spells one.
    bool takesArgument;
};

// Words are compared whole, so "int2" is not taken for "int", and the forms with a colon need rows
// of their own.
constexpr CommandWord COMMANDS[] = {
    {"clr", Command::CLR, true},
    {"pclr", Command::PCLR, true},
    {"defclr", Command::DEFCLR, false},
    {"deffnt", Command::DEFFNT, false},
    {"pushclr", Command::PUSHCLR, false},
    {"pushfnt", Command::PUSHFNT, false},
    {"popclr", Command::POPCLR, false},
    {"popfnt", Command::POPFNT, false},
    {"plrname", Command::PLRNAME, true},
    {"\x01", Command::TEXT_VALUE, true},
    {"int", Command::INT, true},
    {"int2", Command::INT2, true},
    {"int3", Command::INT3, true},
    {"plrcname", Command::PLRCNAME, true},
    {"plrcname:", Command::PLRCNAME_COLON, true},
    {"tplrcname", Command::TPLRCNAME, true},
    {"tplrcname:", Command::TPLRCNAME_COLON, true},
    {"ticktime", Command::TICKTIME, true},
    {"snd", Command::SND, true},
};

constexpr char KEY_NAME_PREFIX[] = "key_";

// An argument: "vD" is value D, "v" with anything else is the fallback, any other word its decimal
// value.
int64_t argumentValue(const char* word, const uint32_t (&values)[10], int64_t fallback) {
    if (word[0] == 'v' || word[0] == 'V') {
        if (word[1] >= '0' && word[1] <= '9')
            return values[word[1] - '0'];
        return fallback;
    }
    return std::atoi(word);
}

int32_t clampPlayer(int64_t player) {
    return player < 0 ? 0 : player > MARKUP_PLAYER_LAST ? MARKUP_PLAYER_LAST : static_cast<int32_t>(player);
}

// The builder of one line: the chunks so far, the current font and colour, the text collected since
// the last change, and the stack shared by colours and fonts.
class MarkupBuilder {
  public:
    MarkupBuilder(const Font* defaultFont, const uint32_t (&values)[10])
        : defaultFont_(defaultFont), values_(values), font_(defaultFont) {}

    // Plain characters are collected and commands run as they are met: "ab~clr 3~cd" collects
    // "ab", runs "clr 3", then collects "cd" in the new colour. An inserted text has a scan of its
    // own, so an unclosed tilde in it ends with that text and cannot swallow what follows in the
    // outer one. Its colour and font changes do carry over.
    void interpret(const char* text, int32_t depth) {
        for (const char* at = text; *at != '\0';) {
            if (*at != '~') {
                append(*at);
                ++at;
                continue;
            }
            // The command runs to the next tilde or the end of the text; only its first characters count.
            const char* end = at + 1;
            while (*end != '\0' && *end != '~')
                ++end;
            const size_t length = static_cast<size_t>(end - (at + 1));
            std::string command(at + 1, length < MARKUP_COMMAND_MAX ? length : MARKUP_COMMAND_MAX);
            runCommand(command.c_str(), depth);
            // Steps over a closing tilde but stays on the terminator, which ends the loop.
            at = *end == '~' ? end + 1 : end;
        }
    }

    // Closes the last chunk and moves the list out, so it is called once, at the end.
    std::vector<MarkupChunk> finish() {
        flush();
        return std::move(chunks_);
    }

  private:
    // isFont tells which of the other two members counts.
    struct StackEntry {
        bool isFont;
        int32_t colour;
        const Font* font;
    };

    // The limit covers the whole line with its inserted texts, not a single chunk. Characters
    // beyond it are dropped, but commands after it still run.
    void append(char c) {
        if (collected_ >= MARKUP_LINE_MAX)
            return;
        pending_.push_back(c);
        ++collected_;
    }
    void appendText(const char* text) {
        for (; *text != '\0'; ++text)
            append(*text);
    }
    void flush() {
        if (pending_.empty())
            return;
        // The chunk takes the font and colour in force while its text was collected, which is why
        // the setters flush before they assign.
        chunks_.push_back({pending_, font_, colour_});
        pending_.clear();
    }
    void setColour(int32_t colour) {
        // Setting the same colour again must not split the text into two chunks.
        if (colour == colour_)
            return;
        flush();
        colour_ = colour;
    }
    void setFont(const Font* font) {
        if (font == font_)
            return;
        flush();
        font_ = font;
    }
    void push(const StackEntry& entry) {
        if (stack_.size() < static_cast<size_t>(MARKUP_STACK_ENTRIES))
            stack_.push_back(entry);
    }
    // Inserted texts are read like the message itself, to a limited depth: a name that inserts
    // itself would never end. Deeper texts go in as they stand.
    void insert(const char* text, int32_t depth) {
        if (depth < MARKUP_INSERT_DEPTH_MAX)
            interpret(text, depth + 1);
        else
            appendText(text);
    }
    // Writes the name in the player's own colour and then returns to the colour before it. The
    // player indexes the table directly, so callers clamp it first. With the side, a player of
    // side 0 called NAME and the suffix ":" give "(1) NAME:", all of it in the player's colour.
    void insertPlayerName(int32_t player, const char* suffix, bool withSide, int32_t depth) {
        push({false, colour_, nullptr});
        setColour(MARKUP_PLAYER_COLOUR_FIRST + player);
        char text[PLAYER_NAME_SIZE + 16];
        if (withSide)
            std::snprintf(text, sizeof text, "(%i) %s%s", players[player].side + 1, players[player].name,
                          suffix);
        else
            std::snprintf(text, sizeof text, "%s%s", players[player].name, suffix);
        insert(text, depth);
        popColour();
    }
    void popColour() {
        if (stack_.empty())
            return;
        const StackEntry entry = stack_.back();
        stack_.pop_back();
        // An entry that a font push left is taken off without changing the colour.
        if (!entry.isFont)
            setColour(entry.colour);
    }
    void popFont() {
        if (stack_.empty())
            return;
        const StackEntry entry = stack_.back();
        stack_.pop_back();
        // A colour entry is taken off as well, without changing the font.
        if (entry.isFont)
            setFont(entry.font);
    }
    // The format must hold one int conversion. Narrowing restores the sign, so 4294967295 prints
    // as -1. Digits are appended directly, as they hold no markup.
    void insertNumber(const char* format, int64_t value) {
        char text[32];
        std::snprintf(text, sizeof text, format, static_cast<int32_t>(value));
        appendText(text);
    }
    // The name comes from the lower-cased words and the comparison is exact, so only function
    // names in lower case are found. An unknown name inserts nothing.
    void insertKeyName(const char* name, int32_t depth) {
        for (int i = 0; i < KEY_BINDING_COUNT; ++i) {
            if (std::strcmp(KEY_FUNCTION_NAMES[i], name) != 0)
                continue;
            const KeyBinding& binding = keyBindings[i];
            // The length is bounded because a label may fill its array without a terminator.
            const std::string label(binding.label, strnlen(binding.label, sizeof binding.label));
            insert(label.c_str(), depth);
            return;
        }
    }

    // One pair of tildes may hold several commands: "pushclr clr 3" runs pushclr, then clr with 3.
    // Commands are matched in lower case, while arguments keep the case they were written in.
    void runCommand(const char* command, int32_t depth) {
        Tokenizer words;
        words.split(command);
        for (int32_t w = 0; w < words.count;) {
            const char* word = words.lowerText[w];
            const CommandWord* found = nullptr;
            for (const CommandWord& entry : COMMANDS)
                if (std::strcmp(entry.word, word) == 0)
                    found = &entry;
            if (found == nullptr) {
                if (std::strncmp(word, KEY_NAME_PREFIX, sizeof KEY_NAME_PREFIX - 1) == 0)
                    insertKeyName(word + sizeof KEY_NAME_PREFIX - 1, depth);
                ++w; // any other word is skipped
                continue;
            }
            const char* argument = "";
            if (found->takesArgument && w + 1 < words.count)
                argument = words.text[w + 1];
            // When the argument is missing, this steps past the word count and the loop ends.
            w += found->takesArgument ? 2 : 1;
            runOne(found->command, argument, depth);
        }
    }

    void runOne(Command command, const char* argument, int32_t depth) {
        switch (command) {
        case Command::CLR: {
            // Colours are numbered from 1 in the text and from 0 inside, so a 5 within the limits
            // selects colour 4. A "v" without a digit falls back to 1.
            int64_t n = argumentValue(argument, values_, 1);
            n = n < MARKUP_CLR_MIN ? MARKUP_CLR_MIN : n > MARKUP_CLR_MAX ? MARKUP_CLR_MAX : n;
            setColour(static_cast<int32_t>(n) - 1);
            break;
        }
        case Command::PCLR:
            setColour(MARKUP_PLAYER_COLOUR_FIRST + clampPlayer(argumentValue(argument, values_, 0)));
            break;
        case Command::DEFCLR:
            setColour(MARKUP_DEFAULT_COLOUR);
            break;
        case Command::DEFFNT:
            setFont(defaultFont_);
            break;
        case Command::PUSHCLR:
            push({false, colour_, nullptr});
            break;
        case Command::PUSHFNT:
            push({true, 0, font_});
            break;
        case Command::POPCLR:
            popColour();
            break;
        case Command::POPFNT:
            popFont();
            break;
        case Command::PLRNAME: {
            const int64_t player = argumentValue(argument, values_, 0);
            // The number is not clamped here: one outside the named players inserts the substitute
            // text, where the coloured name commands would pick the nearest player. The current
            // colour stays.
            insert(player >= 0 && player < MARKUP_PLAYER_NAMED ? players[player].name : MARKUP_NO_PLAYER,
                   depth);
            break;
        }
        case Command::TEXT_VALUE: {
            const int64_t value = argumentValue(argument, values_, 0);
            // The cast gives back the full 32 bits of a stored value; a value without a text
            // inserts nothing.
            const char* text = MessageLog::textOfValue(static_cast<uint32_t>(value));
            if (text != nullptr)
                insert(text, depth);
            break;
        }
        case Command::INT:
            insertNumber("%i", argumentValue(argument, values_, 0));
            break;
        case Command::INT2:
            insertNumber("%2i", argumentValue(argument, values_, 0));
            break;
        case Command::INT3:
            insertNumber("%3i", argumentValue(argument, values_, 0));
            break;
        case Command::PLRCNAME:
            insertPlayerName(clampPlayer(argumentValue(argument, values_, 0)), "", false, depth);
            break;
        case Command::PLRCNAME_COLON:
            insertPlayerName(clampPlayer(argumentValue(argument, values_, 0)), ":", false, depth);
            break;
        case Command::TPLRCNAME:
            insertPlayerName(clampPlayer(argumentValue(argument, values_, 0)), "", true, depth);
            break;
        case Command::TPLRCNAME_COLON:
            insertPlayerName(clampPlayer(argumentValue(argument, values_, 0)), ":", true, depth);
            break;
        case Command::TICKTIME: {
            // Narrowed first, so that a stored negative count is seen as negative and shows as
            // 0:00. Minutes are not carried into hours: 125 seconds give "2:05" and 3600 give
            // "60:00".
            const int64_t ticks = static_cast<int32_t>(argumentValue(argument, values_, 0));
            const int64_t seconds = (ticks < 0 ? 0 : ticks) / MARKUP_TICKS_PER_SECOND;
            char text[32];
            std::snprintf(text, sizeof text, "%i:%02i", static_cast<int32_t>(seconds / 60),
                          static_cast<int32_t>(seconds % 60));
            appendText(text);
            break;
        }
        case Command::SND: {
            SoundScheme* scheme = nullptr;
            // The sound starts while the text is interpreted and adds no characters, so
            // interpreting the same text again plays it again. An empty or unknown name is passed
            // over.
            if (argument[0] != '\0' && SoundSystem::findScheme(argument, &scheme, 1, 1) == 1 &&
                scheme != nullptr)
                (void)SoundSystem::play(scheme, 1.0f, 0);
            break;
        }
        }
    }

    const Font* defaultFont_;
    // A reference to the caller's array, which must live as long as the builder.
    const uint32_t (&values_)[10];
    const Font* font_;
    int32_t colour_ = MARKUP_DEFAULT_COLOUR;
    std::string pending_;
    // Characters taken for the whole line; flush() does not reset it.
    int32_t collected_ = 0;
    std::vector<StackEntry> stack_;
    std::vector<MarkupChunk> chunks_;
};

} // namespace

std::vector<MarkupChunk> interpretMarkup(const char* text, const Font* defaultFont,
                                         const uint32_t (&values)[10]) {
    MarkupBuilder builder(defaultFont, values);
    // A null text is read as an empty one and gives no chunks.
    builder.interpret(text != nullptr ? text : "", 0);
    return builder.finish();
}
