// Build tool: the program's icon as PNG files for the desktop's icon theme.
//   make_icon <scale> <file.png>
#include "png_file.h"
#include "resources/resources.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon <scale> <file.png>\n");
        return 2;
    }
    const int scale = std::atoi(argv[1]);
    if (scale < 1 || scale > 16 || !WritePicturePng(kIcon, scale, argv[2])) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
