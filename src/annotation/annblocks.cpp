/*
 * Takes the largest of three block counts, not their sum, as the upper bound for dimensions.
 */
#include "annotation/annblocks.h"

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"

#include <algorithm>

int dim_blocks_room(ProjFileReader* reader)
{
    return std::max({projfile_block_count(BLK_MASS_INT, reader), projfile_block_count(BLK_PLOTTERDATEN1, reader),
                     projfile_block_count(BLK_BEMASSUNG1, reader)});
}
