#pragma once
// Soldier descriptions: the walker (walking speed), the soldier (animation speeds, crouching,
// officers, binoculars, crew ability, sprites) and the four kinds built on them: "guner" (the
// rifleman, with two weapons, mines and captives), "medic" and "miner" (guners with a task of their
// own) and "art", the soldier that crews guns and works at lorries, emplacements and trains, which
// makes no unit of its own.
//
// The values the unit core reads of every soldier (walking speed, officer radius and morale gain,
// crew ability, firing from inside, the weapons and the fire frame delay) stay in the plain UnitDesc
// fields, which these classes fill; the rest is kept here.
//
// Graphics: "<file>.rs2" holds 80 sprite blocks, block (animation x 2 + crouched) x 8 + direction;
// each is u32 sprite count, u32 block size, then the block's bytes, which begin with the sprite count
// u32 offsets measured from the block's start. Every count, size and offset is checked against the
// file before anything is allocated. All soldier kinds share one colour block of 16 schemes filled
// from "sold.pl".
#include "game/world/desc/unit_desc.h"

#include <cstdint>

struct SpriteFrame;
enum class UnitClass : uint8_t;

enum SoldierAnimation : int {
    SOLDIER_ANIM_STOP = 0,
    SOLDIER_ANIM_FIRE = 1,
    SOLDIER_ANIM_RUN = 2,
    SOLDIER_ANIM_THROW = 3,
    SOLDIER_ANIM_DIE = 4,
};
constexpr int SOLDIER_ANIMATION_COUNT = 5;
constexpr int SOLDIER_POSTURES = 2; // standing, crouched
constexpr int SOLDIER_DIRECTIONS = 8;
constexpr int SOLDIER_BLOCK_COUNT = SOLDIER_ANIMATION_COUNT * SOLDIER_POSTURES * SOLDIER_DIRECTIONS;
constexpr int32_t SOLDIER_COLOUR_SCHEMES = 16;
constexpr int32_t SOLDIER_COLOUR_BLOCK_BYTES = SOLDIER_COLOUR_SCHEMES * 1024;
constexpr char SOLDIER_PALETTE_FILE[] = "sold.pl";
constexpr int32_t CROUCH_EXPERIENCE_NEVER = 65535;
constexpr int32_t BINOCULAR_RANGE_MAX = 63;
constexpr int32_t BINOCULAR_ARC_MIN = 1;
constexpr int32_t BINOCULAR_ARC_MAX = 128; // 256ths of a full turn
constexpr int32_t SOLDIER_MARAD = 4096;
constexpr int32_t GUNER_MINE_AMMO = 100000; // a soldier with this stock unit never lays mines

// The block of an animation, posture and direction.
constexpr int soldierBlockIndex(int animation, int crouched, int direction) {
    return (animation * SOLDIER_POSTURES + crouched) * SOLDIER_DIRECTIONS + direction;
}

// The sprite blocks of a soldier description: sprites[k] has counts[k] entries. A description that
// loaded them from its own file owns the memory (one block per entry of data); a borrower's copy
// shares the tables and owns nothing.
struct SoldierSprites {
    int32_t counts[SOLDIER_BLOCK_COUNT] = {};
    const SpriteFrame* const* sprites[SOLDIER_BLOCK_COUNT] = {};
    void* data[SOLDIER_BLOCK_COUNT] = {};
};

// What a fallen soldier's remains are drawn with: a sprite (null draws nothing) and the 1024-byte
// colour scheme of the shared soldier colour block (null while no soldier has loaded).
struct SoldierPicture {
    const SpriteFrame* sprite = nullptr;
    const uint8_t* colours = nullptr;
};

// Bits of a remains picture code.
constexpr uint32_t SOLDIER_PICTURE_CROUCHED = 0x1;
constexpr int SOLDIER_PICTURE_DIRECTION_SHIFT = 1; // 3 bits
constexpr int SOLDIER_PICTURE_SCHEME_SHIFT = 8;    // 4 bits

class WalkerDesc : public StaticUnitDesc {
  public:
    explicit WalkerDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    bool isMobile() const override { return true; }
    bool isSelfPropelled() const override { return true; }
    // The walking speed is UnitDesc::walkSpeed ("movespeed", a fixed pair).
};

class SoldierDesc : public WalkerDesc {
  public:
    explicit SoldierDesc(const char* descName);
    ~SoldierDesc() override;
    bool parseLine(Tokenizer& words) override;
    bool link() override;
    void freeGraphics() override;
    [[nodiscard]] bool loadSprites() override;
    void graphicsLoaded(UnitDesc& source) override;
    // Soldiers go into towed guns, houses, emplacements, trains and ships, and armour.
    bool canEnter(const UnitDesc& other) const override;

    // The last "die" sprite and colour scheme of a remains picture code (bit 0 crouched, bits 1..3
    // direction, bits 8..11 colour scheme).
    SoldierPicture remainsPicture(uint32_t code) const;

    // Animation speeds in phase steps per tick (a phase runs 0..255), per animation, standing and
    // crouched; after link no base is 0.
    ValuePair aniSpeed[SOLDIER_ANIMATION_COUNT][SOLDIER_POSTURES] = {};
    ValuePair crouchSight = {0, 0}; // cells
    int32_t crouchExperience = 0;   // CROUCH_EXPERIENCE_NEVER: never crouches
    uint8_t crouchToFire = 0;
    ValuePair crouchMoveSpeed = {0, 0}; // fixed pair
    int32_t binocularRange = 0;         // cells, at most BINOCULAR_RANGE_MAX
    int32_t binocularArc = 0;           // 256ths of a turn
    SoldierSprites graphics;

  protected:
    // Makes a unit of the class after loading the sprites; null when they do not load or memory runs
    // out.
    Unit* createSoldierUnit(UnitClass unitClass) const;

  private:
    bool holdsColours_ = false; // this description's own load holds the shared colour block
};

class GunerDesc : public SoldierDesc {
  public:
    explicit GunerDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    bool link() override;
    Unit* createUnit() const override;

    UnitDescShot weapon1{}, weapon2{};
    int32_t mineAmmo = GUNER_MINE_AMMO;
    ValuePair layMineTime = {0, 0};
    ValuePair getMineTime = {0, 0};
    int32_t captiveVisTime = 0;
    int32_t captiveVisRadius = 0;
    // "canfirefrominside" is UnitDesc::canFireFromInside (1 unless the file says otherwise).
};

class MedicDesc : public GunerDesc {
  public:
    explicit MedicDesc(const char* descName);
    Unit* createUnit() const override;
};

class MinerDesc : public GunerDesc {
  public:
    explicit MinerDesc(const char* descName);
    Unit* createUnit() const override;
};

// The gun crew soldier: its sprites load through the units that carry it; it makes no unit.
class ArtDesc : public SoldierDesc {
  public:
    explicit ArtDesc(const char* descName);
    Unit* createUnit() const override { return nullptr; }
};

// The shared soldier colour block; null while no soldier description holds it.
const uint8_t* soldierColourBlock();
