#include "album/albumread.h"

int album_read(FILE* stream, ProjectModel* model, int positions, int points_per_dim, int* upgraded,
               ProjFileReader* reader)
{
    *upgraded = 0;
    return 0;
}
