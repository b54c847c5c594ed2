#pragma once
// Description keys as tables. Every class that reads statements keeps a constexpr table of its keys:
// the key text, the member it fills and how its words are read and scaled. One dispatcher reads a
// statement by such a table; the few keys that fit no word form name a helper of their own. A derived
// description class dispatches over its own table first and hands the keys it does not know to its
// base class's parser, so the tables of a class line are searched from the most derived down.
//
// "Word 2" is the first word after the key. Words the statement does not have read as 0 or as empty
// text unless the entry says how many words it needs.
#include "engine/text/tokenizer.h"
#include "game/view/sound_ref.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <variant>

// How the words of a key are read.
enum class KeyForm : uint8_t {
    INT,         // word 2 as an integer, limited to [low, high]
    FLAG,        // word 2: 0 stores 0, anything else 1
    INT_PAIR,    // words 2 and 3 as integers, each limited to [low, high], as a value pair; a pair
                 // whose spread does not fit 32 bits is refused
    REAL,        // word 2 as a real
    SCALED,      // word 2 as a real times scale, made an integer by the entry's rounding, saturated
    SCALED_PAIR, // words 2 and 3 read as SCALED, as a value pair refused as INT_PAIR's
    TEXT,        // word 2 as written, cut to the field and terminated
    FORBID_BITS, // word 2: 0 sets the entry's bits in the mask, anything else clears them
    NAME,        // word 2 looked up by the entry's lookup; a miss as the entry's miss rule says
    DESC,        // word 2 names a description, found by the entry's finder
    SOUND,       // a sound reference from word 2, with the entry's default volume
    PROTECTION,  // word 2 names a hit type, the words after it three pairs of blocked amounts
    SPECIAL,     // the entry's helper reads the statement
};

// How a scaled real becomes an integer.
enum class Rounding : uint8_t {
    TOWARD_ZERO,
    ADD_HALF, // 0.5 added before the cut: to nearest for values that are not negative
};

// What a NAME or PROTECTION key does when its lookup does not know the word (the lookup reports it).
enum class NameMiss : uint8_t {
    REFUSE,           // refuses the statement and changes nothing
    IGNORE,           // accepts the statement and changes nothing
    STORE,            // stores the entry's miss value and accepts the statement
    STORE_AND_REFUSE, // stores the entry's miss value and refuses the statement
};

// The answer of a key table to a statement.
enum class KeyAnswer : uint8_t {
    UNKNOWN_KEY, // not a key of the table: the next parser may know it
    ACCEPTED,
    REFUSED,
};

// A text field of a description, for TEXT keys: character arrays differ in type by their length.
template <class Owner> using TextField = std::span<char> (*)(Owner&);
template <class Owner, auto Field> std::span<char> textField(Owner& owner) {
    return owner.*Field;
}

// The member a key fills; std::monostate for SPECIAL keys, whose helper knows its members.
template <class Owner>
using KeyMember = std::variant<std::monostate, int32_t Owner::*, uint8_t Owner::*, uint16_t Owner::*,
                               uint32_t Owner::*, float Owner::*, ValuePair Owner::*, Desc * Owner::*,
                               SoundRef Owner::*, ProtectionTable Owner::*, TextField<Owner>>;

// A name lookup of word `index`: an index or value, MISC_TYPE_UNKNOWN or MISC_TYPE_NONE.
using NameLookup = int32_t (*)(const Tokenizer& words, int index);
template <int32_t (*Lookup)(const char*)> int32_t byName(const Tokenizer& words, int index) {
    return Lookup(words.lowerText[index]);
}

// Finds the description of a name; false (reported) when there is none to find.
using DescFinder = bool (*)(const char* name, Desc** result);

// Reports a statement with fewer words than needed; false then.
using WordCheck = bool (*)(const Tokenizer& words, int needed);

constexpr int32_t KEY_NO_LOW = std::numeric_limits<int32_t>::min();
constexpr int32_t KEY_NO_HIGH = std::numeric_limits<int32_t>::max();

// One key of a table. Only the fields of the key's form matter; the others keep their defaults.
template <class Owner> struct DescKey {
    const char* key;
    KeyForm form;
    int needs = 0; // words the statement must have, the key counted; 0: missing words read 0
    KeyMember<Owner> member{};
    int32_t low = KEY_NO_LOW; // INT, INT_PAIR
    int32_t high = KEY_NO_HIGH;
    float scale = 1.0f; // SCALED, SCALED_PAIR
    Rounding rounding = Rounding::TOWARD_ZERO;
    uint32_t bits = 0;                                               // FORBID_BITS
    NameLookup lookup = nullptr;                                     // NAME
    int32_t noneValue = MISC_TYPE_NONE;                              // NAME: what the lookup's "none" stores
    NameMiss miss = NameMiss::REFUSE;                                // NAME, PROTECTION
    int32_t missValue = MISC_TYPE_UNKNOWN;                           // NAME with STORE or STORE_AND_REFUSE
    DescFinder find = nullptr;                                       // DESC
    float volume = 0.0f;                                             // SOUND: the default volume
    bool (*special)(Owner& owner, const Tokenizer& words) = nullptr; // SPECIAL
};

// The defaults of a description's sound reference besides its volume: kept loaded, not forced, no
// delay.
constexpr int DESC_SOUND_PERMANENT = 1;
constexpr uint8_t DESC_SOUND_FORCED = 0;
constexpr uint32_t DESC_SOUND_DELAY = 0;

// A real as an integer, cut toward zero and saturated to 32 bits as the integers of the words are:
// "1e30" (or a word too large for a float, read as infinite) gives the largest value. What is not a
// number gives 0.
inline int32_t saturatedInt(float value) {
    // 2^31 is exact as a float; every float below it and at least -2^31 converts when cut.
    constexpr float TWO_POW_31 = 2147483648.0f;
    if (std::isnan(value))
        return 0;
    if (value >= TWO_POW_31)
        return std::numeric_limits<int32_t>::max();
    if (value < -TWO_POW_31)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A real times scale as an integer, rounded as said and saturated.
inline int32_t scaleReal(float value, float scale, Rounding rounding) {
    float product = value * scale;
    return saturatedInt(rounding == Rounding::ADD_HALF ? product + 0.5f : product);
}

// Copies the text into the field, cut to what it holds and terminated.
inline void copyText(std::span<char> field, const char* text) {
    size_t length = std::min(std::strlen(text), field.size() - 1);
    std::memcpy(field.data(), text, length);
    field[length] = '\0';
}

// A description's sound reference from word 2; false when it does not parse.
[[nodiscard]] bool readDescSound(SoundRef& sound, const Tokenizer& words, float volume);

// The finders of DESC keys.
[[nodiscard]] bool findExplosionOrNone(const char* name, Desc** result);
[[nodiscard]] bool findShot(const char* name, Desc** result);
[[nodiscard]] bool findAnimatOrNone(const char* name, Desc** result);

namespace desc_keys_detail {
constexpr bool sameText(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

template <class Owner, class T> constexpr bool holds(const DescKey<Owner>& entry) {
    return std::holds_alternative<T Owner::*>(entry.member);
}

template <class Owner> constexpr bool holdsInteger(const DescKey<Owner>& entry) {
    return holds<Owner, int32_t>(entry) || holds<Owner, uint8_t>(entry) || holds<Owner, uint32_t>(entry);
}

// Whether the entry's member and fields fit its form. (Whether a form's function is given cannot be
// asked at compile time: the address of a template's function is not a constant to compare.)
template <class Owner> constexpr bool fitsForm(const DescKey<Owner>& entry) {
    switch (entry.form) {
    case KeyForm::INT:
        return holdsInteger(entry) && entry.low <= entry.high;
    case KeyForm::FLAG:
        return holds<Owner, int32_t>(entry) || holds<Owner, uint8_t>(entry);
    case KeyForm::INT_PAIR:
        return holds<Owner, ValuePair>(entry) && entry.low <= entry.high;
    case KeyForm::SCALED_PAIR:
        return holds<Owner, ValuePair>(entry);
    case KeyForm::REAL:
        return holds<Owner, float>(entry);
    case KeyForm::SCALED:
        return holds<Owner, int32_t>(entry) || holds<Owner, ValuePair>(entry);
    case KeyForm::TEXT:
        return std::holds_alternative<TextField<Owner>>(entry.member);
    case KeyForm::FORBID_BITS:
        return holds<Owner, uint16_t>(entry) && entry.bits != 0 && entry.bits <= 0xFFFF;
    case KeyForm::NAME:
        return (holds<Owner, int32_t>(entry) || holds<Owner, uint8_t>(entry));
    case KeyForm::DESC:
        return holds<Owner, Desc*>(entry);
    case KeyForm::SOUND:
        return holds<Owner, SoundRef>(entry);
    case KeyForm::PROTECTION:
        return holds<Owner, ProtectionTable>(entry) &&
               (entry.miss == NameMiss::REFUSE || entry.miss == NameMiss::IGNORE);
    case KeyForm::SPECIAL:
        return std::holds_alternative<std::monostate>(entry.member);
    }
    return false;
}

template <class Owner> void storeInteger(Owner& owner, const KeyMember<Owner>& member, int32_t value) {
    if (auto* field = std::get_if<int32_t Owner::*>(&member))
        owner.** field = value;
    else if (auto* field = std::get_if<uint8_t Owner::*>(&member))
        owner.** field = static_cast<uint8_t>(value);
    else if (auto* field = std::get_if<uint16_t Owner::*>(&member))
        owner.** field = static_cast<uint16_t>(value);
    else if (auto* field = std::get_if<uint32_t Owner::*>(&member))
        owner.** field = static_cast<uint32_t>(value);
    else if (auto* field = std::get_if<ValuePair Owner::*>(&member))
        owner.** field = {value, 0}; // a single value kept as a pair without spread
}

template <class Owner> bool readName(const DescKey<Owner>& entry, Owner& owner, const Tokenizer& words) {
    int32_t value = entry.lookup(words, 1);
    if (value == MISC_TYPE_NONE) {
        storeInteger(owner, entry.member, entry.noneValue);
        return true;
    }
    if (value >= 0) {
        storeInteger(owner, entry.member, value);
        return true;
    }
    switch (entry.miss) {
    case NameMiss::REFUSE:
        return false;
    case NameMiss::IGNORE:
        return true;
    case NameMiss::STORE:
        storeInteger(owner, entry.member, entry.missValue);
        return true;
    case NameMiss::STORE_AND_REFUSE:
        storeInteger(owner, entry.member, entry.missValue);
        return false;
    }
    return false;
}

// Reads the statement of a key whose word count was checked.
template <class Owner> bool readKey(const DescKey<Owner>& entry, Owner& owner, const Tokenizer& words) {
    const KeyMember<Owner>& member = entry.member;
    switch (entry.form) {
    case KeyForm::INT:
        storeInteger(owner, member, std::clamp(words.intValue[1], entry.low, entry.high));
        return true;
    case KeyForm::FLAG:
        storeInteger(owner, member, words.intValue[1] != 0 ? 1 : 0);
        return true;
    case KeyForm::INT_PAIR:
        return makeValuePair(std::clamp(words.intValue[1], entry.low, entry.high),
                             std::clamp(words.intValue[2], entry.low, entry.high),
                             owner.*std::get<ValuePair Owner::*>(member));
    case KeyForm::REAL:
        owner.*std::get<float Owner::*>(member) = words.floatValue[1];
        return true;
    case KeyForm::SCALED:
        storeInteger(owner, member, scaleReal(words.floatValue[1], entry.scale, entry.rounding));
        return true;
    case KeyForm::SCALED_PAIR:
        return makeValuePair(scaleReal(words.floatValue[1], entry.scale, entry.rounding),
                             scaleReal(words.floatValue[2], entry.scale, entry.rounding),
                             owner.*std::get<ValuePair Owner::*>(member));
    case KeyForm::TEXT:
        copyText(std::get<TextField<Owner>>(member)(owner), words.text[1]);
        return true;
    case KeyForm::FORBID_BITS: {
        uint16_t& mask = owner.*std::get<uint16_t Owner::*>(member);
        auto bits = static_cast<uint16_t>(entry.bits);
        mask = static_cast<uint16_t>(words.intValue[1] == 0 ? mask | bits : mask & ~bits);
        return true;
    }
    case KeyForm::NAME:
        return readName(entry, owner, words);
    case KeyForm::DESC:
        return entry.find(words.lowerText[1], &(owner.*std::get<Desc * Owner::*>(member)));
    case KeyForm::SOUND:
        return readDescSound(owner.*std::get<SoundRef Owner::*>(member), words, entry.volume);
    case KeyForm::PROTECTION:
        return parseProtectionRow(1, words, owner.*std::get<ProtectionTable Owner::*>(member)) ||
               entry.miss == NameMiss::IGNORE;
    case KeyForm::SPECIAL:
        return entry.special(owner, words);
    }
    return false;
}
} // namespace desc_keys_detail

// Whether every entry fits its form and no key is listed twice; tables are checked by static_assert.
template <class Owner, size_t N> constexpr bool keyTableIsValid(const DescKey<Owner> (&table)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (!desc_keys_detail::fitsForm(table[i]))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (desc_keys_detail::sameText(table[i].key, table[j].key))
                return false;
    }
    return true;
}

// Reads a statement whose key is `key` by the table: UNKNOWN_KEY when the table has no such key.
// A statement with fewer words than its key needs is refused after haveWords reported it.
template <class Owner>
KeyAnswer dispatchKey(std::span<const DescKey<Owner>> table, Owner& owner, const char* key,
                      const Tokenizer& words, WordCheck haveWords) {
    for (const DescKey<Owner>& entry : table) {
        if (std::strcmp(entry.key, key) != 0)
            continue;
        if (entry.needs > 0 && !haveWords(words, entry.needs))
            return KeyAnswer::REFUSED;
        return desc_keys_detail::readKey(entry, owner, words) ? KeyAnswer::ACCEPTED : KeyAnswer::REFUSED;
    }
    return KeyAnswer::UNKNOWN_KEY;
}

template <class Owner, size_t N>
KeyAnswer dispatchKey(const DescKey<Owner> (&table)[N], Owner& owner, const char* key, const Tokenizer& words,
                      WordCheck haveWords) {
    return dispatchKey(std::span<const DescKey<Owner>>(table), owner, key, words, haveWords);
}

// The table's answer, or the next parser's when the table does not know the key.
template <class Next> bool answerOr(KeyAnswer answer, Next&& next) {
    return answer == KeyAnswer::UNKNOWN_KEY ? next() : answer == KeyAnswer::ACCEPTED;
}
