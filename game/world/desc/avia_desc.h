#pragma once
// Aircraft types (kind "avia"): what a plane is (speeds, altitude, sight, health, smoke and sounds),
// its graphics and its special job. Five classes by type word: "bomber", "spyplane", "transport",
// "boxer" (drops crates) and "interceptor". A description creates the flying plane of its class and
// tells the interface which plane actions it offers and allows.
//
// Graphics files of a type (base name from "file"; little-endian):
//   ".inf": 12 unused bytes, then u32 smoke point count, gun point count and exit point count.
//   ".hot": per smoke point 512 bytes, then per gun point 512 bytes, then per exit point 256 bytes.
//     A smoke or gun block is 64 points and an exit block 32 points, each point a signed 32-bit x, y.
//   ".pck": a block shared by every type that names the same file; it begins with the u32 offsets of
//     its sprites, of which the first AVIA_SPRITE_COUNT make the sprite table.
//   ".col": 256 colours, given their highlighted half by the palette registry.
// Every count is checked against the size of the file it describes before anything is allocated, and
// the pack's offset table against the pack's size before a sprite is made.
#include "engine/palette/palette.h"
#include "game/view/sound_ref.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_graphics.h"

#include <cstdint>

struct CData;
struct FlagSet96;
struct SpriteFrame;
struct Tokenizer;
class Avia;
class Unit;
class UnitDesc;

constexpr int32_t AVIA_SPRITE_COUNT = 352;
constexpr int32_t AVIA_FILE_NAME_SIZE = 128;
constexpr int32_t AVIA_SMOKE_POINTS = 64; // points of one smoke or gun block (512 bytes)
constexpr int32_t AVIA_EXIT_POINTS = 32;  // points of one exit block (256 bytes)
constexpr int32_t AVIA_DEFAULT_EXIT = -8; // x and y of the one exit a type without exits gets
constexpr int32_t AVIA_TICKS_PER_SECOND = 25;
constexpr int32_t AVIA_MAX_ORDERS_ANY = 2147483647;
constexpr int32_t AVIA_BURST_SHOTS_ANY = 2147483647;
constexpr int32_t AVIA_SCAN_MARGIN = 512;    // a weapon's scan radius beyond its range when not given
constexpr float AVIA_SPEED_OF_PLANE = -1.0f; // a speed not given: the plane's own
constexpr int32_t AVIA_ALTITUDE_OF_PLANE = -1;
constexpr int32_t AVIA_SCAN_RADIUS_NOT_GIVEN = -1;

// The typeCode of each class; also what aviaTypeIndex answers.
enum AviaType : int32_t {
    AVIA_TYPE_BOMBER = 0,
    AVIA_TYPE_SPY = 1,
    AVIA_TYPE_TRANSPORT = 2,
    AVIA_TYPE_BOXER = 3,
    AVIA_TYPE_INTERCEPTOR = 4,
    AVIA_TYPE_UNKNOWN = 5,
};

// The plane actions of the interface that the descriptions offer and allow.
enum AviaAction : int32_t {
    AVIA_ACTION_MOVE = 2,
    AVIA_ACTION_FLY = 14,
    AVIA_ACTION_SPY = 15,
    AVIA_ACTION_DROP = 16,
    AVIA_ACTION_BOMB = 17,
    AVIA_ACTION_PATROL = 18,
    AVIA_ACTION_ATTACK = 19,
    AVIA_ACTION_LAND = 20,
    AVIA_OFFER_CLEAR = 43,
    AVIA_OFFER_BOMB = 44,
    AVIA_OFFER_DROP = 45,
    AVIA_OFFER_SPY = 46,
    AVIA_OFFER_ATTACK = 47,
    AVIA_OFFER_PATROL = 48,
    AVIA_OFFER_RETURN = 49,
};

// defaultAction's flags: a plain fly order wanted; attack any visible target, not only enemies.
constexpr uint32_t AVIA_FLAG_ANY_TARGET = 2;
constexpr uint32_t AVIA_FLAG_PLAIN_FLY = 4;

// The plane type of a type name ("bomber", "spy", "transport", "boxer", "interceptor"), compared
// exactly; AVIA_TYPE_UNKNOWN for any other name.
int32_t aviaTypeIndex(const char* name);

// The class of flying plane a description makes.
enum class AviaPlaneClass : uint8_t { BOMBER, SPY, TRANSPORT, BOXER, INTERCEPTOR };

class AviaDesc;
// A new flying plane of the class, constructed with its description; null when it cannot be made.
Avia* newAviaPlane(AviaPlaneClass planeClass, const AviaDesc& desc);

class AviaDesc : public Desc {
  public:
    AviaDesc(const char* descName, int32_t type);
    ~AviaDesc() override;

    bool parseLine(Tokenizer& words) override;
    void release() override;
    // Reads ".inf" and ".hot", finds the ".pck" block and registers ".col"; false when a file is
    // missing or damaged (reported) or memory runs out. Read again, it replaces what it read before.
    [[nodiscard]] bool loadInfo() override;
    // Releases the sprite pack; the sprites are unloaded until loadSprites runs again.
    void freeGraphics() override;
    // The unit type the plane becomes on the ground ("none" allowed); false when it is unknown.
    [[nodiscard]] bool link() override;

    // The flying plane of the class; null when its sprites cannot be loaded or it cannot be made.
    virtual Avia* createPlane() const = 0;
    // Adds the plane actions the type offers to the set; its own only while queued < maxOrders.
    virtual void listActions(FlagSet96& actions, int32_t queued) const;
    // 1 when a plane of the type can do the action at map pixel (x, y) or on the target for the
    // player with `queued` orders already queued, else 0.
    virtual int32_t canDoAction(int32_t action, int32_t x, int32_t y, Unit* target, uint32_t player,
                                int32_t queued) const;
    // The action a command at (x, y) or on the target means for a plane of the type.
    virtual int32_t defaultAction(int32_t x, int32_t y, Unit* target, uint32_t player, uint32_t flags,
                                  int32_t queued) const;

    // Loads the information files when needed, then takes the sprites from the pack once; false on
    // failure, the sprites then unloaded.
    [[nodiscard]] bool loadSprites();
    // The sight in cells at an altitude factor 0..32768: base + spread x factor / 32768, in 1..31.
    int32_t sightRadius(int32_t altitudeFactor) const;

    char fileName[AVIA_FILE_NAME_SIZE] = {};
    int32_t typeCode;
    char* unitFormName = nullptr; // owned until link resolves it; null stands for "none"
    UnitDesc* unitForm = nullptr;
    const SpriteFrame* sprites[AVIA_SPRITE_COUNT] = {};
    bool spritesLoaded = false;
    CData* pack = nullptr;                          // found by loadInfo
    bool holdsPack = false;                         // a reference on the pack is taken
    uint16_t palette[PALETTE_VARIANT_COLOURS] = {}; // the colours, then their highlighted half
    bool paletteRegistered = false;
    int32_t smokeCount = 0, gunCount = 0, exitCount = 0;
    UnitHotPoint* smokeOffsets = nullptr; // AVIA_SMOKE_POINTS per smoke point, tag "plane.smokeofs"
    UnitHotPoint* gunOffsets = nullptr;   // AVIA_SMOKE_POINTS per gun point, tag "plane.gunofs"
    UnitHotPoint* exitOffsets = nullptr;  // AVIA_EXIT_POINTS per exit point, tag "plane.exitofs"
    ValuePair sight = {1, 1};
    int32_t scoreValue = 0;
    int32_t health = 1;
    float altitude = 0.0f;
    float flySpeed = 0.0f;
    float turnSpeed = 0.0f; // radians
    float fallDownSpeed = 1.0f;
    float fallSpeed = AVIA_SPEED_OF_PLANE; // the fly speed when not given
    int32_t sortieSize = 5;
    int32_t maxOrders = AVIA_MAX_ORDERS_ANY;
    int32_t crashTime = 1625; // ticks
    SoundRef idleSound, fallSound;
    Desc* flySmoke = nullptr; // explosions, each
    Desc* fallSmoke = nullptr;
    Desc* explosion = nullptr;

  protected:
    // The class's own offers, listed while queued < maxOrders; none at this level.
    virtual void listOwnActions(FlagSet96&) const {}
    // The class's answer for its own actions: 1 or 0, or -1 when the action is not its own.
    virtual int32_t canDoOwnAction(int32_t, int32_t, int32_t, Unit*, uint32_t, int32_t) const { return -1; }
    // The class's own default action; AVIA_ACTION_FLY at this level.
    virtual int32_t ownDefaultAction(int32_t, int32_t, Unit*, uint32_t, uint32_t) const {
        return AVIA_ACTION_FLY;
    }
    // Sprites first, then the plane of the class.
    Avia* makePlane(AviaPlaneClass planeClass) const;

  private:
    void freeInfo();
};

class AviaBomberDesc : public AviaDesc {
  public:
    explicit AviaBomberDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    [[nodiscard]] bool link() override;
    Avia* createPlane() const override { return makePlane(AviaPlaneClass::BOMBER); }

    Desc* bombShot = nullptr; // shots
    int32_t bombDamage = 0, bombSpeed = 0, bombAccuracy = 0, bombReloadTime = 0;
    float bombDistance = 0.0f;
    float bombStartDistance = 100000.0f; // squared by link
    int32_t bombsNumber = 32767;
    float bombFlySpeed = 0.0f;
    SoundRef bombSound;
    int32_t bombAltitude = AVIA_ALTITUDE_OF_PLANE;

  protected:
    void listOwnActions(FlagSet96& actions) const override;
    int32_t canDoOwnAction(int32_t action, int32_t x, int32_t y, Unit* target, uint32_t player,
                           int32_t queued) const override;
    int32_t ownDefaultAction(int32_t, int32_t, Unit*, uint32_t, uint32_t) const override {
        return AVIA_ACTION_BOMB;
    }
};

class AviaSpyDesc : public AviaDesc {
  public:
    explicit AviaSpyDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    [[nodiscard]] bool link() override;
    Avia* createPlane() const override { return makePlane(AviaPlaneClass::SPY); }

    int32_t fuel = 0;
    float spyFlySpeed = AVIA_SPEED_OF_PLANE;

  protected:
    void listOwnActions(FlagSet96& actions) const override;
    int32_t canDoOwnAction(int32_t action, int32_t x, int32_t y, Unit* target, uint32_t player,
                           int32_t queued) const override;
    int32_t ownDefaultAction(int32_t, int32_t, Unit*, uint32_t, uint32_t) const override {
        return AVIA_ACTION_SPY;
    }
};

// The planes that drop cargo: transports drop their owner's paratroopers, boxers his crates.
class AviaDropperDesc : public AviaDesc {
  public:
    AviaDropperDesc(const char* descName, int32_t type);
    bool parseLine(Tokenizer& words) override;
    [[nodiscard]] bool link() override;

    UnitDesc* para = nullptr;
    int32_t reloadTime = 0;
    float maxDistance = 0.0f; // squared by link
    float dropFlySpeed = 0.0f;
    int32_t dropAltitude = AVIA_ALTITUDE_OF_PLANE;

  protected:
    void listOwnActions(FlagSet96& actions) const override;
    int32_t canDoOwnAction(int32_t action, int32_t x, int32_t y, Unit* target, uint32_t player,
                           int32_t queued) const override;
    int32_t ownDefaultAction(int32_t, int32_t, Unit*, uint32_t, uint32_t) const override {
        return AVIA_ACTION_DROP;
    }
};

class AviaTransportDesc : public AviaDropperDesc {
  public:
    explicit AviaTransportDesc(const char* descName) : AviaDropperDesc(descName, AVIA_TYPE_TRANSPORT) {}
    Avia* createPlane() const override { return makePlane(AviaPlaneClass::TRANSPORT); }
};

class AviaBoxerDesc : public AviaDropperDesc {
  public:
    explicit AviaBoxerDesc(const char* descName) : AviaDropperDesc(descName, AVIA_TYPE_BOXER) {}
    Avia* createPlane() const override { return makePlane(AviaPlaneClass::BOXER); }
};

// One weapon of an interceptor: "grn" against the ground, "air" against planes.
struct AviaWeapon {
    Desc* shot = nullptr; // shots; null: the plane has no such weapon
    int32_t damage = 0, speed = 0, accuracy = 0, reload = 0, burstReload = 0;
    int32_t burstShots = AVIA_BURST_SHOTS_ANY;
    int32_t minDistance = 0, maxDistance = 0;
    float maxDDir = 0.0f; // radians; set by the interceptor's constructor to the full circle
    int32_t ammo = 0;
    int32_t useAmmo = 0;
    SoundRef sound, startBurstSound, endBurstSound;
    float flySpeed = AVIA_SPEED_OF_PLANE;
    int32_t altitude = AVIA_ALTITUDE_OF_PLANE;
    int32_t scanRadius = AVIA_SCAN_RADIUS_NOT_GIVEN;
};

class AviaInterceptorDesc : public AviaDesc {
  public:
    explicit AviaInterceptorDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    [[nodiscard]] bool link() override;
    Avia* createPlane() const override { return makePlane(AviaPlaneClass::INTERCEPTOR); }

    bool hasGroundWeapon() const { return ground.shot != nullptr; }

    Desc* shotAnimation = nullptr; // animat
    int32_t scanDelay = 90;
    int32_t actionTime = 750; // ticks
    AviaWeapon ground, air;

  protected:
    void listOwnActions(FlagSet96& actions) const override;
    int32_t canDoOwnAction(int32_t action, int32_t x, int32_t y, Unit* target, uint32_t player,
                           int32_t queued) const override;
    int32_t ownDefaultAction(int32_t x, int32_t y, Unit* target, uint32_t player,
                             uint32_t flags) const override;
};
