// Front-end pieces that are not built yet: no film plays.
#include "menu/video_player.h"

bool videoPlaying() {
    return false;
}
