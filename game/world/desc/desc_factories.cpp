// The five description kinds and their factories: the type words each kind knows, the heap tag of
// each and the class it makes.
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/desc/unit_desc.h"

#include <cstring>
#include <new>

namespace {
// Runs the class constructor on a block of the tagged heap; null without memory.
template <class T> Desc* makeDesc(const char* tag, const char* name) {
    // The size is that of the concrete class, so each class gets a block that fits it. The block
    // belongs to the tagged heap, so a plain delete expression must not be used on the object.
    void* block = KZ_mem_alloc(sizeof(T), tag, name);
    if (block == nullptr)
        return nullptr;
    // Only the name is passed on, so a class can stand in a table only if its constructor takes
    // just that. AviaTransportDesc and AviaBoxerDesc meet this by giving the shared
    // AviaDropperDesc their own type code.
    return new (block) T(name);
}

using DescMaker = Desc* (*)(const char* tag, const char* name);

// One row of a kind's table: the word selects the row, and the tag and the description's name go
// to the maker, which allocates and constructs.
struct TypeWord {
    const char* word;
    const char* tag;          // heap tag format, "%s" the description's name
    DescMaker make = nullptr; // the class it makes; null: a plain description
};

// Rows are found by word, so their order carries no meaning. The heap tag need not resemble the
// word: "guner" allocates under "usold %s".
constexpr TypeWord UNIT_TYPES[] = {
    {"art", "uart %s", makeDesc<ArtDesc>},          {"para", "upara %s", makeDesc<ParaDesc>},
    {"tank", "utank %s", makeDesc<TankDesc>},       {"tank2", "utank2 %s", makeDesc<Tank2Desc>},
    {"samo", "usamo %s", makeDesc<SamoDesc>},       {"mzenit", "mzenit %s", makeDesc<MzenitDesc>},
    {"atg", "uatg %s", makeDesc<AtgDesc>},          {"gaub", "ugaub %s", makeDesc<GaubDesc>},
    {"szenit", "uzen %s", makeDesc<SzenitDesc>},    {"guner", "usold %s", makeDesc<GunerDesc>},
    {"medic", "umed %s", makeDesc<MedicDesc>},      {"miner", "uminer %s", makeDesc<MinerDesc>},
    {"furg", "ufurg %s", makeDesc<FurgDesc>},       {"gruz", "ugruz %s", makeDesc<GruzDesc>},
    {"jeep", "ujeep %s", makeDesc<JeepDesc>},       {"apc", "uapc %s", makeDesc<ApcDesc>},
    {"katya", "ukat %s", makeDesc<KatyaDesc>},      {"machine", "umach %s", makeDesc<MachineDesc>},
    {"crate", "ucrate %s", makeDesc<CrateDesc>},    {"house", "uhous %s", makeDesc<HouseDesc>},
    {"portal", "uport %s", makeDesc<PortalDesc>},   {"huge", "uhuge %s", makeDesc<HugeDesc>},
    {"turret", "uturret %s", makeDesc<TurretDesc>}, {"plane", "uplane %s", makeDesc<PlaneDesc>},
};
// A row's position is not its AviaType: "spyplane" is row 0 but AVIA_TYPE_SPY is 1. The position
// only picks the maker, and the type code comes from the class constructor.
constexpr TypeWord AVIA_TYPES[] = {{"spyplane", "spydesc %s", makeDesc<AviaSpyDesc>},
                                   {"bomber", "bombdesc %s", makeDesc<AviaBomberDesc>},
                                   {"transport", "trandesc %s", makeDesc<AviaTransportDesc>},
                                   {"boxer", "boxdesc %s", makeDesc<AviaBoxerDesc>},
                                   {"interceptor", "intercdesc %s", makeDesc<AviaInterceptorDesc>}};
constexpr TypeWord ANIMAT_TYPES[] = {{"animat", "animat %s", makeDesc<AnimatDesc>}};
constexpr TypeWord EXPLOSION_TYPES[] = {{"standart", "expl %s", makeDesc<ExplosionDesc>}};
constexpr TypeWord SHOT_TYPES[] = {{"invis", "sinv %s", makeDesc<InvisShotDesc>},
                                   {"rocket", "srock %s", makeDesc<RocketShotDesc>}};

// The comparison is exact, case included, and the first match wins, so a repeated word would hide
// the later row. In SHOT_TYPES "rocket" fails against row 0 and gives 1.
template <size_t N> int typeIndex(const TypeWord (&types)[N], const char* word) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(types[i].word, word) == 0)
            return static_cast<int>(i);
    return -1;
}

// A kind with a table of type words; an unknown word is reported with the kind's tag and text. A
// word without a class of its own makes a plain description.
template <size_t N> class TableKind final : public DescKind {
  public:
    // The table and both error strings are kept by reference or pointer, not copied, so they must
    // outlive the kind; the constexpr tables and string literals do.
    TableKind(const char* kindName, const TypeWord (&types)[N], const char* errorTag, const char* errorText)
        : DescKind(kindName), types_(types), errorTag_(errorTag), errorText_(errorText) {}

    // Null has two causes: an unknown word, reported here, or a failed allocation, for which this
    // function shows no message.
    Desc* create(const char* typeWord, const char* descName) override {
        int type = typeIndex(types_, typeWord);
        if (type < 0) {
            showError(errorTag_, errorText_, typeWord);
            return nullptr;
        }
        const TypeWord& entry = types_[type];
        // Both branches allocate under the row's tag, so the heap names the block the same way
        // whichever class is made.
        return entry.make != nullptr ? entry.make(entry.tag, descName) : makeDesc<Desc>(entry.tag, descName);
    }

  private:
    const TypeWord (&types_)[N];
    const char* errorTag_;
    const char* errorText_;
};
} // namespace

// The static is built on the first call and shared by later ones, so a kind can be used without
// depending on the initialization order of other source files. The table argument fixes the
// template's row count.
DescKind& animatKind() {
    static TableKind kind("animat", ANIMAT_TYPES, "DESC_SPECS", "Invalid AnimatType %s.\n");
    return kind;
}
DescKind& explosionsKind() {
    static TableKind kind("explosions", EXPLOSION_TYPES, "DESC_SPECS", "Invalid ExplosionType %s.\n");
    return kind;
}
DescKind& shotsKind() {
    static TableKind kind("shots", SHOT_TYPES, "DESC_SPECS", "Invalid ShotType %s.\n");
    return kind;
}
DescKind& unitsKind() {
    static TableKind kind("units", UNIT_TYPES, "KZ_UNITS_DESC", "Invalid UnitType %s.\n");
    return kind;
}
DescKind& aviaKind() {
    static TableKind kind("avia", AVIA_TYPES, "AVIA_DESC", "Invalid AviaType %s.\n");
    return kind;
}
