// Drawing one model view on a sheet: its line drawing stroked with dashes inside the
// view's clip, then its annotations through the plot adapter sink, then the detail
// areas and links around it.
#include "plot/plotviewdraw.h"

#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "annotation/annview.h"
#include "annotation/partlabel.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "model/optload.h"
#include "plot/hiddenline.h"
#include "plot/plotdev.h"
#include "plot/plotlink.h"
#include "plot/plotsink.h"

namespace {

// Dimensions and sections use a transform built here from the entity, while part labels, banding
// labels and process marks use the caller's vt. The order of the calls is the stacking order on
// the sheet.
void annotations_draw(PlotContext* c, const ViewTransform* vt, int view_kind, int sheet, int entity, int symbols_off,
                      int label_text_mode, int path)
{
    ProjectModel* model = c->model;
    PlotDrawSink sink;
    sink_plot_init(&sink, c);
    // Scale, position and rotation of the entity go into the sink before the first annotation is
    // drawn through it, as they place view content on the sheet.
    sink.scale = plot_entity_scale(model, sheet, entity);
    sink.offset_x = sheet_entity_x(model, sheet, entity);
    sink.offset_y = sheet_entity_y(model, sheet, entity);
    sink.angle = sheet_entity_rotation(model, sheet, entity);
    sink.sine = math_sin_deg(sink.angle);
    sink.cosine = math_cos_deg(sink.angle);
    ViewTransform own;
    ogl2_view_transform_init(&own);
    geom_sheet_element_extents(model, &own, view_kind, sheet, entity, nullptr);
    ViewRecord record{};
    geom_sheet_element_record(model, view_kind, sheet, entity, &record);
    DrawSink* s = &sink.base;

    dim_draw_all(model, s, &record, &own, sheet, entity);
    // Partial-view paths draw neither section lines nor titles. On path 0 a view that refers to a
    // section skips the section lines, but its titles are still drawn for that section's index;
    // other views pass 0.
    if (path == 0) {
        const int section = sheet_entity_section_index(model, sheet, entity);
        if (section < 1) sect_lines_draw(model, s, &record, &own, sheet, entity);
        sect_titles_draw(model, s, &record, &own, section > 0 ? section : 0, sheet, entity);
    }
    PartLabelList labels{};
    double circle_size = 0;
    // Has to run even if the labels turn out empty: it is also handed circle_size, which the
    // process marks below take.
    annot_part_labels_build(model, vt, view_kind, sheet, entity, path, label_text_mode, &circle_size, &labels);
    annot_part_labels_draw(s, vt, &record, &labels);
    annot_part_labels_free(&labels);
    if (annot_banding_labels_needed(model, view_kind)) {
        FlatTextSettings settings{};
        opt_layflat_read(model, &settings);
        annot_banding_labels_draw(model, s, &record, vt, &settings, sheet, entity, path);
    }
    if (annot_process_marks_needed(model, view_kind))
        annot_process_marks_draw(model, s, view_kind, vt, circle_size, path, sheet, entity);
    // symbols_off suppresses the symbols alone; texts and leaders are drawn regardless.
    if (!symbols_off) symbol_draw_all(model, s, &record, sheet, entity);
    text_draw_all(model, s, &record, sheet, entity);
    leader_draw_all(model, s, &record, sheet, entity);
    sink_plot_clear(&sink);
}

}  // namespace

void plot_view_lines_stroke(PlotContext* c, const RecordList* points, const RecordList* segments, double scale)
{
    // Record lists count from 1, so item 0 is never read and the loop runs up to and including
    // count.
    const auto* p = reinterpret_cast<const ViewLinePoint*>(points->items);
    const auto* s = reinterpret_cast<const ViewLineSegment*>(segments->items);
    const PlotDevice* d = c->device;
    for (int i = 1; i <= segments->count; ++i) {
        const ViewLineSegment& seg = s[i];
        // A failed append leaves the point list short of what segments refer to.
        if (seg.first < 1 || seg.first > points->count || seg.second < 1 || seg.second > points->count) continue;
        // Pen and line type are set for each segment, since neighbours may differ and other
        // drawing calls may have changed them.
        d->pen(c, seg.pen);
        d->line_type(c, seg.line_type);
        if (!d->move_dashed || !d->draw_dashed) continue;
        // The distances are measured in the model and the scale brings them to the sheet: a start
        // distance of 40 at scale 0.5 is handed over as 20.
        d->move_dashed(c, p[seg.first].x, p[seg.first].y, scale * seg.start_distance);
        d->draw_dashed(c, p[seg.second].x, p[seg.second].y, scale * seg.end_distance);
    }
}

// Order matters here: the clip is pushed first, lines and annotations are drawn inside it, and it
// is popped before the detail links.
void plotdev_view_draw(PlotContext* c, const ViewTransform* vt, int view_kind, int sheet, int entity, int symbols_off,
                       int label_text_mode, int path)
{
    ProjectModel* model = c->model;
    if (!model || !vt) return;
    const double s = plot_entity_scale(model, sheet, entity);
    const int depth = plot_view_clip_push(model, c, sheet, entity);
    double a1 = 0, a2 = 0;
    sheet_entity_view_angles(model, sheet, entity, &a1, &a2);

    RecordList points{}, segments{};
    // Raster printing leaves out the line drawing only; clip, annotations, detail areas and links
    // are still handled.
    if ((sheet_entity_display_flags(model, sheet, entity) & VIEW_DISPLAY_LINES) && !c->print_as_raster) {
        if (path == 0) {
            // The hidden-line pass rewrites and widens the transform it is given. Working on a
            // copy keeps vt unchanged for the annotations below.
            ViewTransform own = *vt;
            hidden_view_prepare(model, sheet, entity, a1, a2, &own, view_kind, &points, &segments,
                                sheet_entity_display_bit40(model, sheet, entity) != 0);
        } else {
            plot_view_lines_build(model, sheet, entity, view_kind, a1, a2, vt, &points, &segments);
        }
        plot_view_lines_stroke(c, &points, &segments, s);
    }
    annotations_draw(c, vt, view_kind, sheet, entity, symbols_off, label_text_mode, path);

    plot_draw_detail_areas(model, c, sheet, entity);
    // A depth of 0 means there is nothing to take off. The links come after the pop because they
    // are not to be cut at the view's clip.
    if (c->device->clip_pop && depth > 0) c->device->clip_pop(c, depth);
    plot_draw_detail_links(model, c, sheet, entity);
    // Both lists are freed on every path that gets this far; where no lines were built they are
    // still empty.
    list_int_free(&points);
    list_int_free(&segments);
}
