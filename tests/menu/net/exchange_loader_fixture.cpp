/*
 * Sets up and tears down what the exchange loaders' tests run on, and builds the containers they
 * read. The constructor fills a string table, a shared record and a host context, points the
 * globals hostContext and useIniFile at them and writes an ini file; the destructor undoes the
 * globals. A test may then mount the data folder, replace the settings and write containers. The
 * free functions turn u32 words into chunks and back and need no fixture.
 */
#include "tests/menu/net/exchange_loader_fixture.h"

#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"

#include <cstdio>
#include <filesystem>

ExchangeLoaderTest::ExchangeLoaderTest() {
    // The ids of the settings the loaders read; everything lives in the test's ini file.
    strings_.parse("45 = Game\n155 = Paths\n52 = Software\\ZQLoaderTest\\Game\n160 = CampaignPath\n"
                   "61 = Difficulty\n");
    shared_.resources = strings_.handle();
    context_.shared = &shared_;
    const std::string ini = path("zqhost.ini");
    std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", ini.c_str());
    hostContext = &context_;
    useIniFile = 1;
    // Leaves a bare [Game] section, so the ini file exists even in a test that sets nothing.
    writeSettings("");
}

ExchangeLoaderTest::~ExchangeLoaderTest() {
    unmountAll();
    // context_ dies with the fixture, so the global must not go on pointing at it.
    hostContext = nullptr;
    useIniFile = 0;
}

void ExchangeLoaderTest::mountData() const {
    makeFolder("data");
    ASSERT_TRUE(mountDirectory(path("data/").c_str(), ""));
}

void ExchangeLoaderTest::writeContainerFile(const std::string& relative, const ContainerFile& file,
                                            ContainerCompression compression) const {
    std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
    std::string error;
    ASSERT_TRUE(writeContainer(path(relative), file, compression, error)) << error;
}

void ExchangeLoaderTest::writeSettings(const std::string& lines) const {
    writeFile("zqhost.ini", "[Game]\n" + lines);
}

ContainerChunk wordsChunk(const std::string& name, const std::vector<uint32_t>& words) {
    ByteWriter out;
    for (uint32_t word : words)
        out.writeU32(word);
    return makeContainerChunk(name, out.take());
}

std::vector<uint32_t> wordsOf(const Bytes& bytes) {
    std::vector<uint32_t> words;
    // Comparing at + 4 with the size avoids an unsigned underflow for fewer than four bytes; 7
    // bytes give one word and the last three are dropped.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        words.push_back(loadU32LE(bytes.data() + at));
    return words;
}

ContainerFile campaignStateContainer(uint32_t width, uint32_t height, uint32_t mapNumber) {
    // Widened before multiplying, so the product is not cut to 32 bits.
    const size_t cells = size_t{width} * height;
    ContainerFile file{.magic = CONTAINER_MAGIC_STATE, .version = CONTAINER_VERSION, .chunks = {}};
    file.chunks.push_back(wordsChunk("P-INFO", {mapNumber, width, height}));
    file.chunks.push_back(makeContainerChunk("P-LNAMES", patternBytes(32 * 16, 1)));
    file.chunks.push_back(makeContainerChunk("P-RHOMBS", patternBytes(4 * cells, 2)));
    file.chunks.push_back(makeContainerChunk("P-FLAGS", patternBytes(4 * cells, 3)));
    file.chunks.push_back(makeContainerChunk("P-FLAGS2", patternBytes(cells, 4)));
    file.chunks.push_back(makeContainerChunk("P-OBSTACLES", patternBytes(2 * cells, 5)));
    file.chunks.push_back(makeContainerChunk("P-AIRFIELDS", patternBytes(16 * 216, 6)));
    // Minimap s is the map divided by s, rounded down on each side: 64 x 32 cells at s = 3 give 21
    // x 10 pixels of two bytes, 420 bytes. The pattern numbers 7 to 10 differ from those of the
    // other chunks.
    for (uint32_t s = 1; s <= 4; ++s)
        file.chunks.push_back(makeContainerChunk("P-MINI" + std::to_string(s),
                                                 patternBytes(2 * (width / s) * (height / s), 6 + s)));
    file.chunks.push_back(makeContainerChunk("P-OBJECTS", patternBytes(10 * 7, 11)));
    return file;
}

const ContainerChunk* chunkOf(const ContainerFile& file, const std::string& name) {
    for (const ContainerChunk& chunk : file.chunks)
        if (chunk.name == name)
            return &chunk;
    return nullptr;
}
