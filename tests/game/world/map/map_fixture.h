#pragma once
// What the map tests share: a game folder that is the working folder (the map's exchange files are
// opened by relative Windows-style names), TOGAME files made by the exchange folder writer of tools/,
// the module's debug log kept in memory and a fixed clock for the alert timers. The map is freed and
// forgotten after each test.
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/map_files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The alert clock of every map test.
constexpr uint32_t MAP_TEST_NOW = 5000000;

class MapTest : public FileTest {
  protected:
    MapTest();
    ~MapTest() override;

    std::string gameFolder() const { return path("game"); }
    // Writes the map's TOGAME files, cut as asked; asserts success.
    void writeMap(const MapFiles& map, const MapFileCuts& cuts = {});
    // Writes the map's files and loads them; the load's answer.
    bool load(const MapFiles& map, const MapFileCuts& cuts = {});
    // A file of the FROMGAME folder; empty when missing.
    Bytes fromgame(const std::string& name) const;
    // The texts of the log lines under a tag, without the tag: the message of an error box, or a line.
    std::vector<std::string> logged(const std::string& tag) const;

  private:
    std::unique_ptr<WorkingFolder> working_;
};

// A blank map of the size whose file land type numbers 0..11 name the system's land types in order.
MapFiles namedMap(int32_t width, int32_t height);

// A land object record of the map_objects file.
LandObjectRecord landRecord(uint16_t x, uint16_t y, uint8_t type, uint16_t subType);

// The map_objects records of a file's bytes (a trailing partial record is left out).
std::vector<LandObjectRecord> landRecordsOf(const Bytes& bytes);

uint32_t flagsAt(int32_t x, int32_t y);
uint8_t marksAt(int32_t x, int32_t y);
