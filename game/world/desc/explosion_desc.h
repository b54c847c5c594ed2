#pragma once
// Explosion descriptions (kind "explosions", type word "standart"): what happens when something
// blows up at a map point: a crater, a sound, animations around the point and a burst of added shots
// thrown around it. Shots choose theirs by the boom type of the ground they land on; unit
// descriptions name them for dying, being removed, traces and paratroopers.
#include "game/view/sound_ref.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"

#include <cstdint>

class ShotDesc;
struct Tokenizer;

// craterKind of an explosion without a crater.
constexpr int32_t EXPLOSION_NO_CRATER = -1;
// An explosion this close (map units) to an edge of the map does nothing at all.
constexpr int32_t EXPLOSION_EDGE_MARGIN = 56;

class ExplosionDesc final : public Desc {
  public:
    explicit ExplosionDesc(const char* descName);
    ~ExplosionDesc() override;

    [[nodiscard]] bool parseLine(Tokenizer& words) override;
    void release() override;
    // Resolves "addshot" in the "shots" kind ("none" allowed); false for an unknown name.
    [[nodiscard]] bool link() override;

    // Goes off at map point (x, y) (32 units a cell) and height, with the variant (the direction of
    // what caused it, 0..31) and the owner of the shots it adds. Never fails: near the map edge or
    // with exhausted pools it places less or nothing.
    void explode(int32_t x, int32_t y, int32_t height, int32_t variant, uint32_t owner) const;

    int32_t craterKind = EXPLOSION_NO_CRATER; // "vor": a crater group 0..15
    SoundRef sound{};
    int32_t animCount = 0;
    AnimRef* anims = nullptr; // animCount references
    int32_t noDamage = 0;
    char* addShotName = nullptr;       // while loading: the "addshot" name, owned
    const ShotDesc* addShot = nullptr; // after link
    int32_t addShotDamage = 0;         // 16 bits are used
    int32_t addShotChance = 0;         // 0..255: a drawn byte above it throws nothing
    ValuePair addShotCount{0, 0};
    ValuePair addShotDelay{0, 0};
    ValuePair addShotDistance{0, 0};

  private:
    // The parts of explode, in the order they happen.
    void playSound(int32_t x, int32_t y) const;
    void spawnAnims(int32_t x, int32_t y, int32_t height, int32_t variant) const;
    void throwShots(int32_t x, int32_t y, uint32_t owner) const;
};

// The explosion description of a description of the "explosions" kind; null for null and for any
// other class.
const ExplosionDesc* asExplosionDesc(const Desc* desc);
