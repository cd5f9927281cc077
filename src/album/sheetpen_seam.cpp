// Stand-in until the album's sheet pen tables land: the model's pen width.
#include "album/albumtables.h"
#include "appearance/pen.h"

double sheet_pen_width(ProjectModel* model, int, int pen) { return pen_width_get(model, pen); }
