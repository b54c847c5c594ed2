#pragma once
// The carried forces' tests' battlefield: the gun fixture's open ground (tanks "fx_tank" with crew
// places 3 and passenger room 4, the towed gun "pak", riflemen and medics of the basic set) as the
// working folder, so that the exchange folder's files are found where the game looks for them; zone 5
// covers the first four rows and zone 7 the cells of the last four rows; single play, the local player
// 0, and every force list empty.
#include "game/flow/force_list.h"
#include "tests/game/kinds/gun_field_world.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/force_files.h"

#include <memory>
#include <string>
#include <vector>

class ForceWorld : public GunFieldWorld {
  protected:
    static constexpr uint8_t ZONE_NORTH = 5;
    static constexpr uint8_t ZONE_SOUTH = 7;

    ForceWorld();
    ~ForceWorld() override;

    // The unit description of a name (a test failure when there is none).
    static const UnitDesc& unitDesc(const char* name);
    // Gives the cell another zone (and recomputes the zones' bounds).
    static void setZone(MapCell cell, uint8_t zone);
    // Writes "XCHNG\TOGAME\mis_forces" with the project's writer.
    void writeForces(const MisForces& forces, ExchangeCut cut = ExchangeCut::whole());
    // The bytes of "XCHNG\FROMGAME\mis_forces"; empty when it is missing or empty.
    std::vector<uint8_t> fromGameForces() const;
    // The lines of the log that name the "FORCES" reports.
    std::vector<std::string> forcesLines() const;

  public:
    // Force records in the file's terms and in the game's (public: the tests' tables use them).
    static MisForceRecord fileRecord(const char* name, int32_t crew, int32_t passengers, uint8_t group = 0);
    static ForceRecord record(const char* name, int32_t crew, int32_t passengers, uint8_t group = 0);

  private:
    std::unique_ptr<WorkingFolder> working_;
};
