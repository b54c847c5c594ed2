#pragma once
// Descriptions: named records read from text files that give every kind of game object its values.
// Each family is a DescKind with a list file "kind\kind" naming its descriptions, one file
// "kind\name" per description, and a factory that makes the class of a type word.
#include <cstdint>

struct Tokenizer;
class DescKind;

constexpr int DESC_NAME_SIZE = 16; // 15 characters and the terminator

// The base of every description.
class Desc {
  public:
    explicit Desc(const char* descName);
    virtual ~Desc() = default;
    Desc(const Desc&) = delete;
    Desc& operator=(const Desc&) = delete;

    // One statement of the description file: true when understood; nothing is known at this level.
    [[nodiscard]] virtual bool parseLine(Tokenizer& words);
    // Reads "kind\name"; false when it cannot be opened or a statement is refused (reported).
    [[nodiscard]] virtual bool load();
    // Frees what the description owns.
    virtual void release() {}
    // Graphics information needed before play; false on failure.
    [[nodiscard]] virtual bool loadInfo() { return true; }
    virtual void freeGraphics() {}
    // Resolves references to descriptions of every kind, once all are loaded; false on failure.
    [[nodiscard]] virtual bool link() { return true; }

    DescKind* kind = nullptr;
    char name[DESC_NAME_SIZE];
    Desc* next = nullptr;
};

// An explosion description of the "explosions" kind goes off at map pixel (x, y) and height, with the
// variant (a direction 0..31) and the owner of the shots it adds; nothing for null.
void explodeDesc(const Desc* explosion, int32_t x, int32_t y, int32_t height, int32_t variant,
                 uint32_t owner);

struct Shot;

// The operations of a shot's description (kind "shots") that the shot pool's tick calls, in the order
// of its table; each takes the shot's description, which may be null (a shot loaded without one).
// Counts the shot's delay down: non-zero while it still waits.
int32_t shotDelayStep(const Desc* shotDesc, Shot& shot);
// The delay is over: non-zero when the shot was launched and flies, 0 when it ends here.
int32_t shotEndDelay(const Desc* shotDesc, Shot& shot);
// One step of the flight: non-zero while the shot is still in the air.
int32_t shotFlyStep(const Desc* shotDesc, Shot& shot);
// The flight is over: the shot comes down at its target point.
void shotImpact(const Desc* shotDesc, Shot& shot);
// Copies into the shot what a hit reads of its description: the hit type and the morale flag.
void setShotHitValues(const Desc* shotDesc, Shot& shot);
// Sends a shot made for a passenger off at once, with its speed, accuracy and range; firstStep is the
// flight step it starts at.
void shotLaunch(const Desc* shotDesc, Shot& shot, int32_t speed, int32_t accuracy, int32_t range,
                int32_t firstStep);

// What the animation instance pool reads of an instance's description (kind "animat", may be null).
// The low 16 bits of the clock the description's instances run on: the game tick, or the frame
// counter for an asynchronous one.
uint16_t animatClockNow(const Desc* animat);
// Length in ticks of one of the description's files; an instance of it that has lived as long is over.
int32_t animatFileTicks(const Desc* animat, int32_t file);
// Whether units passing over the description's instances trample them away.
bool animatTrampled(const Desc* animat);

// Whether a description lookup takes the word "none" for no description (null), and whether it
// reports a name it does not find.
enum class DescNone : uint8_t { REFUSED, ALLOWED };
enum class DescMiss : uint8_t { REPORTED, QUIET };

// One family of descriptions: a registry with a name, a list and a factory for its type words.
class DescKind {
  public:
    explicit DescKind(const char* kindName);
    virtual ~DescKind() = default;
    // The kind's factory: the description class for a type word, or null.
    virtual Desc* create(const char* typeWord, const char* name) = 0;

    // Each of these is false at the first description that fails.
    [[nodiscard]] bool loadList(); // every description named in the kind's list file
    [[nodiscard]] bool linkAll();  // links every description in list order
    // The graphics of every description, a loading-screen step after each.
    [[nodiscard]] bool loadGraphicsAll();
    void freeGraphicsAll();
    void freeAll(); // empties the list
    // The description of a name into *result: true when found, and for "none" (null) when allowed;
    // otherwise null and false, reported with "Unknown %s desc %s" unless quiet.
    [[nodiscard]] bool find(const char* descName, Desc** result, DescNone none,
                            DescMiss miss = DescMiss::REPORTED) const;
    // Tells every unit description of the kind that the source's graphics were loaded, so that
    // descriptions borrowing them can copy them; nothing for the other kinds.
    void notifyGraphicsLoaded(Desc& source);

    char name[DESC_NAME_SIZE];
    Desc* head = nullptr; // the description listed last
};

// find on the "animat" kind (never quiet) that also loads the animation's frame data on the first
// successful lookup.
[[nodiscard]] bool findAnimat(const char* descName, Desc** result, DescNone none);
// Loads the frame data of an animation description once; false on failure.
[[nodiscard]] bool loadAnimatFrames(Desc& animat);

// The five kinds, module-wide singletons.
DescKind& animatKind();
DescKind& explosionsKind();
DescKind& shotsKind();
DescKind& unitsKind();
DescKind& aviaKind();

// Loads the sprites of an aircraft description (kind "avia") once; false on failure.
[[nodiscard]] bool loadAviaSprites(Desc& aircraft);

// The name lists, "misc\misc" and the sound tables; false on failure.
[[nodiscard]] bool loadMiscDesc();
// Loads the sprites of every unit description the mission may bring onto the map; false on failure.
[[nodiscard]] bool preloadUnitGraphics();
// Animation frame data; false on failure.
[[nodiscard]] bool loadAnimations();
void freeAnimations();
