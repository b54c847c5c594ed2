// zqsave: splits, shows and damages savegames.
//
//   zqsave split SAVEGAME [--network]         writes XCHNG/menu.sav and XCHNG/game.sav in the current
//                                             folder, as the host does before a load
//   zqsave header SAVEGAME [--network]        prints the head: identity, player mask, menu block length,
//                                             scrambler flag and seed, magic and version
//   zqsave truncate SAVEGAME OUT SIZE         the inflated file cut to SIZE bytes
//   zqsave flip SAVEGAME OUT OFFSET           the inflated byte at OFFSET inverted
//   zqsave patch SAVEGAME OUT OFFSET VALUE [--network]
//                                             the u32 at OFFSET of the body (0: the magic, 4: the version)
//                                             set to VALUE, through the scrambler
// Numbers may be decimal or 0x hexadecimal. A damaged copy is written gzip-packed, as savegames are.
#include "engine/bytes/little_endian.h"
#include "exchange/savegame_split.h"
#include "tools/save/savegame_image.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("usage: zqsave split|header SAVEGAME [--network]\n"
               "       zqsave truncate SAVEGAME OUT SIZE | flip SAVEGAME OUT OFFSET\n"
               "       zqsave patch SAVEGAME OUT OFFSET VALUE [--network]\n",
               stderr);
    return 2;
}

bool number(const char* text, uint64_t& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 0);
    return text[0] != '\0' && text[0] != '-' && end != nullptr && *end == '\0';
}

int fail(const std::string& what) {
    std::fprintf(stderr, "zqsave: %s\n", what.c_str());
    return 1;
}

int showHeader(const std::vector<uint8_t>& bytes, bool network) {
    SavegameHead head;
    if (!readSavegameHead(bytes, network, head))
        return fail("the savegame is too short for its head");
    if (network) {
        std::printf("identity ");
        for (uint8_t byte : head.identity)
            std::printf("%02x", byte);
        std::printf("\nplayer mask 0x%08" PRIx32 "\n", head.playerMask);
    }
    std::printf("menu block %" PRIu32 " bytes\nscrambled %" PRIu32 " seed 0x%08" PRIx32 "\n", head.menuLength,
                head.scrambleFlag, head.scrambleSeed);
    const std::vector<uint8_t> body = plainSavegameBody(bytes, head);
    if (body.size() >= 8) {
        const uint32_t magic = loadU32LE(body.data());
        const uint32_t version = loadU32LE(body.data() + 4);
        std::printf("magic 0x%08" PRIx32 " version 0x%" PRIx32 "\nbody %zu bytes\n", magic, version,
                    body.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const char* savegame = argv[2];
    const bool network = std::strcmp(argv[argc - 1], "--network") == 0;
    if (command == "split") {
        const bool split = network ? extractMultiplayerSave(savegame) : extractSaveGame(savegame);
        return split ? 0 : fail("the savegame cannot be read, is damaged or its menu block is too long");
    }
    std::vector<uint8_t> bytes;
    if (!readSavegameImage(savegame, bytes))
        return fail(std::string("cannot read ") + savegame);
    if (command == "header")
        return showHeader(bytes, network);
    if (argc < 5)
        return usage();
    const char* out = argv[3];
    uint64_t first = 0;
    if (!number(argv[4], first))
        return usage();
    bool damaged = false;
    if (command == "truncate") {
        damaged = truncateSavegame(bytes, first);
    } else if (command == "flip") {
        damaged = flipSavegameByte(bytes, first);
    } else if (command == "patch") {
        uint64_t value = 0;
        SavegameHead head;
        if (argc < 6 || !number(argv[5], value) || value > UINT32_MAX)
            return usage();
        damaged = readSavegameHead(bytes, network, head) &&
                  patchSavegameWord(bytes, head, first, static_cast<uint32_t>(value));
    } else {
        return usage();
    }
    if (!damaged)
        return fail("the savegame does not reach that place");
    return writeSavegameImage(out, bytes) ? 0 : fail(std::string("cannot write ") + out);
}
