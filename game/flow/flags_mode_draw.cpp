// The capture-the-flags mode on the local player's screen: every flag of a group and its base in the
// map view's draw queue, the flag coloured by its group while the local side may still capture it and
// overlaid by the side that holds it, the group under the pointer, and the panel's flag commands (the
// marker chat line and the list of what a group's capture brings). Nothing here changes the battle.
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/flow/support_entry.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <vector>

namespace {

// The files of the flag animation description, in the order it lists them: the flag, its base, then
// for each side 0..3 the overlay of a flag that side holds as the local side sees it when it is its own
// side, and when it is an enemy's.
constexpr int32_t FLAG_FILE_FLAG = 0;
constexpr int32_t FLAG_FILE_BASE = 1;
constexpr int32_t FLAG_FILE_OVERLAYS = 2; // + 2 * side: own; + 1: enemy

// A queued game-mode item's id: the flag number for the flag, FLAG_ITEM_BASE + flag number for its base.
constexpr uint16_t FLAG_ITEM_BASE = 64;
// The base lies on the ground, the flag stands among the units, sorted by the row of its foot.
constexpr uint16_t FLAG_ITEM_LAYERS = 1u << FLIST_LAYER_TANK;
constexpr uint16_t BASE_ITEM_LAYERS = 1u << FLIST_LAYER_LAY;
// Planes marked where a flag picture will be drawn: restored and presented now and again next frame,
// so that a picture that moves or goes away leaves nothing behind.
constexpr uint32_t FLAG_QUEUE_PLANES = 0x58;
// The colour block of a flag whose group the local side may no longer capture; a group g draws in
// block g + 1.
constexpr int32_t FLAG_BLOCK_PLAIN = 0;

// The pointer is on a group when a flag of it lies at an octagonal distance below this from the cell.
constexpr int32_t FLAG_HOVER_DISTANCE = 5;

// The panel's flag commands: only the left press on the minimap does something.
constexpr int32_t FLAG_COMMAND_LEFT_PRESS = 1;
// The marker a Ctrl press on the minimap sends to the own side while no chat line is open.
constexpr const char* FLAG_MARKER_TEXT = "!";

// Language texts of a group's reward list: the units heading, one line per unit description (value 2
// the count, value 3 the description's name as a text value), the planes heading, and one line per
// plane group (121 + plane group, value 2 the planes).
constexpr uint32_t TEXT_FLAG_UNITS = 118;
constexpr uint32_t TEXT_FLAG_UNIT_LINE = 119;
constexpr uint32_t TEXT_FLAG_PLANES = 120;
constexpr uint32_t TEXT_FLAG_PLANE_GROUP = 121;

// One picture of a queued flag item: a frame of a file of the flag animation in a colour block.
struct FlagPicture {
    const AniFile* file = nullptr;
    int32_t frame = 0;
    int32_t colourBlock = FLAG_BLOCK_PLAIN;
};
// A flag item has its flag and at most one overlay; a base item its base.
constexpr int32_t FLAG_PICTURES_MOST = 2;

// File k of the flag animation when it has frames to show; null otherwise.
const AniFile* flagFile(const AnimatDesc* animation, int32_t k) {
    if (animation == nullptr || k < 0 || k >= animation->fileCount || k >= ANIMAT_MAX_FILES)
        return nullptr;
    const AniFile* file = animation->files[k];
    return file != nullptr && file->frameCount > 0 ? file : nullptr;
}

uint8_t localSide() {
    return Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) ? players[Net::localPlayer].side
                                                                  : SIDE_NOBODY;
}

bool localSideMayCapture(const FlagGroup& group) {
    const uint8_t side = localSide();
    return side < FLAG_SIDE_COUNT && ((group.allowedSides >> side) & 1u) != 0;
}

// The group of a flag when the flag is bound to one; -1 otherwise.
int32_t boundGroup(const CGameFlags& mode, int32_t flag) {
    if (flag < 0 || flag >= FLAG_COUNT)
        return -1;
    const int32_t group = mode.groupOfFlag[flag];
    return group >= 0 && group < std::min(mode.groupCount, FLAG_GROUP_COUNT) ? group : -1;
}

// The pictures of a queued item (flag or base) at the phase it was queued with; how many.
int32_t itemPictures(const CGameFlags& mode, uint16_t id, uint16_t phase,
                     FlagPicture (&pictures)[FLAG_PICTURES_MOST]) {
    const bool isBase = id >= FLAG_ITEM_BASE;
    const int32_t flag = isBase ? id - FLAG_ITEM_BASE : id;
    const int32_t group = boundGroup(mode, flag);
    if (group < 0)
        return 0;
    // Each picture runs the same phase; a shorter file wraps within its own frames.
    auto pictureOf = [phase](const AniFile* file, int32_t block) {
        return FlagPicture{file, phase % file->frameCount, block};
    };
    int32_t count = 0;
    if (isBase) {
        if (const AniFile* base = flagFile(mode.flagAnimation, FLAG_FILE_BASE))
            pictures[count++] = pictureOf(base, FLAG_BLOCK_PLAIN);
        return count;
    }
    const AniFile* flagPicture = flagFile(mode.flagAnimation, FLAG_FILE_FLAG);
    if (flagPicture == nullptr)
        return 0;
    const int32_t block = localSideMayCapture(mode.groups[group]) ? group + 1 : FLAG_BLOCK_PLAIN;
    pictures[count++] = pictureOf(flagPicture, block);
    const int32_t holder = mode.sideOfFlag[flag];
    if (holder >= 0 && holder < FLAG_SIDE_COUNT) {
        const int32_t overlay = FLAG_FILE_OVERLAYS + 2 * holder + (holder == localSide() ? 0 : 1);
        if (const AniFile* file = flagFile(mode.flagAnimation, overlay))
            pictures[count++] = pictureOf(file, FLAG_BLOCK_PLAIN);
    }
    return count;
}

// Whether a view point lies where the draw queue takes things: near enough to the view that its
// 16-bit screen fields hold it.
bool nearView(int32_t x, int32_t y) {
    return x >= -FLIST_REACH_LEFT && x < MapView::width() + FLIST_REACH_RIGHT && y >= -FLIST_REACH_UP &&
           y < MapView::height() + FLIST_REACH_DOWN;
}

// Queues an item of a flag (or its base) at a view point and marks where its pictures will be drawn.
void queueFlagItem(const CGameFlags& mode, uint16_t id, uint16_t layers, int32_t x, int32_t y,
                   uint16_t phase) {
    FlagPicture pictures[FLAG_PICTURES_MOST];
    const int32_t count = itemPictures(mode, id, phase, pictures);
    if (count == 0)
        return;
    FListItem item;
    item.flags = layers;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.row = static_cast<int16_t>(y);
    item.id = id;
    item.extra = phase;
    if (FList::add(item, FLIST_GAME_ITEM) == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        MapView::markEffectFrame(*pictures[i].file, pictures[i].frame, x, y, FLAG_QUEUE_PLANES);
}

// Posts a language text of the reward list with the local player as value 1 and the further values.
void postListText(uint32_t textId, uint32_t value2 = 0, uint32_t value3 = 0) {
    if (gameTexts == nullptr || textId >= gameTextCount || gameTexts[textId] == nullptr)
        return;
    messageLog.values[1] = Net::localPlayer;
    messageLog.values[2] = value2;
    messageLog.values[3] = value3;
    messageLog.addf(-1, -1, "%s", gameTexts[textId]);
}

struct DescCount {
    const UnitDesc* desc;
    uint32_t count;
};

void countDesc(std::vector<DescCount>& counts, const UnitDesc* desc) {
    if (desc == nullptr)
        return;
    for (DescCount& entry : counts)
        if (entry.desc == desc) {
            ++entry.count;
            return;
        }
    counts.push_back({desc, 1});
}

// The units the group's support calls bring for a nation, each description with its count in the
// order they first come: every line's unit and its passengers (a crew comes with its vehicle).
std::vector<DescCount> supportUnits(const FlagGroup& group, uint8_t nation) {
    std::vector<DescCount> counts;
    if (nation >= FLAG_NATIONS)
        return counts;
    const int32_t calls = std::clamp(group.supportCount, 0, FLAG_SUPPORT_CALLS);
    for (int32_t call = 0; call < calls; ++call) {
        const SupportEntry* entry = group.support[call][nation];
        if (entry == nullptr)
            continue;
        for (const SupportUnitLine& line : entry->lines) {
            countDesc(counts, line.desc);
            for (const SupportMember& passenger : line.passengers)
                countDesc(counts, passenger.desc);
        }
    }
    return counts;
}

// What the group's capture brings the local player: its support units, then its planes per plane group.
void listGroupRewards(const FlagGroup& group) {
    if (Net::localPlayer >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    postListText(TEXT_FLAG_UNITS);
    for (const DescCount& entry : supportUnits(group, players[Net::localPlayer].nation))
        postListText(TEXT_FLAG_UNIT_LINE, entry.count, MessageLog::textValue(entry.desc->displayName));
    postListText(TEXT_FLAG_PLANES);
    uint64_t planes[PLANE_GROUP_COUNT] = {};
    const int32_t rewards = std::clamp(group.planeCount, 0, FLAG_PAIRS);
    for (int32_t i = 0; i < rewards; ++i)
        if (group.planes[i].planeGroup < static_cast<uint32_t>(PLANE_GROUP_COUNT))
            planes[group.planes[i].planeGroup] += group.planes[i].value;
    for (uint32_t planeGroup = 0; planeGroup < static_cast<uint32_t>(PLANE_GROUP_COUNT); ++planeGroup)
        if (planes[planeGroup] != 0)
            postListText(TEXT_FLAG_PLANE_GROUP + planeGroup,
                         static_cast<uint32_t>(std::min<uint64_t>(planes[planeGroup], UINT32_MAX)));
}

} // namespace

void CGameFlags::invalidateView() {
    // The phase is the flag file's: the base and the overlays keep step with the flag.
    const AniFile* flag = flagFile(flagAnimation, FLAG_FILE_FLAG);
    if (flag == nullptr)
        return;
    const auto phase = static_cast<uint16_t>(session.tickCount % static_cast<uint32_t>(flag->frameCount));
    constexpr int32_t half = MAP_CELL_PIXELS / 2;
    for (int32_t f = 0; f < FLAG_COUNT; ++f) {
        const MisObject& point = g_misObjects[f];
        if (boundGroup(*this, f) < 0 || !point.isSet())
            continue;
        // The flag stands in the middle of its cell.
        const int32_t px = point.x * MAP_CELL_PIXELS + half;
        const int32_t py = point.y * MAP_CELL_PIXELS + half;
        const int32_t x = px - py - MapView::originX();
        const int32_t y = ((px + py) >> 1) - MapView::originY();
        if (!nearView(x, y))
            continue;
        queueFlagItem(*this, static_cast<uint16_t>(FLAG_ITEM_BASE + f), BASE_ITEM_LAYERS, x, y, phase);
        queueFlagItem(*this, static_cast<uint16_t>(f), FLAG_ITEM_LAYERS, x, y, phase);
    }
}

void CGameFlags::drawOnMap(FListItem& item) {
    FlagPicture pictures[FLAG_PICTURES_MOST];
    const int32_t count = itemPictures(*this, item.id, item.extra, pictures);
    for (int32_t i = 0; i < count; ++i) {
        const FlagPicture& picture = pictures[i];
        MapView::drawEffectFrame(*picture.file, picture.frame, item.x, item.y, item.row, picture.colourBlock);
        MapView::markEffectFrame(*picture.file, picture.frame, item.x, item.y, picture.file->markMode);
    }
}

int32_t CGameFlags::flagAt(int32_t x, int32_t y) {
    int32_t found = -1;
    const int32_t count = std::clamp(groupCount, 0, FLAG_GROUP_COUNT);
    // Where flags of several groups are near, the last group in group order is the one meant.
    for (int32_t g = 0; g < count; ++g)
        for (int32_t f = 0; f < FLAG_COUNT; ++f) {
            const MisObject& point = g_misObjects[f];
            if (((groups[g].flagMask >> f) & 1u) == 0 || !point.isSet())
                continue;
            if (octagonalDistance(point.x - x, point.y - y) < FLAG_HOVER_DISTANCE) {
                found = g;
                break;
            }
        }
    if (found != hoveredGroup) {
        hoveredGroup = found;
        // The frames of the hovered group's crosses change.
        Minimap::invalidate();
    }
    return found;
}

void CGameFlags::panelFlagCommand(int32_t kind, int32_t x, int32_t y) {
    if (kind != FLAG_COMMAND_LEFT_PRESS)
        return;
    const uint8_t keys = InterfaceState::modifierKeys();
    if ((keys & MODIFIER_CTRL) != 0 && !ChatInput::isOpen())
        sendChat(Net::CHAT_ALLIES, static_cast<uint16_t>(x), static_cast<uint16_t>(y), FLAG_MARKER_TEXT);
    if ((keys & MODIFIER_ALT) != 0 && hoveredGroup >= 0 &&
        hoveredGroup < std::min(groupCount, FLAG_GROUP_COUNT))
        listGroupRewards(groups[hoveredGroup]);
}
