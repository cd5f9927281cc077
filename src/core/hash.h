// The 32-bit string hash that keys the string pool and the program's caches.
#pragma once

#include <cstdint>

// 0x80000000 for no data; otherwise never 0 or 1. Chain parts by passing one
// result as the next seed.
uint32_t hash_superfast(const void* data, uint64_t length, uint32_t seed);
