#pragma once
// The unit-kind drawing tests' view on the armour battlefield: the recording draw table attached as
// the screen, the screen, map view and draw queue started for each test and stopped after it with the
// players' colour slots cleared, one frame of the view's passes, the blocks a unit marks, the unit's
// items in the queue, vehicles of the basic descriptions made in the view, and a flash given to a
// weapon for a test.
#include "game/units/unit.h"
#include "game/units/vehicle.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/kinds/armour_world.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct UnitGraphics;

// Where the recorded sprite calls carry their arguments: slots 33 and 34 (x, y, depth, palette, frame)
// and slot 36 (x, y, flags, frame).
constexpr size_t SORTED_X_ARG = 0;
constexpr size_t SORTED_Y_ARG = 1;
constexpr size_t SORTED_PALETTE_ARG = 3;
constexpr size_t SORTED_FRAME_ARG = 4;
constexpr size_t SHADOW_FRAME_ARG = 3;

// One item a unit has in the draw queue.
struct QueuedItem {
    uint16_t layers;
    int32_t x, y, row;
    uint16_t extra;
};

// A look of a vehicle for the drawing tests: intact, disabled (it cannot drive) or destroyed, and the
// state its drawing record names for it.
struct VehicleCondition {
    const char* name;
    uint8_t disabled;
    bool dead;
    int32_t state;
};
constexpr VehicleCondition VEHICLE_CONDITIONS[] = {
    {"intact", 0, false, 0}, {"disabled", 1, false, 1}, {"destroyed", 0, true, 2}};

// A flash animation given to a weapon for a test: 3 frames per direction drawn sorted with a palette of
// its own, so that its calls tell apart from the body's. The test gives it frames; `detach` puts the
// weapon's own animation back.
class TestFlash {
  public:
    explicit TestFlash(const char* name);
    TestFlash(const TestFlash&) = delete;
    TestFlash& operator=(const TestFlash&) = delete;

    void attach(UnitDescShot& weapon);
    void detach();
    // The flash's draws: calls of the body slot with the flash's palette.
    std::vector<DrawCall> calls(const RecordingScreen& screen) const;

    AniFile file;

  private:
    uint16_t palette_[256] = {};
    AnimatDesc animation_;
    UnitDescShot* weapon_ = nullptr;
    Desc* saved_ = nullptr;
};

class KindsDrawWorld : public ArmourWorld {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the view's queue and passes, recording only what the passes draw.
    void drawFrame();
    // A user palette whose entries all differ (0x100 + entry), mounted in a folder of its own and
    // applied, so that the bars' colours tell apart; the session's end clears it.
    void loadDistinctUserColours();
    // The local side sees the unit's cell.
    static void see(const Unit& unit);
    // A queue with nothing in it, and every record forgotten, for the next case.
    static void emptyQueue();
    // The blocks the unit's invalidate marks on a cleared screen grid.
    static BlockSnapshot invalidateMarks(Unit& unit);

    // The sprite table indexes of the frames a slot drew, in call order.
    std::vector<int32_t> framesOf(const UnitGraphics& graphics, int32_t slot, size_t arg) const;
    // The body frames drawn sorted, then those drawn see-through, each in call order.
    std::vector<int32_t> bodyFrames(const UnitGraphics& graphics) const;
    // The shadow frames drawn, in call order.
    std::vector<int32_t> shadowFrames(const UnitGraphics& graphics) const;

    // The unit's items in the queue, in queue order, and their layers alone.
    static std::vector<QueuedItem> queuedItems(const Unit& unit);
    static std::vector<uint16_t> itemLayers(const Unit& unit);
    // Puts the vehicle in the condition.
    static void setCondition(Vehicle& unit, const VehicleCondition& condition);
    // The unit goes, and the queue and the frame's records start afresh for the next case.
    static void forget(Unit& unit);
    // A cleared grid of the snapshot's size, for the blocks a test expects.
    static BlockGrid blankLike(const BlockSnapshot& snapshot);

    // The basic descriptions' unit description of that name and class.
    template <typename D> static D& descOf(const char* name) {
        Desc* found = nullptr;
        if (!unitsKind().find(name, &found, DescNone::REFUSED) || dynamic_cast<D*>(found) == nullptr)
            throw std::runtime_error(std::string("no description ") + name);
        return *dynamic_cast<D*>(found);
    }

    // A vehicle of the local player, seen, in the view, facing `direction`.
    template <typename U> U& vehicle(const char* name, int32_t direction) {
        const auto& desc = descOf<UnitDesc>(name);
        auto* unit = dynamic_cast<U*>(&makeUnit(desc, VIEW_OWNER, VIEW_CELL, direction, desc.health));
        if (unit == nullptr)
            throw std::runtime_error(std::string("no vehicle made of ") + name);
        unit->body = static_cast<uint8_t>(direction);
        unit->drawnOwner = VIEW_OWNER;
        see(*unit);
        return *unit;
    }

    static constexpr uint32_t VIEW_OWNER = 0;
    static constexpr MapCell VIEW_CELL = {6, 6};

    RecordingScreen screen_{1024, 768};
};
