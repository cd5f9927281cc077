// Least body until the sheets carry their names: every name is empty.
#include "album/albumsheet.h"

void sheet_name_copy(ProjectModel*, int, char16_t* out, int size)
{
    if (out && size > 0) out[0] = 0;
}
