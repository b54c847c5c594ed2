#pragma once
// The capture-the-flags tests' world: a 64 by 64 map with four flags on mission objects, four players
// on two sides (the local player 0 and the computer player 1 on side 0, players 2 and 3 on side 1),
// bare units standing on cells, support entries in the table, two mission phrases and language texts
// that name themselves, so that what the mode posts and reports can be read back.
#include "engine/heap/tagged_heap.h"
#include "engine/text/text.h"
#include "game/flow/arrival.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/support_entry.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace flags_world {

constexpr int32_t MAP_CELLS = 64;
// Flags 0 and 1 stand apart in the west, flag 2 in the east, flag 3 two cells from the map's edge.
constexpr MisObject FLAG_CELLS[] = {{20, 20}, {26, 20}, {44, 40}, {2, 30}};
constexpr uint32_t WEST = 0b0011; // flags 0 and 1
constexpr uint32_t EAST = 0b0100; // flag 2
constexpr uint32_t EDGE = 0b1000; // flag 3
constexpr uint32_t LOCAL = 0;
constexpr uint32_t ALLY = 1; // the local player's computer ally
constexpr uint32_t ENEMY = 2;
constexpr uint32_t ENEMY_TWO = 3;
// The support numbers of the table and the entry points of the players.
constexpr int32_t SUPPORT_FIRST = 10;
constexpr int32_t ENTRY_OF[4] = {1, 2, 5, 6};
// The phrases: 1 has a text, the table holds 2.
constexpr uint32_t PHRASE = 1;
constexpr const char* PHRASE_TEXT = "The bridge is ours";
constexpr uint32_t PHRASE_COUNT = 2;

class FlagsWorld : public ::testing::Test {
  protected:
    FlagsWorld() : desc_("fx_tank") {
        mapInfo = MapInfo{};
        mapInfo.width = MAP_CELLS;
        mapInfo.height = MAP_CELLS;
        for (MisObject& object : g_misObjects)
            object = MisObject{0, 0};
        for (size_t f = 0; f < std::size(FLAG_CELLS); ++f)
            g_misObjects[f] = FLAG_CELLS[f];
        for (Player& player : players) {
            player.kind = PLAYER_NONE;
            player.side = SIDE_NOBODY;
        }
        seat(LOCAL, PLAYER_HUMAN, 0, 4);
        seat(ALLY, PLAYER_COMPUTER, 0, 0);
        seat(ENEMY, PLAYER_HUMAN, 1, 2);
        seat(ENEMY_TWO, PLAYER_HUMAN, 1, 3);
        for (EntryPoint& point : g_entryPoints)
            point = EntryPoint{};
        for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e)
            g_entryPoints[e] = EntryPoint{.x0 = 8,
                                          .y0 = 4 + 3 * e,
                                          .width = 2,
                                          .x1 = 10,
                                          .y1 = 4 + 3 * e,
                                          .zoneCount = 1,
                                          .zones = {e + 1}};
        Net::localPlayer = LOCAL;
        session.tickCount = 0;
        session.networkGame = 1;
        CommandQueue::reset();
        messageLog.queue.clear();
        unitList = nullptr;
        savedTexts_ = gameTexts;
        savedTextCount_ = gameTextCount;
        for (uint32_t t = 0; t < TEXT_COUNT; ++t) {
            std::snprintf(textBuffers_[t], sizeof textBuffers_[t], "T%u %%d", t);
            texts_[t] = textBuffers_[t];
        }
        gameTexts = texts_;
        gameTextCount = TEXT_COUNT;
        EXPECT_TRUE(resizePhrases(PHRASE_COUNT));
        Phrase& phrase = g_phrases.phrases[PHRASE];
        phrase.text =
            static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(std::strlen(PHRASE_TEXT) + 1), "test"));
        std::strcpy(phrase.text, PHRASE_TEXT);
        // Five support numbers, one line each; the script gives them to the nations in its order.
        for (int32_t k = 0; k < 5; ++k) {
            SupportEntry* entry = Support::newEntry();
            SupportUnitLine line;
            line.desc = &desc_;
            entry->lines.push_back(line);
            Support::table[SUPPORT_FIRST + k] = entry;
        }
    }
    ~FlagsWorld() override {
        unitList = nullptr;
        clearArrivals();
        Support::clearAll();
        for (Player& player : players) {
            for (PlayerPlaneGroup& planes : player.planeGroups) {
                planes.freePlanes();
                planes.allowed = 0;
            }
            player.kind = PLAYER_NONE;
        }
        (void)resizePhrases(0);
        gameTexts = savedTexts_;
        gameTextCount = savedTextCount_;
        CommandQueue::reset();
        messageLog.queue.clear();
        for (MisObject& object : g_misObjects)
            object = MisObject{0, 0};
        for (EntryPoint& point : g_entryPoints)
            point = EntryPoint{};
        mapInfo = MapInfo{};
        session.tickCount = 0;
        session.networkGame = 0;
    }

    static void seat(uint32_t player, uint8_t kind, uint8_t side, uint8_t nation) {
        players[player].kind = kind;
        players[player].side = side;
        players[player].nation = nation;
    }

    // A new mode with the options, its players at their entry points.
    std::unique_ptr<CGameFlags> newMode(const FlagsModeOptions& options) const {
        auto mode = std::make_unique<CGameFlags>();
        mode->options = options;
        for (uint32_t p = 0; p < 4; ++p)
            mode->entryOfPlayer[p] = ENTRY_OF[p];
        return mode;
    }
    // The flags of the mode's groups belong to them, as the start of the game binds them.
    static void bindFlags(CGameFlags& mode) {
        for (int32_t g = 0; g < mode.groupCount; ++g)
            for (int32_t f = 0; f < FLAG_COUNT; ++f)
                if ((mode.groups[g].flagMask >> f & 1u) != 0)
                    mode.groupOfFlag[f] = g;
    }

    // A living unit of the owner on the cell, first in the unit list.
    Unit& stand(uint32_t owner, int32_t x, int32_t y) {
        units_.push_back(std::make_unique<Unit>());
        Unit& unit = *units_.back();
        unit.desc = &desc_;
        unit.owner = static_cast<uint8_t>(owner);
        unit.cellX = static_cast<int16_t>(x);
        unit.cellY = static_cast<int16_t>(y);
        unit.nextUnit = unitList;
        unitList = &unit;
        return unit;
    }
    Unit& standAtFlag(uint32_t owner, int32_t flag, int32_t dx = 0) {
        return stand(owner, FLAG_CELLS[flag].x + dx, FLAG_CELLS[flag].y);
    }
    // Support on its way for the player: an arrival of the first support number, far off.
    void flagArrivalForTest(uint32_t player) const {
        ASSERT_TRUE(
            Arrivals::create(player, Support::table[SUPPORT_FIRST], ENTRY_OF[player], 0, nullptr, 5000));
    }
    // Every unit leaves the list.
    void clearUnits() {
        unitList = nullptr;
        units_.clear();
    }

    // The mode's tick from the next tick up to and including `last`.
    void runUntil(CGameFlags& mode, uint32_t last) {
        for (; nextTick_ <= last; ++nextTick_) {
            session.tickCount = nextTick_;
            mode.frame();
        }
    }

    // The end code of the end-of-game command queued by the local machine; -1 for none.
    static int32_t endAsked() {
        for (int32_t i = 0; i < CommandQueue::count; ++i)
            if (CommandQueue::commands[i].code == COMMAND_GAME && CommandQueue::commands[i].x == GAME_END)
                return CommandQueue::commands[i].y;
        return -1;
    }
    static int32_t endCommandsQueued() {
        int32_t count = 0;
        for (int32_t i = 0; i < CommandQueue::count; ++i)
            count +=
                CommandQueue::commands[i].code == COMMAND_GAME && CommandQueue::commands[i].x == GAME_END;
        return count;
    }
    // The messages posted with the text (by its "T<number>" prefix) or with exactly this text.
    static std::vector<const MessageRecord*> posted(const std::string& text) {
        std::vector<const MessageRecord*> found;
        for (const MessageRecord& record : messageLog.queue)
            if (record.text == text || record.text.rfind(text + " ", 0) == 0)
                found.push_back(&record);
        return found;
    }
    static std::string textOf(uint32_t number) { return "T" + std::to_string(number); }

    static constexpr uint32_t TEXT_COUNT = 180;
    UnitDesc desc_;
    MemoryLog log_;
    std::vector<std::unique_ptr<Unit>> units_;
    uint32_t nextTick_ = 0;
    const char* texts_[TEXT_COUNT] = {};
    char textBuffers_[TEXT_COUNT][16] = {};
    const char** savedTexts_ = nullptr;
    uint32_t savedTextCount_ = 0;
};

} // namespace flags_world
