// Kept apart from the widget headers: the menu art's writer names the screen size too.
#include "tests/menu/widgets/choice_widget_fixture.h"
#include "tools/menu_art/menu_pack_writer.h"

Bytes menuPackFile(const std::vector<PackPiece>& pieces) {
    std::vector<std::vector<uint8_t>> frames;
    for (const PackPiece& piece : pieces)
        frames.push_back(encodeMenuFrame(SpritePicture(piece.w, piece.h, piece.rgb), piece.x, piece.y));
    return writeMenuPack(frames);
}
