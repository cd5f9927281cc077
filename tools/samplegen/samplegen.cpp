// Writes the bundled sample project (a small kitchen) to the path given.
#include <cstdio>

#include "support/projscene.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: samplegen <output.omo>\n");
        return 2;
    }
    if (!projscene_kitchen().writer().write_path(argv[1], PwOrder::Little)) {
        std::fprintf(stderr, "samplegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
