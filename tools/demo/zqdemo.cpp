// zqdemo FOLDER: writes the demo game folder, with its missions also in containers (demo_containers.h).
// zqdemo --save-script FILE: writes the host's input script that plays the demo and saves it as the
// demo's savegame (scripts/run plays it to put DEMO.kss into the folder).
// zqdemo --network FOLDER: writes the demo game folder with the mission as a network game of capture
// the flags, for zqhost --net (each machine seats its players with the session's own ids).
// zqdemo --computer-vs-computer FOLDER: writes the demo game folder with both armies under computer
// players, the local player watching without units.
#include "engine/frame/module_frame.h"
#include "tools/demo/demo_containers.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_save_script.h"

#include <cstdio>
#include <fstream>
#include <string>

// The engine code that the writers share with the menu logs under this prefix.
const char MODULE_LOG_PREFIX[] = "zqdemo: ";

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: zqdemo FOLDER\n       zqdemo --network FOLDER\n       zqdemo --computer-vs-computer FOLDER\n"
                 "       zqdemo --save-script FILE\n");
    return 2;
}

int writeSaveScript(const char* path) {
    std::ofstream file(path, std::ios::binary);
    file << demoSaveScript();
    if (!file.flush()) {
        std::fprintf(stderr, "zqdemo: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--save-script")
        return writeSaveScript(argv[2]);
    std::string error;
    if (argc == 3 && std::string(argv[1]) == "--network" && argv[2][0] != '-') {
        // The ids are placeholders: zqhost --net writes the session's own when it seats the players.
        const DemoNetworkSeats seats{.localIndex = 0, .playerIds = {1, 2}};
        if (!writeDemoNetworkFolder(argv[2], seats, error)) {
            std::fprintf(stderr, "zqdemo: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--computer-vs-computer" && argv[2][0] != '-') {
        if (!writeDemoWatcherFolder(argv[2], error)) {
            std::fprintf(stderr, "zqdemo: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // An option is never a folder name: "zqdemo --help" must not write a folder called "--help".
    if (argc != 2 || argv[1][0] == '-')
        return usage();
    if (!writeDemoFolder(argv[1], error) || !writeDemoContainers(argv[1], error)) {
        std::fprintf(stderr, "zqdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
