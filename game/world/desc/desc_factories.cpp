// The five description kinds and their factories: the type words each kind knows, the heap tag of
// each and the class it makes.
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"

#include <cstring>
#include <new>

namespace {
struct TypeWord {
    const char* word;
    const char* tag; // heap tag format, "%s" the description's name
};

constexpr TypeWord UNIT_TYPES[] = {
    {"art", "uart %s"},     {"para", "upara %s"},    {"tank", "utank %s"},     {"tank2", "utank2 %s"},
    {"samo", "usamo %s"},   {"mzenit", "mzenit %s"}, {"atg", "uatg %s"},       {"gaub", "ugaub %s"},
    {"szenit", "uzen %s"},  {"guner", "usold %s"},   {"medic", "umed %s"},     {"miner", "uminer %s"},
    {"furg", "ufurg %s"},   {"gruz", "ugruz %s"},    {"jeep", "ujeep %s"},     {"apc", "uapc %s"},
    {"katya", "ukat %s"},   {"machine", "umach %s"}, {"crate", "ucrate %s"},   {"house", "uhous %s"},
    {"portal", "uport %s"}, {"huge", "uhuge %s"},    {"turret", "uturret %s"}, {"plane", "uplane %s"},
};
constexpr TypeWord AVIA_TYPES[] = {{"spyplane", "spydesc %s"},
                                   {"bomber", "bombdesc %s"},
                                   {"transport", "trandesc %s"},
                                   {"boxer", "boxdesc %s"},
                                   {"interceptor", "intercdesc %s"}};
constexpr TypeWord ANIMAT_TYPES[] = {{"animat", "animat %s"}};
constexpr TypeWord EXPLOSION_TYPES[] = {{"standart", "expl %s"}};
constexpr TypeWord SHOT_TYPES[] = {{"invis", "sinv %s"}, {"rocket", "srock %s"}};

template <size_t N> int typeIndex(const TypeWord (&types)[N], const char* word) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(types[i].word, word) == 0)
            return static_cast<int>(i);
    return -1;
}

// Runs the class constructor on a block of the tagged heap; null without memory.
template <class T> Desc* makeDesc(const char* tag, const char* name) {
    void* block = KZ_mem_alloc(sizeof(T), tag, name);
    if (block == nullptr)
        return nullptr;
    return new (block) T(name);
}

// The classes each type word makes. Only the base classes exist so far, so every type word of a kind
// makes the nearest of them; the kinds' own classes replace these lines as they are written.
Desc* makeUnitDesc(int type, const char* name) {
    return makeDesc<UnitDesc>(UNIT_TYPES[type].tag, name);
}
Desc* makeAviaDesc(int type, const char* name) {
    return makeDesc<Desc>(AVIA_TYPES[type].tag, name);
}
Desc* makeAnimatDesc(int type, const char* name) {
    return makeDesc<AnimatDesc>(ANIMAT_TYPES[type].tag, name);
}
Desc* makeExplosionDesc(int type, const char* name) {
    return makeDesc<ExplosionDesc>(EXPLOSION_TYPES[type].tag, name);
}
Desc* makeShotDesc(int type, const char* name) {
    if (std::strcmp(SHOT_TYPES[type].word, "rocket") == 0)
        return makeDesc<RocketShotDesc>(SHOT_TYPES[type].tag, name);
    return makeDesc<InvisShotDesc>(SHOT_TYPES[type].tag, name);
}

// A kind with a table of type words; an unknown word is reported with the kind's tag and text.
template <size_t N> class TableKind final : public DescKind {
  public:
    using Maker = Desc* (*)(int, const char*);
    TableKind(const char* kindName, const TypeWord (&types)[N], Maker maker, const char* errorTag,
              const char* errorText)
        : DescKind(kindName), types_(types), maker_(maker), errorTag_(errorTag), errorText_(errorText) {}

    Desc* create(const char* typeWord, const char* descName) override {
        int type = typeIndex(types_, typeWord);
        if (type < 0) {
            showError(errorTag_, errorText_, typeWord);
            return nullptr;
        }
        return maker_(type, descName);
    }

  private:
    const TypeWord (&types_)[N];
    Maker maker_;
    const char* errorTag_;
    const char* errorText_;
};
} // namespace

DescKind& animatKind() {
    static TableKind kind("animat", ANIMAT_TYPES, makeAnimatDesc, "DESC_SPECS", "Invalid AnimatType %s.\n");
    return kind;
}
DescKind& explosionsKind() {
    static TableKind kind("explosions", EXPLOSION_TYPES, makeExplosionDesc, "DESC_SPECS",
                          "Invalid ExplosionType %s.\n");
    return kind;
}
DescKind& shotsKind() {
    static TableKind kind("shots", SHOT_TYPES, makeShotDesc, "DESC_SPECS", "Invalid ShotType %s.\n");
    return kind;
}
DescKind& unitsKind() {
    static TableKind kind("units", UNIT_TYPES, makeUnitDesc, "KZ_UNITS_DESC", "Invalid UnitType %s.\n");
    return kind;
}
DescKind& aviaKind() {
    static TableKind kind("avia", AVIA_TYPES, makeAviaDesc, "AVIA_DESC", "Invalid AviaType %s.\n");
    return kind;
}
