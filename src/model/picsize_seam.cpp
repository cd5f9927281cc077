// Stand-in until pictures read their image files: the stored size stays.
#include "model/picture.h"

int model_picture_size_update(ProjectModel*, int) { return 0; }
