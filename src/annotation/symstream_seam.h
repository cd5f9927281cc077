// What the stand-in symbol loader was last given (goes with symstream_seam.cpp).
#pragma once
#include <cstdint>
#include <vector>

struct SymbolStreamsSeen {
    int calls = 0;
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<char16_t> texts1, texts2;
};

const SymbolStreamsSeen& symbol_streams_seam_seen();
