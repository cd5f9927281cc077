// Stand-in until album view entities carry their layer rows: every layer visible.
#include "album/albumtables.h"

#include <cstring>

const char* sheet_entity_layer_flags(ProjectModel*, int, int)
{
    static char row[258];
    if (!row[0]) std::memset(row, '1', 257);
    return row;
}
