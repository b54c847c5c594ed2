#pragma once
// What every unit type shares: the base unit description, its four intermediate classes and the
// weapon sub-record the armed kinds embed once per weapon. Unit objects read their description and
// never write it.
//
// Value pairs "a b" are kept as base a and spread b - a; users take base + ((spread * skill) >> 15)
// with the unit's skill 0..32767, the product in 64 bits since a spread may take any 32-bit value.
// A fixed pair holds both numbers times 256.
#include "game/view/sound_ref.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/misc_tables.h"

#include <cstdint>

class Unit;
class ArmourDesc;

constexpr int UNIT_NAME_SIZE = 80;
constexpr int UNIT_SHORT_NAME_LENGTH = 12;
constexpr int UNIT_FILE_NAME_SIZE = 64;
constexpr int ATTACK_PREF_COUNT = 8;
constexpr uint16_t WALK_MASK_DEFAULT = 0x00F0; // ground and shallows allowed, water forbidden
constexpr uint16_t WALK_MASK_NOWHERE = 0x0FFF;
constexpr int32_t AMMO_UNUSED = 32767; // ammoPerShot of a weapon that uses no ammunition
constexpr uint8_t SOUND_TYPE_NONE = 255;
constexpr int32_t UNIT_ICON_NONE = -1;

// Class flag bits of the unit description classes.
enum UnitDescFlag : int {
    UDF_UNIT = 0,
    UDF_MOVING = 1,
    UDF_VEHICLE = 2,
    UDF_ARMOUR = 3,
    UDF_GUN_VEHICLE = 4,
    UDF_TANK = 5,
    UDF_TANK2 = 6,
    UDF_MZENIT = 7,
    UDF_APC = 8,
    UDF_SAMO = 9,
    UDF_FURG = 10,
    UDF_KATYA = 12,
    UDF_GRUZ = 13,
    UDF_JEEP = 14,
    UDF_PLANE = 15,
    UDF_GUN = 16,
    UDF_ATG = 17,
    UDF_SZENIT = 18,
    UDF_GAUB = 19,
    UDF_TURRET = 20,
    UDF_STATIC = 21,
    UDF_WALKER = 22,
    UDF_SOLDIER = 23,
    UDF_GUNER = 24,
    UDF_MEDIC = 25,
    UDF_MINER = 26,
    UDF_ART = 27,
    UDF_MACHINE = 28,
    UDF_PARA = 29,
    UDF_CRATE = 30,
    UDF_HOUSE = 31,
    UDF_PORTAL = 32,
    UDF_HUGE = 33, // trains and ships: units that stand on many cells
};

// One weapon of an armed unit kind, read from the keys "shot_..." or "shot<n>_...".
struct UnitDescShot {
    Desc* shot;      // of the "shots" kind
    Desc* animation; // of the "animat" kind, or null
    AnimRef animat;  // the muzzle flash placed at each shot
    SoundRef sound, startBurstSound, endBurstSound;
    ValuePair delay, damage, range, deadzone, speed, accuracy;
    int32_t ammoSlot;    // 0: ammo1, 1: ammo2
    int32_t ammoPerShot; // AMMO_UNUSED: no ammunition
    ValuePair expa, reloadTime, burstShots, burstReloadTime;

    void init();
    // The statement when its key is weapon n's; false for a refused statement and for any other key.
    [[nodiscard]] bool parse(const Tokenizer& words, int n);
};

class UnitDesc : public Desc {
  public:
    explicit UnitDesc(const char* descName);
    ~UnitDesc() override;

    bool parseLine(Tokenizer& words) override;
    void release() override;
    bool link() override; // resolves the crew unit

    // Takes the description whose graphics were just loaded; kinds that borrow graphics copy them.
    virtual void graphicsLoaded(UnitDesc&) {}
    // Loads the sprites the kind draws with (and those of the descriptions it needs) once; false on
    // failure. A description without graphics of its own has nothing to load.
    [[nodiscard]] virtual bool loadSprites() { return true; }
    virtual bool isMobile() const { return false; }
    virtual int32_t stockValue() const { return stock; }
    virtual bool acceptsPassenger(const UnitDesc&) const { return false; }
    virtual bool canEnter(const UnitDesc&) const { return false; }
    virtual bool isSelfPropelled() const { return false; }
    // Whether the kind is marked "longunit"; only moving kinds read the key. Asked for every vehicle on
    // every tick, so it is a virtual answer rather than a cast.
    virtual bool isLongUnit() const { return false; }
    // The armoured kind's description, null for every other kind; the passengers' fire reads its
    // bonuses on every tick.
    virtual const ArmourDesc* armour() const { return nullptr; }
    // Makes a unit object of this description's class, not yet registered; null without memory.
    virtual Unit* createUnit() const;

    bool hasFlag(int bit) const { return (classFlags >> bit) & 1; }

    uint32_t spritesLoaded = 0;
    uint64_t classFlags = uint64_t{1} << UDF_UNIT;
    char displayName[UNIT_NAME_SIZE] = {};           // "name", as written
    char shortName[UNIT_SHORT_NAME_LENGTH + 1] = {}; // always terminated
    char fileName[UNIT_FILE_NAME_SIZE] = {};
    UnitDesc* borrowFrom = nullptr;
    int32_t selector = 1;
    int32_t health = 1;
    int32_t ammo1 = 0, ammo2 = 0;
    ValuePair sight = {1, 1};
    int32_t targetType = 0;
    int32_t attackPref[ATTACK_PREF_COUNT] = {};
    ProtectionTable armor;
    int32_t scanDelay = -1;
    int32_t mech = 0;
    int32_t reload1Time = 0, reload2Time = 0, repairTime = 0; // 8.8 fixed
    int32_t reload1Cost = 0, reload2Cost = 0, repairCost = 0;
    ValuePair expaLoseHp = {0, 0}; // fixed pair
    int32_t canBeCrushed = 0;
    int32_t canAttackPoint = 0;
    ValuePair alarmRange = {5, 1};
    int32_t camouflage = 0;
    int32_t radius = 0;
    int32_t selType = SEL_TYPE_NONE;
    int32_t paraAni = 8;
    Desc* paraExplosion1 = nullptr; // explosions
    Desc* paraExplosion2 = nullptr;
    int32_t icon = UNIT_ICON_NONE;
    int32_t towingTypeMask = 0, towingTypeIndex = 0;
    int32_t dirBoomType = BOOM_TYPE_NOT_GIVEN, radBoomType = BOOM_TYPE_NOT_GIVEN;
    float hellTimeFactor = 1.0f;
    char* crewUnitName = nullptr; // owned until link resolves it
    UnitDesc* crewUnit = nullptr;
    int32_t crewNumber = 0;
    ValuePair crewVer = {0, 0}; // 8.8 fixed
    int32_t scoreType = 100;
    int32_t scoreValue = 0;
    int32_t marad = 0;
    int32_t moraleMax = 32767;
    int32_t moraleResist = 0;
    int32_t moraleNoAttack = -10922;
    int32_t moraleRndMove = -21844;
    int32_t moraleRage = 21844;
    // Soldier values, filled only by soldier descriptions: an officer has a positive "officerradius"
    // minimum; "moraleautoincrease" is an officer's morale gain.
    ValuePair officerRadius = {0, 0};
    int32_t moraleAutoIncrease = 0;
    // Soldier values that the crew container reads, filled only by soldier descriptions: "canbecrew",
    // "canfirefrominside", weapons 1 and 2 (a medic's weapon 2 is its healing), the "fire" standing
    // frame delay and the walking speed.
    int32_t canBeCrew = 0;
    uint8_t canFireFromInside = 0;
    const UnitDescShot* soldierWeapon1 = nullptr;
    const UnitDescShot* soldierWeapon2 = nullptr;
    ValuePair fireFrameDelay = {0, 0};
    ValuePair walkSpeed = {0, 0};
    uint8_t crewCanBeHealed = 0;
    uint8_t passCanFire = 0;
    uint16_t walkMask = WALK_MASK_DEFAULT;
    int32_t stock = 0;
    ProtectionTable protection;
    int32_t moveCrew = 0;
    int32_t attackCrew = 0;
    uint8_t canBePara = 0;
    uint8_t cannotMove = 0;
    uint8_t kamikazePctg = 0;
    uint8_t permanentAniMask = 0;
    int32_t native = MISC_TYPE_UNKNOWN; // a nation, or MISC_TYPE_UNKNOWN for none
    uint8_t soundType = 0;              // SOUND_TYPE_NONE when the file named an unknown type
    Desc* dieExplosion = nullptr;       // explosions, each
    Desc* removeExplosion = nullptr;
    Desc* groundTrace = nullptr;
    Desc* waterTrace = nullptr;
    Desc* permanentAni = nullptr;
    SoundRef idleSoundIdle;
    SoundRef idleSoundMove;
};

class MovingUnitDesc : public UnitDesc {
  public:
    explicit MovingUnitDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    bool isLongUnit() const override { return longUnit != 0; }

    ValuePair turnDelay = {0, 0};
    uint8_t longUnit = 0;
};

class VehicleDesc : public MovingUnitDesc {
  public:
    explicit VehicleDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    bool isMobile() const override { return true; }
    bool isSelfPropelled() const override { return true; }

    int32_t engine = 0;           // "track" 0, "whell" 1, MISC_TYPE_UNKNOWN unknown
    ValuePair moveSpeed = {0, 0}; // fixed pair
    ValuePair expaCrush = {0, 0};
    int32_t ignoreMines = 0;
    int32_t pressPossibility = 50;
    uint8_t doubleTrace = 0;
};

class ArmourDesc : public VehicleDesc {
  public:
    explicit ArmourDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    bool link() override;
    // Soldiers ride on armour.
    bool acceptsPassenger(const UnitDesc& other) const override { return other.hasFlag(UDF_SOLDIER); }
    const ArmourDesc* armour() const override { return this; }

    int32_t moveDamageHp = 0;
    AnimRef moveSmoke; // now and then placed when a route is planned
    SoundRef moveSmokeSound;
    int32_t canMoveBackward = 0;
    ValuePair backMoveSpeed = {-1, -1}; // fixed pair; base -1: copied from moveSpeed by link
    int32_t bonusShotRange = 0, bonusShotDeadzone = 0, bonusSight = 0;
};

class StaticUnitDesc : public UnitDesc {
  public:
    explicit StaticUnitDesc(const char* descName);
};

// "canbecrew" of a soldier description: 0 never crew, odd crew of ground vehicles, even crew of
// aeroplanes; 0 for every other description.
int32_t soldierCanBeCrew(const UnitDesc& desc);

// "to few params (%i) for %s" under "KZ_UNITS_DESC" when the statement has fewer words than needed.
bool unitKeyHasWords(const Tokenizer& words, int needed);

// Reads a statement of a unit description by a table of its class's keys; UNKNOWN_KEY hands the
// statement to the base class's parser.
template <class D, size_t N>
KeyAnswer dispatchUnitKey(const DescKey<D> (&table)[N], D& desc, const Tokenizer& words) {
    return dispatchKey(table, desc, words.lowerText[0], words, unitKeyHasWords);
}
