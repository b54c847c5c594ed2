// Placeholders of the data search paths, until the file index and loaders are built.
#include "engine/data/data.h"

int setDataSearchPaths() { return 1; }
int loadMapSearchPath() { return 1; }
void unmountDataFiles() {}
