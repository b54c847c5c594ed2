// zqdemo FOLDER: writes the demo game folder.
// zqdemo --save-script FILE: writes the host's input script that plays the demo and saves it as the
// demo's savegame (scripts/run plays it to put DEMO.kss into the folder).
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_save_script.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {
int usage() {
    std::fprintf(stderr, "usage: zqdemo FOLDER\n       zqdemo --save-script FILE\n");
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
    // An option is never a folder name: "zqdemo --help" must not write a folder called "--help".
    if (argc != 2 || argv[1][0] == '-')
        return usage();
    std::string error;
    if (!writeDemoFolder(argv[1], error)) {
        std::fprintf(stderr, "zqdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
