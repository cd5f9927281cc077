// What a project file holds, read cheaply from its header: the start-up sizes the heap it
// faults in ahead from this, not from the file's length, which padding or a sparse tail
// can make any size.
#pragma once
#include <cstdint>

// The bytes of the blocks its directory lists (each block's element count times its
// element size, at most the file's length); -1 when the file does not open or its header
// and directory do not read.
int64_t projfile_content_bytes(const char16_t* path);
