#pragma once
// What the tests of the knockable scenery (trees, stands, breakable ground objects) share: the land
// framework's folder and 40 by 40 map, shots that destroy one kind of scenery each, files written by
// the knockable pack writer of tools/, and the local player on side 0.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/shot.h"
#include "game/world/desc/desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land_type.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/world/land/land_framework_fixture.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/land_descriptions.h"
#include "tools/sprite/knockable_pack_writer.h"

#include <algorithm>
#include <string>
#include <vector>

class KnockableTest : public LandFrameworkTest {
  protected:
    KnockableTest() {
        shotsKind().freeAll();
        explosionsKind().freeAll();
        // One shot per kind of scenery it destroys, and one that destroys nothing.
        writer_.writeList("shots", {{"invis", "frag"},
                                    {"invis", "axe"},
                                    {"invis", "crowbar"},
                                    {"invis", "hammer"},
                                    {"invis", "pebble"}});
        writer_.writeDesc("shots", "frag", {});
        writer_.writeDesc("shots", "axe", {"destroyland tree"});
        writer_.writeDesc("shots", "crowbar", {"destroyland stand"});
        writer_.writeDesc("shots", "hammer", {"destroyland lay"});
        writer_.writeDesc("shots", "pebble", {});
        remount();
        EXPECT_TRUE(shotsKind().loadList());
        EXPECT_TRUE(explosionsKind().loadList());
        EXPECT_TRUE(explosionsKind().linkAll());
        EXPECT_TRUE(shotsKind().linkAll());
        savedLocalPlayer_ = Net::localPlayer;
        savedSideBit_ = playerSideBit[0];
        savedHumanSides_ = g_humanSides;
        Net::localPlayer = 0;
        playerSideBit[0] = 1;
        g_humanSides = 1;
    }
    ~KnockableTest() override {
        for (int32_t index : {LAND_TREE, LAND_STAND, LAND_LAY})
            landType(index).freeGraphics();
        Net::localPlayer = savedLocalPlayer_;
        playerSideBit[0] = savedSideBit_;
        g_humanSides = savedHumanSides_;
    }

    // Writes the land description of one type: its level lines and these.
    void writeDescription(int32_t typeIndex, const std::vector<std::string>& lines) {
        LandDescriptionLines added;
        added[static_cast<size_t>(typeIndex)] = lines;
        EXPECT_TRUE(writeLandDescriptions(writer_, added));
    }
    // Reads the type's description and graphics as the land loader does; the first failure's answer.
    bool loadType(int32_t typeIndex) {
        remount();
        LandType& type = landType(typeIndex);
        return type.readDescription() && type.loadGraphics() && type.applyDescription();
    }
    // A record of the map placed as the map loader places it: seen by every side.
    static LandObject* place(int32_t typeIndex, int32_t px, int32_t py, uint16_t subType, uint8_t a = 0,
                             uint8_t b = 0) {
        LandObjectRecord record = landRecord(static_cast<uint16_t>(px), static_cast<uint16_t>(py),
                                             static_cast<uint8_t>(typeIndex), subType);
        record.valueA = a;
        record.valueB = b;
        return landType(typeIndex).placeFromRecord(record, LAND_SIDES_ALL);
    }
    static Shot shotAt(const char* shotName, int32_t px, int32_t py) {
        Desc* desc = nullptr;
        EXPECT_TRUE(shotsKind().find(shotName, &desc, DescNone::REFUSED));
        Shot shot;
        shot.desc = desc;
        shot.targetX = static_cast<int16_t>(px);
        shot.targetY = static_cast<int16_t>(py);
        shot.owner = 1;
        return shot;
    }
    // The records that placing refused, from the clipped-land file.
    std::vector<LandObjectRecord> clipped() const {
        return landRecordsOf(readFile("game/xchng/tmpgame/clipedland"));
    }
    static std::vector<LandObject*> objectsOf(int32_t x, int32_t y) {
        std::vector<LandObject*> objects;
        for (LandObject* object = mapGrid.cellLand[cellIndex(x, y)]; object != nullptr; object = object->next)
            objects.push_back(object);
        return objects;
    }
    static void see(int32_t x, int32_t y, uint8_t visibility) {
        mapGrid.cellVisibility[cellIndex(x, y)] = visibility;
    }

  private:
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBit_ = 0;
    uint8_t savedHumanSides_ = 0;
};

// The pixel of a half-cell centre: cell * 32 + 8 or + 24.
constexpr int32_t halfCentre(int32_t cell, int32_t half) {
    return cell * 32 + 8 + 16 * half;
}
