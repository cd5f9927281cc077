// Least body until the sheet layout lands: the paper inside its margins, as stored.
#include "album/albumsheet.h"

void sheet_drawing_area(ProjectModel* model, int sheet, double* area)
{
    const AlbumSheet* s = sheet >= 1 ? sheet_get(model, sheet) : nullptr;
    if (!s) {
        area[0] = area[1] = area[2] = area[3] = 0;
        return;
    }
    area[0] = s->margins[0];
    area[1] = s->margins[1];
    area[2] = s->paper[0] - s->margins[2];
    area[3] = s->paper[1] - s->margins[3];
}
