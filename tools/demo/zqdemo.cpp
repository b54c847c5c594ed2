// zqdemo FOLDER: writes the demo game folder.
#include "tools/demo/demo_folder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // An option is never a folder name: "zqdemo --help" must not write a folder called "--help".
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zqdemo FOLDER\n");
        return 2;
    }
    std::string error;
    if (!writeDemoFolder(argv[1], error)) {
        std::fprintf(stderr, "zqdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
