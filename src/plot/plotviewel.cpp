// The generic view elements (positions 3, 6, 7 and 11). The model-view drawing of the
// view itself (hidden lines and annotations inside the view's clip) is not part of the
// generic device yet; what surrounds the view is: its frame after the view where the
// kind has one.
#include "album/albumtables.h"
#include "plot/plotdev.h"
#include "plot/plotelem.h"

void plotdev_view_element(PlotContext* c, int sheet, int entity) { plot_draw_entity_frame(c, sheet, entity, 0); }

// Nothing at all for a section view that refers to no section.
void plotdev_section_element(PlotContext* c, int sheet, int entity)
{
    if (sheet_entity_section_index(c->model, sheet, entity) <= 0) return;
    plot_draw_entity_frame(c, sheet, entity, 0);
}

void plotdev_partial_view_element(PlotContext*, int, int) {}
void plotdev_partset_view_element(PlotContext*, int, int) {}
