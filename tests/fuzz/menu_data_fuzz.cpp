// Fuzz target of the menu's data files: the screens' text blocks from "menufile", the picture packs
// (checked, converted to a 5-5-5 display and drawn), the cursor's ".ani" and ".col", the sound bank's
// "hdr" and "rus" with the samples its records name, ".apm" speech and the JPEG backgrounds. Each
// reader takes the files as the menu does, through the file index or from the disk, on the 800 x 600
// draw back-end as the menu's screen. Nothing may read or write out of bounds, hang, or hand out a
// text, frame or sample outside what it loaded.
//
// The first byte of the input chooses the data (MenuData); the rest is the data. The text block's
// data begins with the u16 line its block starts at; the cursor's and the bank's are folder inputs
// (see fuzz_folder.h) of their two files.
#include "tests/fuzz/frame_walk.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/menu_fuzz_screen.h"

#include "draw/draw.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/sound/sound.h"
#include "menu/graphics/menu_cursor.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/menu_host.h"
#include "menu/sound/apm_speech.h"
#include "menu/sound/menu_sound.h"
#include "menu/sound/menu_sound_bank.h"
#include "menu/widgets/jpeg_picture.h"
#include "menu/widgets/menu_text_block.h"
#include "platform/dsound/software_direct_sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {

enum class MenuData : uint8_t { TEXT_BLOCK, PICTURE_PACK, CURSOR, SOUND_BANK, SPEECH, BACKGROUND, COUNT };

constexpr char PACK_NAME[] = "fuzz.pck";
constexpr char CURSOR_NAME[] = "cursor";
constexpr char CURSOR_ANIMATION[] = "cursor.ani";
constexpr char SOUND_HEADER[] = "hdr";
constexpr char SPEECH_NAME[] = "speech.apm";
constexpr char BACKGROUND_PREFIX[] = "fuzzbk";
constexpr char BACKGROUND_NAME[] = "fuzzbk000.jpg";
// The bank's records asked for, at most: each name is looked up once.
constexpr size_t BANK_NAMES = 8;
constexpr uint32_t MIXER_RATE = 22050;
constexpr int VOICES = 4;

// The menu's screen: the 800 build's descriptor with a 5-5-5 display, so that packs and backgrounds
// are converted.
ScreenDesc& menuScreen() {
    static SharedRecord shared{};
    static HostContext context{};
    static ScreenDesc* screen = openMenuFuzzScreen(shared, context);
    return *screen;
}

void writeOrAbort(const char* name, const uint8_t* data, size_t size) {
    if (writeFuzzFile(name, data, size).empty())
        std::abort();
}

// A text the block hands out must end inside its field.
void checkText(const char* text) {
    if (text == nullptr || strnlen(text, MENU_TEXT_SIZE) >= static_cast<size_t>(MENU_TEXT_SIZE))
        std::abort();
}

void fuzzTextBlock(const uint8_t* data, size_t size) {
    if (size < 2)
        return;
    const int32_t firstLine = loadU16LE(data);
    writeOrAbort(MENU_TEXT_FILE, data + 2, size - 2);
    mountScratch();
    MenuTextBlock block;
    const int32_t loaded = block.load(firstLine);
    if (loaded != firstLine && loaded != MENU_BLOCK_NOT_LOADED)
        std::abort();
    if (block.textCount() < 0 || block.textCount() > MENU_BLOCK_TEXTS || block.buttonCount() < 0 ||
        block.buttonCount() > MENU_BLOCK_BUTTONS)
        std::abort();
    for (int32_t i = -1; i <= block.textCount(); ++i)
        checkText(block.text(i));
    for (int32_t i = -1; i <= block.buttonCount(); ++i) {
        checkText(block.label(i));
        checkText(block.underlineMask(i));
    }
}

// The frames parseSpritePack accepts, walked as their drawers walk them.
void walkPackFrames(const std::vector<uint8_t>& bytes) {
    std::vector<const SpriteFrame*> frames;
    if (!parseSpritePack(bytes, frames))
        return;
    const uint8_t* begin = bytes.data();
    for (const SpriteFrame* frame : frames) {
        const uint8_t* item = spriteBytes(frame);
        if (item < begin || item + SPRITE_HEADER_BYTES > begin + bytes.size())
            std::abort();
        const auto runs = static_cast<SpriteEncoding>(spriteEncodingTag(frame));
        if (runs != SpriteEncoding::DIRECT && runs != SpriteEncoding::RLE7)
            std::abort();
        const size_t frameSize =
            checkSpriteFrame(item, static_cast<size_t>(begin + bytes.size() - item), runs);
        if (frameSize == 0)
            std::abort();
        fuzz_walk::walkAcceptedFrame(item, frameSize, runs);
    }
}

void fuzzPicturePack(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    walkPackFrames(bytes);
    writeOrAbort(PACK_NAME, data, size);
    mountScratch();
    SpritePack pack;
    (void)pack.load(PACK_NAME, true); // converted to the 5-5-5 display as it loads
    const int32_t count = pack.count();
    if (count < 0 || (count > 0 && !pack.isLoaded()))
        std::abort();
    for (int32_t i = 0; i < count; ++i) {
        if (pack.frame(i) == nullptr)
            std::abort();
        pack.draw(i);          // where its header places it
        pack.draw(i, -7, 590); // and cut by the screen's edges
    }
    if (pack.frame(count) != nullptr)
        std::abort();
    pack.setPixelFormat(); // once converted, left alone
}

void fuzzCursor(const uint8_t* data, size_t size) {
    (void)writeFuzzFolder(data, size, CURSOR_ANIMATION);
    mountScratch();
    MenuCursor cursor;
    cursor.load(CURSOR_NAME);
    cursor.saveBackground();
    cursor.draw();
    cursor.restoreBackground();
    cursor.free();
}

// A sound device of a few voices on the software mixer.
struct MixerDevice {
    MixerDevice() : mixer(new SoftwareDirectSound(MIXER_RATE)) {
        DSBufferDesc primaryDesc;
        primaryDesc.flags = DSBCAPS_PRIMARYBUFFER;
        (void)mixer->CreateSoundBuffer(&primaryDesc, &primary, nullptr);
        for (SoundVoice& voice : voices) {
            voice = SoundVoice{};
            voice.cutoff = SOUND_SILENCE;
        }
        device.directSound = mixer;
        device.primaryBuffer = primary;
        device.voiceCount = VOICES;
        device.voices = voices;
        device.cutoffVolume = SOUND_SILENCE;
        setSoundDevice(&device);
    }
    ~MixerDevice() {
        device.stopAll();
        setSoundDevice(nullptr);
        if (primary != nullptr)
            primary->Release();
        if (mixer->Release() != 0)
            std::abort(); // a sample's buffer was not released
    }
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    SoftwareDirectSound* mixer;
    IDirectSoundBuffer* primary = nullptr;
    SoundVoice voices[VOICES]{};
    SoundDevice device{};
};

// The record names of a header, read loosely (the bank checks the file; this only picks names to ask
// for): the name fields of the first records, and a name no record has.
std::vector<std::string> bankNames(const std::vector<uint8_t>& header) {
    std::vector<std::string> names = {"push"};
    size_t at = 4;
    while (names.size() < BANK_NAMES && at + MENU_SOUND_NAME_BYTES + 4 <= header.size()) {
        const char* name = reinterpret_cast<const char*>(header.data() + at);
        names.emplace_back(name, strnlen(name, MENU_SOUND_NAME_BYTES));
        const uint32_t variants = loadU32LE(header.data() + at + MENU_SOUND_NAME_BYTES);
        at += MENU_SOUND_NAME_BYTES + 4 + size_t{std::min<uint32_t>(variants, 1u << 20)} * 4;
    }
    return names;
}

void fuzzSoundBank(const uint8_t* data, size_t size) {
    (void)writeFuzzFolder(data, size, SOUND_HEADER);
    std::vector<uint8_t> header;
    const std::string folder = fuzzFolder() + "/";
    {
        FileStream file;
        if (file.open((folder + SOUND_HEADER).c_str(), OPEN_READ)) {
            header.resize(static_cast<size_t>(std::max(file.size(), 0)));
            header.resize(file.readUpTo(header.data(), static_cast<uint32_t>(header.size())));
        }
    }
    MixerDevice mixer;
    MenuSoundBank bank;
    bank.open(folder.c_str());
    for (const std::string& name : bankNames(header)) {
        for (SoundBuffer* sample : bank.loadSamples(name.c_str(), mixer.device)) {
            if (sample == nullptr)
                std::abort();
            sample->release();
            delete sample;
        }
    }
    bank.close();
}

void fuzzSpeech(const uint8_t* data, size_t size) {
    const size_t held = size > APM_HEADER_BYTES ? size - APM_HEADER_BYTES : 0;
    if (decodeApm(data + (size - held), held).size() != 2 * held)
        std::abort();
    const std::string path = writeFuzzFile(SPEECH_NAME, data, size);
    if (path.empty())
        std::abort();
    // Without a device the speech is read and decoded, and nothing plays.
    MenuSound sound;
    const int32_t answer = sound.playSpeech(path.c_str());
    if (answer != MENU_SPEECH_PLAYS && answer != MENU_SPEECH_MISSING)
        std::abort();
    sound.release();
}

void fuzzBackground(const uint8_t* data, size_t size) {
    // A picture smaller than the screen, at the corner of a buffer with room to its right.
    constexpr int32_t WIDTH = 96, HEIGHT = 64, PITCH = 128;
    std::vector<uint16_t> pixels(size_t{PITCH} * HEIGHT, 0);
    (void)decodeJpegPicture(data, size, pixels.data(), PITCH, WIDTH, HEIGHT);

    writeOrAbort(BACKGROUND_NAME, data, size);
    mountScratch();
    resetJpegPictures();
    JpegPicture picture(BACKGROUND_PREFIX);
    if (picture.pictureCount() != 1)
        std::abort();
    picture.activate(); // the whole screen
    if (picture.pictureIndex() != 0 && picture.pictureIndex() != JPEG_PICTURE_NONE)
        std::abort();
    picture.draw();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    (void)menuScreen();
    clearFuzzFolder();
    const auto kind = static_cast<MenuData>(data[0] % static_cast<uint8_t>(MenuData::COUNT));
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (kind) {
    case MenuData::TEXT_BLOCK:
        fuzzTextBlock(rest, restSize);
        break;
    case MenuData::PICTURE_PACK:
        fuzzPicturePack(rest, restSize);
        break;
    case MenuData::CURSOR:
        fuzzCursor(rest, restSize);
        break;
    case MenuData::SOUND_BANK:
        fuzzSoundBank(rest, restSize);
        break;
    case MenuData::SPEECH:
        fuzzSpeech(rest, restSize);
        break;
    case MenuData::BACKGROUND:
        fuzzBackground(rest, restSize);
        break;
    case MenuData::COUNT:
        break;
    }
    unmountAll();
    return 0;
}
