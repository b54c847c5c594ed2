// The mission scripts' side of the capture-the-flags mode: the arrivals at the players' start entry
// points, and the flag groups with the rewards a capture brings. Script values come from the map of
// the peer that hosted the game; every peer runs the same scripts on the same tables, so a value out of
// range is refused alike everywhere, and only its error box is the local machine's.
#include "engine/log/error_box.h"
#include "engine/text/text.h"
#include "game/flow/flags_mode_local.h"
#include "game/flow/flow.h"
#include "game/flow/support_entry.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr const char* FLAGS_ERROR_TITLE = "CGAME_FLAGS";
constexpr const char* DUPLICATE_MASK = "dupmask %X,%X";
// Language texts of the script errors. Each is a format whose integer conversions show the values.
constexpr uint32_t TEXT_TOO_MANY_SUPPORT = 151;
constexpr uint32_t TEXT_TOO_MANY_PLANES = 152;
constexpr uint32_t TEXT_TOO_MANY_ALLOWANCES = 153;
constexpr uint32_t TEXT_TOO_MANY_PHRASES = 154;
constexpr uint32_t TEXT_TOO_MANY_GROUPS = 155;
constexpr uint32_t TEXT_FLAG_NEAR_EDGE = 158; // value: the flag number
constexpr uint32_t TEXT_ENTRY_CONFLICT = 159;
constexpr uint32_t TEXT_ENTRY_ABSENT = 160;
// The nation each of the script's five support numbers stands for, in the script's order.
constexpr uint8_t SUPPORT_NATION_ORDER[FLAG_NATIONS] = {4, 0, 2, 3, 1};
constexpr int32_t NO_GROUP = -1;

// The language text with its integer conversions (%d, %i, %u, %x, %X, with flags and a width) showing
// the values in turn. The text is data: any other conversion is copied as it stands, and a conversion
// without a value left shows nothing.
std::string formatText(const char* format, std::initializer_list<uint32_t> values) {
    std::string out;
    const uint32_t* next = values.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char* conversion = p + 1;
        while (*conversion != '\0' && std::string_view("-+ #0123456789").find(*conversion) != std::string_view::npos)
            ++conversion;
        const char kind = *conversion;
        if (kind == '%' && conversion == p + 1) {
            out += '%';
            p = conversion;
        } else if (kind == 'd' || kind == 'i' || kind == 'u' || kind == 'x' || kind == 'X') {
            if (next != values.end()) {
                const uint32_t value = *next++;
                char digits[16];
                if (kind == 'x')
                    std::snprintf(digits, sizeof digits, "%x", value);
                else if (kind == 'X')
                    std::snprintf(digits, sizeof digits, "%X", value);
                else if (kind == 'u')
                    std::snprintf(digits, sizeof digits, "%u", value);
                else
                    std::snprintf(digits, sizeof digits, "%d", static_cast<int32_t>(value));
                out += digits;
            }
            p = conversion;
        } else {
            out += '%';
        }
    }
    return out;
}

// A script error of the mode: its language text with the values, under the mode's title. A text the
// language files lack is named by number.
void reportText(uint32_t textId, std::initializer_list<uint32_t> values = {}) {
    const char* text = gameTexts != nullptr && textId < gameTextCount ? gameTexts[textId] : nullptr;
    std::string message;
    if (text != nullptr) {
        message = formatText(text, values);
    } else {
        message = "text " + std::to_string(textId);
        for (const uint32_t value : values)
            message += " " + std::to_string(value);
    }
    showError(FLAGS_ERROR_TITLE, "%s", message.c_str());
}

// The flags that stand on the map: the set mission objects among the first 32.
uint32_t flagsOnMap() {
    uint32_t mask = 0;
    for (int32_t f = 0; f < FLAG_COUNT; ++f)
        if (g_misObjects[f].isSet())
            mask |= 1u << static_cast<uint32_t>(f);
    return mask;
}

bool isSupportNumber(int32_t number) {
    return number >= 0 && number < SUPPORT_ENTRY_COUNT;
}

bool areSupportNumbers(const int32_t (&support)[FLAG_NATIONS]) {
    for (const int32_t number : support)
        if (!isSupportNumber(number))
            return false;
    return true;
}

bool isPlaneGroup(int32_t group) {
    return group >= 0 && group < PLANE_GROUP_COUNT;
}

// The script's support number for a nation; -1 for a nation it gives none.
int32_t supportForNation(const int32_t (&support)[FLAG_NATIONS], uint8_t nation) {
    for (int32_t k = 0; k < FLAG_NATIONS; ++k)
        if (SUPPORT_NATION_ORDER[k] == nation)
            return support[k];
    return -1;
}

// The group of a script call: the one of exactly this mask, or a new one. NO_GROUP, reported, when the
// mask names no flag, overlaps another group's or no group is left.
int32_t findGroup(CGameFlags& mode, uint32_t mask, int32_t entry) {
    if ((mask & flagsOnMap()) == 0) {
        reportText(TEXT_TOO_MANY_GROUPS);
        return NO_GROUP;
    }
    for (int32_t g = 0; g < mode.groupCount; ++g) {
        FlagGroup& group = mode.groups[g];
        if (group.flagMask == mask) {
            if (entry != FLAG_ENTRY_NOT_GIVEN && entry != group.entry) {
                reportText(TEXT_ENTRY_CONFLICT);
                group.entry = FLAG_ENTRY_CONFLICT;
            }
            return g;
        }
        if ((group.flagMask & mask) != 0) {
            showError(FLAGS_ERROR_TITLE, DUPLICATE_MASK, group.flagMask, mask);
            return NO_GROUP;
        }
    }
    if (mode.groupCount >= FLAG_GROUP_COUNT) {
        reportText(TEXT_TOO_MANY_GROUPS);
        return NO_GROUP;
    }
    const int32_t g = mode.groupCount++;
    mode.groups[g] = FlagGroup{};
    mode.groups[g].flagMask = mask;
    if (entry != FLAG_ENTRY_NOT_GIVEN) {
        const bool present = entry >= 0 && entry < ENTRY_POINT_COUNT && g_entryPoints[entry].width != 0;
        if (present)
            mode.groups[g].entry = entry;
        else
            reportText(TEXT_ENTRY_ABSENT);
    }
    return g;
}

} // namespace

void CGameFlags::startArrivals(const int32_t (&support)[5], int32_t delay) {
    if (!areSupportNumbers(support)) {
        reportText(TEXT_TOO_MANY_SUPPORT);
        return;
    }
    for (uint32_t p = 0; p < static_cast<uint32_t>(GAME_STAT_PLAYERS); ++p) {
        const uint8_t kind = players[p].kind;
        const int32_t number = supportForNation(support, players[p].nation);
        if ((kind == PLAYER_HUMAN || kind == PLAYER_COMPUTER) && number >= 0)
            flagArrival(p, Support::table[number], entryOfPlayer[p], delay);
    }
    // Arrivals and captures need room around the flags.
    for (int32_t g = 0; g < groupCount; ++g)
        for (int32_t f = 0; f < FLAG_COUNT; ++f)
            if ((groups[g].flagMask >> f & 1u) != 0 && !isInsideMargin(g_misObjects[f].x, g_misObjects[f].y))
                reportText(TEXT_FLAG_NEAR_EDGE, {static_cast<uint32_t>(f)});
}

void CGameFlags::scriptFlagSupport(uint32_t mask, const int32_t (&support)[5], int32_t delay, int32_t entry) {
    if (!areSupportNumbers(support)) {
        reportText(TEXT_TOO_MANY_SUPPORT);
        return;
    }
    const int32_t g = findGroup(*this, mask, entry);
    if (g == NO_GROUP)
        return;
    FlagGroup& group = groups[g];
    if (group.supportCount >= FLAG_SUPPORT_CALLS) {
        reportText(TEXT_TOO_MANY_SUPPORT);
        return;
    }
    const int32_t call = group.supportCount++;
    for (int32_t k = 0; k < FLAG_NATIONS; ++k) {
        SupportEntry* entryOfNation = Support::table[support[k]];
        // The group is one more user of the entry: the table may let go of it (carried forces take the
        // number) while a capture can still bring it.
        if (entryOfNation != nullptr)
            ++entryOfNation->useCount;
        group.support[call][SUPPORT_NATION_ORDER[k]] = entryOfNation;
    }
    group.supportDelay[call] = static_cast<uint32_t>(delay < 0 ? 0 : delay);
}

void CGameFlags::scriptFlagPairA(uint32_t mask, int32_t count, int32_t planeGroup) {
    if (!isPlaneGroup(planeGroup) || count < 0 || static_cast<uint32_t>(count) > PLANE_GROUP_SAVE_MOST) {
        reportText(TEXT_TOO_MANY_PLANES);
        return;
    }
    const int32_t g = findGroup(*this, mask, FLAG_ENTRY_NOT_GIVEN);
    if (g == NO_GROUP)
        return;
    FlagGroup& group = groups[g];
    if (group.planeCount >= FLAG_PAIRS) {
        reportText(TEXT_TOO_MANY_PLANES);
        return;
    }
    group.planes[group.planeCount++] = {static_cast<uint32_t>(planeGroup), static_cast<uint32_t>(count)};
}

void CGameFlags::scriptFlagPairB(uint32_t mask, int32_t count, int32_t planeGroup) {
    if (!isPlaneGroup(planeGroup)) {
        reportText(TEXT_TOO_MANY_ALLOWANCES);
        return;
    }
    const int32_t g = findGroup(*this, mask, FLAG_ENTRY_NOT_GIVEN);
    if (g == NO_GROUP)
        return;
    FlagGroup& group = groups[g];
    if (group.allowanceCount >= FLAG_PAIRS) {
        reportText(TEXT_TOO_MANY_ALLOWANCES);
        return;
    }
    group.allowance[group.allowanceCount++] = {static_cast<uint32_t>(planeGroup),
                                               static_cast<uint32_t>(count)};
}

void CGameFlags::scriptFlagValue(uint32_t mask, int32_t phrase) {
    if (phrase < 0 || missionPhrase(static_cast<uint32_t>(phrase)) == nullptr) {
        reportText(TEXT_TOO_MANY_PHRASES);
        return;
    }
    const int32_t g = findGroup(*this, mask, FLAG_ENTRY_NOT_GIVEN);
    if (g == NO_GROUP)
        return;
    FlagGroup& group = groups[g];
    if (group.phraseCount >= FLAG_PHRASES) {
        reportText(TEXT_TOO_MANY_PHRASES);
        return;
    }
    group.phrases[group.phraseCount++] = static_cast<uint32_t>(phrase);
}

void CGameFlags::setCaptureRule() {
    options.optionBits |= FLAGS_OPTION_REPEAT;
}
