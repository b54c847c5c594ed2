// The trains, ships and turrets of the basic set as the game's own loaders read them from a folder the
// tools wrote: every huge and turret description links and loads its sprites and information files;
// each huge description's box, ends, mounts, turret rings and arrival pictures say what its picture
// shows; the turrets' barrel tables are the drawn ones; the engine pulls, the wagons do not; the
// gunboat keeps to deep water; and the track workers play their work in every facing.
#include "draw/sprite_frame.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/train_descriptions.h"
#include "tools/sprite/huge_pack_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"
#include "tools/sprite/turret_pack_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int32_t FACINGS = 8;
constexpr uint16_t GROUND_BITS = 0x000F;
constexpr uint16_t WATER_BITS = 0x00F0;

SpriteEncoding encodingOf(const SpriteFrame* frame) {
    return readSpriteFrameHeader(frame->header).encoding;
}

// The map offset a reader turns a screen offset into.
UnitPoint turned(UnitPoint p) {
    return {p.y + (p.x >> 1), p.y - (p.x >> 1)};
}

class TrainArtTest : public BasicSetTest {};

TEST_F(TrainArtTest, EveryTrainShipAndTurretLinksAndLoadsItsSpritesAndInformation) {
    loadBasicSet({.graphics = true});
    for (const TrainArtKind& kind : trainArtKinds()) {
        SCOPED_TRACE(kind.name);
        auto* desc = findUnit<HugeDesc>(kind.name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadSprites());
        for (int32_t i = 0; i < HUGE_SPRITE_COUNT; ++i) {
            ASSERT_NE(desc->sprites[i], nullptr) << i;
            EXPECT_EQ(encodingOf(desc->sprites[i]), i == HUGE_PACK_SHADOW ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6)
                << i;
        }
        EXPECT_NE(desc->colours.colourBlock, nullptr);
        ASSERT_NE(desc->worker, nullptr);
        EXPECT_STREQ(desc->worker->name, TRAIN_TRACK_WORKER);
    }
    for (const TurretArtKind& kind : turretArtKinds()) {
        SCOPED_TRACE(kind.name);
        auto* desc = findUnit<TurretDesc>(kind.name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadSprites());
        for (int32_t i = 0; i < TURRET_SPRITE_COUNT; ++i)
            ASSERT_NE(desc->sprites[i], nullptr) << i;
        EXPECT_EQ(encodingOf(desc->sprites[TurretPackGroups::BODY]), SpriteEncoding::RLE6);
        EXPECT_EQ(encodingOf(desc->sprites[TurretPackGroups::SHADOW]), SpriteEncoding::SHADOW);
        EXPECT_EQ(encodingOf(desc->sprites[TurretPackGroups::DESTROYED_BODY]), SpriteEncoding::RLE6);
        EXPECT_EQ(encodingOf(desc->sprites[TurretPackGroups::DESTROYED_SHADOW]), SpriteEncoding::SHADOW);
    }
}

TEST_F(TrainArtTest, TheInformationSaysWhatThePictureShows) {
    loadBasicSet();
    for (const TrainArtKind& kind : trainArtKinds()) {
        SCOPED_TRACE(kind.name);
        auto* desc = findUnit<HugeDesc>(kind.name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadInfo());
        const HugeSize size = hugeArtSize(kind.art.shape);
        const bool alongX = kind.art.facing % 2 == 0;
        EXPECT_EQ(desc->boxX1 - desc->boxX0, 2 * (alongX ? size.halfLength : size.halfWidth));
        EXPECT_EQ(desc->boxY1 - desc->boxY0, 2 * (alongX ? size.halfWidth : size.halfLength));
        EXPECT_EQ(desc->frontExtent, size.halfLength);
        EXPECT_EQ(desc->rearExtent, size.halfLength);
        // Sample points cover the box every 32 pixels.
        EXPECT_GE(desc->sampleColumns * desc->sampleRows, 2 * size.halfLength / 32);

        // The turret rings: the drawn ground points, the arcs and rest directions the picture allows,
        // each carrying its turret description.
        const std::vector<HugeTurretRing> rings = hugeTurretRings(kind.art);
        const HugeHotFile hot = hugeArtHot(kind.art);
        ASSERT_EQ(desc->turretCount, static_cast<int32_t>(rings.size()));
        ASSERT_EQ(kind.turrets.size(), rings.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            SCOPED_TRACE(i);
            const HugeTurretRecord& record = desc->turrets[i];
            EXPECT_EQ(record.unit, findUnit<UnitDesc>(kind.turrets[i]));
            EXPECT_EQ(record.place.x, hot.turrets[i].at.x);
            EXPECT_EQ(record.place.y, hot.turrets[i].at.y);
            EXPECT_EQ(record.place.arcStart, rings[i].arcStart);
            EXPECT_EQ(record.place.arcEnd, rings[i].arcEnd);
            EXPECT_EQ(record.defaultDir, rings[i].defaultDirection);
            // The rest direction lies inside the arc.
            const int32_t width = rings[i].arcEnd == HUGE_FULL_ARC_END ? HUGE_FULL_ARC_END
                                                                       : (rings[i].arcEnd - rings[i].arcStart + 32) % 32;
            EXPECT_LE((rings[i].defaultDirection - rings[i].arcStart + 32) % 32, width);
        }
        // The gun mounts, the near side's first.
        EXPECT_EQ(desc->placeCount, static_cast<int32_t>(hot.places.size()));
        EXPECT_EQ(desc->crewPlaceCount, hugeArtNearMounts(kind.art));
        if (desc->placeCount > 0) {
            EXPECT_NE(desc->weapon.shot, nullptr);
            EXPECT_GT(desc->ammo1, 0);
        }
        // Boarding points beside the body; smoke where a chimney or funnel is.
        EXPECT_EQ(desc->pointCounts[0], static_cast<int32_t>(hot.lists[0].size()));
        EXPECT_GT(desc->pointCounts[0], 0);
        EXPECT_EQ(desc->pointCounts[2], static_cast<int32_t>(hot.lists[2].size()));
        EXPECT_EQ(desc->pointCounts[2] > 0, desc->smokeAnimation != nullptr);
        for (int32_t i = 0; i < desc->pointCounts[0]; ++i) {
            const UnitPoint expected = turned(hot.lists[0][static_cast<size_t>(i)]);
            EXPECT_EQ(desc->pointLists[0][i].x, expected.x);
            EXPECT_EQ(desc->pointLists[0][i].y, expected.y);
        }
    }
}

TEST_F(TrainArtTest, EveryKindArrivesWithThePictureThatFacesItsWay) {
    loadBasicSet();
    // Arrival keys by facing: down-right (increasing x), down-left (increasing y), up-left, up-right.
    constexpr int32_t ARRIVAL_OF_FACING[] = {HUGE_ARRIVAL_DOWN_RIGHT, HUGE_ARRIVAL_DOWN_LEFT, HUGE_ARRIVAL_UP_LEFT,
                                             HUGE_ARRIVAL_UP_RIGHT};
    const std::vector<TrainArtKind> kinds = trainArtKinds();
    for (const TrainArtKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto* desc = findUnit<HugeDesc>(kind.name);
        ASSERT_NE(desc, nullptr);
        for (int32_t facing = 0; facing < 4; ++facing) {
            const char* name = desc->arrivalNames[ARRIVAL_OF_FACING[facing]];
            auto* arriving = findUnit<HugeDesc>(name);
            ASSERT_NE(arriving, nullptr) << facing;
            // The named picture is the same shape, lying on the facing's axis, and (for the ends that
            // differ) pointing its way.
            const TrainArtKind* drawn = nullptr;
            for (const TrainArtKind& other : kinds)
                if (other.name == name)
                    drawn = &other;
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->art.shape, kind.art.shape);
            EXPECT_EQ(drawn->art.facing % 2, facing % 2);
            if (kind.art.shape == HugeShape::ENGINE || kind.art.shape == HugeShape::GUNBOAT) {
                EXPECT_EQ(drawn->art.facing, facing);
            }
        }
    }
}

TEST_F(TrainArtTest, TheEnginePullsTheWagonsFollowAndTheGunboatKeepsToDeepWater) {
    loadBasicSet();
    for (const TrainArtKind& kind : trainArtKinds()) {
        SCOPED_TRACE(kind.name);
        auto* desc = findUnit<HugeDesc>(kind.name);
        ASSERT_NE(desc, nullptr);
        const bool driven = kind.art.shape == HugeShape::ENGINE || kind.art.shape == HugeShape::GUNBOAT;
        // A driven kind moves at some pixels a tick with an acceleration the consist keeps (at least
        // 2) and needs a crew to drive; a wagon has no engine.
        if (driven) {
            EXPECT_GE(desc->engineValues[0], 256);
            EXPECT_GE((static_cast<int64_t>(desc->engineValues[1]) * desc->speedFactor) >> 16, 2);
            EXPECT_GE(desc->moveCrew, 1);
            EXPECT_GE(desc->crewNumber, desc->moveCrew);
        } else {
            EXPECT_EQ(desc->engineValues[0], 0);
            EXPECT_EQ(desc->engineValues[1], 0);
        }
        EXPECT_GT(desc->speedFactor, 0);
        EXPECT_GT(desc->health, 0);
        const bool ship = kind.art.shape == HugeShape::GUNBOAT;
        EXPECT_EQ(desc->isCruiser, ship ? 1 : 0);
        // The movement mask holds the obstacle bits a kind may not enter.
        EXPECT_EQ((desc->walkMask & GROUND_BITS) != 0, ship);
        EXPECT_EQ((desc->walkMask & WATER_BITS) != 0, !ship);
        if (!ship) {
            // Trains mend their track.
            EXPECT_GT(desc->fixRailTime, 0);
            EXPECT_GT(desc->fixRailRadius, 0);
        }
        EXPECT_NE(desc->collisionExplosion, nullptr);
    }
}

TEST_F(TrainArtTest, TurretsFireTheirKindsWeaponsFromTheDrawnBarrels) {
    loadBasicSet();
    for (const TurretArtKind& kind : turretArtKinds()) {
        SCOPED_TRACE(kind.name);
        auto* desc = findUnit<TurretDesc>(kind.name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadInfo());
        const std::vector<UnitPointTable> tables = turretBarrelTables(kind.art);
        ASSERT_EQ(desc->barrelCount, static_cast<int32_t>(tables.size()));
        for (int32_t barrel = 0; barrel < desc->barrelCount; ++barrel)
            for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d) {
                const UnitHotPoint& point = desc->barrelPoints[barrel * UNIT_DIRECTIONS + d];
                EXPECT_EQ(point.x, tables[static_cast<size_t>(barrel)][static_cast<size_t>(d)].x);
                EXPECT_EQ(point.y, tables[static_cast<size_t>(barrel)][static_cast<size_t>(d)].y);
            }
        // Both weapons fire a shot; the second's flight speed leads planes and lobbed shells, so it is
        // never 0.
        EXPECT_NE(desc->weapon1.shot, nullptr);
        EXPECT_NE(desc->weapon2.shot, nullptr);
        EXPECT_GT(desc->weapon2.speed.base, 0);
        EXPECT_GT(desc->weapon1.range.base, desc->weapon1.deadzone.base);
        EXPECT_GT(desc->weapon2.range.base, desc->weapon2.deadzone.base);
        EXPECT_GT(desc->ammo1, 0);
        EXPECT_GT(desc->ammo2, 0);
    }
    // The gun wagon's second turret fights planes.
    auto* flak = findUnit<TurretDesc>("wagonflak");
    ASSERT_NE(flak, nullptr);
    EXPECT_EQ(flak->turretType, TURRET_TYPE_ATG_ZENIT);
}

TEST_F(TrainArtTest, TheTrackWorkersPlayTheirWorkInEveryFacing) {
    loadBasicSet();
    auto* worker = findUnit<SoldierDesc>(TRAIN_TRACK_WORKER);
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->hasFlag(UDF_ART));
    ASSERT_TRUE(worker->loadSprites());
    auto* loco = findUnit<HugeDesc>("loco");
    ASSERT_NE(loco, nullptr);
    const int32_t pairs[] = {SOLDIER_TRACK_CARRY, SOLDIER_TRACK_MAUL};
    for (int32_t w = 0; w < HUGE_WORKERS; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(loco->fixRailAnimation[w].pair, pairs[w]);
        EXPECT_LT(loco->fixRailAnimation[w].delay, HUGE_WORKER_DELAY_DEFAULT);
        for (int32_t facing = 0; facing < FACINGS; ++facing) {
            const int32_t list = loco->fixRailAnimation[w].pair * FACINGS + facing;
            ASSERT_EQ(worker->graphics.counts[list], SOLDIER_TRACK_FRAMES) << facing;
            for (int32_t f = 0; f < SOLDIER_TRACK_FRAMES; ++f)
                ASSERT_NE(worker->graphics.sprites[list][f], nullptr);
        }
    }
}
} // namespace
