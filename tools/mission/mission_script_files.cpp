#include "tools/mission/mission_script_files.h"

#include "engine/bytes/byte_writer.h"
#include "game/flow/mission_scripts.h"

#include <sstream>
#include <string_view>

namespace {

struct Mnemonic {
    uint32_t opcode;
    const char* name;
};

// Opcode n is row n - 1. Operands are named in push order in the comments (the last is on top).
constexpr Mnemonic MNEMONICS[] = {
    {1, "and"},                      // a b
    {2, "or"},                       // a b
    {3, "group_count"},              // mask group cmp v
    {4, "player_count"},             // mask player cmp v
    {5, "group_in_zone"},            // cmp v group zone
    {6, "player_in_zone"},           // cmp v player zone
    {7, "stop_unless"},              // c
    {8, "planes_to_zone"},           // n type player zone mode
    {9, "plane_count"},              // player cmp v type
    {10, "plane_allowance"},         // player cmp v type
    {11, "finish"},                  //
    {12, "timer_set"},               // i s
    {13, "timer_stop"},              // i
    {14, "camera_to_zone"},          // zone
    {15, "say"},                     // phrase
    {16, "countdown_set"},           // s
    {17, "next_mission"},            // w
    {18, "end_game"},                // r
    {19, "group_set_mode"},          // group w
    {20, "group_set_zone_a"},        // group z
    {21, "group_set_zone_b"},        // group z
    {22, "group_set_leader_a"},      // group g
    {23, "group_set_leader_b"},      // group g
    {24, "planes_add"},              // player n type
    {25, "allowance_add"},           // player n type
    {26, "not"},                     // a
    {27, "timer_expired"},           // i
    {28, "countdown_cmp"},           // cmp s
    {29, "time_cmp"},                // cmp s
    {30, "group_in_zone_percent"},   // cmp p group zone
    {31, "player_in_zone_percent"},  // cmp p player zone
    {32, "group_count_percent"},     // maskB groupB cmp p maskA groupA
    {33, "player_count_percent"},    // maskB playerB cmp p maskA playerA
    {34, "group_mode_is"},           // group m
    {35, "group_zone_a_is"},         // group z
    {36, "group_zone_b_is"},         // group z
    {37, "group_leader_a_is"},       // group g
    {38, "group_leader_b_is"},       // group g
    {39, "group_call_support"},      // group e zone s health ammo skill morale
    {40, "support_arrive"},          // player k e zone s
    {41, "building_gone"},           // obj
    {42, "planes_to_object"},        // n type player obj mode
    {43, "route_clear"},             //
    {44, "route_fly"},               // obj
    {45, "route_act"},               // obj
    {46, "planes_on_route"},         // n type player mode
    {47, "var_set"},                 // ref v
    {48, "var_change"},              // ref op v (op 0 add, 1 subtract)
    {49, "group_hit_cmp"},           // group cmp s
    {50, "var_cmp"},                 // a cmp b
    {51, "done"},                    //
    {52, "flags_arrivals"},          // k0 k1 k2 k3 k4 s
    {53, "flags_support"},           // f k0 k1 k2 k3 k4 s
    {54, "flags_planes"},            // f a b
    {55, "flags_phrase"},            // f v
    {56, "flags_allowance"},         // f a b
    {57, "say_at"},                  // phrase obj
    {58, "group_give"},              // group owner
    {59, "group_rockets_zone"},      // group zone
    {60, "group_rockets_object"},    // group obj
    {61, "difficulty_easy"},         //
    {62, "forces_clear"},            // player
    {63, "forces_group"},            // g player
    {64, "forces_zone"},             // zone player
    {65, "forces_all"},              // player
    {66, "discard66"},               // a b
    {67, "discard67"},               // a b
    {68, "discard68"},               // a b
    {69, "forces_place"},            // player zone
    {70, "forces_place_group"},      // player zone g
    {71, "forces_to_support"},       // k player
    {72, "forces_to_support_group"}, // k player g
    {73, "discard73"},               // a b
    {74, "discard74"},               // a b
    {75, "group_launch_planes"},     // n group v
    {76, "timer_period"},            // i s
    {77, "group_order_zone"},        // group zone
    {78, "group_order_object"},      // group obj
    {79, "waypoint_add"},            // a b group
    {80, "waypoint_next"},           // group
    {81, "waypoints_clear"},         // group
    {82, "zone_regroup"},            // g2 g zone
    {83, "group_adjust"},            // kind raise percent group
    {84, "forces_side"},             // side player
    {85, "group_to_entry"},          // group e
    {86, "zone_to_entry"},           // zone e
    {87, "window"},                  // phrase
    {88, "window_at"},               // phrase obj
    {89, "reveal"},                  // obj radius side
    {90, "forces_count"},            // player cmp v
    {91, "group_ammo_cmp"},          // group k cmp v
    {92, "group_tank_attack"},       // group zone
    {93, "group_side_count"},        // mask side group cmp v
    {94, "capture_rule"},            //
};

constexpr bool mnemonicsInOrder() {
    uint32_t expected = 1;
    for (const Mnemonic& row : MNEMONICS)
        if (row.opcode != expected++)
            return false;
    return expected == SCRIPT_OPCODE_LAST + 1;
}
static_assert(mnemonicsInOrder(), "one mnemonic per opcode 1..94, row n - 1 for opcode n");

constexpr uint32_t LITERAL_MOST = 0x7FFFFFFF;
constexpr uint32_t VARIABLE_REFERENCE_MOST = 255; // 0x7FFFFF00 + 255 is the largest literal
constexpr uint32_t STRAY_BYTE = 0xAB;

// A whole unsigned number of the token in the base (10, or 16 after "0x"), at most `most`.
bool parseNumber(const std::string& token, bool hexAllowed, uint64_t most, uint64_t& value) {
    std::string_view digits = token;
    int base = 10;
    if (hexAllowed && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    if (digits.empty() || digits.size() > 20)
        return false;
    value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > most)
            return false;
    }
    return true;
}

bool isNumberToken(const std::string& token) {
    return !token.empty() && token[0] >= '0' && token[0] <= '9';
}

// The tokens of a text with the line each is on; comments dropped.
struct Token {
    std::string text;
    int line;
};

std::vector<Token> tokensOf(const std::string& text) {
    std::vector<Token> tokens;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t comment = line.find(';');
        if (comment != std::string::npos)
            line.resize(comment);
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            tokens.push_back({word, number});
    }
    return tokens;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// The number after a `var` or `word` at tokens[i]; false with the error set.
bool numberAfter(const std::vector<Token>& tokens, size_t& i, bool hexAllowed, uint64_t most, uint64_t& value,
                 std::string& error) {
    const Token& keyword = tokens[i];
    if (i + 1 >= tokens.size() || tokens[i + 1].line != keyword.line) {
        error = lineError(keyword.line, "\"" + keyword.text + "\" needs a number");
        return false;
    }
    ++i;
    if (!parseNumber(tokens[i].text, hexAllowed, most, value)) {
        error = lineError(keyword.line, "\"" + keyword.text + "\" takes 0.." + std::to_string(most) +
                                            ", not " + tokens[i].text);
        return false;
    }
    return true;
}

// The word of the token at tokens[i] (a `var` or `word` consumes the number after it too).
bool wordOf(const std::vector<Token>& tokens, size_t& i, uint32_t& word, std::string& error) {
    const Token& token = tokens[i];
    uint64_t value = 0;
    if (token.text == "var") {
        if (!numberAfter(tokens, i, false, VARIABLE_REFERENCE_MOST, value, error))
            return false;
        word =
            SCRIPT_LITERAL_BIT | (static_cast<uint32_t>(SCRIPT_VARIABLE_BASE) + static_cast<uint32_t>(value));
        return true;
    }
    if (token.text == "word") {
        if (!numberAfter(tokens, i, true, UINT32_MAX, value, error))
            return false;
        word = static_cast<uint32_t>(value);
        return true;
    }
    if (isNumberToken(token.text)) {
        if (!parseNumber(token.text, false, LITERAL_MOST, value)) {
            error = lineError(token.line, "literal " + token.text + " is out of range 0.." +
                                              std::to_string(LITERAL_MOST));
            return false;
        }
        word = SCRIPT_LITERAL_BIT | static_cast<uint32_t>(value);
        return true;
    }
    word = scriptOpcodeOf(token.text);
    if (word == 0) {
        error = lineError(token.line, "unknown mnemonic \"" + token.text + "\"");
        return false;
    }
    return true;
}

std::string textOfWord(uint32_t word) {
    if ((word & SCRIPT_LITERAL_BIT) != 0) {
        const uint32_t value = word & ~SCRIPT_LITERAL_BIT;
        if (value >= static_cast<uint32_t>(SCRIPT_VARIABLE_BASE))
            return "var " + std::to_string(value - static_cast<uint32_t>(SCRIPT_VARIABLE_BASE));
        return std::to_string(value);
    }
    if (const char* name = scriptMnemonic(word))
        return name;
    return "word " + std::to_string(word);
}

} // namespace

const char* scriptMnemonic(uint32_t opcode) {
    if (opcode < 1 || opcode > SCRIPT_OPCODE_LAST)
        return nullptr;
    return MNEMONICS[opcode - 1].name;
}

uint32_t scriptOpcodeOf(const std::string& mnemonic) {
    for (const Mnemonic& row : MNEMONICS)
        if (mnemonic == row.name)
            return row.opcode;
    return 0;
}

bool assembleScript(const std::string& text, std::vector<uint32_t>& words, std::string& error) {
    words.clear();
    const std::vector<Token> tokens = tokensOf(text);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        uint32_t word = 0;
        if (!wordOf(tokens, i, word, error))
            return false;
        out.push_back(word);
    }
    out.push_back(SCRIPT_END_WORD);
    words = std::move(out);
    return true;
}

std::string disassembleScript(const std::vector<uint32_t>& words) {
    std::string text;
    const size_t count = !words.empty() && words.back() == SCRIPT_END_WORD ? words.size() - 1 : words.size();
    for (size_t i = 0; i < count; ++i)
        text += textOfWord(words[i]) + "\n";
    return text;
}

std::vector<uint8_t> scriptBytes(const std::vector<uint32_t>& words) {
    return encodeWords(words);
}

std::vector<uint8_t> encodeMisScripts(const MissionScriptFile& file) {
    ByteWriter out;
    out.writeU32(file.countOverride.value_or(static_cast<uint32_t>(file.slots.size())));
    for (const MissionScriptSlot& slot : file.slots) {
        std::vector<uint32_t> words = slot.words;
        if (slot.withoutEndWord && !words.empty() && words.back() == SCRIPT_END_WORD)
            words.pop_back();
        std::vector<uint8_t> bytes = scriptBytes(words);
        bytes.insert(bytes.end(), slot.strayBytes, static_cast<uint8_t>(STRAY_BYTE));
        out.writeU32(slot.lengthOverride.value_or(static_cast<uint32_t>(bytes.size())));
        out.writeBytes(bytes.data(), bytes.size());
    }
    return out.take();
}

bool writeMisScripts(const std::string& gameFolder, const MissionScriptFile& file, ExchangeCut cut,
                     std::string& error) {
    return writeExchangeFile(gameFolder, "mis_scripts", encodeMisScripts(file), cut, error);
}
