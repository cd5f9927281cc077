// Least body of a text element's box until the plot output measures text boxes: the
// measured block from the reference point, turned by the angle.
#include "album/plotextent.h"

#include "album/albumsheet.h"
#include "annotation/textextent.h"

#include <cmath>

void plot_text_extents(ProjectModel* model, int sheet, int entity, double (*quad)[2], double angle)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e || !e->text) return;
    TextDrawParams p{};
    p.text = e->text;
    p.face = e->font;
    p.height = e->text_height;
    p.width_value = e->width_value;
    TextExtent box{};
    text_extent_get(&p, &box);
    const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
    const double corners[4][2] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
    for (int k = 0; k < 4; ++k) {
        quad[k][0] = c * corners[k][0] - s * corners[k][1];
        quad[k][1] = s * corners[k][0] + c * corners[k][1];
    }
}

// Least body until the element extents land: texts from their box, other codes unhandled.
int plot_entity_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2])
{
    if (code != -10) return 0;
    plot_text_extents(model, sheet, entity, quad, 0.0);
    return 1;
}
