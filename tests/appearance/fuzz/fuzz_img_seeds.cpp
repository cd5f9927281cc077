// Writes the seed corpus of one picture reader's fuzz target into a folder.
#include <cstdio>
#include <string>

#include "imgfiles.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_img_seeds <target> <folder>\n");
        return 2;
    }
    int k = 0;
    for (const Bytes& seed : img_fuzz_seeds(argv[1])) {
        const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(++k);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size()) return 1;
        std::fclose(f);
    }
    return k > 0 ? 0 : 1;
}
