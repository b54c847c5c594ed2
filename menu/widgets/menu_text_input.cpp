/*
 * Defines the one shared flag; it starts false, with typed keys left to the choices.
 */
#include "menu/widgets/menu_text_input.h"

bool g_menuTextInput = false;
