// Test pictures: a PNG of a given size and colour written to a temporary file.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "appearance/img.h"
#include "core/memheap.h"
#include "support/projwriter.h"

inline std::u16string wide_path(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// Writes a width x height PNG filled with one BGRA colour; its path.
inline std::string png_file(const std::string& name, int width, int height, const unsigned char* bgra)
{
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) std::copy(bgra, bgra + 4, pixels.begin() + long(i));
    ImageInfo info{0, width, height, 0, 0, 0, 0};
    uint8_t* block = nullptr;
    size_t length = 0;
    if (img_memory_png_write(&block, &length, &info, pixels.data(), 1, 1) < 0) return {};
    std::string path = pw_write_bytes(name, std::vector<uint8_t>(block, block + length));
    mem_heap_free(block);
    return path;
}
