#pragma once
// Houses: the buildings of the map that soldiers can enter, land type 7 ("dom"). A house is three
// things at once: a House record (position, house type, damage stage), a land object in the cell list
// of its position (drawn, written back and saved like other land; its data word is the house number)
// and, from the start of a new game, a unit of the "house" or "__testportal" description that holds
// the garrison and owns the health from which the damage stage follows. The cells a house covers carry
// its building id (251 + house number) in cellBuildings.
//
// House types come from "dom.res" (palettes, kinds, footprint grids, depth offsets, garrison places,
// sprites), their game values from the land description "land\dom".
//
// "dom.res": a u32, then a table of u32 file offsets; entry t (at byte 4 + 4 t) is the start of house
// type t's record and entry t + 1 its end; equal offsets mean the type has no record. A record:
//   514 bytes palette        u32 kind                196 bytes footprint grid (14 rows of 14)
//   u16 first depth offset, u16 value, u16 second depth offset, u16 value
//   u8 sight-clearing stage  i8 exit cell x, i8 y    u32 place count N (at most 16)
//   N places of 10 bytes: u8 facing, i16 x, i16 y, i16 second x, i16 second y, u8 group
//   u8 evacuation stage      i16 status bar x, y and length
//   16 sprite blocks, stage-major (4 stages of 4 sprites): u32 size, then that many bytes (0: absent)
// Every offset, count and size is checked against the file before it is used; a record that does not
// fit, or holds more than 16 places or a broken sprite, fails the graphics load.
#include "game/units/unit_handle.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_type.h"
#include "game/world/map/map_grid.h"

#include <cstdint>

struct SpriteFrame;

constexpr int32_t HOUSE_TYPE_COUNT = 1020;
constexpr int32_t HOUSE_STAGES = 4;
constexpr int32_t HOUSE_STAGE_SPRITES = 4;
constexpr int32_t HOUSE_GRID_SIZE = 14;        // half-cells per row and per column
constexpr int32_t HOUSE_GRID_CELLS = 7;        // cells per row and per column
constexpr int32_t HOUSE_GRID_ORIGIN = 3;       // half-cell (c, r) lies in cell (x + c / 2 - 3, y + r / 2 - 3)
constexpr int32_t HOUSE_PLACES_MAX = 16;       // garrison places of a type
constexpr int32_t HOUSE_PALETTE_BYTES = 514;   // as stored in "dom.res"
constexpr int32_t HOUSE_NAME_SIZE = 32;        // 31 characters and the terminator
constexpr int32_t HOUSE_REACH = 5;             // cells around the house that may carry its id
constexpr uint8_t HOUSE_GRID_OWNED = 64;       // grid bit: the half-cell belongs to the house
constexpr uint8_t HOUSE_GRID_BLOCKS_SIGHT = 4; // grid bit of a cell's even half-cell
// Kinds from this one on get a unit of the portal description.
constexpr int32_t HOUSE_PORTAL_KIND_FIRST = 6;
constexpr int32_t HOUSE_KIND_NOT_LOADED = -1; // subTypeClass of a type without graphics
constexpr const char* HOUSE_RES_FILE = "dom.res";
constexpr const char* HOUSE_UNIT_DESC = "house";
constexpr const char* PORTAL_UNIT_DESC = "__testportal";
constexpr uint32_t HOUSE_UNIT_OWNER = 12; // nobody
constexpr uint8_t HOUSE_UNIT_SQUAD = 99;  // the mission group of every house unit
// Sprite lists that house sprites go into besides the type's level list.
constexpr int32_t HOUSE_SPRITE_LIST = 7;
constexpr int32_t HOUSE_SHADOW_LIST = 6;

// A garrison place of a house type.
struct HousePlace {
    uint8_t facing; // looks in direction facing * 8 of 32
    int16_t x, y;   // from the house's pixel position
    int16_t x2, y2; // the second offset pair that the house unit reads
    uint8_t group;
};

// One house type: the "dom.res" record and the description's values.
struct HouseType {
    uint16_t palette[HOUSE_PALETTE_BYTES / 2];      // the registry fills the first 256 colours
    bool loaded;                                    // the record was read for this game
    bool paletteRegistered;                         // the palette has an entry in the registry
    int32_t kind;                                   // the class value of "type" description lines
    uint8_t grid[HOUSE_GRID_SIZE][HOUSE_GRID_SIZE]; // [row = y][column = x]
    int16_t depthFirst;
    uint16_t valueFirst;
    int16_t depthSecond;
    uint16_t valueSecond;
    uint8_t sightClearStage;
    int8_t exitX, exitY; // cells from the house's cell
    int32_t placeCount;  // 0..HOUSE_PLACES_MAX
    HousePlace places[HOUSE_PLACES_MAX];
    uint8_t evacuationStage;
    int16_t barX, barY, barLength;
    uint8_t* blocks[HOUSE_STAGES][HOUSE_STAGE_SPRITES];            // tagged heap blocks, null: absent
    const SpriteFrame* sprites[HOUSE_STAGES][HOUSE_STAGE_SPRITES]; // checked frames in the blocks

    // From the description.
    char name[HOUSE_NAME_SIZE];
    char ruinedName[HOUSE_NAME_SIZE];
    int32_t unloadHp;
    int32_t unloadDelay;
    ProtectionTable armor;
    ProtectionTable protection;
    int32_t bonusSight;
    int32_t bonusShotRange;
    int32_t bonusShotDeadzone;
    int32_t selType;
    int32_t timeQuantum;
    int32_t delayBeforeFight;
    int32_t transferDelay;
};

// A placed house. Records are used from the front without gaps: a walk stops at the first free one.
struct House {
    UnitHandle unit;         // the house unit; none before the game starts
    LandObject* object;      // null: the record is free
    int16_t x, y;            // pixel position of the house's cell (multiples of 32)
    int32_t type;            // 0..HOUSE_TYPE_COUNT-1
    uint8_t stage;           // damage stage 0..3
    uint8_t drawnStage;      // the stage whose sprites the local side last saw
    uint32_t lastEffectTick; // the world tick of the last stage-change effect

    // The number of the first free record, filled with the position, type and stage (drawn stage
    // too); -1 when every record is in use.
    static int32_t allocate(int32_t x, int32_t y, int32_t type, uint8_t stage);
    // Zeroes every record (session end).
    static void clearAll();
    // The records in use: 0 .. count-1.
    static int32_t countInUse();

    // The union of the visibility nibbles of the cells within 5 cells that carry the house's id.
    uint8_t seenBySides() const;
    // The damage stage 0..3 of a health value by the hit points of the type's four stages.
    int32_t damageStage(int32_t health) const;
    // The house unit set a new damage stage (stage already holds it); nothing when not changed.
    void onStageChanged(bool changed, uint32_t owner);
    void setObject(LandObject* landObject) { object = landObject; }

    int32_t number() const;
    uint16_t buildingId() const { return static_cast<uint16_t>(BUILDING_HOUSE_FIRST + number()); }
    int32_t cellX() const { return x / MAP_CELL_PIXELS; }
    int32_t cellY() const { return y / MAP_CELL_PIXELS; }
};

// House record n (0..HOUSE_COUNT-1).
House& houseRecord(int32_t number);

class LandDom final : public LandType {
  public:
    LandDom();
    static LandDom& instance();

    int32_t subTypeCount() const override { return HOUSE_TYPE_COUNT; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    int32_t subTypeClass(int32_t subType) const override;
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    [[nodiscard]] bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                       int32_t subType) override;

    HouseType& houseType(int32_t type) { return types_[type]; }
    const HouseType& houseType(int32_t type) const { return types_[type]; }
    // The four stage records of a type.
    LandStage* stages(int32_t type) { return stages_[type]; }
    const LandStage* stages(int32_t type) const { return stages_[type]; }

    // Removes the house's sprites from the sprite lists and queues them again with its drawn stage.
    void redraw(House& house);

  private:
    [[nodiscard]] bool readHouseRecord(int32_t type, const uint8_t* file, size_t fileSize);
    void resetType(int32_t type);
    // Forgets the type's palette entry, frees its sprites and resets it.
    void releaseType(int32_t type);

    HouseType types_[HOUSE_TYPE_COUNT];
    LandStage stages_[HOUSE_TYPE_COUNT][HOUSE_STAGES];
};

// The house palette loader of the palette registry: the 514 bytes of the house type whose number is
// the argument text, from "dom.res", at most `capacity` of them, into the destination; the bytes
// read, 0 for an argument that is no house type number or when the file cannot be read.
int32_t loadHousePalette(const char* argument, void* destination, int32_t capacity);
