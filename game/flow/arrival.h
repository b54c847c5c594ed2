#pragma once
// Arrivals: a called support entry on its way onto the map. Each arrival places the units of its
// entry's lines one by one as room and time allow and then sends them to its zones; a reinforcement
// enters through an entry point, a train (DepotArrival) rolls in from the map border wagon by wagon.
//
// All arrivals stand in one list, newest first; savegames write and read it back in that order and
// name an arrival by its position + 1. Placement, headings and retries draw only from the synchronised
// generator, so every peer places the same units on the same cells at the same tick.
#include "game/flow/support_entry.h"

#include <cstdint>
#include <memory>
#include <vector>

class DigestSink;
class HugeUnit;
class SaveIn;
class SaveOut;
class Unit;

// The savegame's kind words of an arrival.
constexpr uint32_t ARRIVAL_KIND_DEPOT = 0;
constexpr uint32_t ARRIVAL_KIND_REINFOR = 1;
constexpr uint32_t ARRIVAL_DEPOT_MARK = 1; // the word that follows a depot's kind word
// The zones an arrival keeps: seven target zones by unit class, one for a train.
constexpr int32_t REINFOR_ZONE_COUNT = 7;
constexpr int32_t DEPOT_ZONE_COUNT = 1;
// Language texts posted at the place of the local player's arrival in a network game.
constexpr uint32_t TEXT_REINFORCEMENT_ARRIVES = 72;
constexpr uint32_t TEXT_TRAIN_ARRIVES = 73;
constexpr uint32_t TEXT_SHIP_ARRIVES = 74;

class Arrival {
  public:
    virtual ~Arrival() = default;

    // Takes its fields, raises the entry's users and marks lines without a description as arrived.
    virtual void start(uint32_t player, int32_t entryPoint, int32_t zoneCount, const uint8_t* zones,
                       SupportEntry* supportEntry, int32_t delay);
    // One tick: counts down, or places what it can; destroys itself once every line is placed.
    virtual void tick() = 0;
    // Lets go of everything it holds; the list drops it after the tick.
    virtual void destroy();
    virtual void forgetUnit(const Unit* unit);
    // Every pending line, and each of its passengers, is a unit of the owner on its way.
    void countIntoStats() const;

    virtual uint32_t kindWord() const = 0;
    // The record after the kind word; load reads what save wrote, the entry key mapped at once.
    virtual void save(SaveOut& out) const;
    [[nodiscard]] virtual bool load(SaveIn& in);
    [[nodiscard]] virtual bool relocate();
    virtual void digest(DigestSink& sink) const;

    bool finished() const { return finished_; }
    // The pending lines, in line order.
    int32_t pendingCount() const;
    const SupportUnitLine* pendingLine(int32_t index) const;

    uint16_t countdown = 0; // ticks until the next placement
    uint8_t entryPoint = 0;
    SupportEntry* entry = nullptr;
    std::vector<uint8_t> arrived; // per line: 1 once placed or given up
    uint8_t owner = 0;
    std::vector<uint32_t> zones;

  protected:
    // The first line not yet arrived; -1 when none.
    int32_t firstPending() const;
    // The start of a tick: while the countdown runs it counts down; once every line has arrived the
    // arrival destroys itself. The line to place next, or -1 when there is none this tick.
    int32_t lineToPlace();
    void waitRetryDelay();
    bool finished_ = false;
};

class ReinforArrival : public Arrival {
  public:
    void start(uint32_t player, int32_t entryPoint, int32_t zoneCount, const uint8_t* zones,
               SupportEntry* supportEntry, int32_t delay) override;
    void tick() override;
    uint32_t kindWord() const override { return ARRIVAL_KIND_REINFOR; }

  private:
    // Places a towing vehicle and its gun together when the line belongs to such a pair; false when
    // it does not.
    bool tryTowedPair(int32_t line);
    // Creates and sets up the line's unit at the cell and sends it on; null when it is given up or
    // cannot be made (the retry delay is then set).
    Unit* placeLine(int32_t line, int32_t x, int32_t y, int32_t direction, int32_t quarter);
    void sendToZone(Unit& unit);
};

struct DepotArrival : public ReinforArrival {
    void start(uint32_t player, int32_t entryPoint, int32_t zoneCount, const uint8_t* zones,
               SupportEntry* supportEntry, int32_t delay) override;
    void tick() override;
    void destroy() override;
    void forgetUnit(const Unit* unit) override;
    uint32_t kindWord() const override { return ARRIVAL_KIND_DEPOT; }
    void save(SaveOut& out) const override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    void digest(DigestSink& sink) const override;

    HugeUnit* lastWagon = nullptr; // the wagon placed last, until it is gone
    uint32_t savedWagon = 0;       // its key from loading until the relocation

  private:
    bool mayPlaceNext(int32_t x, int32_t y, uint32_t direction, const UnitDesc& next) const;
    void placeWagon(int32_t line, int32_t x, int32_t y, uint32_t direction);
    void driveOn();
};

namespace Arrivals {
// Every arrival, newest first.
extern std::vector<std::unique_ptr<Arrival>> list;
// The arrival's position + 1; 0 for null or one not listed.
uint32_t key(const Arrival* arrival);
// Starts an arrival of the entry and puts it at the head of the list; nothing for an entry without
// lines. False when none was made.
bool create(uint32_t player, SupportEntry* supportEntry, int32_t entryPoint, int32_t zoneCount,
            const uint8_t* zones, int32_t delay);
// The arrival's class for a line: the class index 0..6 of its target zone.
int32_t unitClassOf(const UnitDesc& desc);
} // namespace Arrivals

// The unit made for a line set up from the line's values as a mission unit would be: at map pixel
// (x, y) as its class places a mission unit there, or at exactly that pixel; then its crew and
// passengers go aboard.
void setUpLineUnit(Unit& unit, const SupportUnitLine& line, int32_t x, int32_t y, int32_t direction);
void setUpLineUnitAt(Unit& unit, const SupportUnitLine& line, int32_t x, int32_t y, int32_t direction);
void boardLineMembers(Unit& unit, const SupportUnitLine& line);

// Drops every arrival without placing anything (teardown, a load).
void clearArrivals();
// The player's lost-support list is freed and each of its arrivals destroyed.
void cancelPlayerArrivals(uint32_t player);
// The support state of the world digest: lost-support lists, support entries and arrivals; nothing
// while no lost unit, no entry with lines and no arrival exists.
void digestSupport(DigestSink& sink);
