// Least bodies of the sheet elements until their drawing lands: nothing is drawn, a
// picture file cannot be loaded, and entity texts expand as texts of no object.
#include "plot/plotelem.h"

#include "geometry/plottext.h"

void plotdev_text_element(PlotContext*, int, int) {}
void plotdev_bitmap_element(PlotContext*, int, int) {}
void plotdev_graphics_element(PlotContext*, int, int) {}
void plotdev_dimension_element(PlotContext*, int, int) {}
int plotdev_image_file(PlotContext*, double, double, double, double, double, const char16_t*, int) { return -1; }

char16_t* plot_entity_text_expand(ProjectModel* model, int sheet, int, int, int, const char16_t* text)
{
    return text ? plot_text_expand(model, text, sheet, 0, 0, 0, 1) : nullptr;
}
