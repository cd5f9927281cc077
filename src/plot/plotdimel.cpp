// Plot dimensions: a dimension of a sheet measured between one or two view entities,
// drawn with the annotation side's dimension drawers through a plot adapter sink.
#include "plot/plotelem.h"

#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "annotation/dimdraw.h"
#include "annotation/dimdrawer.h"
#include "core/mathdeg.h"
#include "model/modeldimview.h"
#include "plot/plotdev.h"
#include "plot/plotsink.h"

#include <initializer_list>
#include <utility>

// Prepares what the four drawers share before drawing: the cached dimension, the placement of the
// dimension itself in the sink, and the placement of each measured entity in ctx. A dimension
// whose cache is not computed, whose first entity is missing or whose geometry update fails draws
// nothing.
void plotdev_dimension_element(PlotContext* c, int sheet, int entity)
{
    ProjectModel* model = c->model;
    const DimDrawCache* cache = dim_draw_cache_ensure(model, sheet, entity);
    if (!cache || !cache->computed) return;
    int first = 0, second = 0;
    sheet_dimension_attached_indexes(model, sheet, entity, &first, &second);
    // The second index may be 0, for a dimension held by one entity; the first may not.
    if (first <= 0 || second < 0) return;
    if (model_dim_geometry_update(model, sheet, entity) < 0) return;
    PlotDrawSink sink;
    sink_plot_init(&sink, c);
    sheet_entity_position(model, sheet, entity, &sink.offset_x, &sink.offset_y);
    sink.angle = sheet_entity_rotation(model, sheet, entity);
    sink.sine = math_sin_deg(sink.angle), sink.cosine = math_cos_deg(sink.angle);
    DimDrawContext ctx{};
    ctx.model = model;
    ctx.album_view = sheet;
    int ends[2] = {0, 0};
    dim_draw_cache_entities_get(model, sheet, entity, &ends[0], &ends[1]);
    // Only the ends change places; the cached views below are passed in their stored order.
    if (cache->reversed) std::swap(ends[0], ends[1]);
    for (int v = 0; v < 2; ++v) {
        DimPlacement& p = ctx.place[v];
        p.scale = cache->plot_scale;
        sheet_entity_position(model, sheet, ends[v], &p.offset_x, &p.offset_y);
        p.angle = sheet_entity_rotation(model, sheet, ends[v]);
    }
    const ViewTransform views[2] = {cache->views[0], cache->views[1]};
    const DimStyle* style = dim_style_get(model, entity, sheet);
    // From sink_plot_init on, each way out has to clear the sink; the returns above come before
    // it.
    if (!style) return sink_plot_clear(&sink);
    for (auto draw : {sink_draw_dim_lines, sink_draw_dim_ext_lines, sink_draw_dim_terminators, sink_draw_dim_texts})
        draw(&ctx, entity, &sink.base, views, style, cache, &cache->plane);
    sink_plot_clear(&sink);
}
