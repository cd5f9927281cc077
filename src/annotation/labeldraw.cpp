// Drawing the part-label list and the circles and arcs it is made of.
#include "annotation/partlabel.h"

#include <cmath>

#include "annotation/annview.h"
#include "annotation/drawsink.h"
#include "annotation/textparams.h"
#include "core/mathdeg.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"

namespace {

enum { ARC_STEPS = 144 };

// Rim points at the given angles about (cx, cy), each offset mapped by `offset`.
template <typename Offset>
void rim_draw(DrawSink* sink, double cx, double cy, double r, double start, double sweep, int steps, Offset offset)
{
    if (steps < 1) return;
    for (int i = 0; i <= steps; ++i) {
        const double t = start + sweep * i / steps;
        double dx, dy;
        offset(r * math_cos_deg(t), r * math_sin_deg(t), &dx, &dy);
        if (i == 0) sink->table->move_to(sink, cx + dx, cy + dy);
        else sink->table->line_to(sink, cx + dx, cy + dy);
    }
}

void as_is(double x, double y, double* sx, double* sy) { *sx = x, *sy = y; }

void item_texts_draw(DrawSink* sink, const PartLabelList* list, const PartLabelItem& item)
{
    for (const PartLabelText& t : item.texts) {
        if (!t.text || !t.text[0]) continue;
        TextDrawParams p = label_text_params(list->face, list->width_ratio, list->bold, list->italic, list->text_pen);
        p.text = t.text;
        p.anchor_kind = t.anchor_kind;
        p.height = t.height;
        p.angle = t.angle;
        p.axes_explicit = item.axes;
        p.x_axis[0] = item.x_axis[0], p.x_axis[1] = item.x_axis[1];
        p.y_axis[0] = item.y_axis[0], p.y_axis[1] = item.y_axis[1];
        sink->table->text(sink, t.x, t.y, &p, nullptr);
    }
}

void item_frame_draw(DrawSink* sink, const ViewTransform* vt, int view_kind, const PartLabelItem& item)
{
    for (int i = 0; i < item.line_count && i < 3; ++i) {
        sink->table->move_to(sink, item.lines[i][0], item.lines[i][1]);
        sink->table->line_to(sink, item.lines[i][2], item.lines[i][3]);
    }
    const bool plan = view_kind == 1;
    if (item.circle) {
        if (plan) sink_draw_plane_circle(sink, item.cx, item.cy, item.radius, item.segments);
        else sink_draw_projected_circle(sink, vt, item.cx, item.cy, item.radius);
    }
    if (item.arc) {
        if (plan) sink_draw_plane_arc(sink, item.cx, item.cy, item.radius, item.arc_start, item.arc_sweep);
        else sink_draw_projected_arc(sink, vt, item.cx, item.cy, item.radius, item.arc_start, item.arc_sweep);
    }
}

}  // namespace

TextDrawParams label_text_params(const char16_t* face, double width_value, int bold, int italic, int pen)
{
    TextDrawParams p{};
    p.face = face;
    p.width_value = width_value;
    p.bold = uint8_t(bold != 0);
    p.italic = uint8_t(italic != 0);
    p.pen = pen;
    return p;
}

void label_offset_project(const ViewTransform* vt, double dx, double dy, double* sx, double* sy)
{
    double ox, oy;
    geom_project_to_screen(vt, 0, 0, 0, &ox, &oy);
    geom_project_to_screen(vt, dx, dy, 0, sx, sy);
    *sx -= ox, *sy -= oy;
}

void label_axis_project(const ViewTransform* vt, double dx, double dy, double* out)
{
    double x, y;
    label_offset_project(vt, dx, dy, &x, &y);
    const double len = std::hypot(x, y);
    out[0] = len > 0 ? x / len : 0;
    out[1] = len > 0 ? y / len : 0;
}

void sink_draw_plane_circle(DrawSink* sink, double cx, double cy, double r, int segments)
{
    rim_draw(sink, cx, cy, r, 0, 360, segments, as_is);
}

void sink_draw_plane_arc(DrawSink* sink, double cx, double cy, double r, double start, double sweep)
{
    rim_draw(sink, cx, cy, r, start, sweep, ARC_STEPS, as_is);
}

void sink_draw_projected_circle(DrawSink* sink, const ViewTransform* vt, double cx, double cy, double r)
{
    rim_draw(sink, cx, cy, r, 0, 360, view_circle_segments(vt, r),
             [vt](double x, double y, double* sx, double* sy) { label_offset_project(vt, x, y, sx, sy); });
}

void sink_draw_projected_arc(DrawSink* sink, const ViewTransform* vt, double cx, double cy, double r, double start,
                             double sweep)
{
    rim_draw(sink, cx, cy, r, start, sweep, ARC_STEPS,
             [vt](double x, double y, double* sx, double* sy) { label_offset_project(vt, x, y, sx, sy); });
}

void annot_part_labels_draw(DrawSink* sink, const ViewTransform* vt, const ViewRecord* record,
                            const PartLabelList* list)
{
    annot_draw_note("annot_part_labels_draw", sink);
    if (!sink || !record || !list || (record->kind != 1 && record->kind != 5)) return;
    for (int i = 1; list->items && i <= list->count; ++i) {
        const PartLabelItem& item = list->items[i];
        item_texts_draw(sink, list, item);
        sink->table->set_pen(sink, list->line_pen);
        sink->table->set_line_type(sink, 1);
        item_frame_draw(sink, vt, record->kind, item);
    }
}
