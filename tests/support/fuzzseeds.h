// The seed writers of the fuzz targets: each seed as a file "seed-<k><extension>" in the
// folder given on the command line.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The exit status of a seed writer's main: 0 when every seed was written, 2 for a wrong
// command line, 1 otherwise.
inline int fuzz_seeds_main(int argc, char** argv, const std::vector<std::string>& seeds, const char* extension)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    int k = 0;
    for (const std::string& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(++k) + extension;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        const bool ok = std::fwrite(seed.data(), 1, seed.size(), f) == seed.size();
        if (std::fclose(f) != 0 || !ok) return 1;
    }
    return k > 0 ? 0 : 1;
}
