#include "menu/net/single_menu_sav_file.h"

#include "engine/file/file_stream.h"
#include "exchange/menu_sav.h"
#include "menu/net/state_bundle.h"

bool writeSingleMenuSavFile(const SingleMenuBlock& block) {
    FileStream file;
    if (!file.open(MENU_SAV_PATH, OPEN_CREATE))
        return false;
    // The file must reach the disk whole: a start with a part of it would leave the game's savegames
    // without the campaign's state, so the data is flushed and the flush checked before closing.
    const bool written =
        writeSingleMenuSavHead(file, block) && writeStateFiles(file) == 1 && file.flush() == 1;
    file.close();
    return written;
}

bool readSingleMenuSavFile(SingleMenuBlock& block) {
    FileStream file;
    if (!file.open(MENU_SAV_PATH, OPEN_READ))
        return false;
    SingleMenuBlock read = block;
    SingleMenuSavForm form = SINGLE_MENU_SAV_CURRENT;
    const bool restored = readSingleMenuSavHead(file, read, form) && readStateFiles(file);
    file.close();
    if (restored)
        block = read;
    return restored;
}
