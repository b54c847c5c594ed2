#pragma once
// Land types: everything that stands on the ground without being a unit (bridges, houses, fences,
// trees, craters, cliffs, rubble, pontoons, images of dead units) is a land object whose behaviour
// belongs to one of exactly twelve land types. Each type is a class with one instance, found by its
// index (the type byte of a LandObject). A type reads its own description file "land\<name>" and its
// own graphics, places its objects from the map's records, writes them back, and answers the map's
// questions: what a landing shot hits, what a unit entering the cell does, what happens when the cell
// is destroyed or its visibility changes, and how to draw the object.
//
// Description files: a line "<key> default <values>" applies to every sub-type, "<key> type <class>
// <values>" to the sub-types of a class, "<key> obj <sub-type> <values>" to one sub-type; these are
// kept and applied after the graphics are loaded, so that only loaded sub-types take values. Any other
// line "<key> <values>" is a setting of the type itself, applied at once.
#include "game/view/sound_ref.h"
#include "game/world/land/land_object_list.h"
#include "game/world/land/land_object_record.h"
#include "game/world/land/land_types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Desc;
class Unit;
struct Shot;
struct Tokenizer;

constexpr const char* LAND_BASE_TAG = "LAND_BASE";
constexpr const char* LAND_DESCDATA_TAG = "LAND_DESCDATA";
constexpr int32_t LAND_PALETTE_COLOURS = 256;
constexpr int32_t LAND_RECLAIM_NEVER = 255;
// The sides byte of objects placed from the map: every side has seen them.
constexpr uint8_t LAND_SIDES_ALL = 15;

// What a land stage reports as the explosion type of a hit: "none", or not set by the description.
constexpr int32_t LAND_EXPLOSION_NONE = -2;
constexpr int32_t LAND_EXPLOSION_UNSET = -1;
// Where an effect's explosion goes off: at the object's position, or at every cell of the object.
constexpr uint8_t LAND_EFFECT_ONE = 1;
constexpr uint8_t LAND_EFFECT_CELL = 2;

// The on-hit or on-damage effect of a stage: an explosion thrown near the object by chance, and a
// sound.
struct LandEffect {
    Desc* explosion = nullptr; // of the "explosions" kind; null: none
    uint8_t method = 0;        // LAND_EFFECT_ONE or LAND_EFFECT_CELL
    uint8_t chance = 0;        // 0..255
    uint8_t minDistance = 0;   // pixels
    uint8_t distanceRange = 0; // maximum - minimum distance
    SoundRef sound{};
};

// One damage stage of a sub-type (and state, as each type defines).
struct LandStage {
    int32_t hp = 0;
    int32_t explosionType = LAND_EXPLOSION_UNSET; // an explosion type of the misc tables
    LandEffect onHit;
    LandEffect onDamage; // when the object changes stage

    // Applies one key to this stage, taking its values from word `first` on: the index of the first
    // word not taken, or -1 for an unknown key or a bad value. A bad value is reported where it is
    // read; an unknown key is left to the reader of the line to report.
    int32_t parseKey(const char* key, const Tokenizer& words, int32_t first);
    // Applies one key to `count` consecutive stages, each taking its values from where the previous
    // one stopped ("hp 1 2 3 4" gives four stages their hit points); false on failure. A line whose
    // values run out leaves the later stages unchanged.
    [[nodiscard]] static bool parseKeyForStages(int32_t count, LandStage* stages, const char* key,
                                                const Tokenizer& words, int32_t first);
    // Throws the effect's explosion near map point (px, py) by chance (syncRandom), for the owner.
    static void spawnEffect(const LandEffect& effect, int32_t px, int32_t py, uint32_t owner);
};

class LandType {
  public:
    LandType(const char* typeName, int32_t typeIndex);
    virtual ~LandType() = default;
    LandType(const LandType&) = delete;
    LandType& operator=(const LandType&) = delete;

    // The operations, in table order.
    virtual int32_t subTypeCount() const = 0;
    [[nodiscard]] virtual bool loadGraphics() = 0;
    virtual void freeGraphics() = 0;
    // The data word of a new object of a sub-type; a and b are bytes 5 and 6 of a map_objects record.
    virtual uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) = 0;
    // Fills the map_objects record of an object of cell (x, y); false to leave the object out.
    [[nodiscard]] virtual bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                           LandObjectRecord& record) = 0;
    // A new object at a pixel position (aligned as the type requires); null when none can be made.
    virtual LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) = 0;
    // Places a record of the map; a refused record goes to the clipped-land file and gives null.
    virtual LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) = 0;
    // The class value that "type" description lines select a sub-type by.
    virtual int32_t subTypeClass(int32_t subType) const;
    // The explosion type of what a shot landing near the object hits, or -1.
    virtual int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot);
    virtual void cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner);
    virtual void unitEnters(int32_t x, int32_t y, LandObject& object, Unit& unit);
    // The cell's visibility byte changed to `visibility`.
    virtual void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility);
    // Queues the object's sprites.
    virtual void draw(int32_t x, int32_t y, LandObject& object) = 0;
    // The object is being removed from the map.
    virtual void onRemove(int32_t x, int32_t y, LandObject& object);
    // 0..255: which objects a full object list frees first (lowest first); LAND_RECLAIM_NEVER never.
    virtual int32_t reclaimPriority(int32_t x, int32_t y, const LandObject& object) const;
    // A setting of the type itself; false rejects the line.
    [[nodiscard]] virtual bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first);
    // A "default" line: parseSubTypeKey for every sub-type; false at the first failure.
    [[nodiscard]] virtual bool applyDefault(const char* key, const Tokenizer& words, int32_t first);
    // A "type" line: parseSubTypeKey for every sub-type of the class; false at the first failure.
    [[nodiscard]] virtual bool applyToClass(const char* key, const Tokenizer& words, int32_t first,
                                            int32_t subTypeClassValue);
    // A value of one sub-type; false rejects the line.
    [[nodiscard]] virtual bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                               int32_t subType);

    // Reads "land\<name>": settings of the type at once, sub-type lines kept for applyDescription;
    // false when the file cannot be opened or a setting is refused (reported).
    [[nodiscard]] bool readDescription();
    // Applies the kept lines ("default", then "type", then "obj" of sub-types 0 .. count-1) and frees
    // them; false at the first refused line (reported).
    [[nodiscard]] bool applyDescription();

    const char* const name;
    const int32_t index;
    int32_t level = 0;                           // the sprite list of its objects ("level")
    uint16_t palette[LAND_PALETTE_COLOURS] = {}; // registered with the palette registry

  private:
    // A sub-type line kept until the graphics are loaded: the line as written (what an error shows)
    // and the words that the reader's "$" text replacement changed, by word index.
    struct KeptLine {
        std::string text;
        std::vector<std::pair<int32_t, std::string>> replacedWords;
    };
    // Applies one kept line through `apply`; false, reported, when it refuses the line.
    template <class Apply> [[nodiscard]] bool applyKeptLine(const KeptLine& line, Apply apply);
    void freeKeptLines();

    std::vector<KeptLine> defaultLines_;
    std::vector<KeptLine> typeLines_;
    std::vector<KeptLine> objLines_;
};

// The type of an index 0..11 (any other index is a caller's error).
LandType& landType(int32_t index);
// The types whose classes are built, by name.
LandType& landDom();  // houses
LandType& landMost(); // bridges
