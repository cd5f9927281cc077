// Stand-in until file references land: every call gives a new positive id.
#include "model/loadblocks.h"

int fileref_find_or_add(ProjectModel*, const char16_t* path)
{
    static int last_id = 0;
    return path && *path ? ++last_id : 0;
}
