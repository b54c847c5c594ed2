#pragma once
// What the tests of the exchange folder's loaders share: a fresh game folder that is the working
// folder (the loaders write "XCHNG\..." below it), a data folder mounted on the data search path,
// the host's settings in an ini file of the test, and containers written by tools/mission.
#include "engine/frame/host_records.h"
#include "platform/win32/string_table.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/container_file.h"

#include <cstdint>
#include <string>
#include <vector>

class ExchangeLoaderTest : public FileTest {
  protected:
    ExchangeLoaderTest();
    ~ExchangeLoaderTest() override;

    // The bytes of an exchange file ("TOGAME", "STATE" ...); empty when it cannot be read.
    Bytes togameFile(const std::string& name) const { return readFile("XCHNG/TOGAME/" + name); }
    Bytes stateFile(const std::string& name) const { return readFile("XCHNG/STATE/" + name); }
    bool togameExists(const std::string& name) const { return exists("XCHNG/TOGAME/" + name); }
    bool stateExists(const std::string& name) const { return exists("XCHNG/STATE/" + name); }
    // Mounts "data/" of the game folder as the data search path.
    void mountData() const;
    // Writes the container to the path below the game folder.
    void writeContainerFile(const std::string& relative, const ContainerFile& file,
                            ContainerCompression compression = ContainerCompression::PLAIN) const;
    // The host settings the loaders read, in the main section of the ini file.
    void writeSettings(const std::string& lines) const;

  private:
    WorkingFolder work_{root_};

  protected:
    // The host's records the loaders reach through hostContext, and the string ids of their settings.
    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
};

// A chunk of the name holding the u32 words.
ContainerChunk wordsChunk(const std::string& name, const std::vector<uint32_t>& words);
// The u32 words of bytes (their length a multiple of 4).
std::vector<uint32_t> wordsOf(const Bytes& bytes);
// The state of a campaign map of width x height cells with all four minimaps; the map number tells
// two states apart.
ContainerFile campaignStateContainer(uint32_t width, uint32_t height, uint32_t mapNumber = 5);
// The container's first chunk of the name, or null.
const ContainerChunk* chunkOf(const ContainerFile& file, const std::string& name);
