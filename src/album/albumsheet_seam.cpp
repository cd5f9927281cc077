// Least bodies until the album's sheets land: the stored count, no names.
#include "album/albumsheet.h"

#include "model/model.h"

int sheet_count(ProjectModel* model) { return model ? model->album.sheet_count : 0; }

void sheet_name_copy(ProjectModel*, int, char16_t* out, int size)
{
    if (out && size > 0) out[0] = 0;
}
