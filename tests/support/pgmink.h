// Gray rasters of documents (pdftoppm's PGM) and how far their ink agrees: the printing
// tests compare a printed document with the PDF device's own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pgmink {

struct Pgm {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool ink(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[size_t(y) * w + x] < 160; }
};

inline Pgm read_pgm(const std::string& path)
{
    Pgm p;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return p;
    int maxval = 0;
    if (std::fscanf(f, "P5 %d %d %d", &p.w, &p.h, &maxval) == 3 && p.w > 0 && p.h > 0 && p.w < 10000 && p.h < 10000) {
        std::fgetc(f);
        p.px.resize(size_t(p.w) * p.h);
        if (std::fread(p.px.data(), 1, p.px.size(), f) != p.px.size()) p.px.clear(), p.w = p.h = 0;
    }
    std::fclose(f);
    return p;
}

// The share of a's inked pixels that have ink in b within 2 pixels.
inline double ink_agreement(const Pgm& a, const Pgm& b)
{
    int inked = 0, matched = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (!a.ink(x, y)) continue;
            ++inked;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = b.ink(x + dx, y + dy);
            matched += near;
        }
    return inked ? double(matched) / inked : 0;
}

}  // namespace pgmink
