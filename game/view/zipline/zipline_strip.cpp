// The strip of zipline windows: built from the interface's occupant list, kept as a list of the
// windows made, and rebuilt only when what it shows would change.
#include "draw/sprite_frame.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/interface/interface_state.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/zipline/zipline_strips.h"
#include "game/view/zipline/zipline_window.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t SKILL_FULL = 32768;
constexpr int32_t SKILL_INFLUENCED_FLOOR = 3277;
// The unit's own window is three strip units wide; an occupant of a moving kind two.
constexpr int32_t SELF_WIDTH_UNITS = 3;
// The input mode takes the occupant windows' events up to this id offset.
constexpr int32_t OCCUPANT_WINDOWS_MAX = 255;

// What one window shows, to tell whether the strip must be built again.
struct ZiplineContent {
    OccupantInfo info{};
    uint32_t badge = 0;
    const char* title = nullptr;
    int64_t buildingHealth = 0;
    int64_t buildingSpan = 0;

    bool operator==(const ZiplineContent& other) const {
        const OccupantInfo& a = info;
        const OccupantInfo& b = other.info;
        return a.desc == b.desc && a.health == b.health && a.skill == b.skill && a.rawSkill == b.rawSkill &&
               a.ammo1 == b.ammo1 && a.ammo2 == b.ammo2 && a.morale == b.morale && a.id == b.id &&
               a.selectionGroup == b.selectionGroup && a.link == b.link && badge == other.badge &&
               title == other.title && buildingHealth == other.buildingHealth &&
               buildingSpan == other.buildingSpan;
    }
};

struct StripState {
    std::vector<Zipline*> windows; // the unit's own window first
    std::vector<ZiplineContent> shown;
    const Unit* lead = nullptr;
    bool picked = false; // the interface had a picked occupant when the strip was drawn
};
StripState g_strip;

// The unit's skill as the panel shows it: under an officer's influence at least 3277, plus half.
int32_t shownSkill(const Unit& unit) {
    const int32_t s = unit.experience;
    if (unit.officerInfluence() == 0)
        return s;
    return std::min(SKILL_FULL, std::max(SKILL_INFLUENCED_FLOOR, s) + s / 2);
}

ZiplineContent unitContent(Unit& unit) {
    ZiplineContent content;
    content.info.desc = unit.desc;
    content.info.health = unit.health;
    content.badge = ZIPLINE_BADGE_SELF;
    BuildingStripInfo building;
    if (unit.desc->hasFlag(UDF_HOUSE) && unit.buildingStripInfo(building)) {
        content.badge |= building.houseIndex & ZIPLINE_BADGE_PLACE_MASK;
        if (building.abandoned)
            content.badge |= ZIPLINE_BADGE_ABANDONED;
        content.title = building.name;
        content.buildingHealth = building.barHealth;
        content.buildingSpan = building.barSpan;
        return content;
    }
    content.title = unit.desc->shortName;
    content.info.skill = static_cast<uint16_t>(shownSkill(unit));
    content.info.rawSkill = unit.experience;
    content.info.ammo1 = unit.ammo1;
    content.info.ammo2 = unit.ammo2;
    content.info.selectionGroup = unit.selectionGroup;
    content.info.morale = unit.morale;
    return content;
}

// What the strip would show now: nothing without a lead unit or occupants.
std::vector<ZiplineContent> wantedContents() {
    std::vector<ZiplineContent> contents;
    const InterfaceSummary& summary = InterfaceState::summary();
    Unit* lead = summary.leadUnit;
    const OccupantInfo* occupants = InterfaceState::occupants();
    const int32_t count = std::min(summary.occupantCount, OCCUPANT_WINDOWS_MAX);
    if (lead == nullptr || lead->desc == nullptr || occupants == nullptr || count <= 0)
        return contents;
    contents.push_back(unitContent(*lead));
    for (int32_t k = 0; k < count; ++k) {
        ZiplineContent content;
        content.info = occupants[k];
        content.badge = static_cast<uint32_t>(lead->occupantPlaceTag(occupants[k].id));
        contents.push_back(content);
    }
    return contents;
}

void removeStrip() {
    for (Zipline* window : g_strip.windows)
        Zipline::dispose(window);
    g_strip.windows.clear();
    g_strip.shown.clear();
    g_strip.lead = nullptr;
}

// A window of the strip on the screen; false when it cannot be made.
bool openWindow(const ZiplineContent& content, uint32_t id, const PixelRect& rect, int32_t layer, Unit& lead) {
    Zipline* window = Zipline::make();
    if (window == nullptr)
        return false;
    window->info = content.info;
    window->badge = content.badge;
    window->title = content.title;
    window->building = (content.badge & ZIPLINE_BADGE_SELF) != 0 && content.buildingSpan != 0;
    window->buildingHealth = content.buildingHealth;
    window->buildingSpan = content.buildingSpan;
    if ((content.badge & ZIPLINE_BADGE_SELF) != 0)
        (void)lead.statusInfo(window->status);
    else
        window->status = ziplineStatus(content.info);
    if (!window->create(id, rect, layer, 0, 0)) {
        Zipline::dispose(window);
        return false;
    }
    g_strip.windows.push_back(window);
    return true;
}

void buildStrip(const std::vector<ZiplineContent>& contents) {
    removeStrip();
    Unit* lead = InterfaceState::summary().leadUnit;
    const SpriteFrame* unitIcon = iconPicture(ZIPLINE_ICON_UNIT);
    if (contents.empty() || lead == nullptr || unitIcon == nullptr)
        return;
    const SpriteFrameHeader unitSize = readSpriteFrameHeader(unitIcon->header);
    const int32_t w = unitSize.width;
    const int32_t h = unitSize.height;
    if (w <= 0 || h <= 0)
        return;
    g_strip.lead = lead;
    g_strip.shown = contents;
    g_strip.picked = InterfaceState::summary().selectedOccupant >= 0;
    if (!openWindow(contents[0], WINDOW_ID_ZIPLINE, {0, 0, SELF_WIDTH_UNITS * w - 1, h - 1}, LAYER_ZIPLINE, *lead))
        return;
    const int32_t screenWidth = Screen::width();
    int32_t x = SELF_WIDTH_UNITS * w;
    int32_t y = 0;
    for (size_t k = 1; k < contents.size(); ++k) {
        const UnitDesc* desc = contents[k].info.desc;
        const int32_t width = desc != nullptr && desc->hasFlag(UDF_MOVING) ? 2 * w : w;
        // A window that does not fit starts the next line, left of the screen by what it lacked.
        if (x + width > screenWidth) {
            x -= screenWidth;
            y += h;
        }
        const auto index = static_cast<int32_t>(k - 1);
        if (!openWindow(contents[k], WINDOW_ID_ZIPLINE + 1 + static_cast<uint32_t>(index),
                        {x, y, x + width - 1, y + h - 1}, LAYER_ZIPLINE_OCCUPANT + index, *lead))
            return;
        x += width;
    }
}

} // namespace

void createZiplines(bool show) {
    if (!show) {
        removeStrip();
        return;
    }
    buildStrip(wantedContents());
}

void refreshZiplines() {
    const std::vector<ZiplineContent> wanted = wantedContents();
    const bool picked = InterfaceState::summary().selectedOccupant >= 0;
    if (wanted.empty()) {
        if (!g_strip.windows.empty())
            removeStrip();
        return;
    }
    if (wanted == g_strip.shown && InterfaceState::summary().leadUnit == g_strip.lead &&
        picked == g_strip.picked && !g_strip.windows.empty())
        return;
    buildStrip(wanted);
}

int32_t ziplineWindowCount() {
    return static_cast<int32_t>(g_strip.windows.size());
}
