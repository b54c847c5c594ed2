// Placeholders of the land, until the land types besides houses and bridges are built.
#include "engine/text/tokenizer.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_type.h"

#include <cstring>

namespace {
constexpr char KEY_LEVEL[] = "level";

// What each type will read of its description besides "level": its sub-types and the settings of
// the type itself that its description may already give.
struct PendingTypeInfo {
    int32_t subTypes;
    const char* settings[4]; // keys besides "level"; null ends the list
    const char* settingPrefixes[2];
};

constexpr PendingTypeInfo PENDING_TYPES[LAND_TYPE_COUNT] = {
    /* unit */ {.subTypes = 4096, .settings = {}, .settingPrefixes = {}},
    /* fre */ {.subTypes = 1020, .settings = {}, .settingPrefixes = {}},
    /* trop */ {.subTypes = 256, .settings = {}, .settingPrefixes = {}},
    /* tree */ {.subTypes = 128, .settings = {"stolbnum"}, .settingPrefixes = {}},
    /* stand */ {.subTypes = 1020, .settings = {"preload"}, .settingPrefixes = {}},
    /* vor */ {.subTypes = 128, .settings = {}, .settingPrefixes = {}},
    /* cliff */ {.subTypes = 128, .settings = {"level1", "level2"}, .settingPrefixes = {}},
    /* dom */ {.subTypes = 0, .settings = {}, .settingPrefixes = {}},
    /* most */ {.subTypes = 0, .settings = {}, .settingPrefixes = {}},
    /* lay */ {.subTypes = 720, .settings = {}, .settingPrefixes = {}},
    /* zabor */ {.subTypes = 120, .settings = {}, .settingPrefixes = {}},
    // The pontoon's single stage is set by settings of the type.
    /* ponton */
    {.subTypes = 48, .settings = {"radius", "hp", "explosiontype"}, .settingPrefixes = {"onhit_", "ondmg_"}},
};

bool isPendingSetting(const PendingTypeInfo& info, const char* key) {
    for (const char* setting : info.settings) {
        if (setting != nullptr && std::strcmp(key, setting) == 0)
            return true;
    }
    for (const char* prefix : info.settingPrefixes) {
        if (prefix != nullptr && std::strncmp(key, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// A land type whose own class is not built yet: it reads its description's "level" and takes the
// rest of its description without keeping it, loads no graphics, places nothing (every record is
// clipped, so that the map state written back still holds it) and draws nothing.
class PendingLandType final : public LandType {
  public:
    PendingLandType(int32_t typeIndex) : LandType(LAND_TYPE_NAMES[typeIndex], typeIndex) {}

    int32_t subTypeCount() const override { return PENDING_TYPES[index].subTypes; }
    bool loadGraphics() override { return true; }
    void freeGraphics() override {}
    uint32_t makeObjectData(int32_t subType, uint8_t, uint8_t) override {
        return static_cast<uint32_t>(subType);
    }
    // Nothing of this type is ever on the map: its records come back through the clipped-land file.
    bool writeRecord(int32_t, int32_t, const LandObject&, LandObjectRecord&) override { return false; }
    LandObject* createAt(int32_t, int32_t, uint32_t, uint8_t) override { return nullptr; }
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t) override {
        writeClippedRecord(record);
        return nullptr;
    }
    void draw(int32_t, int32_t, LandObject&) override {}
    bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override {
        if (std::strcmp(key, KEY_LEVEL) == 0) {
            level = first < words.count ? words.intValue[first] : 0;
            return true;
        }
        return isPendingSetting(PENDING_TYPES[index], key);
    }
    // The values of sub-types are the type's own to check once it is built.
    bool parseSubTypeKey(const char*, const Tokenizer&, int32_t, int32_t) override { return true; }
};

PendingLandType g_pendingTypes[LAND_TYPE_COUNT] = {
    PendingLandType(LAND_UNIT),  PendingLandType(LAND_FRE),   PendingLandType(LAND_TROP),
    PendingLandType(LAND_TREE),  PendingLandType(LAND_STAND), PendingLandType(LAND_VOR),
    PendingLandType(LAND_CLIFF), PendingLandType(LAND_DOM),   PendingLandType(LAND_MOST),
    PendingLandType(LAND_LAY),   PendingLandType(LAND_ZABOR), PendingLandType(LAND_PONTON),
};
} // namespace

LandType& pendingLandType(int32_t index) {
    return g_pendingTypes[index];
}

// The crater land type is not built yet: an explosion leaves no crater.
void placeCrater(int32_t, int32_t, int32_t) {}
// Nor are its sprites loaded: it has none to lend.
bool craterSprite(int32_t, const SpriteFrame*&, const uint16_t*&) {
    return false;
}

// No image of a dead unit is kept on the map yet: there is no description to visit.
bool visitDeadUnitImageDescs(bool (*)(UnitDesc&)) {
    return true;
}
