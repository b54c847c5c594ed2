#pragma once
// The menu's wrapper around the DirectPlay object: its connections, the sessions found and the cached
// session and player descriptions.

// Frees the connection and session lists and the two cached descriptions.
void freeDirectPlayLists();
