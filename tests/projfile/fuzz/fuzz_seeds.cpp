// Writes the seed corpus of the loader's fuzz target into a folder.
#include <cstdio>
#include <string>

#include "support/projscene.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    int k = 0;
    for (const auto& seed : projscene_seeds()) {
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(++k) + ".omo";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size()) return 1;
        std::fclose(f);
    }
    return 0;
}
