// Model views on sheets: the view's line drawing, computed as two lists (points in
// sheet coordinates and segments between them, the records of plot/hiddenline.h) by
// the hidden-line pass or by a plain pass over the edges, stroked with dashes through
// the plot device; then the view's annotations through the plot adapter sink.
#pragma once

#include "core/listrec.h"

struct PlotContext;
struct ProjectModel;
struct ViewTransform;

// Display flags of a view entity read here.
enum : int {
    VIEW_DISPLAY_LINES = 0x4,
    VIEW_DISPLAY_REMOVE_HIDDEN = 0x40,
    VIEW_DISPLAY_KEEP_HIDDEN = 0x80,
    VIEW_DISPLAY_HATCH_LINES = 0x2000,
    VIEW_DISPLAY_HATCH_REGIONS = 0x4000,
};

// Draws one model view. Path 0 is the direct path (hidden lines removed with display
// bit 0x40); paths 1 and 2 (the partial views' label modes) use plot_view_lines_build.
void plotdev_view_draw(PlotContext* c, const ViewTransform* vt, int view_kind, int sheet, int entity, int symbols_off,
                       int label_text_mode, int path);

// The hidden-line pass for a view entity, its output mapped to the sheet: hidden
// segments first (display bit 0x80, in the hidden-edge pen and line type), then the
// visible ones. vt is set up for the entity and its window widened by 1% a side.
void hidden_view_prepare(ProjectModel* model, int sheet, int entity, double angle1, double angle2, ViewTransform* vt,
                         int view_kind, RecordList* points, RecordList* segments, int remove_hidden);
// The lists of paths 1 and 2; 0.
int plot_view_lines_build(ProjectModel* model, int sheet, int entity, int view_kind, double angle1, double angle2,
                          const ViewTransform* vt, RecordList* points, RecordList* segments);
// The two halves of the plain pass over the listed parts. The point list holds one
// record per model point first, so that model point numbers address it.
void plot_view_hatch_lines(ProjectModel* model, int sheet, int entity, int view_kind, double angle1, double angle2,
                           const ViewTransform* vt, IntList* parts, RecordList* points, RecordList* segments);
void plot_view_edges_collect(ProjectModel* model, int sheet, int entity, int view_kind, const IntList* parts,
                             RecordList* segments);
// Strokes the segments in order through positions 14, 15, 17 and 18, distances times
// scale. A segment that names a point outside the list is skipped.
void plot_view_lines_stroke(PlotContext* c, const RecordList* points, const RecordList* segments, double scale);
