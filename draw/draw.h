#pragma once
// The draw back-end's public entry: one screen descriptor per loaded build, with its draw table.
#include "draw/image_target.h"
#include "draw/screen_desc.h"

// Points the record at the library's buffers, resets it, fills the draw table and returns it.
// Opens nothing and cannot fail; a second call repeats the same stores and the reset.
extern "C" __attribute__((visibility("default"))) ScreenDesc* KZDraw_Init();
