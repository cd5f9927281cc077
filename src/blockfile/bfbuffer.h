// The element count of an optional block; scratch arrays come from core/membuf.h.
#pragma once
#include <cstdint>

#include "core/membuf.h"
#include "blockfile/bfcontainer.h"

// The elements of a block, -1 when the file has no such block.
inline int64_t projfile_block_elements(int id, ProjFileReader* reader)
{
    return projfile_block_exists(id, reader) ? projfile_block_count(id, reader) : -1;
}
