/*
 * Forwards to the engine's input ring, handing the drop choice on.
 */
#include "menu/extras/peek_input.h"

#include "engine/input/input.h"

InputEvent* peekInput(bool drop) {
    return InputEvents::peekHead(drop);
}
