#pragma once
// Data search paths: the folders and pack archives the module's data is read from.

// Mounts the search paths of the settings; 0 on failure.
int setDataSearchPaths();
// Mounts the map's own search path; 0 on failure.
int loadMapSearchPath();
// Unmounts every data folder and archive.
void unmountDataFiles();
