// Writes the seed corpus of the material library reader's fuzz target into a folder.
#include <cstdio>
#include <string>

#include "matxmlfiles.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_matxml_seeds <folder>\n");
        return 2;
    }
    int k = 0;
    for (const std::string& seed : ommat_fuzz_seeds()) {
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(++k) + ".ommat";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size()) return 1;
        std::fclose(f);
    }
    return k > 0 ? 0 : 1;
}
