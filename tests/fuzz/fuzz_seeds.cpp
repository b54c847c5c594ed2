// Writes the starting corpus of every fuzz target, one folder per target below the folder given:
// zqfuzzseeds OUT. Seeds come from the writers of tools/ where a writer exists, so that the fuzzer
// starts from files as the game's tools make them.
#include "engine/bytes/byte_writer.h"
#include "engine/file/memory_stream.h"
#include "exchange/menu_sav.h"
#include "exchange/savegame_split.h"
#include "game/flow/flow.h"
#include "game/flow/mission_scripts.h"
#include "game/units/shot_pool.h"
#include "game/world/land/land_types.h"
#include "menu/net/header_chunks.h"
#include "menu/net/mission_extra_info.h"
#include "menu/net/mission_start_record.h"
#include "menu/net/state_bundle.h"
#include "menu/single_menu_sav.h"
#include "menu/widgets/rating_table.h"
#include "tests/engine/font/font_builder.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/demo_action.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/platoon_orders.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/sound_data_files.h"
#include "tools/audio/wave_writer.h"
#include "tools/demo/demo_briefing.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/jpeg/jpeg_writer.h"
#include "tools/menu_art/menu_backgrounds.h"
#include "tools/menu_art/menu_campaign_seq.h"
#include "tools/menu_art/menu_credits.h"
#include "tools/menu_art/menu_cursor_art.h"
#include "tools/menu_art/menu_pack_writer.h"
#include "tools/menu_art/menu_packs.h"
#include "tools/menu_art/menu_text_files.h"
#include "tools/menu_sound/apm_writer.h"
#include "tools/menu_sound/menu_bank_builder.h"
#include "tools/mission/briefing_files.h"
#include "tools/mission/container_file.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/force_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_group_files.h"
#include "tools/mission/mission_script_files.h"
#include "tools/mission/overview_files.h"
#include "tools/mission/player_files.h"
#include "tools/mission/replay_file.h"
#include "tools/mission/unit_files.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/glyph_font_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class SeedFolder {
  public:
    SeedFolder(const fs::path& root, const std::string& target) : folder_(root / target) {
        fs::create_directories(folder_);
    }
    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(folder_ / ("seed-" + name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write seed " + name);
    }
    void write(const std::string& name, const std::string& text) const { write(name, bytesOf(text)); }
    // The pack seed as it is, and the same packed by the target (see packInputBytes).
    void writePack(const std::string& name, const Bytes& pack) const {
        write(name, pack);
        Bytes packed = bytesOf(std::string(GZIP_INPUT_PREFIX));
        packed.insert(packed.end(), pack.begin(), pack.end());
        write(name + "-gzip", packed);
        write(name + "-gzip-raw", gzipBytes(pack.data(), pack.size()));
    }

  private:
    fs::path folder_;
};

// A folder on disk as one folder input: each file after a "==> name" line, named the Windows way.
std::string folderInput(const fs::path& folder) {
    std::string input;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string name = fs::relative(file, folder).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        std::ifstream in(file, std::ios::binary);
        input += std::string(FOLDER_FILE_MARK) + name + "\n";
        input.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        input += "\n";
    }
    return input;
}

void writeDescSeeds(const fs::path& root) {
    SeedFolder seeds(root, "desc_fuzz");
    const fs::path folder = fs::temp_directory_path() / ("zqfuzzseeds-desc-" + std::to_string(getpid()));
    fs::remove_all(folder);
    if (!writeBasicDescriptions(folder.string()))
        throw std::runtime_error("cannot write the description set");
    const std::string basic = folderInput(folder);
    fs::remove_all(folder);
    seeds.write("basic", basic);
    // Includes, nested and of itself, and texts of "desc.lng".
    seeds.write("includes", basic + std::string(FOLDER_FILE_MARK) +
                                "misc\\misc\n- settings\n#misc\\more\n@misc\\more\nwinscore $SCORE\n" +
                                std::string(FOLDER_FILE_MARK) + "misc\\more\n#misc\\more\nloosescore 5\n" +
                                std::string(FOLDER_FILE_MARK) + "desc.lng\nSCORE 700\n");
}

void writeLanguageSeeds(const fs::path& root) {
    SeedFolder seeds(root, "language_texts_fuzz");
    const std::string lng = "MENU_START Start\nTEXT one\\\n  two\\x41\\t\nUNIT_TANK Tank\n";
    const std::string keyMap =
        std::string(FOLDER_FILE_MARK) + "key.map\nkey_00 0x1C Enter\nkey_01 'a A\nkey_10 0x3B F1\n";
    seeds.write("ids", lng + std::string(FOLDER_FILE_MARK) +
                           "game_texts.h\n#define MENU_START 0\n#define TEXT 2\n#define UNIT_TANK 3\n" +
                           keyMap);
    const Bytes records =
        writeRecordPack({bytesOf("Start"), {}, bytesOf(std::string("Tank\0", 5)), bytesOf("x")});
    std::string dat(records.begin(), records.end());
    seeds.write("records", lng + std::string(FOLDER_FILE_MARK) + "game_texts.dat\n" + dat + "\n" + keyMap);
    seeds.write("bom", "\xEF\xBB\xBF" + lng + keyMap);
}

void writeIniSeeds(const fs::path& root) {
    SeedFolder seeds(root, "profile_fuzz");
    seeds.write("ini", "[game]\r\nuseinifile=1\r\nname = \"Player one\" \r\n; comment\r\n[values]\r\n"
                       "path=C:\\game\\data\r\nvolume=-12abc\r\n");
    seeds.write("store", "[values]\nkey= spaced \nquoted=\"q\"\nescaped=a\\nb\n");
    seeds.write("bom", "\xEF\xBB\xBF[values]\nuseinifile=1\n");
}

SpritePicture barPicture(int32_t width, int32_t height) {
    SpritePicture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            picture.at(x, y) =
                (x + y) % 3 == 0 ? SPRITE_KEY_RGB : 0x102030u * static_cast<uint32_t>(x % 5 + 1);
    }
    return picture;
}

void writeSpritePackSeeds(const fs::path& root) {
    SeedFolder seeds(root, "sprite_pack_fuzz");
    const SpritePicture picture = barPicture(12, 5);
    const SpritePalette palette = buildSpritePalette({&picture});
    const SpriteAlphaPalette alphaPalette = buildSpriteAlphaPalette({&picture});
    std::vector<Bytes> items;
    for (SpriteEncoding encoding : {SpriteEncoding::RLE7, SpriteEncoding::RLE6, SpriteEncoding::SHADOW,
                                    SpriteEncoding::DIRECT, SpriteEncoding::ALPHA}) {
        SpriteEncodeOptions options;
        options.encoding = encoding;
        options.palette = &palette;
        options.alphaPalette = &alphaPalette;
        items.push_back(encodeSpriteFrame(picture, options));
    }
    items.emplace_back(); // an empty item
    seeds.writePack("encodings", writeSpritePack(items));
    seeds.writePack("one", writeSpritePack({items.front()}));
}

void writeRecordPackSeeds(const fs::path& root) {
    SeedFolder seeds(root, "record_pack_fuzz");
    seeds.writePack("records", writeRecordPack({bytesOf("first"), {}, Bytes(300, 7), bytesOf("last")}));
    seeds.writePack("empty", writeRecordPack({}));
}

void writeFontSeeds(const fs::path& root) {
    SeedFolder seeds(root, "glyph_font_fuzz");
    const SpritePicture picture = barPicture(6, 7);
    const SpritePalette palette = buildSpritePalette({&picture});
    SpriteEncodeOptions options;
    options.palette = &palette;
    GlyphFontSource source;
    for (int code = 1; code < 256; ++code) {
        source.glyphs[code] =
            encodeSpriteFrame(code % 2 == 0 ? picture : barPicture(code % 9 + 1, 3), options);
        source.widths[code] = static_cast<uint8_t>(code % 9 + 1);
    }
    seeds.write("glyph-font", writeGlyphFont(source));
    // An engine font with glyphs on each level of its tables; its first bytes make a text.
    FontBuilder font;
    for (int32_t code : {int32_t{'A'}, int32_t{'b'}, 0xE9, 0x3A9, 0x1F600})
        font.addGlyph(code, 1, -8, 6, 9);
    font.addGlyph(0, 0, 0, 0, 0);
    seeds.write("engine-font", font.bytes());
}

void writeWaveSeeds(const fs::path& root) {
    SeedFolder seeds(root, "wave_fuzz");
    WaveSpec mono;
    mono.samples.assign(64, 0x80);
    seeds.write("mono8", waveBytes(mono));
    WaveSpec stereo;
    stereo.channels = 2;
    stereo.bits = 16;
    stereo.rate = 44100;
    stereo.samples.assign(64, 0x11);
    stereo.extraChunk = true;
    seeds.write("stereo16", waveBytes(stereo));
    WaveSpec extensible = mono;
    extensible.formatTag = 0xFFFE;
    seeds.write("extensible", waveBytes(extensible));
}

void writeJpegSeeds(const fs::path& root) {
    SeedFolder seeds(root, "jpeg_fuzz");
    // Small pictures of every channel count the writer knows, baseline and progressive.
    const auto picture = [](JpegWriterColour colour, uint32_t width, uint32_t height) {
        JpegWriterPicture result{.width = width, .height = height, .colour = colour, .pixels = {}};
        const size_t size = size_t{jpegWriterChannels(colour)} * width * height;
        for (size_t i = 0; i < size; ++i)
            result.pixels.push_back(static_cast<uint8_t>(i * 7));
        return result;
    };
    const auto write = [&](const std::string& name, const JpegWriterPicture& source,
                           const JpegWriterOptions& options) {
        Bytes bytes;
        if (!writeJpeg(source, options, bytes))
            throw std::runtime_error("cannot write the JPEG seed " + name);
        seeds.write(name, bytes);
    };
    write("colour", picture(JpegWriterColour::Rgb, 13, 9), {.quality = 60, .fullColourResolution = false});
    write("colour-progressive", picture(JpegWriterColour::Rgb, 9, 7), {.quality = 90, .progressive = true});
    write("grey", picture(JpegWriterColour::Grey, 17, 5), {});
    write("cmyk", picture(JpegWriterColour::Cmyk, 8, 8), {.quality = 50});
    write("two-channels", picture(JpegWriterColour::TwoChannel, 5, 3), {.quality = 50});
}

void writeUtf8Seeds(const fs::path& root) {
    SeedFolder seeds(root, "utf8_fuzz");
    seeds.write("latin", "Caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x94 ok");
    seeds.write("planes", "\xF0\x9F\x98\x80 \xF0\x90\x80\xAF \xF4\x8F\xBF\xBF save:1");
    seeds.write("broken", "a\xC3\x28\xE2\x82\x80\x80\x80\xF8\x88\x80\x80\x80 e\xCC\x81");
}
// Packs of every entry kind, as the pack builder writes them, after the sender's player byte.
void writeCommandPackSeeds(const fs::path& root) {
    SeedFolder seeds(root, "command_pack_fuzz");
    ByteWriter ground;
    ground.writeU8(1);       // the sender
    ground.writeU16(0x0B21); // check value
    ground.writeU16(0x2000); // ground selection of bytes 0..2
    ground.writeU8(0);
    ground.writeU8(3);
    for (uint8_t b : {0x06, 0x00, 0x01})
        ground.writeU8(b);
    ground.writeU16(0xC00A); // attack: point, target, flags
    for (uint16_t v : {0x0102, 0x0304, 0x0809})
        ground.writeU16(v);
    ground.writeU8(1);
    ground.writeU16(0x000F); // stop
    ground.writeU8(0);
    seeds.write("ground", ground.take());

    ByteWriter system;
    system.writeU8(2);
    system.writeU16(0x7F7E);
    system.writeU16(0x2142); // plane order with a point
    system.writeU16(5);
    system.writeU16(6);
    system.writeU16(0x2184); // plane order with a target
    system.writeU16(0x0405);
    system.writeU16(0x2002); // pause on
    system.writeU8(1);
    system.writeU16(0x2001); // plane selection, then a plane move
    system.writeU8(1);
    system.writeU8(3);
    for (uint8_t b : {0x80, 0x00, 0x01})
        system.writeU8(b);
    system.writeU16(0x4031);
    system.writeU16(0x10);
    system.writeU16(0x20);
    system.writeU8(0);
    system.writeU16(0x2003); // end game
    system.writeU8(0);
    system.writeU8(44);
    seeds.write("system", system.take());

    ByteWriter save;
    save.writeU8(0);
    save.writeU16(0x0123);
    save.writeU16(0x2003); // save, then leave
    save.writeU8(2);
    for (uint8_t i = 0; i < 16; ++i)
        save.writeU8(i);
    save.writeBytes("battle.kss", 11);
    save.writeU16(0x2003);
    save.writeU8(1);
    seeds.write("save", save.take());

    ByteWriter codes;
    codes.writeU8(0);
    codes.writeU16(0x4567);
    for (uint8_t code = 0; code < 5; ++code) { // the hidden chat codes of single play
        codes.writeU16(0x2004);
        codes.writeU8(code);
    }
    seeds.write("chat-codes", codes.take());
}

// Recordings after their head: camera records (one far outside any map), packs of two peers with
// ground commands, a pause and hidden chat codes, and one cut short.
// Mission containers from the container writer: a small mission with its header chunks and map
// layers, a map pack with identity and limits, a repeated name and a last header cut short.
void writeContainerSeeds(const fs::path& root) {
    SeedFolder seeds(root, "container_fuzz");
    MapFiles map = MapFiles::blank(8, 6);
    map.mapNumber = 2;
    map.landNames = {"grass"};
    ContainerFile mission{
        .magic = CONTAINER_MAGIC_SINGLE, .version = CONTAINER_VERSION, .chunks = mapChunks(map)};
    ByteWriter extra;
    writeMissionExtraInfo(extra, {.season = 1,
                                  .textKey = "MIS_SEED",
                                  .title = "Seed",
                                  .hasLanguageFile = 1,
                                  .languageFile = "seed.lng"});
    mission.chunks.push_back(makeContainerChunk("I-MISXINF", extra.take()));
    mission.chunks.push_back(makeContainerChunk("I-DESC", bytesOf("A seed mission.")));
    const Bytes plain = encodeContainer(mission);
    seeds.writePack("mission", plain);

    ContainerFile pack = mission;
    pack.magic = CONTAINER_MAGIC_MULTI;
    ByteWriter limits;
    writePlayerLimits(limits,
                      {.minimumPlayers = 2, .maximumPlayers = 4, .minimumTeams = 2, .maximumTeams = 2});
    pack.chunks.push_back(makeContainerChunk("I-LIMITS", limits.take()));
    pack.chunks.push_back(makeContainerChunk("I-GUID", Bytes(MAP_PACK_IDENTITY_BYTES, 0x5A)));
    seeds.writePack("pack", encodeContainer(pack));

    ContainerFile damaged = mission;
    damaged.chunks.push_back(makeContainerChunk("I-DESC", bytesOf("the second description")));
    ContainerChunk cut = makeContainerChunk("I-UNITS", Bytes(40, 1));
    cut.headerCut = 10;
    damaged.chunks.push_back(cut);
    seeds.write("damaged", encodeContainer(damaged));
}

void writeReplaySeeds(const fs::path& root) {
    SeedFolder seeds(root, "replay_fuzz");
    const Bytes ground = {0x21, 0x0B, 0x00, 0x20, 0x00, 0x01, 0x06, 0x09, 0x40, 0x07, 0x00, 0x08, 0x00, 0x00};
    const Bytes codes = {0x00, 0x00, 0x04, 0x20, 0x02, 0x02, 0x20, 0x01, 0x04, 0x20, 0x04};
    ReplayWriter turns(false);
    turns.camera(-352, 992, 0).camera(0x7FFFFFF0, INT32_MIN, 2).pack(0, 0, ground).pack(0, 1, codes);
    turns.camera(100, 200, 5).pack(1, 0, {0, 0}).pack(1, 1, {0, 0});
    seeds.write("turns", turns.bytes());
    Bytes cut = turns.bytes();
    cut.resize(cut.size() - 3);
    seeds.write("cut", cut);
}

// The first byte of an exchange_fuzz input: which record the rest is.
enum ExchangeSeedKind : uint8_t {
    EXCHANGE_BUNDLE_MEMORY = 0,
    EXCHANGE_BUNDLE_GZIP = 1,
    EXCHANGE_SINGLE_MENU_SAV = 2,
    EXCHANGE_NETWORK_MENU_SAV = 3,
    EXCHANGE_REPLAY = 4,
    EXCHANGE_SAVEGAME = 5,
    EXCHANGE_CAMPAIGN_INFO = 6,
};

Bytes exchangeInput(ExchangeSeedKind kind, const Bytes& record) {
    Bytes input{kind};
    input.insert(input.end(), record.begin(), record.end());
    return input;
}

Bytes exchangeGzipInput(ExchangeSeedKind kind, const Bytes& record) {
    Bytes packed = bytesOf(std::string(GZIP_INPUT_PREFIX));
    packed.insert(packed.end(), record.begin(), record.end());
    return exchangeInput(kind, packed);
}

// The state bundle of a small campaign state, written by the bundle's writer from a game folder: two
// minimaps of four, and one file missing.
Bytes seedStateBundle() {
    const TempFolder game;
    const fs::path state = fs::path(game.path()) / "XCHNG" / "STATE";
    fs::create_directories(state);
    const auto put = [&](const char* name, const Bytes& bytes) {
        std::ofstream out(state / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put("mapmis", {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0});
    put("map_info", {7, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0});
    put("map_rhombs", Bytes(8 * 8 * 4, 3));
    put("map_flags", Bytes(8 * 8 * 4, 0));
    put("map_flags2", Bytes(8 * 8, 1));
    put("map_obstacles", Bytes(8 * 8 * 2, 0));
    put("map_mini1", Bytes(8 * 8 * 2, 0x1F));
    put("map_mini3", Bytes(4 * 4 * 2, 0x2F));
    put("map_landnames", bytesOf(std::string("river\0hill\0", 11)));
    put("map_objects", Bytes(17, 5));
    put("map_mines", Bytes(8 * 8, 0));
    put("forces", Bytes(32, 9));
    const WorkingFolder working(game.path());
    MemoryStream stream;
    if (writeStateFiles(stream) != 1)
        throw std::runtime_error("cannot write the state bundle");
    return stream.take();
}

SingleMenuBlock seedSingleMenuBlock(bool campaign) {
    return SingleMenuBlock{.playerName = "Commander",
                           .missionFile = campaign ? "" : "HILL.ksm",
                           .campaign = campaign ? 2u : SINGLE_MENU_NO_CAMPAIGN,
                           .mission = campaign ? 3u : SINGLE_MENU_NO_CAMPAIGN,
                           .difficulty = 2};
}

// The older "menu.sav": the block's fields between its version and difficulty words, as the block's
// writer lays them out, then the bundle.
Bytes olderSingleMenuSav(const SingleMenuBlock& block, const Bytes& bundle) {
    const Bytes current = writeSingleMenuBlock(block);
    Bytes older(current.begin() + 4, current.begin() + 4 + OLD_SINGLE_MENU_BLOCK_BYTES);
    older.insert(older.end(), bundle.begin(), bundle.end());
    return older;
}

MenuSav seedMenuSav() {
    MenuSav record{.speed = 9, .seed = 0x1234567, .latencyMs = 120, .localSlot = 1, .nation = 2, .colour = 3};
    record.options = {1, 0, 300, 5, 0, 2};
    record.names[0] = "north";
    record.names[1] = "south";
    record.names[2] = std::string(40, 'w'); // cut to its field
    record.scrambled = 1;
    return record;
}

// Replays as the game leaves them: a start record of each kind, then recorded turns.
Bytes seedReplay(const MissionStartRecord& record) {
    Bytes bytes = writeMissionStartRecord(record);
    ReplayWriter turns(false);
    turns.camera(10, 20, 0).pack(0, 1, {1, 2, 3}).camera(30, 40, 12);
    bytes.insert(bytes.end(), turns.bytes().begin(), turns.bytes().end());
    return bytes;
}

MissionStartRecord seedNetworkStart() {
    NetworkStartSetup setup;
    setup.mapPackPath = "DUEL.kmm";
    setup.players.localIndex = 1;
    setup.players.players[0] = {.name = "north", .id = 0x1002, .nation = 4, .team = 0, .colour = 0xF800};
    setup.players.players[1] = {.name = "south", .id = 0x2002, .nation = 1, .team = 1, .colour = 0x07E0};
    SessionSetup session{};
    session.network = 1;
    session.tickMs = 44;
    session.turnTicks = 4;
    session.seed = 0x12345678;
    MissionStartRecord record;
    setNetworkStart(record, setup, session);
    return record;
}

// A savegame's content before gzip: for a network save the identity and player mask, then the length
// of the menu's records, the records, and the game's part.
Bytes savegameContent(const Bytes& networkHead, const Bytes& menu, const Bytes& game) {
    ByteWriter out;
    out.writeBytes(networkHead.data(), networkHead.size());
    out.writeU32(static_cast<uint32_t>(menu.size()));
    out.writeBytes(menu.data(), menu.size());
    out.writeBytes(game.data(), game.size());
    return out.take();
}

void writeExchangeSeeds(const fs::path& root) {
    SeedFolder seeds(root, "exchange_fuzz");
    const Bytes bundle = seedStateBundle();
    seeds.write("bundle", exchangeInput(EXCHANGE_BUNDLE_MEMORY, bundle));
    seeds.write("bundle-cut", exchangeInput(EXCHANGE_BUNDLE_MEMORY, Bytes(bundle.begin(), bundle.end() - 9)));
    seeds.write("bundle-gzip", exchangeGzipInput(EXCHANGE_BUNDLE_GZIP, bundle));
    seeds.write("bundle-gzip-raw",
                exchangeInput(EXCHANGE_BUNDLE_GZIP, gzipBytes(bundle.data(), bundle.size())));

    for (bool campaign : {false, true}) {
        const SingleMenuBlock block = seedSingleMenuBlock(campaign);
        Bytes current = writeSingleMenuSavHead(block);
        current.insert(current.end(), bundle.begin(), bundle.end());
        const std::string name = campaign ? "campaign" : "single";
        seeds.write("menu-sav-" + name, exchangeInput(EXCHANGE_SINGLE_MENU_SAV, current));
        seeds.write("menu-sav-older-" + name,
                    exchangeInput(EXCHANGE_SINGLE_MENU_SAV, olderSingleMenuSav(block, bundle)));
    }
    // A head of a version that holds only its version word.
    SingleMenuBlock early = seedSingleMenuBlock(false);
    early.version = SINGLE_MENU_FULL_BLOCK_VERSION - 1;
    Bytes earlyHead = writeSingleMenuSavHead(early);
    earlyHead.resize(8);
    earlyHead.insert(earlyHead.end(), bundle.begin(), bundle.end());
    seeds.write("menu-sav-early", exchangeInput(EXCHANGE_SINGLE_MENU_SAV, earlyHead));

    const Bytes menuSav = writeMenuSav(seedMenuSav());
    seeds.write("network-menu-sav", exchangeInput(EXCHANGE_NETWORK_MENU_SAV, menuSav));

    MissionStartRecord single;
    setSingleStart(single, "HILL.ksm");
    MissionStartRecord campaign;
    setCampaignStart(campaign, 2, 5, 1);
    seeds.write("replay-single", exchangeInput(EXCHANGE_REPLAY, seedReplay(single)));
    seeds.write("replay-campaign", exchangeInput(EXCHANGE_REPLAY, seedReplay(campaign)));
    seeds.write("replay-network", exchangeInput(EXCHANGE_REPLAY, seedReplay(seedNetworkStart())));
    seeds.write("start-record", exchangeInput(EXCHANGE_REPLAY, writeMissionStartRecord(single)));

    Bytes singleMenu = writeSingleMenuSavHead(seedSingleMenuBlock(true));
    singleMenu.insert(singleMenu.end(), bundle.begin(), bundle.end());
    const Bytes gamePart = bytesOf("game part of the savegame");
    const Bytes identity = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x03, 0, 0, 0};
    seeds.write("savegame-single",
                exchangeGzipInput(EXCHANGE_SAVEGAME, savegameContent({}, singleMenu, gamePart)));
    const Bytes network = savegameContent(identity, menuSav, gamePart);
    seeds.write("savegame-network", exchangeGzipInput(EXCHANGE_SAVEGAME, network));
    seeds.write("savegame-network-raw",
                exchangeInput(EXCHANGE_SAVEGAME, gzipBytes(network.data(), network.size())));

    seeds.write("campaign-info",
                exchangeInput(EXCHANGE_CAMPAIGN_INFO,
                              bytesOf("Operation Dawn\r\n1 1\r\n  The river, part 2 \n2   5 9\n"
                                      "Last stand\n\t7\t12\nHalf an entry\n")));
}

// The armour field battle, played by the game module as the host runs it until the local platoon's
// march brings the shots; then saved in single-play and network form under the names given.
void playAndSaveArmourField(const std::string& folder, const char* single, const char* network) {
    constexpr int32_t COMMAND_TICK = 40;
    constexpr int32_t SAVE_LIMIT_TICK = 1500;
    HostedSession host(folder, "seeds.log");
    if (!host.start())
        throw std::runtime_error("the armour field battle did not start, see " + folder + "/seeds.log");
    bool flying = false;
    for (int32_t tick = 0; tick < SAVE_LIMIT_TICK && host.running() && !flying; ++tick) {
        if (tick == COMMAND_TICK && !sendLocalPlatoonToMeeting())
            throw std::runtime_error("the platoon's march was refused");
        host.frame();
        flying = flyingShots() != nullptr;
    }
    if (!flying)
        throw std::runtime_error("no shot flew in the armour field battle");
    if (!SaveGame::write(single) || !SaveGame::writeMultiplayer(network, nullptr))
        throw std::runtime_error("the armour field battle was not saved, see " + folder + "/seeds.log");
    host.end();
}

// The demo battle with every kind, played by the game module as the host runs it until a plane flies,
// a gun is towed, a house is stormed and a train runs (demo_action.h); then saved in single-play and
// network form under the names given.
void playAndSaveDemoAction(const std::string& folder, const char* single, const char* network) {
    HostedSession host(folder, "seeds.log");
    if (!host.start())
        throw std::runtime_error("the demo battle did not start, see " + folder + "/seeds.log");
    DemoActionOrders orders;
    std::string error;
    if (!orders.begin(error) || !playDemoActionUntilUnderWay(host, orders, error))
        throw std::runtime_error("the demo battle: " + error);
    if (!SaveGame::write(single) || !SaveGame::writeMultiplayer(network, nullptr))
        throw std::runtime_error("the demo battle was not saved, see " + folder + "/seeds.log");
    host.end();
}

// A battle's savegames, saved by `play` in the game folder that `write` makes.
struct SavegameBattle {
    const char* name;
    bool (*write)(const std::string& folder, std::string& error);
    void (*play)(const std::string& folder, const char* single, const char* network);
};

// "XCHNG\game.sav" as the split of a savegame of the armour field battle and of the demo battle in
// full action leaves it, in single-play and network form, as a pack seed (see SeedFolder::writePack):
// the plain bytes, which the reader takes as they are, the same behind the gzip prefix, and
// gzip-packed. The armour field's seeds keep their names; the demo's are "demo-single" and
// "demo-network".
void writeSavegameSeeds(const fs::path& root) {
    SeedFolder seeds(root, "savegame_fuzz");
    const SavegameBattle battles[] = {{"", writeArmourFieldFolder, playAndSaveArmourField},
                                      {"demo-", writeDemoActionFolder, playAndSaveDemoAction}};
    for (const SavegameBattle& battle : battles) {
        TempFolder game;
        std::string error;
        if (!battle.write(game.path(), error))
            throw std::runtime_error(std::string("cannot write the game folder of the ") + battle.name +
                                     "seeds: " + error);
        WorkingFolder inGame(game.path());
        const struct {
            const char* seed;
            const char* savegame;
            bool (*split)(const char*);
        } forms[] = {{"single", "SEED.kss", extractSaveGame},
                     {"network", "SEED.kms", extractMultiplayerSave}};
        battle.play(game.path(), forms[0].savegame, forms[1].savegame);
        for (const auto& form : forms) {
            Bytes inflated;
            if (!form.split(form.savegame) || !inflateSavegameFile(game.file("XCHNG/game.sav"), inflated))
                throw std::runtime_error(std::string("cannot split the savegame ") + battle.name +
                                         form.savegame);
            seeds.writePack(std::string(battle.name) + form.seed, inflated);
        }
    }
}

// A small map with something in every layer the loader reads, and records of every land type.
MapFiles seedMap() {
    MapFiles map = MapFiles::blank(12, 10);
    map.mapNumber = 1;
    map.weather = 2;
    for (int32_t y = 0; y < map.height; ++y) {
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            map.rhombs[cell] = (20u << 16) | static_cast<uint32_t>(x % 3);
            map.flags[cell] = static_cast<uint32_t>(x + y) << 8;
            map.flags2[cell] = static_cast<uint8_t>(y % 2);
            map.obstacles[cell] = static_cast<uint16_t>(x * y);
            map.zones[cell] = static_cast<uint8_t>(x / 4);
        }
    }
    map.mines[map.cell(5, 5)] = 0x01 | 0x04 | 0x40;
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    map.objects.push_back({.x = 5 * 32 + 3,
                           .y = 6 * 32 + 30,
                           .type = static_cast<uint8_t>(LAND_TREE),
                           .valueA = 1,
                           .subType = 2});
    map.objects.push_back({.x = 7 * 32, .y = 4 * 32, .type = static_cast<uint8_t>(LAND_VOR), .valueB = 3});
    // One record of every other land type: a fence post and the half-segment that leads to it (byte 6
    // is piece * 2 + broken), a stand knocked down, broken planks, and the rest as placed.
    map.objects.push_back(
        {.x = 6 * 32, .y = 5 * 32, .type = static_cast<uint8_t>(LAND_ZABOR), .valueB = 4 * 2, .subType = 24});
    map.objects.push_back({.x = 5 * 32,
                           .y = 5 * 32,
                           .type = static_cast<uint8_t>(LAND_ZABOR),
                           .valueB = 0 * 2 + 1,
                           .subType = 4});
    map.objects.push_back(
        {.x = 6 * 32 + 8, .y = 6 * 32 + 8, .type = static_cast<uint8_t>(LAND_STAND), .valueA = 1});
    map.objects.push_back(
        {.x = 4 * 32 + 8, .y = 5 * 32 + 8, .type = static_cast<uint8_t>(LAND_LAY), .valueA = 1});
    for (int32_t type : {LAND_UNIT, LAND_FRE, LAND_TROP, LAND_CLIFF, LAND_PONTON})
        map.objects.push_back({.x = static_cast<uint16_t>(4 * 32 + 3 * type),
                               .y = static_cast<uint16_t>(6 * 32 + 5),
                               .type = static_cast<uint8_t>(type),
                               .subType = static_cast<uint16_t>(type == LAND_TROP ? 112 : 1)});
    map.miniMap.assign(static_cast<size_t>(map.width) * map.height, 0x7BEF);
    return map;
}

PlaneGroupRecord seedPlanes() {
    return {.type = "scout", .planes = 2, .allowance = 3, .seconds = 40};
}

SinglePlayers seedSinglePlayers() {
    SinglePlayers players;
    for (uint8_t i = 0; i < 3; ++i) {
        SinglePlayerRecord player;
        player.name = "P" + std::to_string(i);
        player.side = i;
        player.colour = 0x07E0;
        player.nation = i;
        player.planeGroups.fill(seedPlanes());
        player.dropCargo[1].unitTypes[0] = "tank";
        player.dropCargo[1].counts[0] = 2;
        players.players.push_back(player);
    }
    return players;
}

NetworkPlayers seedNetworkPlayers() {
    NetworkPlayers players;
    players.startPlayers[0] = {.name = "host", .playerId = 7, .nation = 1, .team = 0, .colour = 0xF800};
    players.startPlayers[1] = {.name = "guest", .playerId = 9, .nation = START_PLAYER_NO_ARMY, .team = 1};
    for (NationBlockRecord& nation : players.nations) {
        nation.entryDirection = 2;
        nation.planeGroups.fill(seedPlanes());
    }
    return players;
}

// Groups with modes and zones, a support interval, percents out of their ranges and a group beyond the
// units' numbers.
std::vector<MisGroupRecord> seedGroups() {
    std::vector<MisGroupRecord> groups(MIS_GROUPS_RECORDS);
    groups[1] = {.modeWord = 0x35, .zoneA = 1, .zoneB = 2, .leaderA = 1, .leaderB = 99, .supportInterval = 0};
    groups[2] = {.modeWord = 0xFFFFFFF5, .zoneA = 64, .zoneB = 200, .health = 0, .ammo = 250, .skill = 101};
    groups[99] = {.modeWord = 4, .entryPoint = 200, .arrivalZone = 65, .mannedThreshold = 0xFFFF};
    return groups;
}

// Two units of each side, one with a crew and passengers, one of them unknown, and a bad record.
MissionUnits seedUnits() {
    MissionUnits mission;
    const MissionSoldierEntry soldier{.name = "rifleman", .squad = 1, .skillPercent = 40};
    mission.units.push_back({.name = "apc",
                             .owner = 0,
                             .x = 5 * 32 + 16,
                             .y = 5 * 32 + 16,
                             .crew = {soldier, soldier},
                             .passengers = {soldier, soldier, soldier}});
    mission.units.push_back({.name = "rifleman", .owner = 1, .x = 6 * 32 + 3, .y = 5 * 32 + 20});
    mission.units.push_back({.name = "tank", .owner = 1, .x = 7 * 32, .y = 5 * 32});
    mission.units.push_back({.name = "nosuchunit", .owner = 0, .x = 5 * 32, .y = 4 * 32, .crew = {soldier}});
    // Support: a carrier with its crew and passengers, a squad, a line naming no description and one
    // whose name index lies past the names.
    const SupportMemberEntry member{.name = "rifleman"};
    SupportLineEntry pastNames{.name = "tank"};
    pastNames.nameIndex = 999;
    mission.support.entries = {
        {.lines = {{.name = "apc", .crew = {member}, .passengers = {member, member}}, {.name = "rifleman"}}},
        {.lines = {{.name = "nosuchunit"}, pastNames, {.name = "tank"}}},
        {},
        {.lines = {{.name = "rifleman", .values = {1, 50, 50, 50, 3, 90}}}}};
    return mission;
}

// Carried forces: a tank with its crew and a passenger and a rifleman for player 0, a medic for player 2.
MisForces seedForces() {
    MisForces forces;
    const MisForceRecord occupant{
        .name = "rifleman", .crewCount = MIS_FORCES_OCCUPANT, .passengerCount = MIS_FORCES_OCCUPANT};
    forces[0].records = {{.name = "tank", .crewCount = 2, .passengerCount = 1},
                         occupant,
                         occupant,
                         occupant,
                         {.name = "rifleman", .group = 1, .zone = 3}};
    forces[2].records = {{.name = "medic", .morale = -32767}};
    return forces;
}

// Entry points on two edges and one inside, and one airfield.
void addSeedEntries(MapFiles& map, std::vector<EntryPointRecord>& entries) {
    entries = {{.x0 = 3, .y0 = 4, .x1 = 6, .y1 = 5, .width = 3},
               {.x0 = 5, .y0 = map.height - 4, .x1 = 5, .y1 = 4, .width = 2},
               {.x0 = 6, .y0 = 5, .x1 = 7, .y1 = 3, .width = 1}};
    AirfieldRecord airfield{.p0x = 4, .p0y = 4, .d0 = 0, .p1x = 7, .p1y = 4, .d1 = 1};
    airfield.parking[0] = {.x = 5, .y = 5, .value = 1};
    airfield.parking[1] = {.x = 1, .y = 1, .value = 1};
    setMapAirfields(map, {airfield});
}

// Every map file with the mission's units and entry points, and the players of both kinds of game,
// as one folder input.
void writeMissionSeeds(const fs::path& root) {
    SeedFolder seeds(root, "mission_fuzz");
    const fs::path folder = fs::temp_directory_path() / ("zqfuzzseeds-mission-" + std::to_string(getpid()));
    fs::remove_all(folder);
    std::string error;
    MapFiles map = seedMap();
    std::vector<EntryPointRecord> entries;
    addSeedEntries(map, entries);
    if (!writeMapFiles(folder.string(), map, {}, error) ||
        !writeMisGroups(folder.string(), seedGroups(), ExchangeCut::whole(), error) ||
        !writeSinglePlayers(folder.string(), seedSinglePlayers(), ExchangeCut::whole(), error) ||
        !writeMisFlags(folder.string(), entries, ExchangeCut::whole(), error) ||
        !writeMissionUnits(folder.string(), seedUnits(), ExchangeCut::whole(), ExchangeCut::whole(), error))
        throw std::runtime_error(error);
    seeds.write("single", folderInput(folder));
    if (!writeNetworkPlayers(folder.string(), seedNetworkPlayers(), ExchangeCut::whole(),
                             ExchangeCut::whole(), error))
        throw std::runtime_error(error);
    seeds.write("network", folderInput(folder));
    // The groups cut short in their third record.
    if (!writeMisGroups(folder.string(), seedGroups(),
                        ExchangeCut::firstBytes(MIS_GROUPS_RECORD_SIZE * 2 + 9), error))
        throw std::runtime_error(error);
    seeds.write("groups-cut", folderInput(folder));
    // The carried forces, then a count beyond the records that follow.
    MisForces forces = seedForces();
    if (!writeMisForces(folder.string(), forces, ExchangeCut::whole(), error))
        throw std::runtime_error(error);
    seeds.write("forces", folderInput(folder));
    forces[2].countWord = 3;
    if (!writeMisForces(folder.string(), forces, ExchangeCut::whole(), error))
        throw std::runtime_error(error);
    seeds.write("forces-count-beyond", folderInput(folder));
    fs::remove_all(folder);
}

// One input of the mission script target: the groups' length and bytes, then the scripts' bytes;
// NO_GROUPS writes no groups file.
constexpr uint16_t NO_GROUPS = 0xFFFF;
Bytes missionLogicInput(const Bytes& groups, const Bytes& scripts, uint16_t groupsLength) {
    Bytes input = {static_cast<uint8_t>(groupsLength & 0xFF), static_cast<uint8_t>(groupsLength >> 8)};
    if (groupsLength != NO_GROUPS)
        input.insert(input.end(), groups.begin(), groups.end());
    input.insert(input.end(), scripts.begin(), scripts.end());
    return input;
}
Bytes missionLogicInput(const Bytes& groups, const Bytes& scripts) {
    return missionLogicInput(groups, scripts, static_cast<uint16_t>(groups.size()));
}

MissionScriptFile demoScripts(const DemoMissionTimes& times) {
    MissionScriptFile file;
    std::string error;
    if (!demoMissionScripts(times, file, error))
        throw std::runtime_error(error);
    return file;
}

// A script per opcode, each opcode after eight literals of one value, so that every opcode runs with
// operands in their ranges (value 1) or on their edges (value 0), the stack left as it is.
MissionScriptFile everyOpcode(uint32_t value) {
    MissionScriptFile file;
    for (uint32_t opcode = 1; opcode <= SCRIPT_OPCODE_LAST; ++opcode) {
        MissionScriptSlot slot;
        for (int i = 0; i < 8; ++i)
            slot.words.push_back(SCRIPT_LITERAL_BIT | value);
        slot.words.push_back(opcode);
        slot.words.push_back(SCRIPT_END_WORD);
        file.slots.push_back(slot);
    }
    return file;
}

// The demo mission's groups and scripts as the writers make them: whole, with its times short enough
// for the timers, the warnings and the countdown's end to come within the target's ticks, and damaged;
// and scripts of every opcode.
void writeMissionScriptSeeds(const fs::path& root) {
    SeedFolder seeds(root, "mission_script_fuzz");
    const Bytes groups = encodeMisGroups(demoMissionGroups());
    const Bytes demo = encodeMisScripts(demoScripts(DemoMissionTimes{}));
    const DemoMissionTimes quick{.missionSeconds = 8, .warningSeconds = 2, .lastWarningSeconds = 5};
    seeds.write("demo", missionLogicInput(groups, demo));
    seeds.write("demo-quick", missionLogicInput(groups, encodeMisScripts(demoScripts(quick))));
    seeds.write("no-groups", missionLogicInput(groups, demo, NO_GROUPS));
    seeds.write("groups-cut", missionLogicInput(Bytes(groups.begin(), groups.begin() + 100), demo));
    seeds.write("no-scripts", missionLogicInput(groups, {}));
    MissionScriptFile damaged = demoScripts(quick);
    damaged.slots[DEMO_SCRIPT_VICTORY].withoutEndWord = true;
    seeds.write("no-end-word", missionLogicInput(groups, encodeMisScripts(damaged)));
    MissionScriptFile stray = demoScripts(quick);
    stray.slots[DEMO_SCRIPT_WARNING].strayBytes = 3;
    seeds.write("stray-bytes", missionLogicInput(groups, encodeMisScripts(stray)));
    MissionScriptFile longer = demoScripts(quick);
    longer.slots[DEMO_SCRIPT_ORDERS].lengthOverride = 0x10000;
    seeds.write("length-beyond", missionLogicInput(groups, encodeMisScripts(longer)));
    MissionScriptFile counted = demoScripts(quick);
    counted.countOverride = 9;
    seeds.write("count-beyond", missionLogicInput(groups, encodeMisScripts(counted)));
    seeds.write("every-opcode-1", missionLogicInput(groups, encodeMisScripts(everyOpcode(1))));
    seeds.write("every-opcode-0", missionLogicInput(groups, encodeMisScripts(everyOpcode(0))));
}
} // namespace

// Packets of the network driver's records, each a step: selector (sending peer, write the checksum,
// what the driver does after it), u16 length, packet; after a first byte that chooses the game: even
// for five peers from the input, odd for two honest peers and a hostile one.
void writeNetDrvSeeds(const fs::path& root) {
    SeedFolder seeds(root, "net_drv_fuzz");
    const auto step = [](ByteWriter& out, uint8_t selector, const std::vector<uint8_t>& records) {
        out.writeU8(selector);
        out.writeU16(static_cast<uint16_t>(records.size() + 1));
        out.writeU8(0); // the checksum, written by the target
        out.writeBytes(records.data(), records.size());
    };
    const auto record = [](uint8_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> bytes{type, static_cast<uint8_t>(payload.size()),
                                   static_cast<uint8_t>(payload.size() >> 8)};
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return bytes;
    };
    const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> bytes;
        for (const std::vector<uint8_t>& part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    const uint8_t FIVE_PEERS = 0;
    const uint8_t HOSTILE = 1;
    ByteWriter turn;
    turn.writeU8(FIVE_PEERS);
    step(turn, 0x09,
         join({record(128, {1, 0, 0x21, 0x0B, 0x02, 0x20, 1}), record(130, {1, 0}), record(133, {7})}));
    step(turn, 0x8A,
         join({record(128, {1, 0, 0x21, 0x0B}), record(131, {1, 0, 0, 1, 0, 2, 0, 'h', 'i', 0})}));
    step(turn, 0x3B, join({record(134, {1, 0, 4, 0, 0, 0, 4, 0, 0, 0}), record(132, {1, 0, 2, 0})}));
    step(turn, 0x1C,
         join({record(129, {2, 1, 0, 0x21, 0x0B}), record(136, {0, 0, 0xFF, 0xFF, 0, 0}), record(135, {})}));
    seeds.write("turn", turn.take());
    ByteWriter silent;
    silent.writeU8(FIVE_PEERS);
    step(silent, 0x49, join({record(134, {1, 0, 8, 0, 0, 0, 8, 0, 0, 0})}));
    step(silent, 0x6A, join({record(134, {1, 0, 8, 0, 0, 0, 8, 0, 0, 0})}));
    seeds.write("silent", silent.take());

    // The hostile peer's packs of turns 1..4 in step (the honest check value of turn t is t * 40503),
    // then relays of the other honest peer's packs: the right check value and another, for the
    // awaited turn and the next, each with a silence that makes the honest peers ask for relays.
    const auto checkOf = [](uint16_t t) {
        const uint16_t check = static_cast<uint16_t>(t * 40503u);
        return std::vector<uint8_t>{static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8)};
    };
    const auto packOfTurn = [&](uint16_t t, std::vector<uint8_t> rest) {
        std::vector<uint8_t> payload{static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8)};
        const std::vector<uint8_t> check = checkOf(t);
        payload.insert(payload.end(), check.begin(), check.end());
        payload.insert(payload.end(), rest.begin(), rest.end());
        return payload;
    };
    ByteWriter forged;
    forged.writeU8(HOSTILE);
    for (uint16_t t = 1; t <= 2; ++t) {
        step(forged, 0x02, record(128, packOfTurn(t, {2, 9})));
        step(forged, 0x03, record(128, packOfTurn(t, {2, 9})));
    }
    for (uint8_t victim = 0; victim < 2; ++victim) {
        const uint8_t author = static_cast<uint8_t>(1 - victim);
        std::vector<uint8_t> inStep{author};
        const std::vector<uint8_t> pack3 = packOfTurn(3, {author, 7});
        inStep.insert(inStep.end(), pack3.begin(), pack3.end());
        std::vector<uint8_t> badCheck = inStep;
        badCheck[3] ^= 0x5A;
        std::vector<uint8_t> nextTurn{author};
        const std::vector<uint8_t> pack4 = packOfTurn(4, {author, 7});
        nextTurn.insert(nextTurn.end(), pack4.begin(), pack4.end());
        step(forged, static_cast<uint8_t>(0x0E | victim),
             join({record(129, inStep), record(129, badCheck), record(129, nextTurn)}));
    }
    seeds.write("hostile-relays", forged.take());

    // The hostile peer reports the honest ones silent and voted out, then sends its pack of a turn
    // with another check value.
    ByteWriter votes;
    votes.writeU8(HOSTILE);
    step(votes, 0x0E, record(134, {1, 0, 3, 0, 0, 0, 3, 0, 0, 0}));
    step(votes, 0x0F, record(134, {1, 0, 3, 0, 0, 0, 3, 0, 0, 0}));
    step(votes, 0x02, record(128, {1, 0, 0x12, 0x34, 2}));
    step(votes, 0x03, record(128, packOfTurn(1, {2})));
    seeds.write("hostile-votes", votes.take());

    // Floods of pack records of distinct turns and of private messages already delivered.
    ByteWriter flood;
    flood.writeU8(HOSTILE);
    std::vector<uint8_t> turns;
    std::vector<uint8_t> privates;
    for (uint32_t i = 0; i < 700; ++i) {
        const std::vector<uint8_t> one =
            record(128, {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 7 >> 8)});
        turns.insert(turns.end(), one.begin(), one.end());
        const std::vector<uint8_t> message =
            record(131, {static_cast<uint8_t>(i), static_cast<uint8_t>(0x80 | i >> 8), 0});
        privates.insert(privates.end(), message.begin(), message.end());
    }
    step(flood, 0x02, turns);
    step(flood, 0x03, privates);
    seeds.write("hostile-flood", flood.take());
}

// The menu's data (see menu_data_fuzz): a selector byte, then the data.
enum class MenuDataSeedKind : uint8_t { TEXT_BLOCK, PICTURE_PACK, CURSOR, SOUND_BANK, SPEECH, BACKGROUND };

// Packs, cursor files and backgrounds larger than this are left out: the run cuts inputs at its longest.
constexpr size_t MENU_DATA_SEED_LIMIT = 32000;

Bytes menuDataInput(MenuDataSeedKind kind, const Bytes& data) {
    Bytes input = {static_cast<uint8_t>(kind)};
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

// A folder input of two files: the target's default file first, then the named one.
Bytes twoFileInput(const Bytes& first, const std::string& secondName, const Bytes& second) {
    Bytes input = first;
    const Bytes mark = bytesOf("\n" + std::string(FOLDER_FILE_MARK) + secondName + "\n");
    input.insert(input.end(), mark.begin(), mark.end());
    input.insert(input.end(), second.begin(), second.end());
    return input;
}

// A short tone at the synthesiser's rate.
Pcm16 seedTone(uint32_t frames, double step, int16_t level) {
    Pcm16 samples;
    for (uint32_t i = 0; i < frames; ++i)
        samples.push_back(static_cast<int16_t>(level * std::sin(step * i)));
    return samples;
}

void writeMenuDataSeeds(const fs::path& root) {
    SeedFolder seeds(root, "menu_data_fuzz");
    // "menufile" with the line each screen's block starts at, and a line past its end.
    const Bytes textFile = bytesOf(menuTextFile());
    const auto textInput = [&](int32_t firstLine) {
        ByteWriter block;
        block.writeU16(static_cast<uint16_t>(firstLine));
        Bytes bytes = block.take();
        bytes.insert(bytes.end(), textFile.begin(), textFile.end());
        return menuDataInput(MenuDataSeedKind::TEXT_BLOCK, bytes);
    };
    for (const MenuTextBlockSource& block : menuTextBlocks())
        seeds.write("menufile-" + std::to_string(block.firstLine), textInput(block.firstLine));
    seeds.write("menufile-past-end", textInput(60000));

    // The menu's own packs that are small enough, and a pack of two frames placed at the screen's edges.
    for (const MenuPackFile& pack : menuPacks()) {
        if (pack.bytes.size() <= MENU_DATA_SEED_LIMIT)
            seeds.write("pack-" + pack.name, menuDataInput(MenuDataSeedKind::PICTURE_PACK, pack.bytes));
    }
    SpritePicture bar = barPicture(12, 5);
    const Bytes edges = writeMenuPack(
        {encodeMenuFrame(bar, 0, 0), encodeMenuFrame(bar, MENU_SCREEN_WIDTH - 6, MENU_SCREEN_HEIGHT - 3)});
    seeds.write("pack-edges", menuDataInput(MenuDataSeedKind::PICTURE_PACK, edges));

    // The cursor's ".ani" (the target's default file) and ".col".
    const MenuCursorFiles& cursor = menuCursorFiles();
    seeds.write("cursor",
                menuDataInput(MenuDataSeedKind::CURSOR, twoFileInput(cursor.ani, "cursor.col", cursor.col)));

    // A bank of two effects, one of them with two variants: "hdr" (the default file) and "rus".
    MenuBankBuilder bank;
    bank.addEffect("push", {seedTone(300, 0.1, 8000)});
    bank.addEffect("pull", {seedTone(200, 0.2, 6000), seedTone(150, 0.05, 12000)});
    const SoundSet set = bank.take();
    seeds.write("bank",
                menuDataInput(MenuDataSeedKind::SOUND_BANK,
                              twoFileInput(encodeSoundTable(set.table), "rus", encodeSoundPack(set.pack))));

    // Speech, whole and counting more bytes than it holds.
    const Bytes speech = encodeApmData(seedTone(2000, 0.03, 20000));
    seeds.write("speech", menuDataInput(MenuDataSeedKind::SPEECH, apmFileBytes({.data = speech})));
    seeds.write("speech-long-count", menuDataInput(MenuDataSeedKind::SPEECH,
                                                   apmFileBytes({.data = speech, .countOverride = 5000})));

    // Small pictures from the JPEG writer, and the menu's own backgrounds that are small enough.
    const auto jpegOf = [](JpegWriterColour colour, uint32_t width, uint32_t height,
                           const JpegWriterOptions& options) {
        JpegWriterPicture picture{.width = width, .height = height, .colour = colour, .pixels = {}};
        const size_t size = size_t{jpegWriterChannels(colour)} * width * height;
        for (size_t i = 0; i < size; ++i)
            picture.pixels.push_back(static_cast<uint8_t>(i * 5 + i / 97));
        Bytes bytes;
        if (!writeJpeg(picture, options, bytes))
            throw std::runtime_error("cannot write a menu background seed");
        return bytes;
    };
    seeds.write("background-colour", menuDataInput(MenuDataSeedKind::BACKGROUND,
                                                   jpegOf(JpegWriterColour::Rgb, 120, 70, {.quality = 50})));
    seeds.write("background-grey",
                menuDataInput(MenuDataSeedKind::BACKGROUND,
                              jpegOf(JpegWriterColour::Grey, 33, 17, {.progressive = true})));
    for (const MenuBackground& background : menuBackgrounds()) {
        if (background.jpeg.size() <= MENU_DATA_SEED_LIMIT)
            seeds.write("background-" + background.file,
                        menuDataInput(MenuDataSeedKind::BACKGROUND, background.jpeg));
    }
}

// The menu screens' own files (see menu_files_fuzz): a selector byte, then the data.
enum class MenuFilesSeedKind : uint8_t { BRIEFING, RATING_TABLE, CAMPAIGN_SEQ, CREDITS };

Bytes menuFilesInput(MenuFilesSeedKind kind, const Bytes& data) {
    Bytes input = {static_cast<uint8_t>(kind)};
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

// A briefing's exchange files but the speech, as one folder input; `more` is added as it stands.
Bytes briefingFolderInput(const MissionBriefing& briefing, const std::string& more) {
    const fs::path folder = fs::temp_directory_path() / ("zqfuzzseeds-briefing-" + std::to_string(getpid()));
    fs::remove_all(folder);
    std::string error;
    if (!writeMissionBriefing(folder.string(), briefing, error))
        throw std::runtime_error("cannot write a briefing seed: " + error);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / TOGAME_FOLDER)) {
        if (entry.path().extension() == ".apm")
            fs::remove(entry.path());
    }
    const std::string input = folderInput(folder / TOGAME_FOLDER) + more;
    fs::remove_all(folder);
    return bytesOf(input);
}

// "mis_mini1024" as a folder input's file.
std::string overviewFileInput(const OverviewPictureFile& picture) {
    const Bytes bytes = encodeMisMini1024(picture);
    return std::string(FOLDER_FILE_MARK) + BRIEFING_PICTURE_FILE + "\n" +
           std::string(bytes.begin(), bytes.end()) + "\n";
}

// The demo map's overview drawn small: its terrain from the mini map's cells.
OverviewPictureFile smallDemoOverview(uint32_t width) {
    const MapFiles map = demoMissionMap();
    return drawOverviewPicture(
        map.width, map.height,
        [&](int32_t cx, int32_t cy) -> uint32_t {
            const uint32_t pixel =
                map.miniMap.empty() ? 0 : map.miniMap[map.cell(cx, cy) % map.miniMap.size()];
            return (pixel >> 11) << 19 | ((pixel >> 5) & 63) << 10 | (pixel & 31) << 3;
        },
        width);
}

void writeMenuFilesSeeds(const fs::path& root) {
    SeedFolder seeds(root, "menu_files_fuzz");
    // The demo's briefings with an overview small enough for the run's longest input, one wider than
    // the map picture so that it is scaled down, and one whose row size is more than the file holds.
    const std::string small = overviewFileInput(smallDemoOverview(96));
    seeds.write(
        "briefing-river",
        menuFilesInput(MenuFilesSeedKind::BRIEFING,
                       briefingFolderInput(demoMissionBriefing(DemoBriefing::RIVER_CROSSING), small)));
    OverviewPictureFile wide{.width = 800, .height = 3, .pixels = {}};
    for (uint32_t i = 0; i < wide.width * wide.height * OVERVIEW_FILE_PIXEL_BYTES; ++i)
        wide.pixels.push_back(static_cast<uint8_t>(i * 13 + i / 7));
    seeds.write("briefing-bridge-wide",
                menuFilesInput(MenuFilesSeedKind::BRIEFING,
                               briefingFolderInput(demoMissionBriefing(DemoBriefing::HOLDING_THE_BRIDGE),
                                                   overviewFileInput(wide))));
    OverviewPictureFile damaged = smallDemoOverview(64);
    damaged.rowSizeOverride = overviewFileRowSize(64) * 2;
    seeds.write("briefing-damaged-overview",
                menuFilesInput(MenuFilesSeedKind::BRIEFING,
                               briefingFolderInput(demoMissionBriefing(DemoBriefing::RIVER_CROSSING),
                                                   overviewFileInput(damaged))));
    // The second animation of two sprites made by hand over a small overview, and the first one of the same
    // data with a record whose sprite begins too near the data's end to fit.
    std::vector<int32_t> offsets;
    const Bytes partData =
        encodeBriefingPartData({{.width = 5, .height = 3, .values = Bytes(15, 200), .x = 10, .y = 20},
                                {.width = 2, .height = 2, .values = {0, 255, 128, 0}, .x = 700, .y = 370}},
                               offsets);
    const std::string records = encodeBriefingRecords(
        {{.continuation = 0, .spriteOffset = offsets[0], .colour = 0x3080F0, .intensity = 255},
         {.continuation = 1, .spriteOffset = offsets[1], .colour = 0xFFFFFF, .intensity = 90},
         {.continuation = 0, .spriteOffset = offsets[1]}});
    const std::string part = std::string(FOLDER_FILE_MARK) + "part2.dat\n" +
                             std::string(partData.begin(), partData.end()) + "\n" +
                             std::string(FOLDER_FILE_MARK) + "part2.off\n" + records;
    const std::string texts = "%A short briefing.~The second part.~~never shown";
    seeds.write("briefing-hand-part",
                menuFilesInput(MenuFilesSeedKind::BRIEFING, bytesOf(texts + "\n" + small + part)));
    const std::string pastEnd = encodeBriefingRecords(
        {{.continuation = 0, .spriteOffset = static_cast<int64_t>(partData.size()) - 2}});
    seeds.write("briefing-part-past-end",
                menuFilesInput(MenuFilesSeedKind::BRIEFING,
                               bytesOf(texts + "\n" + small + std::string(FOLDER_FILE_MARK) + "part0.dat\n" +
                                       std::string(partData.begin(), partData.end()) + "\n" +
                                       std::string(FOLDER_FILE_MARK) + "part0.off\n" + pastEnd)));

    // A full hall of fame and one of three rows, as the table writes its records: as they stand, packed
    // by the target and gzip-compressed.
    const auto table = [](int32_t rows) {
        Bytes bytes(static_cast<size_t>(rows) * RATING_RECORD_SIZE);
        for (int32_t i = 0; i < rows; ++i) {
            PlayerResult result{};
            std::snprintf(result.name, sizeof result.name, "Player %d", i);
            result.identity = 0x1000u + static_cast<uint32_t>(i);
            result.menuPlaySeconds = 600u + 17u * static_cast<uint32_t>(i);
            result.menuOutcome = RATING_OUTCOME_VICTORY;
            for (uint32_t k = 0; k < 8; ++k) {
                result.kills[k] = k * 3u + static_cast<uint32_t>(i);
                result.losses[k] = k;
            }
            result.score = 5000u - 300u * static_cast<uint32_t>(i);
            result.rank = static_cast<uint32_t>(i % 5);
            encodeRatingRecord(result, bytes.data() + static_cast<size_t>(i) * RATING_RECORD_SIZE);
        }
        return bytes;
    };
    for (const auto& [name, bytes] : {std::pair{std::string("full"), table(RATING_TABLE_ROWS)},
                                      std::pair{std::string("three-rows"), table(3)}}) {
        seeds.write("rating-" + name, menuFilesInput(MenuFilesSeedKind::RATING_TABLE, bytes));
        Bytes prefixed = bytesOf(std::string(GZIP_INPUT_PREFIX));
        prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
        seeds.write("rating-" + name + "-gzip", menuFilesInput(MenuFilesSeedKind::RATING_TABLE, prefixed));
        seeds.write("rating-" + name + "-gzip-raw",
                    menuFilesInput(MenuFilesSeedKind::RATING_TABLE, gzipBytes(bytes.data(), bytes.size())));
    }

    seeds.write("campaign-seq",
                menuFilesInput(MenuFilesSeedKind::CAMPAIGN_SEQ, bytesOf(menuCampaignSeqFile())));
    seeds.write("credits", menuFilesInput(MenuFilesSeedKind::CREDITS, bytesOf(menuCreditsFile())));
    seeds.write("credits-hidden", menuFilesInput(MenuFilesSeedKind::CREDITS, menuHiddenCreditsFile()));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zqfuzzseeds OUT\n");
        return 2;
    }
    try {
        const fs::path root = argv[1];
        writeDescSeeds(root);
        writeLanguageSeeds(root);
        writeIniSeeds(root);
        writeSpritePackSeeds(root);
        writeRecordPackSeeds(root);
        writeFontSeeds(root);
        writeWaveSeeds(root);
        writeUtf8Seeds(root);
        writeJpegSeeds(root);
        writeMissionSeeds(root);
        writeMissionScriptSeeds(root);
        writeCommandPackSeeds(root);
        writeReplaySeeds(root);
        writeContainerSeeds(root);
        writeExchangeSeeds(root);
        writeMenuDataSeeds(root);
        writeMenuFilesSeeds(root);
        writeNetDrvSeeds(root);
        writeSavegameSeeds(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zqfuzzseeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
