// Placeholders of the language texts, until the text table is built.
#include "engine/text/text.h"

int loadLanguageTexts() { return 1; }
void freeLanguageTexts() {}
